// adiconv: a whole archive in one command. Each file is told by its content
// and converted as its own program converts it: the pages are the other
// programs' pages, byte for byte, with one line for each run.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "harness.hpp"
#include "pdfread.hpp"
#include "plot_builder.hpp"
#include "scratch_test.hpp"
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

// The same archive into one book: each page as the program's own PDF page
// draws, in natural order, the failures' pages and items among them.
TEST(Adiconv, AnArchiveIntoOneBook) {
    Files files = archive();
    files["ARCH/disk10/LOST.PLT"] = a_plot(50);  // no pen table above it
    const harness::Result r = harness::run(ADICONV_BIN, {"--book", "b.pdf", "ARCH", "GONE.SLD"}, files);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out,
              "ARCH/DISK1/DOOR.SLD -> b.pdf, page 1\n"
              "ARCH/disk2/plots/PLAN.PLT -> b.pdf, page 2\n"
              "ARCH/Disk3/CUT.SLD -> b.pdf, page 3\n"
              "ARCH/Disk3/CUT.SLD: the slide file ends before its end record\n"
              "ARCH/Disk3/ICONS.SLB(WHEEL) -> b.pdf, page 4\n"
              "ARCH/Disk3/ICONS.SLB(WINDOW) -> b.pdf, page 5\n"
              "ARCH/disk10/LOST.PLT: no pen table; --pens FILE names one\n"
              "ARCH/disk10/SHAFT.PLT -> ARCH/disk10/SHAFT.EPS\n"
              "GONE.SLD: No such file or directory\n"
              "5 of 8 converted, 3 failed\n");
    const pdfread::Document book = pdfread::read(r.files.at("b.pdf"));
    EXPECT_EQ(book.told(), "");
    EXPECT_EQ(pdfread::outline_text(book.outline, true),
              "ARCH 1\n"
              "  DISK1 1\n"
              "    DOOR.SLD 1\n"
              "  disk2 2\n"
              "    plots 2\n"
              "      PLAN.PLT 2\n"
              "  Disk3 3\n"
              "    CUT.SLD (cut short) 3\n"
              "    ICONS.SLB 4\n"
              "      WHEEL 4\n"
              "      WINDOW 5\n"
              "  disk10 6\n"
              "    LOST.PLT (failed: no pen table; --pens FILE names one) 6\n"
              "    SHAFT.PLT (a PostScript plot: its EPS is ARCH/disk10/SHAFT.EPS) 7\n"
              "GONE.SLD (failed: No such file or directory) 8\n");
    ASSERT_EQ(book.pages.size(), 8U);
    // The drawn pages as the programs' own.
    Files plotfiles = files;
    plotfiles["pen.cfg"] = pens_a;
    const std::vector<std::pair<std::size_t, std::string>> same = {
        {0, harness::run(ORBISK_BIN, {"--pdf", "ARCH/DISK1/DOOR.SLD"}, files).files.at("ARCH/DISK1/DOOR.PDF")},
        {1, harness::run(KALVANE_BIN, {"--pdf", "ARCH/disk2/plots/PLAN.PLT"}, plotfiles)
                .files.at("ARCH/disk2/plots/PLAN.PDF")},
        {2, harness::run(ORBISK_BIN, {"--pdf", "ARCH/Disk3/CUT.SLD"}, files).files.at("ARCH/Disk3/CUT.PDF")},
    };
    for (const auto& [page, pdf] : same) {
        const pdfread::Document alone = pdfread::read(pdf);
        ASSERT_EQ(alone.pages.size(), 1U);
        EXPECT_EQ(book.pages[page].box, alone.pages[0].box) << page;
        EXPECT_EQ(book.pages[page].content, alone.pages[0].content) << page;
    }
    // Each page of text tells its name, its folder and what it says.
    EXPECT_NE(book.pages[5].content.find("(failed: no pen table; --pens FILE names one)"), std::string::npos);
    EXPECT_NE(book.pages[6].content.find("(a PostScript plot: its EPS is ARCH/disk10/SHAFT.EPS)"), std::string::npos);
    EXPECT_EQ(r.files.at("ARCH/disk10/SHAFT.EPS"),
              harness::run(FENWIX_BIN, {"ARCH/disk10/SHAFT.PLT", "SHAFT"}, files).files.at("SHAFT.eps"));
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

// A page that opens the index in a frame and says, for each image of it,
// its source, its width as loaded and how many of its pixels are not
// white, drawn at 200 by 150: a script of the test's own, outside the
// folder (the index itself has none).
constexpr const char* probe = R"(<!DOCTYPE html><html><body>
<iframe id="f" src="pages/index.html" width="1000" height="1000"></iframe><pre id="out">waiting</pre>
<script>
document.getElementById('f').onload = function () {
  const imgs = Array.from(this.contentDocument.images);
  Promise.all(imgs.map(i => i.decode().then(() => 1, () => 0))).then(() => {
    const lines = [];
    for (const i of imgs) {
      const c = document.createElement('canvas');
      c.width = 200; c.height = 150;
      const x = c.getContext('2d');
      x.fillStyle = '#fff'; x.fillRect(0, 0, 200, 150);
      x.drawImage(i, 0, 0, 200, 150);
      const p = x.getImageData(0, 0, 200, 150).data;
      let ink = 0;
      for (let k = 0; k < p.length; k += 4) if (p[k] < 250 || p[k + 1] < 250 || p[k + 2] < 250) ink++;
      lines.push('image ' + i.getAttribute('src') + ' ' + i.naturalWidth + ' ' + ink);
    }
    document.getElementById('out').textContent = 'done\n' + lines.join('\n') + '\n';
  });
};
</script></body></html>
)";

std::string shell(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return out;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
    return out;
}

std::string percent_decoded(const std::string& s) {
    std::string d;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            d.push_back(static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            d.push_back(s[i]);
        }
    }
    return d;
}

// The archive into a folder of pages with its index, opened in a browser:
// every thumbnail loads and draws ink, every link leads to a file below
// the folder, and the report's rows say what was written.
TEST(Adiconv, AnIndexedFolderInABrowser) {
    if (harness::windows()) GTEST_SKIP() << "the browser runs on this machine";
    if (shell("command -v chromium").empty()) GTEST_SKIP() << "chromium is not on the PATH";
    const harness::Result r =
        harness::run(ADICONV_BIN, {"--dir", "pages", "--index", "--report", "r.csv", "ARCH"}, archive());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.files.at("r.csv"),
              harness::crlf("path,kind,page,status,reason\n"
                            "ARCH/DISK1/DOOR.SLD,slide,pages/DISK1/DOOR.PDF,converted,\n"
                            "ARCH/disk2/PEN.CFG,other,,passed over,\"not a plot, slide or slide library\"\n"
                            "ARCH/disk2/plots/PLAN.PLT,plot,pages/disk2/plots/PLAN.PDF,converted,\n"
                            "ARCH/Disk3/CUT.SLD,slide,pages/Disk3/CUT.PDF,cut short,"
                            "the slide file ends before its end record\n"
                            "ARCH/Disk3/ICONS.SLB(WHEEL),library member,pages/Disk3/ICONS/wheel.pdf,converted,\n"
                            "ARCH/Disk3/ICONS.SLB(WINDOW),library member,pages/Disk3/ICONS/window.pdf,converted,\n"
                            "ARCH/disk10/NOTES.SLD,other,,passed over,\"not a plot, slide or slide library\"\n"
                            "ARCH/disk10/SHAFT.PLT,PostScript plot,pages/disk10/SHAFT.EPS,converted,\n"));
    namespace fs = std::filesystem;
    std::string t = scratch::pattern("adiconv-index");
    const fs::path top = mkdtemp(t.data());
    for (const auto& [name, bytes] : r.files) {
        fs::create_directories((top / name).parent_path());
        std::ofstream(top / name, std::ios::binary) << bytes;
    }
    std::ofstream(top / "probe.html") << probe;
    const std::string dom = shell(
        "timeout 120 chromium --headless=new --no-sandbox --disable-gpu "
        "--allow-file-access-from-files --virtual-time-budget=20000 --user-data-dir=" +
        (top / "profile").string() + " --dump-dom 'file://" + (top / "probe.html").string() + "' 2>/dev/null");
    ASSERT_NE(dom.find("done\n"), std::string::npos) << dom;
    // A thumbnail for each page drawn, its SVG copy beside it.
    std::istringstream lines(dom.substr(dom.find("done\n")));
    std::vector<std::string> seen;
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("image ")) continue;
        std::istringstream words(line.substr(6));
        std::string src;
        long width = 0, ink = 0;
        words >> src >> width >> ink;
        seen.push_back(src);
        EXPECT_GT(width, 0) << src;
        EXPECT_GT(ink, 0) << src;
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"DISK1/DOOR.SVG", "disk2/plots/PLAN.SVG", "Disk3/CUT.SVG",
                                              "Disk3/ICONS/wheel.svg", "Disk3/ICONS/window.svg"}));
    // Every link and source leads to a file below the folder.
    const std::string html = r.files.at("pages/index.html");
    const std::regex link(R"re((href|src)="([^"]*)")re");
    int links = 0;
    for (auto m = std::sregex_iterator(html.begin(), html.end(), link); m != std::sregex_iterator(); ++m) {
        const std::string path = percent_decoded((*m)[2]);
        EXPECT_EQ(path.find(".."), std::string::npos) << path;
        EXPECT_EQ(path.find(':'), std::string::npos) << path;
        EXPECT_TRUE(r.files.count("pages/" + path)) << path;
        ++links;
    }
    EXPECT_GT(links, 10);
    fs::remove_all(top);
}

}  // namespace
