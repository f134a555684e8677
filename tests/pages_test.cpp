// The SVG and PDF pages of kalvane and orbisk draw what the EPS page of the
// same run draws: each rendered by its own renderer at 72 and at 300 dpi
// shows the same ink in the same colours, up to anti-aliasing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness.hpp"
#include "plot_builder.hpp"
#include "render.hpp"
#include "slide_builder.hpp"

namespace {

using harness::Files;
using plot::Plot;
using slide::Slide;

// The page of each kind from one run's words (the kind's word added), the
// input in files; page is the page's name without its extension.
struct Pages {
    std::string eps, pdf, svg;
};

Pages convert(const char* program, const std::vector<std::string>& words, const Files& files, const std::string& page) {
    Pages p;
    for (const char* kind : {"-E", "--pdf", "--svg"}) {
        std::vector<std::string> w = words;
        w.insert(w.begin(), kind);
        harness::Result r = harness::run(program, w, files);
        EXPECT_EQ(r.err, "") << kind;
        const std::string ext = kind[1] == 'E' ? ".eps" : kind[2] == 'p' ? ".pdf" : ".svg";
        EXPECT_EQ(r.files.count(page + ext), 1u) << page + ext << "\n" << r.out;
        (ext == ".eps" ? p.eps : ext == ".pdf" ? p.pdf : p.svg) = r.files[page + ext];
    }
    return p;
}

// With thin lines, the SVG page at 72 dpi need only show no ink the EPS
// page does not: its thinnest line, 0.24 pt, is a quarter of a pixel
// there, which rsvg-convert leaves out where Ghostscript draws a pixel.
void expect_alike(const Pages& p, bool thinlines = false) {
    for (int dpi : {72, 300}) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        const render::Rendered eps = render::eps(p.eps, dpi), pdf = render::pdf(p.pdf, dpi),
                               svg = render::svg(p.svg, dpi);
        ASSERT_EQ(eps.problem, "");
        ASSERT_EQ(pdf.problem, "");
        ASSERT_EQ(svg.problem, "");
        EXPECT_EQ(render::compare(eps.image, pdf.image, dpi), "") << "EPS and PDF";
        EXPECT_EQ(render::compare(eps.image, svg.image, dpi, thinlines && dpi == 72), "") << "EPS and SVG";
    }
}

#define NEED_RENDERERS() \
    if (!render::have_renderers()) GTEST_SKIP() << "gs, pdftoppm or rsvg-convert is not installed"

// ------------------------------------------------------------ kalvane

const std::string pens = plot::pencfg({0.1f, 2.5f, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0});

TEST(Kalvane, TheDemosPlotDrawsAlike) {
    NEED_RENDERERS();
    // The demo's sample tool writes compass.plt and its pen table.
    harness::Options o;
    o.native = true;
    harness::Result sample = harness::run(KALVANE_SAMPLE_BIN, {"."}, {}, "", o);
    ASSERT_EQ(sample.status, 0);
    for (const auto& words : {std::vector<std::string>{"compass"}, std::vector<std::string>{"-C", "compass"}}) {
        SCOPED_TRACE(words[0]);
        expect_alike(convert(KALVANE_BIN, words, sample.files, "compass"));
    }
}

TEST(Kalvane, ThinPensAndPenChangesInsideAPathDrawAlike) {
    NEED_RENDERERS();
    // Pen 1 is 0.1 wide, 0.024 pt on the page; pen 16 is 0: both the
    // thinnest line. A pen change inside a path widens all of it.
    Plot p;
    p.pen(1);
    for (int i = 0; i < 40; ++i)
        p.move(static_cast<std::uint16_t>(100 + 50 * i), 100).draw(static_cast<std::uint16_t>(100 + 50 * i), 1500);
    p.raise().pen(16).move(100, 1700).draw(2300, 1800).raise();
    p.pen(1).move(100, 2000).draw(1200, 2000).pen(2).draw(1200, 2600).raise();
    p.pen(4).move(200, 2800);
    for (int i = 0; i < 400; ++i)
        p.draw(static_cast<std::uint16_t>(200 + 5 * i), static_cast<std::uint16_t>(2800 + (i % 20) * 10));
    p.end();
    expect_alike(convert(KALVANE_BIN, {"plan"}, {{"pen.cfg", pens}, {"plan.plt", p}}, "plan"), true);
}

// ------------------------------------------------------------ orbisk

struct Mode {
    bool colour, land;
};
const Mode modes[] = {{false, false}, {false, true}, {true, false}, {true, true}};

std::vector<std::string> words(Mode m, const std::string& base) {
    std::vector<std::string> w;
    if (m.colour) w.push_back("-C");
    if (m.land) w.push_back("-R");
    w.push_back(base);
    return w;
}

std::string mode_name(Mode m) {
    return std::string(m.colour ? "colour" : "mono") + (m.land ? " landscape" : " upright");
}

void expect_slide_alike(const std::string& sld, const std::string& base = "plan") {
    for (Mode m : modes) {
        SCOPED_TRACE(mode_name(m));
        expect_alike(convert(ORBISK_BIN, words(m, base), {{base + ".sld", sld}}, base));
    }
}

TEST(Orbisk, BuiltSlidesDrawAlike) {
    NEED_RENDERERS();
    // Vectors that join and do not, offset and common-endpoint chains,
    // filled polygons, colours of every region, and paths long enough to
    // be broken.
    Slide s;
    s.vector(10, 10, 600, 10).vector(600, 10, 600, 330).vector(20, 330, 300, 20);
    for (int i = 0; i < 300; ++i) {
        if (i % 25 == 0) s.colour(static_cast<std::uint8_t>(i * 7 % 256));
        if (i % 3 == 0)
            s.offset(5, 3, -4, 6);
        else
            s.common(i % 2 ? 3 : -2, i % 5 - 2);
    }
    for (int k = 0; k < 8; ++k) {
        s.colour(static_cast<std::uint8_t>(1 + k * 31)).fill(0, -1);
        const auto x = static_cast<std::int16_t>(60 + 70 * k);
        s.fill(x, 200).fill(static_cast<std::int16_t>(x + 50), 210).fill(static_cast<std::int16_t>(x + 25), 300);
        s.fill(0, -1);
    }
    expect_slide_alike(s.end());
    expect_slide_alike(slide::sample().bytes());
}

TEST(Orbisk, APolygonThatNeverClosesOutgrowsTheHeldPath) {
    NEED_RENDERERS();
    // A polygon of 10000 corners that no record closes, round and round a
    // rectangle: the page strokes it at its end, and the PDF page holds it
    // only in part, writing it on in the colour current when its buffer
    // filled.
    Slide s;
    s.colour(5).fill(0, -1);
    const std::int16_t corners[4][2] = {{20, 20}, {600, 20}, {600, 300}, {20, 300}};
    for (int i = 0; i < 10000; ++i) s.fill(corners[i % 4][0], corners[i % 4][1]);
    const std::string sld = s.end();
    for (Mode m : {Mode{false, false}, Mode{true, true}}) {
        SCOPED_TRACE(mode_name(m));
        const Pages p = convert(ORBISK_BIN, words(m, "plan"), {{"plan.sld", sld}}, "plan");
        // Every corner is in the PDF page, the first as a move.
        std::size_t lines = 0;
        for (std::size_t at = p.pdf.find(" l\n"); at != std::string::npos; at = p.pdf.find(" l\n", at + 1)) ++lines;
        EXPECT_EQ(lines, 4 + 9999u);
        expect_alike(p);
    }
}

TEST(Orbisk, AFillPastTheBoundsPaintsWhatTheWholePathPaints) {
    NEED_RENDERERS();
    // A U whose notch is floored by 150,000 corners: more data than an SVG
    // path's bound and more than the PDF page holds. Cut in pieces each
    // filled alone, the U would have its notch painted.
    Slide s;
    s.colour(3).fill(0, -1);
    s.fill(100, 30).fill(500, 30).fill(500, 330).fill(400, 330);
    for (int i = 0; i < 150000; ++i)
        s.fill(static_cast<std::int16_t>(400 - i / 750), static_cast<std::int16_t>(130 + i % 2));
    s.fill(200, 330).fill(100, 330).fill(0, -1);
    const Pages p = convert(ORBISK_BIN, {"-C", "plan"}, {{"plan.sld", s.end()}}, "plan");
    EXPECT_NE(p.svg.find("id=\"s2\""), std::string::npos);  // the SVG path was cut
    expect_alike(p);
}

// ------------------------------------------------------------ real slides

std::vector<std::string> real_slides() {
    std::vector<std::string> names;
    const std::filesystem::path dir = std::filesystem::path(REALWORLD_DIR) / "slides";
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".sld") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    if (names.empty()) names.push_back("");  // a skipped case where the slides are absent
    return names;
}

class RealSlides : public testing::TestWithParam<std::string> {};

TEST_P(RealSlides, DrawAlike) {
    if (GetParam().empty()) GTEST_SKIP() << "no real slides in " REALWORLD_DIR "/slides";
    NEED_RENDERERS();
    std::ifstream f(std::filesystem::path(REALWORLD_DIR) / "slides" / (GetParam() + ".sld"), std::ios::binary);
    std::ostringstream bytes;
    bytes << f.rdbuf();
    expect_slide_alike(bytes.str(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Slides, RealSlides, testing::ValuesIn(real_slides()),
                         [](const testing::TestParamInfo<std::string>& i) {
                             std::string n = i.param.empty() ? "none" : i.param;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

}  // namespace
