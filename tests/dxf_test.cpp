// The drawings for CAD programs that kalvane and orbisk write with --dxf,
// read by readers no one here wrote: each is audited without an error or
// a fix, and drawn by two readers it shows the ink the EPS page of the same
// run shows; a slide's entities carry its colour numbers, a plot's lie on
// its pens' layers with their weights; a long slide streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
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

const std::string checker = (std::filesystem::path(__FILE__).parent_path() / "dxf_check.py").string();

// A python3 that reads DXF files (ezdxf, and matplotlib for drawing), or
// empty.
const std::string& python() {
    static const std::string found = [] {
        for (const char* const name : {"python3", "/usr/bin/python3"}) {
            std::string p = name;
            if (p.front() != '/' && !harness::have_tool(p)) continue;
            harness::Options o;
            o.native = true;
            o.timeout = 60;
            const std::string path = p.front() == '/' ? p : "/usr/bin/env";
            std::vector<std::string> w = {"-c", "import ezdxf, matplotlib"};
            if (p.front() != '/') w.insert(w.begin(), p);
            if (std::filesystem::exists(path) && harness::run(path, w, {}, "", o).status == 0) return p;
        }
        return std::string();
    }();
    return found;
}

#define NEED_EZDXF() \
    if (python().empty()) GTEST_SKIP() << "no python3 here reads DXF files (ezdxf and matplotlib)"

harness::Result check(const std::vector<std::string>& words, const Files& files) {
    harness::Options o;
    o.native = true;
    o.timeout = 600;
    std::vector<std::string> w = {checker};
    w.insert(w.end(), words.begin(), words.end());
    if (python().front() == '/') return harness::run(python(), w, files, "", o);
    w.insert(w.begin(), python());
    return harness::run("/usr/bin/env", w, files, "", o);
}

// The program's page of the kind (its word added to the words), the input
// in files; page is its name without the extension.
std::string convert(const char* program, const std::string& kind, std::vector<std::string> words, const Files& files,
                    const std::string& page) {
    words.insert(words.begin(), kind);
    harness::Result r = harness::run(program, words, files);
    EXPECT_EQ(r.err, "") << kind;
    const std::string ext = kind == "-E" ? ".eps" : ".dxf";
    EXPECT_EQ(r.files.count(page + ext), 1u) << page + ext << "\n" << r.out;
    return r.files[page + ext];
}

// The audit of drawings, by name: empty when every one is sound, else
// what is wrong. The summary lines go to summary.
std::string audit(const Files& drawings, std::string* summary = nullptr) {
    std::vector<std::string> words = {"audit"};
    for (const auto& [name, bytes] : drawings) words.push_back(name);
    const harness::Result r = check(words, drawings);
    std::string problems;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        if (drawings.count(line.substr(0, line.find(':'))) && line.substr(line.find(':')) != ": ok")
            problems += line + "\n";
    }
    if (r.status != 0 && problems.empty()) problems = "status " + std::to_string(r.status) + ": " + r.err;
    if (summary) *summary = r.out;
    return problems;
}

// The lines of a summary that begin with the word given, the word left
// out.
std::vector<std::string> lines_of(const std::string& summary, const std::string& word) {
    std::vector<std::string> out;
    std::istringstream lines(summary);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(word + " ", 0) == 0) out.push_back(line.substr(word.size() + 1));
    return out;
}

// ------------------------------------------------------------ pictures

// The ink of a picture on a grid of cells, cropped to the ink: cells
// along its longer side.
struct Grid {
    int width = 0, height = 0;
    std::vector<char> ink;
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && ink[static_cast<std::size_t>(y * width + x)];
    }
};

Grid grid(const render::Image& im, int cells) {
    int lox = im.width, loy = im.height, hix = -1, hiy = -1;
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x)
            if (render::ink(im.at(x, y))) {
                lox = std::min(lox, x), hix = std::max(hix, x), loy = std::min(loy, y), hiy = std::max(hiy, y);
            }
    Grid g;
    if (hix < 0) return g;
    const double size = std::max(hix - lox + 1, hiy - loy + 1) / static_cast<double>(cells);
    g.width = std::max(1, static_cast<int>(std::ceil((hix - lox + 1) / size)));
    g.height = std::max(1, static_cast<int>(std::ceil((hiy - loy + 1) / size)));
    g.ink.assign(static_cast<std::size_t>(g.width * g.height), 0);
    for (int y = loy; y <= hiy; ++y)
        for (int x = lox; x <= hix; ++x)
            if (render::ink(im.at(x, y))) {
                const int cx = std::min(g.width - 1, static_cast<int>((x - lox) / size));
                const int cy = std::min(g.height - 1, static_cast<int>((y - loy) / size));
                g.ink[static_cast<std::size_t>(cy * g.width + cx)] = 1;
            }
    return g;
}

// Empty when the two pictures show the same ink, cropped to it and on a
// common grid, each inked cell with ink a cell or less away in the other
// but for a few; else what differs.
std::string same_ink(const render::Image& a, const render::Image& b) {
    constexpr int cells = 60;
    const Grid ga = grid(a, cells), gb = grid(b, cells);
    if (ga.ink.empty() || gb.ink.empty()) return "no ink";
    if (std::abs(ga.width - gb.width) > 1 || std::abs(ga.height - gb.height) > 1)
        return "shapes differ: " + std::to_string(ga.width) + "x" + std::to_string(ga.height) + " and " +
               std::to_string(gb.width) + "x" + std::to_string(gb.height);
    std::string problem;
    const Grid* gs[2] = {&ga, &gb};
    for (int k = 0; k < 2; ++k) {
        const Grid& one = *gs[k];
        const Grid& other = *gs[1 - k];
        long inked = 0, lone = 0;
        for (int y = 0; y < one.height; ++y)
            for (int x = 0; x < one.width; ++x) {
                if (!one.at(x, y)) continue;
                ++inked;
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx) near = other.at(x + dx, y + dy);
                if (!near) ++lone;
            }
        if (lone > 2 + inked / 50)
            problem += "picture " + std::to_string(k + 1) + ": " + std::to_string(lone) + " of " +
                       std::to_string(inked) + " inked cells have no ink near them in the other; ";
    }
    return problem;
}

// A picture turned a quarter clockwise: a landscape page upright again.
render::Image upright(const render::Image& im) {
    render::Image out;
    out.width = im.height;
    out.height = im.width;
    out.rgb.resize(im.rgb.size());
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            std::memcpy(&out.rgb[3 * (static_cast<std::size_t>(y) * out.width + x)], im.at(y, im.height - 1 - x), 3);
    return out;
}

// The drawing as the two readers draw it, each checked against the EPS
// page's picture.
void expect_drawn_alike(const std::string& eps, const std::string& dxf, bool landscape) {
    render::Rendered page = render::eps(eps, 100);
    ASSERT_EQ(page.problem, "");
    if (landscape) page.image = upright(page.image);

    const harness::Result drawn = check({"draw", "page.dxf", "page.png"}, {{"page.dxf", dxf}});
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    const render::Rendered ez = render::from(drawn, "page.png", true);
    ASSERT_EQ(ez.problem, "");
    EXPECT_EQ(same_ink(page.image, ez.image), "") << "the EPS page and ezdxf's drawing";

    if (!harness::have_tool("librecad")) return;  // the audit and one reader still count
    // At half size, centred on its sheet: fitted to the sheet, a drawing's
    // edge may fall on the sheet's and be cut off.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const harness::Result printed =
        harness::tool("librecad", {"dxf2pdf", "-c", "-m", "-s", "0.5", "-t", ".", "page.dxf"}, {{"page.dxf", dxf}});
    ASSERT_EQ(printed.files.count("page.pdf"), 1u) << printed.out << printed.err;
    const render::Rendered lc = render::pdf(printed.files.at("page.pdf"), 150);
    ASSERT_EQ(lc.problem, "");
    EXPECT_EQ(same_ink(page.image, lc.image), "") << "the EPS page and LibreCAD's print";
}

#define NEED_READERS()                                                                \
    NEED_EZDXF();                                                                     \
    if (!harness::have_gs()) GTEST_SKIP() << "Ghostscript is not installed";          \
    if (!harness::have_tool("librecad")) GTEST_SKIP() << "librecad is not installed"; \
    if (!harness::have_tool("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed"

// ------------------------------------------------------------ inputs

const std::string pens = plot::pencfg({0.1f, 2.5f, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0});

Files demo() {
    harness::Options o;
    o.native = true;
    harness::Result sample = harness::run(KALVANE_SAMPLE_BIN, {"."}, {}, "", o);
    EXPECT_EQ(sample.status, 0);
    return sample.files;
}

// Thin pens (pen 1 0.1 units wide, pen 16 0) and pen changes inside
// paths.
std::string thin_plot() {
    Plot p;
    p.pen(1);
    for (int i = 0; i < 40; ++i)
        p.move(static_cast<std::uint16_t>(100 + 50 * i), 100).draw(static_cast<std::uint16_t>(100 + 50 * i), 1500);
    p.raise().pen(16).move(100, 1700).draw(2300, 1800).raise();
    p.pen(1).move(100, 2000).draw(1200, 2000).pen(2).draw(1200, 2600).raise();
    p.pen(4).move(200, 2800);
    for (int i = 0; i < 400; ++i)
        p.draw(static_cast<std::uint16_t>(200 + 5 * i), static_cast<std::uint16_t>(2800 + (i % 20) * 10));
    return p.end().bytes();
}

// Every kind of record: vectors that join and do not, offset and
// common-endpoint chains, colours, filled polygons (a bow tie among them).
// The chains start low, to stay inside the frame the EPS page is cut to.
std::string every_record() {
    Slide s;
    s.vector(10, 10, 600, 10).vector(600, 10, 600, 330).vector(20, 330, 300, 20).vector(20, 40, 30, 40);
    for (int i = 0; i < 300; ++i) {
        if (i % 25 == 0) s.colour(static_cast<std::uint8_t>(i * 7 % 256));
        if (i % 3 == 0)
            s.offset(5, 3, -4, 6);
        else
            s.common(i % 2 ? 3 : -2, i % 5 - 2);
    }
    for (int k = 0; k < 7; ++k) {
        s.colour(static_cast<std::uint8_t>(1 + k * 31)).fill(0, -1);
        const auto x = static_cast<std::int16_t>(60 + 70 * k);
        s.fill(x, 200).fill(static_cast<std::int16_t>(x + 50), 210).fill(static_cast<std::int16_t>(x + 25), 300);
        s.fill(0, -1);
    }
    s.colour(2).fill(0, -1).fill(560, 200).fill(620, 300).fill(620, 200).fill(560, 300).fill(0, -1);
    return s.end().bytes();
}

std::vector<std::string> real_slides() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(REALWORLD_DIR) / "slides", ec))
        if (e.path().extension() == ".sld") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string real(const std::string& name) {
    std::ifstream f(std::filesystem::path(REALWORLD_DIR) / "slides" / (name + ".sld"), std::ios::binary);
    std::ostringstream bytes;
    bytes << f.rdbuf();
    return bytes.str();
}

struct Mode {
    bool colour, land;
};

std::vector<std::string> words(Mode m, const std::string& base) {
    std::vector<std::string> w;
    if (m.colour) w.push_back("-C");
    if (m.land) w.push_back("-R");
    w.push_back(base);
    return w;
}

// ------------------------------------------------------------ tests

TEST(Dxf, EveryDrawingPassesTheAudit) {
    NEED_EZDXF();
    Files drawings;
    drawings["compass.dxf"] = convert(KALVANE_BIN, "--dxf", {"compass"}, demo(), "compass");
    drawings["thin.dxf"] =
        convert(KALVANE_BIN, "--dxf", {"plan"}, {{"pen.cfg", pens}, {"plan.plt", thin_plot()}}, "plan");
    const std::vector<std::pair<std::string, std::string>> slides = [] {
        std::vector<std::pair<std::string, std::string>> s = {{"built", every_record()},
                                                              {"sample", slide::sample().bytes()}};
        for (const std::string& n : real_slides()) s.emplace_back(n, real(n));
        return s;
    }();
    for (const auto& [name, sld] : slides)
        for (const Mode m : {Mode{false, false}, Mode{true, false}, Mode{true, true}})
            drawings[name + (m.colour ? "-colour" : "-mono") + (m.land ? "-land" : "") + ".dxf"] =
                convert(ORBISK_BIN, "--dxf", words(m, "plan"), {{"plan.sld", sld}}, "plan");
    EXPECT_EQ(audit(drawings), "");
}

TEST(Dxf, TheReadersDrawWhatThePageShows) {
    NEED_READERS();
    {
        SCOPED_TRACE("the demo's plot");
        const Files files = demo();
        expect_drawn_alike(convert(KALVANE_BIN, "-E", {"compass"}, files, "compass"),
                           convert(KALVANE_BIN, "--dxf", {"compass"}, files, "compass"), false);
    }
    std::vector<std::pair<std::string, std::string>> slides = {{"built", every_record()},
                                                               {"sample", slide::sample().bytes()}};
    const std::vector<std::string> reals = real_slides();
    for (std::size_t k = 0; k < reals.size() && k < 3; ++k) slides.emplace_back(reals[k], real(reals[k]));
    for (const auto& [name, sld] : slides) {
        for (const Mode m : {Mode{true, false}, Mode{false, true}}) {
            SCOPED_TRACE(name + (m.land ? " landscape" : " upright"));
            const Files files = {{"plan.sld", sld}};
            expect_drawn_alike(convert(ORBISK_BIN, "-E", words(m, "plan"), files, "plan"),
                               convert(ORBISK_BIN, "--dxf", words(m, "plan"), files, "plan"), m.land);
        }
    }
}

TEST(Dxf, SlidesCarryTheirColourNumbers) {
    NEED_EZDXF();
    Slide s;
    s.vector(10, 10, 100, 10).colour(1).vector(10, 20, 100, 20).colour(0).vector(10, 30, 100, 30);
    s.colour(130).vector(10, 40, 100, 40).colour(255).fill(0, -1).fill(10, 50).fill(50, 90).fill(90, 50).fill(0, -1);
    s.end();
    std::string colour, mono;
    ASSERT_EQ(audit({{"c.dxf", convert(ORBISK_BIN, "--dxf", {"-C", "plan"}, {{"plan.sld", s}}, "plan")}}, &colour), "");
    ASSERT_EQ(audit({{"m.dxf", convert(ORBISK_BIN, "--dxf", {"plan"}, {{"plan.sld", s}}, "plan")}}, &mono), "");
    // The frame first, on its own layer, before any colour; the first
    // vector in the colour its path is painted in, the first colour record
    // not breaking the path; 0 as 7. Lines 0.5 units wide by the slide's
    // larger factor: nearest 0.25 mm.
    EXPECT_EQ(lines_of(colour, "entity"),
              (std::vector<std::string>{"LWPOLYLINE FRAME 7 25", "LINE 0 1 25", "LINE 0 1 25", "LINE 0 7 25",
                                        "LINE 0 130 25", "HATCH 0 255 25"}));
    EXPECT_EQ(lines_of(mono, "entity"), (std::vector<std::string>{"LWPOLYLINE FRAME 7 25", "LINE 0 7 25", "LINE 0 7 25",
                                                                  "LINE 0 7 25", "LINE 0 7 25", "HATCH 0 7 25"}));
    EXPECT_EQ(lines_of(mono, "layer"), (std::vector<std::string>{"0 25", "FRAME 25", "Defpoints -"}));
}

TEST(Dxf, PlotsLieOnTheirPensLayers) {
    NEED_EZDXF();
    // Pens 1 and 3 paint, pen 2 only moves; a line before any pen.
    Plot p;
    p.move(10, 10).draw(500, 10).raise();
    p.pen(1).move(10, 100).draw(500, 100).raise().pen(2).move(20, 20).raise();
    p.pen(3).move(10, 200).draw(500, 200).draw(500, 300).raise();
    p.end();
    // Widths of 2.5 units (0.6 pt, 0.21 mm) and 0 (the thinnest), and
    // one of no number for pen 2.
    const std::string table = plot::pencfg({2.5f, std::numeric_limits<float>::quiet_NaN(), 0});
    std::string summary;
    ASSERT_EQ(audit({{"p.dxf", convert(KALVANE_BIN, "--dxf", {"plan"}, {{"pen.cfg", table}, {"plan.plt", p}}, "plan")}},
                    &summary),
              "");
    EXPECT_EQ(lines_of(summary, "layer"), (std::vector<std::string>{"0 9", "PEN1 20", "PEN3 0", "Defpoints -"}));
    EXPECT_EQ(lines_of(summary, "entity"),
              (std::vector<std::string>{"LINE 0 - -", "LINE PEN1 - -", "LWPOLYLINE PEN3 - -"}));
}

TEST(Dxf, ALongSlideStreams) {
    // 100,000 vectors, none joining the last, each an entity of its own:
    // the run's memory is a small slide's.
    Slide big, small;
    for (int i = 0; i < 100000; ++i) {
        const auto x = static_cast<std::uint16_t>(i % 600), y = static_cast<std::uint16_t>(i / 600 % 400);
        big.vector(x, y, static_cast<std::uint16_t>(x + 3), static_cast<std::uint16_t>(y + 2));
    }
    small.vector(1, 1, 5, 5);
    const harness::Result a = harness::run(ORBISK_BIN, {"--dxf", "-C", "plan"}, {{"plan.sld", big.end()}});
    const harness::Result b = harness::run(ORBISK_BIN, {"--dxf", "-C", "plan"}, {{"plan.sld", small.end()}});
    ASSERT_EQ(a.status, 0);
    ASSERT_EQ(b.status, 0);
    const std::string& d = a.files.at("plan.dxf");
    std::size_t lines = 0;
    for (std::size_t at = d.find("\nLINE\n"); at != std::string::npos; at = d.find("\nLINE\n", at + 1)) ++lines;
    EXPECT_EQ(lines, 100000u);
    EXPECT_LT(a.peak_kb - b.peak_kb, 4 * 1024) << "of " << d.size() / 1000000 << " MB of drawing";
}

// Fills of many corners, each one solid-fill polygon: a U of 258 corners,
// its notch unpainted; a disc of 1,000; a star of 100,000, each side a
// chord across three of its points, wound three times round its middle.
// Audited, and drawn by the readers as the EPS page shows them, each
// drawing made in a few seconds.
TEST(Dxf, LargeFillsPaintWhatThePageShows) {
    NEED_EZDXF();
    const auto polygon = [](const std::vector<std::pair<int, int>>& corners) {
        Slide s;
        s.fill(0, -1);
        for (const auto& [x, y] : corners) s.fill(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
        s.fill(0, -1);
        return s.end().bytes();
    };
    const auto disc = [](int n, int step) {
        std::vector<std::pair<int, int>> d;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * std::numbers::pi * static_cast<double>(static_cast<long>(i) * step % n) / n;
            d.emplace_back(static_cast<int>(std::lround(320 + 160 * std::cos(a))),
                           static_cast<int>(std::lround(175 + 160 * std::sin(a))));
        }
        return d;
    };
    std::vector<std::pair<int, int>> u = {{100, 30}, {500, 30}, {500, 330}, {400, 330}};
    for (int i = 0; i < 252; ++i) u.emplace_back(400 - i * 200 / 251, 130 + i % 2);
    u.insert(u.end(), {{200, 330}, {100, 330}});
    const std::vector<std::pair<std::string, std::string>> slides = {{"U of 258", polygon(u)},
                                                                     {"disc of 1,000", polygon(disc(1000, 1))},
                                                                     {"star of 100,000", polygon(disc(100000, 3))}};
    const bool readers = harness::have_gs() && harness::have_tool("librecad") && harness::have_tool("pdftoppm");
    for (const auto& [name, sld] : slides) {
        SCOPED_TRACE(name);
        const Files files = {{"plan.sld", sld}};
        const auto start = std::chrono::steady_clock::now();
        const std::string dxf = convert(ORBISK_BIN, "--dxf", {"plan"}, files, "plan");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_EQ(audit({{"plan.dxf", dxf}}), "");
        std::size_t hatches = 0;
        for (std::size_t at = dxf.find("\nHATCH\n"); at != std::string::npos; at = dxf.find("\nHATCH\n", at + 1))
            ++hatches;
        EXPECT_EQ(hatches, 1u);
        if (readers) expect_drawn_alike(convert(ORBISK_BIN, "-E", {"plan"}, files, "plan"), dxf, false);
    }
}

}  // namespace
