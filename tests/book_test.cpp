// --book: every page of a command in one PDF document. Each page draws
// what the PDF page of its run alone draws, in the order of the runs, and
// the document's outline names every page, folders and libraries holding
// the items of what is in them.
#include <gtest/gtest.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <sstream>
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

// A page of a PDF document as the programs write it: its box and its
// drawing.
using Page = std::string;

// The document read: a failure of the test where it does not read whole.
pdfread::Document read(const std::string& pdf) {
    pdfread::Document d = pdfread::read(pdf);
    EXPECT_EQ(d.told(), "");
    return d;
}

// The pages of a document, in the order of its page tree, each its box and
// its drawing.
std::vector<Page> pages_of(const std::string& pdf) {
    std::vector<Page> pages;
    for (const pdfread::Page& p : read(pdf).pages)
        pages.push_back(p.box.at(0) + " " + p.box.at(1) + " " + p.box.at(2) + " " + p.box.at(3) + "\n" + p.content);
    return pages;
}

// The document's outline, an item a line, each indented two spaces a
// level below the item that holds it.
std::string outline_of(const std::string& pdf) { return pdfread::outline_text(read(pdf).outline); }

TEST(Book, EveryPageAsItsRunAloneInTheOrderOfTheRuns) {
    const Files files = {
        {"archive/disk1/PLAN.SLD", a_slide(100)},
        {"archive/disk1/door.sld",
         Slide(slide::Header{.highx = 1023, .highy = 767}).vector(1, 1, 900, 700).end().bytes()},
        {"archive/disk2/PLAN.SLD", a_slide(120)},
        {"archive/disk2/cut.sld", Slide().vector(1, 1, 5, 5).bytes()},
        {"archive/disk2/text.sld", "no slide"},
        {"archive/disk2/icons.slb", slide::library({{"DOOR", a_slide(140)}, {"WINDOW", a_slide(150)}})},
        {"a/plan.sld", a_slide(160)},
        {"b/plan.sld", a_slide(170)},
    };
    const std::vector<std::string> words = {"-C", "-R", "--book", "book.pdf", "a/plan", "archive", "b/plan.sld"};
    const harness::Result r = harness::run(ORBISK_BIN, words, files);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "orbisk: archive/disk2/cut.sld: the slide file ends before its end record\n"
              "orbisk: archive/disk2/text.sld: not a slide file\n"
              "orbisk: 2 of 9 failed\n");
    ASSERT_EQ(r.files.count("book.pdf"), 1U);
    const std::string& book = r.files.at("book.pdf");

    // The pages of the runs alone, as --each --pdf writes them.
    const harness::Result each =
        harness::run(ORBISK_BIN, {"-C", "-R", "--each", "--pdf", "a/plan", "archive", "b/plan.sld"}, files);
    std::vector<Page> want;
    for (const char* page : {"a/plan.pdf", "archive/disk1/door.pdf", "archive/disk1/PLAN.PDF", "archive/disk2/cut.pdf",
                             "archive/disk2/icons/door.pdf", "archive/disk2/icons/window.pdf", "archive/disk2/PLAN.PDF",
                             "", "b/plan.pdf"}) {
        SCOPED_TRACE(page);
        if (*page == '\0') {
            // The slide that gave no page: a page that says why.
            want.push_back(
                "0 0 612 792\n"
                "BT /F1 20 Tf 72 700 Td (text.sld) Tj ET\n"
                "BT /F1 12 Tf 72 666 Td (in archive/disk2/) Tj ET\n"
                "BT /F1 12 Tf 72 652 Td (failed: not a slide file) Tj ET\n");
            continue;
        }
        ASSERT_EQ(each.files.count(page), 1U);
        const std::vector<Page> alone = pages_of(each.files.at(page));
        ASSERT_EQ(alone.size(), 1U);
        want.push_back(alone.front());
    }
    EXPECT_EQ(pages_of(book), want);
    EXPECT_EQ(outline_of(book),
              "a/plan\n"
              "archive\n"
              "  disk1\n"
              "    door.sld\n"
              "    PLAN.SLD\n"
              "  disk2\n"
              "    cut.sld (cut short)\n"
              "    icons.slb\n"
              "      DOOR\n"
              "      WINDOW\n"
              "    PLAN.SLD\n"
              "    text.sld (failed: not a slide file)\n"
              "b/plan.sld\n");
    EXPECT_NE(book.find("/Title (book) >>"), std::string::npos);
    // The console shows each run as --each --pdf does, with the book where
    // the page's name would be.
    std::string out = each.out;
    for (const char* page : {"A/PLAN.PDF", "ARCHIVE/DISK1/PLAN.PDF", "ARCHIVE/DISK1/DOOR.PDF", "ARCHIVE/DISK2/CUT.PDF",
                             "ARCHIVE/DISK2/TEXT.PDF", "ARCHIVE/DISK2/ICONS/DOOR.PDF", "ARCHIVE/DISK2/ICONS/WINDOW.PDF",
                             "ARCHIVE/DISK2/PLAN.PDF", "B/PLAN.PDF"})
        for (std::size_t at; (at = out.find(page)) != std::string::npos;)
            out.replace(at, std::string(page).size(), "BOOK.PDF");
    EXPECT_EQ(r.out, out);
    // The document is the same bytes on a second run.
    EXPECT_EQ(harness::run(ORBISK_BIN, words, files).files.at("book.pdf"), book);
}

TEST(Book, PlotsOfTheirPenTable) {
    const Files files = {{"pen.cfg", plot::pencfg({1, 2, 3, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1})},
                         {"one.plt", plot::Plot().move(10, 10).draw(300, 300).end().bytes()},
                         {"two.plt", plot::Plot().pen(3).move(1, 1).draw(60, 30).end().bytes()}};
    const harness::Result r = harness::run(KALVANE_BIN, {"-C", "--book", "plots.pdf", "one", "two"}, files);
    EXPECT_EQ(r.status, 0) << r.err;
    const harness::Result each = harness::run(KALVANE_BIN, {"-C", "--pdf", "--each", "one", "two"}, files);
    std::vector<Page> want;
    for (const char* page : {"one.pdf", "two.pdf"}) want.push_back(pages_of(each.files.at(page)).front());
    EXPECT_EQ(pages_of(r.files.at("plots.pdf")), want);
    EXPECT_EQ(outline_of(r.files.at("plots.pdf")), "one\ntwo\n");
}

// The current folder, named ".", stands in the outline by its own name, as
// it does named from the folder above it; its entries in natural order.
TEST(Book, TheCurrentFolderByItsName) {
    const Files files = {{"disks/disk1/plan.sld", a_slide(100)},
                         {"disks/DISK10/a.sld", a_slide(110)},
                         {"disks/disk2/B.SLD", a_slide(120)},
                         {"disks/Disk3.sld", a_slide(130)}};
    const harness::Result named = harness::run(ORBISK_BIN, {"--book", "disks.pdf", "disks"}, files);
    ASSERT_EQ(named.status, 0) << named.err;
    ASSERT_EQ(named.files.count("disks.pdf"), 1U);
    EXPECT_EQ(outline_of(named.files.at("disks.pdf")),
              "disks\n"
              "  disk1\n"
              "    plan.sld\n"
              "  disk2\n"
              "    B.SLD\n"
              "  Disk3.sld\n"
              "  DISK10\n"
              "    a.sld\n");
    harness::Options o;
    o.start_in = "disks";
    for (const char* here : {".", "./", ".//"}) {
        SCOPED_TRACE(here);
        const harness::Result r = harness::run(ORBISK_BIN, {"--book", "../disks.pdf", here}, files, "", o);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.files.count("disks.pdf"), 1U);
        EXPECT_EQ(r.files.at("disks.pdf"), named.files.at("disks.pdf"));
    }
}

// The outline's count of an item is of every item below it, at any depth:
// the outline's own of all its items.
TEST(Book, AnItemCountsTheItemsBelowItAtAnyDepth) {
    const std::string plt = plot::Plot().move(10, 10).draw(300, 300).end().bytes();
    const Files files = {{"pen.cfg", plot::pencfg({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1})},
                         {"arch/sub/a.plt", plt},
                         {"arch/sub/b.plt", plt},
                         {"arch/top.plt", plt}};
    const harness::Result r = harness::run(KALVANE_BIN, {"--each", "--book", "b.pdf", "arch"}, files);
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.files.count("b.pdf"), 1U);
    const pdfread::Document d = read(r.files.at("b.pdf"));
    EXPECT_EQ(pdfread::outline_text(d.outline, true), "arch 1\n  sub 1\n    a.plt 1\n    b.plt 2\n  top.plt 3\n");
    EXPECT_EQ(d.outline_count, 5);
    ASSERT_EQ(d.outline.size(), 1U);
    EXPECT_EQ(d.outline[0].count, 4);
    ASSERT_EQ(d.outline[0].below.size(), 2U);
    EXPECT_EQ(d.outline[0].below[0].count, 2);
    EXPECT_EQ(d.outline[0].below[1].count, 0);
}

// A book whose file takes no bytes fails the command, after the runs, with
// the reason on standard error, as a page would.
TEST(Book, OneThatCannotBeWrittenFailsTheCommand) {
    if (!harness::can_make_devices()) GTEST_SKIP() << "devices are made by root";
    harness::Options o;
    o.devices = {{"full", makedev(1, 7)}};
    const struct {
        const char* program;
        Files files;
    } cases[] = {
        {KALVANE_BIN,
         {{"pen.cfg", plot::pencfg({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1})},
          {"plan.plt", plot::Plot().move(10, 10).draw(300, 300).end().bytes()}}},
        {ORBISK_BIN, {{"plan.sld", a_slide(100)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        const harness::Result r = harness::run(c.program, {"--book", "full", "plan"}, c.files, "", o);
        EXPECT_EQ(r.status, 1);
        const std::string name = std::filesystem::path(c.program).filename().string();
        EXPECT_EQ(r.err, name + ": full: No space left on device\n");
        EXPECT_EQ(r.files, c.files);
        EXPECT_EQ(r.devices, std::vector<std::string>{"full"});
    }
}

// What --book refuses, and the books that are not written.
TEST(Book, WordsItRefusesAndNoBook) {
    Files files = {{"plan.sld", a_slide(100)}, {"text.sld", "no slide"}};
    files["book.pdf"] = harness::run(ORBISK_BIN, {"--pdf", "plan"}, files).files.at("plan.pdf");  // an old book
    struct Case {
        std::vector<std::string> words;
        int status;
        std::string err;
    };
    const std::string refused = "orbisk: --book writes one PDF document; it takes no --svg, -E or --dir\n";
    const Case cases[] = {
        {{"--book", "book.pdf", "--svg", "plan"}, 2, refused},
        {{"-e", "--book", "book.pdf", "plan"}, 2, refused},
        {{"--book=book.pdf", "--dir", ".", "plan"}, 2, refused},
        {{"plan", "--book"}, 2, "orbisk: --book needs a file name\n"},
        {{"--book", "book.pdf"}, 2, ""},
        {{"--book", "missing/book.pdf", "plan"},
         1,
         "orbisk: missing/book.pdf: No such file or directory\norbisk: 1 of 1 failed\n"},
        // Of a run that failed alone, the book's reason told at the end.
        {{"--book", "missing/book.pdf", "nosuch"},
         1,
         "orbisk: NOSUCH.SLD: No such file or directory\norbisk: 1 of 1 failed\n"
         "orbisk: missing/book.pdf: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0] + " " + c.words[1]);
        const harness::Result r = harness::run(ORBISK_BIN, c.words, files);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.files, files);  // the old book kept
    }
}

// A book of every real slide and library: a page for each, and an item
// for each in its outline.
TEST(Book, EveryRealSlide) {
    const std::filesystem::path dir = std::filesystem::path(REALWORLD_DIR) / "slides";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no real-world slides here";
    Files files;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        std::ifstream f(e.path(), std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        files["slides/" + e.path().filename().string()] = s.str();
    }
    const harness::Result r = harness::run(ORBISK_BIN, {"--quiet", "-C", "--book", "slides.pdf", "slides"}, files);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    const harness::Result each = harness::run(ORBISK_BIN, {"--quiet", "-C", "--each", "--pdf", "slides"}, files);
    std::size_t singles = 0;
    for (const auto& [name, bytes] : each.files)
        if (name.ends_with(".pdf")) ++singles;
    EXPECT_EQ(pages_of(r.files.at("slides.pdf")).size(), singles);
    const std::string outline = outline_of(r.files.at("slides.pdf"));
    for (const auto& [name, bytes] : files)
        EXPECT_NE(outline.find("  " + name.substr(7) + "\n"), std::string::npos) << name;
    if (harness::have_tool("pdfinfo")) {
        const harness::Result info =
            harness::tool("pdfinfo", {"slides.pdf"}, {{"slides.pdf", r.files.at("slides.pdf")}});
        const std::size_t at = info.out.find("Pages:");
        ASSERT_NE(at, std::string::npos) << info.out;
        const std::size_t digits = info.out.find_first_not_of(' ', at + 6);
        EXPECT_EQ(info.out.substr(digits, info.out.find('\n', digits) - digits), std::to_string(singles));
    }
}

// The pages a book's every page renders to, with pdftoppm where it is
// here: a failure of the test where it fails or renders another number.
void renders(const std::string& book, std::size_t pages) {
    if (!harness::have_tool("pdftoppm")) return;
    const harness::Result r = harness::tool("pdftoppm", {"-r", "10", "book.pdf", "p"}, {{"book.pdf", book}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::size_t rendered = 0;
    for (const auto& [name, bytes] : r.files)
        if (name.ends_with(".ppm") && !bytes.empty()) ++rendered;
    EXPECT_EQ(rendered, pages);
}

// The lines of text of a book's page counted from 0: pdftotext's where it
// is here, else the strings its content stream shows.
std::string text_of(const std::string& book, std::size_t page) {
    if (harness::have_tool("pdftotext")) {
        const std::string n = std::to_string(page + 1);
        const harness::Result r = harness::tool("pdftotext", {"-f", n, "-l", n, "book.pdf", "-"}, {{"book.pdf", book}});
        EXPECT_EQ(r.status, 0) << r.err;
        // Its lines, without the blank ones and the page's end.
        std::string t;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line != "\f") t += line + "\n";
        return t;
    }
    const std::vector<Page> pages = pages_of(book);
    std::string t;
    const Page& p = pages.at(page);
    for (std::size_t at = 0; (at = p.find('(', at)) != std::string::npos;) {
        const std::size_t end = p.find(") Tj", at);
        t += p.substr(at + 1, end - at - 1) + "\n";
        at = end;
    }
    return t;
}

// An input that gives no page has a page of its own that says why, its
// item where the input's would be saying what failed, exactly as its line
// on standard error does; a page of a file cut short says so in its item.
// Every page is a page a reader renders (and every book passes qpdf
// --check, as every PDF file the harness collects does).
TEST(Book, AnInputThatGivesNoPageHasAPageThatSaysWhy) {
    const Files files = {
        {"plan.sld", a_slide(100)},
        {"NOTES.SLD", "Remember the plans of the third floor.\n"},
        {"cut.sld", Slide().vector(1, 1, 5, 5).bytes()},
        {"icons.slb", slide::library({{"DOOR", a_slide(140)}, {"BAD", "no slide at all"}})},
        {"empty/readme.txt", "nothing to convert"},
    };
    const harness::Result r = harness::run(
        ORBISK_BIN, {"--each", "--book", "b.pdf", "plan", "NOTES", "cut", "nosuch", "icons.slb", "empty"}, files);
    EXPECT_EQ(r.status, 1);
    const std::string bad =
        "icons.slb(BAD): member 2 (BAD): not a slide: it does not begin with the slide identification";
    EXPECT_EQ(r.err,
              "orbisk: NOTES.SLD: not a slide file\n"
              "orbisk: cut.sld: the slide file ends before its end record\n"
              "orbisk: NOSUCH.SLD: No such file or directory\n"
              "orbisk: " +
                  bad +
                  "\n"
                  "orbisk: empty: no .sld or .slb files in it\n"
                  "orbisk: 5 of 7 failed\n");
    ASSERT_EQ(r.files.count("b.pdf"), 1U);
    const std::string& book = r.files.at("b.pdf");
    EXPECT_EQ(outline_of(book),
              "plan\n"
              "NOTES (failed: not a slide file)\n"
              "cut (cut short)\n"
              "nosuch (failed: No such file or directory)\n"
              "icons.slb\n"
              "  DOOR\n"
              "  BAD (failed: " +
                  bad.substr(bad.find(": ") + 2) +
                  ")\n"
                  "empty (failed: no .sld or .slb files in it)\n");
    const pdfread::Document d = read(book);
    EXPECT_EQ(pdfread::outline_text(d.outline, true),
              "plan 1\nNOTES (failed: not a slide file) 2\ncut (cut short) 3\n"
              "nosuch (failed: No such file or directory) 4\nicons.slb 5\n  DOOR 5\n  BAD (failed: " +
                  bad.substr(bad.find(": ") + 2) + ") 6\nempty (failed: no .sld or .slb files in it) 7\n");
    ASSERT_EQ(d.pages.size(), 7U);
    renders(book, 7);
    // The failure's page: the name large, its folder, what failed.
    EXPECT_EQ(text_of(book, 1), "NOTES.SLD\nin the current folder\nfailed: not a slide file\n");
    EXPECT_EQ(text_of(book, 3), "NOSUCH.SLD\nin the current folder\nfailed: No such file or directory\n");
    EXPECT_NE(text_of(book, 5).find("icons.slb(BAD)\n"), std::string::npos);
    // A page of text is the letter sheet, in the one Helvetica of the book.
    EXPECT_EQ(d.pages[1].box, (std::vector<std::string>{"0", "0", "612", "792"}));
    std::size_t fonts = 0;
    for (std::size_t at = 0; (at = book.find("/BaseFont /Helvetica", at)) != std::string::npos; ++at) ++fonts;
    EXPECT_EQ(fonts, 1U);
}

// A book whose every input failed is written all the same, of their pages
// of text, in place of the old book; the command fails as it would
// without the book.
TEST(Book, OneOfInputsThatAllFailedIsWritten) {
    Files files = {{"plan.sld", a_slide(100)}, {"text.sld", "no slide"}};
    files["book.pdf"] = harness::run(ORBISK_BIN, {"--pdf", "plan"}, files).files.at("plan.pdf");  // an old book
    const harness::Result r = harness::run(ORBISK_BIN, {"--book", "book.pdf", "text", "nosuch"}, files);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "orbisk: text.sld: not a slide file\norbisk: NOSUCH.SLD: No such file or directory\n"
              "orbisk: 2 of 2 failed\n");
    ASSERT_EQ(r.files.count("book.pdf"), 1U);
    const std::string& book = r.files.at("book.pdf");
    EXPECT_NE(book, files.at("book.pdf"));
    EXPECT_EQ(outline_of(book), "text (failed: not a slide file)\nnosuch (failed: No such file or directory)\n");
    EXPECT_EQ(pages_of(book).size(), 2U);
    renders(book, 2);
    EXPECT_NE(book.find("/Title (book) >>"), std::string::npos);
}

// kalvane's book: a plot not found and a file that is no plot have their
// pages of text, a plot cut short its page and item that say so.
TEST(Book, PlotsThatGiveNoPage) {
    const Files files = {{"pen.cfg", plot::pencfg({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1})},
                         {"one.plt", plot::Plot().move(10, 10).draw(300, 300).end().bytes()},
                         {"cut.plt", plot::Plot().move(10, 10).draw(30, 30).bytes()},
                         {"dir/text.plt", "a letter\n"}};
    const harness::Result r =
        harness::run(KALVANE_BIN, {"--each", "--book", "plots.pdf", "one", "nosuch", "dir/text", "cut"}, files);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "kalvane: NOSUCH.PLT: No such file or directory\n"
              "kalvane: dir/text.plt: not a binary ADI plot file\n"
              "kalvane: cut.plt: the plot file ends before its end record\n"
              "kalvane: 3 of 4 failed\n");
    ASSERT_EQ(r.files.count("plots.pdf"), 1U);
    const std::string& book = r.files.at("plots.pdf");
    EXPECT_EQ(outline_of(book),
              "one\nnosuch (failed: No such file or directory)\ndir/text (failed: not a binary ADI plot file)\n"
              "cut (cut short)\n");
    EXPECT_EQ(pages_of(book).size(), 4U);
    renders(book, 4);
    EXPECT_EQ(text_of(book, 2), "text.plt\nin dir/\nfailed: not a binary ADI plot file\n");
}

// An item that holds more than 100 items directly is shown closed, its
// count negative, and the items that hold it count it alone; one of 100
// is open.
TEST(Book, AnItemOfMoreThanAHundredItemsIsClosed) {
    const struct {
        std::size_t members;
        long long folder, library;
    } cases[] = {{100, 101, 100}, {101, 1, -101}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.members);
        std::vector<slide::Member> members;
        for (std::size_t k = 0; k < c.members; ++k)
            members.push_back({std::to_string(k).insert(0, 1, 'S'), a_slide(100)});
        const Files files = {{"arch/big.slb", slide::library(members)}};
        const harness::Result r = harness::run(ORBISK_BIN, {"--quiet", "--each", "--book", "b.pdf", "arch"}, files);
        EXPECT_EQ(r.status, 0) << r.err;
        const pdfread::Document d = read(r.files.at("b.pdf"));
        ASSERT_EQ(d.outline.size(), 1U);
        EXPECT_EQ(d.outline[0].count, c.folder);
        ASSERT_EQ(d.outline[0].below.size(), 1U);
        EXPECT_EQ(d.outline[0].below[0].count, c.library);
        EXPECT_EQ(d.outline[0].below[0].below.size(), c.members);
        EXPECT_EQ(d.outline_count, c.folder + 1);
    }
}

// A page of text shows the name as the font can: the parentheses and the
// backslash escaped, Latin-1 in the font's encoding, any other character
// as a question mark; the item keeps the name whole.
TEST(Book, APageOfTextShowsTheNameAsTheFontCan) {
    const std::string name = "Caf\xC3\xA9 (1) \xCE\xA9.sld";
    const harness::Result r = harness::run(ORBISK_BIN, {"--book", "b.pdf", name}, {{name, "no slide"}});
    EXPECT_EQ(r.status, 1);
    ASSERT_EQ(r.files.count("b.pdf"), 1U);
    const std::string& book = r.files.at("b.pdf");
    EXPECT_EQ(outline_of(book), name + " (failed: not a slide file)\n");
    const std::vector<Page> pages = pages_of(book);
    ASSERT_EQ(pages.size(), 1U);
    EXPECT_NE(pages[0].find("(Caf\\351 \\(1\\) ?.sld) Tj"), std::string::npos) << pages[0];
    renders(book, 1);
    const std::string text = text_of(book, 0);
    if (harness::have_tool("pdftotext")) {
        EXPECT_EQ(text.substr(0, text.find('\n')), "Caf\xC3\xA9 (1) ?.sld");
    }
}

}  // namespace
