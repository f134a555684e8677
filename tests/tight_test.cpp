// kalvane --tight: an EPS, SVG or PDF page whose box is the extent of what
// the plot draws (strokes with half their width, rounded out to whole
// points), found while the page is written and stored in its head at the
// end; the sheet for a plot that draws nothing, for a PostScript page and
// for a page written in place. Checked against the ink of the pages the
// renderers of this machine draw.
#include <gtest/gtest.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "harness.hpp"
#include "plot_builder.hpp"
#include "render.hpp"
#include "slide_builder.hpp"

namespace {

using harness::Files;
using plot::Plot;

const float nan = std::numeric_limits<float>::quiet_NaN();
// Pens 1 to 8: 0, 0.5, 1, 40, -40, no number, 1e30, 12 plot units.
const std::string pens = plot::pencfg({0, 0.5f, 1, 40, -40, nan, 1e30f, 12});

struct Kind {
    const char* word;
    const char* ext;
};
const Kind kinds[] = {{"-E", ".eps"}, {"--svg", ".svg"}, {"--pdf", ".pdf"}};

struct Box {
    long long lox = 0, loy = 0, hix = 0, hiy = 0;
    bool operator==(const Box&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Box& b) {
    return o << b.lox << " " << b.loy << " " << b.hix << " " << b.hiy;
}
const Box letter{0, 0, 612, 792}, csize{0, 0, 1512, 1152};

// The boxes a page's head gives: an EPS page's box line, each MediaBox of
// a PDF document, the SVG canvas placed by its group's matrix.
std::vector<Box> boxes(const std::string& page, const std::string& ext) {
    std::vector<Box> found;
    Box b;
    if (ext == ".eps") {
        const auto at = page.find("%%BoundingBox:");
        if (at != std::string::npos &&
            std::sscanf(page.c_str() + at, "%%%%BoundingBox: %lld %lld %lld %lld", &b.lox, &b.loy, &b.hix, &b.hiy) == 4)
            found.push_back(b);
    } else if (ext == ".pdf") {
        for (auto at = page.find("/MediaBox ["); at != std::string::npos; at = page.find("/MediaBox [", at + 1))
            if (std::sscanf(page.c_str() + at, "/MediaBox [%lld %lld %lld %lld", &b.lox, &b.loy, &b.hix, &b.hiy) == 4)
                found.push_back(b);
    } else {
        long long w = 0, h = 0, x = 0, y = 0;
        const auto view = page.find("viewBox=\""), matrix = page.find("matrix(");
        if (view != std::string::npos && matrix != std::string::npos &&
            std::sscanf(page.c_str() + view, "viewBox=\"0 0 %lld %lld\"", &w, &h) == 2 &&
            std::sscanf(page.c_str() + matrix, "matrix(1 0 0 -1 %lld %lld)", &x, &y) == 2 &&
            page.find("width=\"" + std::to_string(w) + "pt\" height=\"" + std::to_string(h) + "pt\"") !=
                std::string::npos)
            found.push_back({-x, y - h, w - x, y});
    }
    return found;
}

// The page of a run of kalvane on plan.plt with the words given; the
// run's exit status in status.
std::string page_of(const std::vector<std::string>& words, const std::string& plt, const Kind& kind,
                    int* status = nullptr) {
    std::vector<std::string> w = words;
    w.insert(w.begin(), kind.word);
    w.push_back("plan");
    const harness::Result r = harness::run(KALVANE_BIN, w, {{"pen.cfg", pens}, {"plan.plt", plt}});
    if (status != nullptr) *status = r.status;
    if (r.status == 0) {
        EXPECT_EQ(r.err, "") << kind.word;
    }
    const auto it = r.files.find(std::string("plan") + kind.ext);
    return it == r.files.end() ? "" : it->second;
}

// The page without its box: the head's fields that hold it cut out (each
// MediaBox of a PDF document, and its cross-reference table, whose offsets
// follow them).
std::string unboxed(std::string page, const std::string& ext) {
    const auto cut = [&](const std::string& from, const std::string& to) {
        for (auto a = page.find(from); a != std::string::npos; a = page.find(from, a + 1)) {
            const auto b = page.find(to, a + from.size());
            if (b != std::string::npos) page.erase(a + from.size(), b - a - from.size());
        }
    };
    if (ext == ".eps") cut("%%BoundingBox:", "\r\n");
    if (ext == ".pdf") {
        cut("/MediaBox [", "]");
        page.erase(std::min(page.find("\nxref\n"), page.size()));
    }
    if (ext == ".svg") {
        cut("version=\"1.1\" ", ">");
        cut("<g transform=\"matrix", "fill=");
    }
    return page;
}

// ------------------------------------------------------------ the box

TEST(Tight, TheBoxIsWhatTheStrokesDraw) {
    // The line (1017, 1017)-(2008, 1017) lies where the half of each
    // width moves an edge of the box across a whole point: 264.08 and
    // 501.92 points across, 264.08 up.
    const auto line = [](Plot p) { return p.move(1017, 1017).draw(2008, 1017); };
    const Box one{263, 263, 503, 265}, half{264, 264, 502, 265}, forty{259, 259, 507, 269};
    const struct {
        const char* what;
        std::string plt;
        Box box;
        std::vector<std::string> words = {};
        int status = 0;
    } cases[] = {
        {"before any pen, the default width 1", line(Plot()).end(), one},
        {"a width of 0 is one unit", line(Plot().pen(1)).end(), one},
        {"0.5", line(Plot().pen(2)).end(), half},
        {"1", line(Plot().pen(3)).end(), one},
        {"40", line(Plot().pen(4)).end(), forty},
        {"a negative width is its size", line(Plot().pen(5)).end(), forty},
        {"a width that is no number is 0", line(Plot().pen(6)).end(), one},
        {"12", line(Plot().pen(8)).end(), {262, 262, 504, 266}},
        {"a pen changed inside a path widens all of it", line(Plot().pen(2)).pen(4).raise().end(), forty},
        {"the last pen of a path counts", line(Plot().pen(4)).pen(2).raise().end(), half},
        {"each path its own width", line(Plot().pen(2)).raise().pen(4).move(1100, 1017).draw(1100, 1017).end(), half},
        {"a segment of no length draws nothing", Plot().pen(4).move(100, 100).draw(100, 100).raise().end(), letter},
        {"moves alone draw nothing", Plot().move(100, 100).move(3000, 3000).raise().end(), letter},
        {"-C keeps its sheet", Plot().move(100, 100).end(), csize, {"-C"}},
        {"-C", line(Plot()).end(), one, {"-C"}},
        {"a huge width fills what the box holds",
         line(Plot().pen(7)).end(),
         {-2147483648LL, -2147483648LL, 2147483647LL, 2147483647LL}},
        {"beyond the sheet", Plot().move(60000, 60000).draw(65535, 65535).end(), {14419, 14419, 15749, 15749}},
        {"a plot cut short", line(Plot()).bytes(), one, {}, 1},
        {"a least width widens the box by its half", line(Plot()).end(), {259, 259, 507, 270}, {"--min-width", "10"}},
        {"a width wider than the least keeps its own", line(Plot().pen(4)).end(), forty, {"--min-width", "5"}},
    };
    for (const auto& c : cases) {
        for (const Kind& k : kinds) {
            SCOPED_TRACE(std::string(c.what) + " " + k.word);
            std::vector<std::string> words = c.words;
            words.emplace_back("--tight");
            int status = -1;
            const std::string page = page_of(words, c.plt, k, &status);
            EXPECT_EQ(status, c.status);
            EXPECT_EQ(boxes(page, k.ext), std::vector<Box>{c.box});
            // Nothing else of the page changes.
            const std::string sheet = page_of(c.words, c.plt, k);
            EXPECT_EQ(unboxed(page, k.ext), unboxed(sheet, k.ext));
        }
    }
}

TEST(Tight, APostScriptPageAndOrbisksPagesStayAsTheyAre) {
    const std::string plt = Plot().pen(4).move(1000, 1000).draw(2000, 1500).end();
    const harness::Result plain = harness::run(KALVANE_BIN, {"plan"}, {{"pen.cfg", pens}, {"plan.plt", plt}});
    const harness::Result tight =
        harness::run(KALVANE_BIN, {"--tight", "plan"}, {{"pen.cfg", pens}, {"plan.plt", plt}});
    EXPECT_EQ(tight.err, "");
    EXPECT_EQ(tight.files, plain.files);
    EXPECT_EQ(tight.files.count("plan.ps"), 1u);
    const std::string sld = slide::sample().bytes();
    for (const char* kind : {"-E", "--svg", "--pdf"}) {
        SCOPED_TRACE(kind);
        const harness::Result o = harness::run(ORBISK_BIN, {"-C", kind, "plan"}, {{"plan.sld", sld}});
        const harness::Result t = harness::run(ORBISK_BIN, {"-C", kind, "--tight", "plan"}, {{"plan.sld", sld}});
        EXPECT_EQ(t.status, 0);
        EXPECT_EQ(t.out, o.out);
        EXPECT_EQ(t.files, o.files);
    }
}

// ------------------------------------------------------------ the ink

// The extent of the ink of a rendered page, in points, the page's lower
// left corner at (x0, y0); none: no ink.
struct Extent {
    double lox = HUGE_VAL, loy = HUGE_VAL, hix = -HUGE_VAL, hiy = -HUGE_VAL;
};
Extent ink(const render::Image& im, double x0, double y0, int dpi) {
    const double s = dpi / 72.0, top = y0 + im.height / s;
    Extent e;
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x) {
            if (!render::ink(im.at(x, y))) continue;
            e.lox = std::min(e.lox, x0 + x / s);
            e.hix = std::max(e.hix, x0 + (x + 1) / s);
            e.hiy = std::max(e.hiy, top - y / s);
            e.loy = std::min(e.loy, top - (y + 1) / s);
        }
    return e;
}

render::Image crop(const render::Image& im, int x0, int y0, int w, int h) {
    render::Image c{w, h, {}};
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const bool in = x >= 0 && y >= 0 && x < im.width && y < im.height;
            c.rgb.append(in ? reinterpret_cast<const char*>(im.at(x, y)) : "\xFF\xFF\xFF", 3);
        }
    return c;
}

render::Rendered rendered(const std::string& page, const std::string& ext, int dpi) {
    return ext == ".eps" ? render::eps(page, dpi) : ext == ".pdf" ? render::pdf(page, dpi) : render::svg(page, dpi);
}

// Each kind's box holds all the ink its renderer draws of the sheet's
// page, a pixel's width allowed for, and passes it by no more than a
// point or two and the rounding to whole points; the page of that box
// draws the same as the sheet's page does there.
void expect_tight(const std::vector<std::string>& words, const std::string& plt, const Box& sheet) {
    constexpr int dpi = 144;
    constexpr double pixel = 72.0 / dpi, beyond = 2 + 1;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.word);
        std::vector<std::string> w = words;
        w.emplace_back("--tight");
        const std::vector<Box> b = boxes(page_of(w, plt, k), k.ext);
        ASSERT_EQ(b.size(), 1u);
        const Box box = b[0];
        const render::Rendered whole = rendered(page_of(words, plt, k), k.ext, dpi);
        ASSERT_EQ(whole.problem, "");
        const Extent e = ink(whole.image, 0, 0, dpi);
        ASSERT_LT(e.lox, e.hix) << "no ink";
        EXPECT_LE(box.lox, e.lox + pixel) << box;
        EXPECT_LE(box.loy, e.loy + pixel) << box;
        EXPECT_GE(box.hix, e.hix - pixel) << box;
        EXPECT_GE(box.hiy, e.hiy - pixel) << box;
        EXPECT_GE(box.lox, e.lox - beyond) << box;
        EXPECT_GE(box.loy, e.loy - beyond) << box;
        EXPECT_LE(box.hix, e.hix + beyond) << box;
        EXPECT_LE(box.hiy, e.hiy + beyond) << box;

        // kalvane's EPS page is drawn from the origin on a sheet as large
        // as its box reaches; the others from the box's corner.
        const render::Rendered inbox = rendered(page_of(w, plt, k), k.ext, dpi);
        ASSERT_EQ(inbox.problem, "");
        const long long x0 = k.ext == std::string(".eps") ? 0 : box.lox;
        const long long y0 = k.ext == std::string(".eps") ? 0 : box.loy;
        const int s = dpi / 72;
        const render::Image there =
            crop(whole.image, static_cast<int>(x0 * s), static_cast<int>((sheet.hiy - box.hiy) * s),
                 static_cast<int>((box.hix - x0) * s), static_cast<int>((box.hiy - y0) * s));
        EXPECT_EQ(render::compare(there, inbox.image, dpi), "");
    }
}

#define NEED_RENDERERS() \
    if (!render::have_renderers()) GTEST_SKIP() << "gs, pdftoppm or rsvg-convert is not installed"

TEST(Tight, TheDemosPlotInItsBox) {
    NEED_RENDERERS();
    harness::Options o;
    o.native = true;
    const harness::Result sample = harness::run(KALVANE_SAMPLE_BIN, {"."}, {}, "", o);
    ASSERT_EQ(sample.status, 0);
    for (const bool c : {false, true}) {
        SCOPED_TRACE(c ? "-C" : "letter");
        // The demo's own pen table.
        std::vector<std::string> words;
        if (c) words.emplace_back("-C");
        for (const Kind& k : kinds) {
            SCOPED_TRACE(k.word);
            std::vector<std::string> w = words;
            w.insert(w.end(), {"--tight", k.word, "compass"});
            const harness::Result r = harness::run(KALVANE_BIN, w, sample.files);
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.err, "");
        }
        expect_tight(words, sample.files.at("compass.plt"), c ? csize : letter);
    }
}

TEST(Tight, BuiltPlotsOfEveryWidthInTheirBox) {
    NEED_RENDERERS();
    // Each edge of the drawing drawn by another pen: 40 on the left, -40
    // on the right, 0.5 at the top, 0 at the bottom; a pen change inside
    // a path, a width that is no number, and a segment of no length drawn
    // 1e30 wide, which draws nothing.
    Plot p;
    p.pen(4).move(400, 600).draw(400, 2200).raise();
    p.pen(5).move(2100, 700).draw(2150, 2300).raise();
    p.pen(2).move(600, 2700).draw(1900, 2650).raise();
    p.pen(1).move(700, 350).draw(1800, 360).raise();
    p.pen(6).move(800, 800).draw(1600, 1900).raise();
    p.pen(3).move(900, 1200).draw(1500, 1300).pen(8).draw(1000, 1600).raise();
    p.pen(7).move(1200, 1200).draw(1200, 1200).raise();
    for (const bool c : {false, true})
        expect_tight(c ? std::vector<std::string>{"-C"} : std::vector<std::string>{}, p.end(), c ? csize : letter);
}

// ------------------------------------------------------------ in place

TEST(Tight, APageWrittenInPlaceKeepsTheSheet) {
    // A FIFO at the page's name is written as it is, and gets the page of
    // the sheet, as a run without --tight writes it.
    const std::string plt = Plot().pen(4).move(1000, 1000).draw(2000, 1500).end();
    const Files files{{"pen.cfg", pens}, {"plan.plt", plt}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.word);
        const std::string name = std::string("plan") + k.ext;
        harness::Options o;
        o.fifo_read = name;
        const harness::Result r = harness::run(KALVANE_BIN, {"--tight", k.word, "plan"}, files, "", o);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "kalvane: " + name + ": written in place; its box is the sheet's\n");
        EXPECT_EQ(r.came, page_of({}, plt, k));
    }
    // A book: the line once.
    harness::Options o;
    o.fifo_read = "book.pdf";
    const harness::Result book =
        harness::run(KALVANE_BIN, {"--tight", "--book", "book.pdf", "a", "b"},
                     {{"pen.cfg", pens}, {"a.plt", plt}, {"b.plt", Plot().move(1, 1).draw(5, 5).end()}}, "", o);
    EXPECT_EQ(book.status, 0);
    EXPECT_EQ(book.err, "kalvane: book.pdf: written in place; its box is the sheet's\n");
    EXPECT_EQ(boxes(book.came, ".pdf"), (std::vector<Box>{letter, letter}));

    if (!harness::can_make_devices()) GTEST_SKIP() << "devices are made by root";
    harness::Options dev;
    dev.devices = {{"plan.svg", makedev(1, 3)}};
    const harness::Result d = harness::run(KALVANE_BIN, {"--svg", "--tight", "plan"}, files, "", dev);
    EXPECT_EQ(d.status, 0);
    EXPECT_EQ(d.err, "kalvane: plan.svg: written in place; its box is the sheet's\n");
    EXPECT_EQ(d.files, files);
}

// ------------------------------------------------------------ the book

TEST(Tight, EachPageOfABookHasItsOwnBox) {
    // Each page starts from the default width, as its run alone would;
    // a page that draws nothing keeps the sheet.
    const std::string wide = Plot().pen(4).move(1017, 1017).draw(2008, 1017).end(),
                      thin = Plot().move(1017, 1017).draw(2008, 1017).end(), none = Plot().move(5, 5).end();
    const harness::Result r = harness::run(KALVANE_BIN, {"--book", "book.pdf", "--tight", "a", "b", "c"},
                                           {{"pen.cfg", pens}, {"a.plt", wide}, {"b.plt", thin}, {"c.plt", none}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(r.files.count("book.pdf"), 1u);
    EXPECT_EQ(boxes(r.files.at("book.pdf"), ".pdf"),
              (std::vector<Box>{{259, 259, 507, 269}, {263, 263, 503, 265}, letter}));
    const harness::Result sheet = harness::run(KALVANE_BIN, {"--book", "book.pdf", "a", "b", "c"},
                                               {{"pen.cfg", pens}, {"a.plt", wide}, {"b.plt", thin}, {"c.plt", none}});
    EXPECT_EQ(unboxed(r.files.at("book.pdf"), ".pdf"), unboxed(sheet.files.at("book.pdf"), ".pdf"))
        << "only the boxes differ";
}

}  // namespace
