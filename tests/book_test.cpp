// --book: every page of a command in one PDF document. Each page draws
// what the PDF page of its run alone draws, in the order of the runs, and
// the document's outline names every page, folders and libraries holding
// the items of what is in them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "harness.hpp"
#include "plot_builder.hpp"
#include "slide_builder.hpp"

namespace {

using harness::Files;
using slide::Slide;

std::string a_slide(std::uint16_t x) { return Slide().vector(10, 10, x, 200).vector(0, 0, 300, 300).end().bytes(); }

// A page of a PDF document as the programs write it: its box and its
// drawing.
using Page = std::string;

// The pages of a document, in the order of its page tree's objects (the
// programs write the pages in their order), each its box and its drawing.
std::vector<Page> pages_of(const std::string& pdf) {
    std::vector<Page> pages;
    for (std::size_t at = 0; (at = pdf.find("/Type /Page /Parent", at)) != std::string::npos; ++at) {
        const std::size_t box = pdf.find("/MediaBox [", at) + 11;
        const std::size_t stream = pdf.find("stream\n", at) + 7;
        pages.push_back(pdf.substr(box, pdf.find(']', box) - box) + "\n" +
                        pdf.substr(stream, pdf.find("endstream", stream) - stream));
    }
    return pages;
}

// The document's outline, an item a line, each indented two spaces a
// level below the item that holds it.
std::string outline_of(const std::string& pdf) {
    std::map<std::string, std::string> parent;               // object -> its parent's
    std::vector<std::pair<std::string, std::string>> items;  // object, title, in the order written
    for (std::size_t at = 0; (at = pdf.find(" 0 obj\n<< /Title ", at)) != std::string::npos; ++at) {
        const std::string object = pdf.substr(pdf.rfind('\n', at) + 1, at - pdf.rfind('\n', at) - 1);
        const std::size_t t = at + 17;
        const std::size_t e = pdf.find(" /Parent ", t);
        std::string title = pdf.substr(t, e - t);
        if (title.front() == '(') title = title.substr(1, title.size() - 2);
        parent[object] = pdf.substr(e + 9, pdf.find(" 0 R", e + 9) - e - 9);
        items.emplace_back(object, title);
    }
    std::string out;
    for (const auto& [object, title] : items) {
        int depth = 0;
        for (std::string p = parent[object]; parent.count(p) != 0; p = parent[p]) ++depth;
        out += std::string(2 * static_cast<std::size_t>(depth), ' ') + title + "\n";
    }
    return out;
}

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
    for (const char* page :
         {"a/plan.pdf", "archive/disk1/PLAN.PDF", "archive/disk1/door.pdf", "archive/disk2/PLAN.PDF",
          "archive/disk2/cut.pdf", "archive/disk2/icons/door.pdf", "archive/disk2/icons/window.pdf", "b/plan.pdf"}) {
        SCOPED_TRACE(page);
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
              "    PLAN.SLD\n"
              "    door.sld\n"
              "  disk2\n"
              "    PLAN.SLD\n"
              "    cut.sld\n"
              "    icons.slb\n"
              "      DOOR\n"
              "      WINDOW\n"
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

// What --book refuses, and the books that are not written.
TEST(Book, WordsItRefusesAndNoPage) {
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
        {{"--book", "book.pdf", "text", "nosuch"},
         1,
         "orbisk: text.sld: not a slide file\norbisk: NOSUCH.SLD: No such file or directory\norbisk: 2 of 2 failed\n"
         "orbisk: book.pdf: no page to write\n"},
        {{"--book", "missing/book.pdf", "plan"},
         1,
         "orbisk: missing/book.pdf: No such file or directory\norbisk: 1 of 1 failed\n"},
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

}  // namespace
