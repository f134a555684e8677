// adiconv: a whole archive in one command. Each file is told by its content
// and converted as its own program converts it: the pages are the other
// programs' pages, byte for byte, with one line for each run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.hpp"
#include "pdfread.hpp"
#include "plot_builder.hpp"
#include "slide_builder.hpp"

namespace {

using harness::Files;
using slide::Slide;

std::string a_slide(std::uint16_t x) { return Slide().vector(10, 10, x, 200).vector(0, 0, 300, 300).end().bytes(); }
std::string a_plot(std::uint16_t x) { return plot::Plot().pen(2).move(10, 10).draw(x, 300).end().bytes(); }
const std::string pens_a = plot::pencfg({1, 2, 3, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
const std::string pens_b = plot::pencfg({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
// A PDF page's drawing: its content stream.
std::string drawing(const std::string& pdf) {
    const std::size_t from = pdf.find("stream\n"), to = pdf.find("endstream");
    return from == std::string::npos || to == std::string::npos ? pdf : pdf.substr(from, to - from);
}
const std::string ps_plot = "%!PS-Adobe-1.0\n%%BoundingBox: 0 0 100 100\n0 0 moveto 100 100 lineto stroke\nshowpage\n";

// A small archive of old disks: slides, a plot with its pen table in its
// folder, a library, a PostScript plot, a cut slide and a text file.
Files archive() {
    const std::string door = a_slide(250);
    return {{"ARCH/DISK1/DOOR.SLD", door},
            {"ARCH/disk2/PEN.CFG", pens_a},
            {"ARCH/disk2/plots/PLAN.PLT", a_plot(400)},
            {"ARCH/Disk3/ICONS.SLB", slide::library({{"WHEEL", a_slide(120)}, {"WINDOW", a_slide(180)}})},
            {"ARCH/Disk3/CUT.SLD", door.substr(0, door.size() - 6)},
            {"ARCH/disk10/NOTES.SLD", "notes\r\n"},
            {"ARCH/disk10/SHAFT.PLT", ps_plot}};
}

// The same archive into a folder of pages: each page as its program writes
// it, the lines on standard output, the count, and the files passed over
// left without a line.
TEST(Adiconv, AnArchiveIntoAFolderOfPages) {
    const Files files = archive();
    const harness::Result r = harness::run(ADICONV_BIN, {"--dir", "pages", "ARCH"}, files);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out,
              "ARCH/DISK1/DOOR.SLD -> pages/DISK1/DOOR.PDF\n"
              "ARCH/disk2/plots/PLAN.PLT -> pages/disk2/plots/PLAN.PDF\n"
              "ARCH/Disk3/CUT.SLD -> pages/Disk3/CUT.PDF\n"
              "ARCH/Disk3/CUT.SLD: the slide file ends before its end record\n"
              "ARCH/Disk3/ICONS.SLB(WHEEL) -> pages/Disk3/ICONS/wheel.pdf\n"
              "ARCH/Disk3/ICONS.SLB(WINDOW) -> pages/Disk3/ICONS/window.pdf\n"
              "ARCH/disk10/SHAFT.PLT -> pages/disk10/SHAFT.EPS\n"
              "5 of 6 converted, 1 failed\n");
    EXPECT_EQ(r.err,
              "adiconv: ARCH/Disk3/CUT.SLD: the slide file ends before its end record\n"
              "adiconv: 1 of 6 failed\n");
    // The pages the programs themselves write of the same files.
    harness::Options o;
    o.dirs = {"pages"};
    const harness::Result slides =
        harness::run(ORBISK_BIN, {"--pdf", "--each", "--dir", "pages", "ARCH/DISK1", "ARCH/Disk3"}, files, "", o);
    Files plotfiles = files;
    plotfiles["pen.cfg"] = pens_a;
    const harness::Result plots =
        harness::run(KALVANE_BIN, {"--pdf", "--each", "--dir", "pages", "ARCH/disk2"}, plotfiles, "", o);
    const harness::Result eps = harness::run(FENWIX_BIN, {"ARCH/disk10/SHAFT.PLT", "SHAFT"}, files);
    const std::vector<std::pair<std::string, std::string>> same = {
        {"pages/DISK1/DOOR.PDF", slides.files.at("pages/DOOR.PDF")},
        {"pages/Disk3/CUT.PDF", slides.files.at("pages/CUT.PDF")},
        {"pages/Disk3/ICONS/wheel.pdf", slides.files.at("pages/ICONS/wheel.pdf")},
        {"pages/Disk3/ICONS/window.pdf", slides.files.at("pages/ICONS/window.pdf")},
        {"pages/disk2/plots/PLAN.PDF", plots.files.at("pages/plots/PLAN.PDF")},
        {"pages/disk10/SHAFT.EPS", eps.files.at("SHAFT.eps")},
    };
    for (const auto& [page, bytes] : same) {
        ASSERT_TRUE(r.files.count(page)) << page;
        EXPECT_EQ(r.files.at(page), bytes) << page;
    }
    // Nothing else was written.
    EXPECT_EQ(r.files.size(), files.size() + same.size());
}

// Each kind of page, and the slides' letters, as the programs take them.
TEST(Adiconv, KindsAndLettersAsTheProgramsTakeThem) {
    const Files files = {{"pen.cfg", pens_a}, {"a.sld", a_slide(250)}, {"p.plt", a_plot(100)}};
    struct Case {
        std::vector<std::string> words;  // adiconv's, after which come the names
        std::vector<std::string> orbisk, kalvane;
        std::string slide_page, plot_page, orbisk_page, kalvane_page;
    };
    const Case cases[] = {
        {{}, {"--pdf"}, {"--pdf"}, "a.pdf", "p.pdf", "a.pdf", "p.pdf"},
        {{"--svg", "-C", "-R"}, {"--svg", "-C", "-R"}, {"--svg"}, "a.svg", "p.svg", "a.svg", "p.svg"},
        {{"--dxf"}, {"--dxf"}, {"--dxf"}, "a.dxf", "p.dxf", "a.dxf", "p.dxf"},
        {{"--eps", "--tight"}, {"-E", "--tight"}, {"-E", "--tight"}, "a.eps", "p.eps", "a.eps", "p.eps"},
        {{"--pdf", "--min-width", "2"},
         {"--pdf", "--min-width", "2"},
         {"--pdf", "--min-width", "2"},
         "a.pdf",
         "p.pdf",
         "a.pdf",
         "p.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slide_page + " " + (c.words.empty() ? "" : c.words.front()));
        std::vector<std::string> words = c.words;
        words.insert(words.end(), {"a.sld", "p.plt"});
        const harness::Result r = harness::run(ADICONV_BIN, words, files);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "a.sld -> " + c.slide_page + "\np.plt -> " + c.plot_page + "\n2 of 2 converted, 0 failed\n");
        std::vector<std::string> ow = c.orbisk, kw = c.kalvane;
        ow.emplace_back("a");
        kw.emplace_back("p");
        EXPECT_EQ(r.files.at(c.slide_page), harness::run(ORBISK_BIN, ow, files).files.at(c.orbisk_page));
        EXPECT_EQ(r.files.at(c.plot_page), harness::run(KALVANE_BIN, kw, files).files.at(c.kalvane_page));
    }
}

// Words refused before anything is opened, each with its line.
TEST(Adiconv, WordsRefused) {
    const Files files = {{"a.sld", a_slide(250)}};
    struct Case {
        std::vector<std::string> words;
        std::string err;
    };
    const Case cases[] = {
        {{"--book", "b.pdf", "--svg", "a.sld"},
         "adiconv: --book writes one PDF document; it takes no --svg, --dxf, --eps or --dir\n"},
        {{"--eps", "--book", "b.pdf", "a.sld"},
         "adiconv: --book writes one PDF document; it takes no --svg, --dxf, --eps or --dir\n"},
        {{"--book", "b.pdf", "--dir", "d", "a.sld"},
         "adiconv: --book writes one PDF document; it takes no --svg, --dxf, --eps or --dir\n"},
        {{"--index", "a.sld"}, "adiconv: --index needs --dir DIR\n"},
        {{"a.sld", "--report"}, "adiconv: --report needs a file name\n"},
        {{"a.sld", "--pens"}, "adiconv: --pens needs a file name\n"},
        {{}, "adiconv: no file or folder named; --help lists the words\n"},
        {{"--each", "a.sld"}, "adiconv: unknown option --each; --help lists the long options\n"},
        {{"-E", "a.sld"}, "adiconv: unknown option -E; --help lists the long options\n"},
        {{"--pens", "missing.cfg", "a.sld"}, "adiconv: missing.cfg: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const harness::Result r = harness::run(ADICONV_BIN, c.words, files);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.files.size(), files.size());
    }
}

// A plot's pen table: the one --pens names; or the nearest PEN.CFG, in any
// case, from the plot's own folder up to the folder named; else the
// current folder's; else the run fails.
TEST(Adiconv, EachPlotTakesTheNearestPenTable) {
    const std::string plan = a_plot(400);
    // The page of the plot with each table, as kalvane draws it.
    auto page_with = [&plan](const std::string& pens) {
        return drawing(
            harness::run(KALVANE_BIN, {"--pdf", "p"}, {{"pen.cfg", pens}, {"p.plt", plan}}).files.at("p.pdf"));
    };
    const std::string with_a = page_with(pens_a), with_b = page_with(pens_b);
    ASSERT_NE(with_a, with_b);
    const Files tree = {{"T/Pen.Cfg", pens_a},   {"T/top.plt", plan},         {"T/x/y/deep.plt", plan},
                        {"T/x/PEN.CFG", pens_b}, {"T/x/near.plt", plan},      {"T/z/far.plt", plan},
                        {"lone/p.plt", plan},    {"lone/sub/PEN.CFG", pens_b}};
    struct Case {
        std::vector<std::string> words;
        Files extra;
        std::vector<std::pair<std::string, std::string>> pages;  // page, bytes
        std::string out;
        int status;
    };
    const Case cases[] = {
        {{"T"},
         {},
         {{"T/top.pdf", with_a}, {"T/x/near.pdf", with_b}, {"T/x/y/deep.pdf", with_b}, {"T/z/far.pdf", with_a}},
         "T/top.plt -> T/top.pdf\nT/x/near.plt -> T/x/near.pdf\nT/x/y/deep.plt -> T/x/y/deep.pdf\n"
         "T/z/far.plt -> T/z/far.pdf\n4 of 4 converted, 0 failed\n",
         0},
        {{"T/x/y/deep.plt"},
         {{"pen.cfg", pens_a}},
         {{"T/x/y/deep.pdf", with_a}},
         "T/x/y/deep.plt -> T/x/y/deep.pdf\n1 of 1 converted, 0 failed\n",
         0},
        {{"T/x/near.plt"},
         {},
         {{"T/x/near.pdf", with_b}},
         "T/x/near.plt -> T/x/near.pdf\n1 of 1 converted, 0 failed\n",
         0},
        {{"--pens", "T/x/PEN.CFG", "T/top.plt"},
         {},
         {{"T/top.pdf", with_b}},
         "T/top.plt -> T/top.pdf\n1 of 1 converted, 0 failed\n",
         0},
        {{"lone"}, {}, {}, "lone/p.plt: no pen table; --pens FILE names one\n0 of 1 converted, 1 failed\n", 1},
        {{"lone"},
         {{"PEN.CFG", pens_b}},
         {{"lone/p.pdf", with_b}},
         "lone/p.plt -> lone/p.pdf\n1 of 1 converted, 0 failed\n",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.back());
        Files files = tree;
        files.insert(c.extra.begin(), c.extra.end());
        const harness::Result r = harness::run(ADICONV_BIN, c.words, files);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, c.out);
        for (const auto& [page, bytes] : c.pages) {
            ASSERT_TRUE(r.files.count(page)) << page;
            EXPECT_EQ(drawing(r.files.at(page)), bytes) << page;
        }
    }
}

// A file named that is none of the kinds fails; one found in a folder is
// passed over, uncounted. A page is never written over an input, a pen
// table included.
TEST(Adiconv, FilesOfNoKind) {
    const Files files = {
        {"d/notes.sld", "text\n"}, {"d/pen.cfg", pens_a}, {"d/old.ps", "%!PS-Adobe-3.0\n"}, {"d/x.eps", "%!PS\n"}};
    harness::Result r = harness::run(ADICONV_BIN, {"d"}, files);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "0 of 0 converted, 0 failed\n");
    EXPECT_EQ(r.err, "");
    r = harness::run(ADICONV_BIN, {"d/notes.sld", "d/missing.sld"}, files);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "d/notes.sld: not a plot, slide or slide library\n"
              "d/missing.sld: No such file or directory\n"
              "0 of 2 converted, 2 failed\n");
    EXPECT_EQ(r.err,
              "adiconv: d/notes.sld: not a plot, slide or slide library\n"
              "adiconv: d/missing.sld: No such file or directory\n"
              "adiconv: 2 of 2 failed\n");
    r = harness::run(ADICONV_BIN, {"--book", "d/pen.cfg", "--pens", "d/pen.cfg", "d"}, files);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.files.at("d/pen.cfg"), pens_a);
}

// Progress: on a terminal, "k of n: NAME" kept current on standard error
// and rubbed out at the end; never in a log, nor with --quiet.
TEST(Adiconv, ProgressOnATerminalOnly) {
    if (harness::windows()) GTEST_SKIP() << "on Windows the pseudo-terminal is not the console";
    const Files files = {{"d/a.sld", a_slide(100)}, {"d/b.sld", a_slide(200)}};
    const harness::TtyResult t = harness::run_tty(ADICONV_BIN, {"d"}, files, {});
    EXPECT_EQ(t.status, 0);
    // Each line of standard output above the progress line.
    const std::string first = "1 of 2: d/a.sld", second = "2 of 2: d/b.sld";
    auto rub = [](const std::string& line) {
        std::string r(line.size() + 2, ' ');
        r.front() = r.back() = '\r';
        return r;
    };
    EXPECT_EQ(t.out, first + rub(first) + "d/a.sld -> d/a.pdf\r\n" + first + rub(first) + second + rub(second) +
                         "d/b.sld -> d/b.pdf\r\n" + second + rub(second) + "2 of 2 converted, 0 failed\r\n");
    const harness::Result log = harness::run(ADICONV_BIN, {"d"}, files);
    EXPECT_EQ(log.err, "");
    const harness::TtyResult quiet = harness::run_tty(ADICONV_BIN, {"--quiet", "d"}, files, {});
    EXPECT_EQ(quiet.out, "");
}

}  // namespace
