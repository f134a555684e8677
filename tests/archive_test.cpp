// Archives as people hold them, converted with --each: a folder for the
// files below it, pages that never replace one another or what a run
// reads, names that are names whatever they begin with, and every failure
// with its line on standard error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.hpp"
#include "plot_builder.hpp"
#include "slide_builder.hpp"
#include "texts.hpp"

namespace {

using harness::Files;
using slide::Slide;

std::string a_slide(std::uint16_t x) { return Slide().vector(10, 10, x, 200).vector(0, 0, 300, 300).end().bytes(); }
std::string cut_slide() { return Slide().vector(10, 10, 40, 200).bytes(); }

const std::string obanner = texts::orbisk::banner;

// The files of an archive below the folder "archive", and the paths below
// it that a folder run converts, in the order it converts them.
const Files archive = {
    {"archive/disk1/PLAN.SLD", a_slide(100)},
    {"archive/disk1/door.sld", a_slide(110)},
    {"archive/disk1/notes.txt", "no slide"},
    {"archive/disk2/PLAN.SLD", a_slide(120)},
    {"archive/disk2/Child One.Sld", a_slide(130)},
    {"archive/disk2/deep/Zeta.SLD", a_slide(140)},
    {"archive/top.sld", a_slide(150)},
};
const std::vector<std::string> order = {"disk1/PLAN.SLD", "disk1/door.sld",      "disk2/Child One.Sld",
                                        "disk2/PLAN.SLD", "disk2/deep/Zeta.SLD", "top.sld"};

// The page of a path below the archive, as a run of that file alone writes
// it (beside its input), and its name.
std::string page_of(const std::string& rel, const std::string& ext) {
    const std::string base = rel.substr(0, rel.rfind('.'));
    const bool upper = rel.ends_with("/PLAN.SLD");  // the only names in upper case
    std::string e = ext;
    if (upper)
        for (char& c : e) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return base + e;
}

TEST(Archive, AFolderStandsForTheSlidesBelowIt) {
    for (const std::string kind : {"", "--svg", "--pdf"}) {
        SCOPED_TRACE(kind);
        const std::string ext = kind == "--svg" ? ".svg" : kind == "--pdf" ? ".pdf" : ".eps";
        std::vector<std::string> opts = {"-E"};
        if (!kind.empty()) opts.push_back(kind);
        // Each file alone, named as the folder run finds it.
        std::string out = obanner, alone_err;
        Files pages;
        for (const std::string& rel : order) {
            std::vector<std::string> words = opts;
            words.push_back("archive/" + rel);
            const harness::Result r = harness::run(ORBISK_BIN, words, archive);
            ASSERT_EQ(r.status, 0) << r.out << r.err;
            out += r.out.substr(obanner.size());
            const std::string page = "archive/" + page_of(rel, ext);
            ASSERT_EQ(r.files.count(page), 1U) << page;
            pages[page_of(rel, ext)] = r.files.at(page);
        }
        // Beside their inputs.
        std::vector<std::string> words = {"--each"};
        words.insert(words.end(), opts.begin(), opts.end());
        words.push_back("archive");
        harness::Result r = harness::run(ORBISK_BIN, words, archive);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, out);
        Files want = archive;
        for (const auto& [rel, bytes] : pages) want["archive/" + rel] = bytes;
        EXPECT_EQ(r.files, want);

        // Below --dir, in the same folders, made as needed; the messages
        // name the pages there.
        words.insert(words.end() - 1, {"--dir", "pages"});
        harness::Options o;
        o.dirs = {"pages"};
        r = harness::run(ORBISK_BIN, words, archive, "", o);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        want = archive;
        for (const auto& [rel, bytes] : pages) want["pages/" + rel] = bytes;
        EXPECT_EQ(r.files, want);
    }
}

TEST(Archive, FoldersWithoutSlidesAndLinksToFolders) {
    if (harness::windows()) GTEST_SKIP() << "on Windows: no symbolic links made by the test";
    harness::Options o;
    o.dirs = {"empty", "archive/nothing-here"};
    o.links = {{"archive/loop", "."}, {"archive/elsewhere", "../other"}};
    Files files = {{"archive/a.sld", a_slide(100)}, {"other/b.sld", a_slide(110)}};
    const harness::Result r = harness::run(ORBISK_BIN, {"--each", "-E", "empty", "archive"}, files, "", o);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "orbisk: empty: no .sld or .slb files in it\norbisk: 1 of 2 failed\n");
    files["archive/a.eps"] = r.files.count("archive/a.eps") != 0 ? r.files.at("archive/a.eps") : "missing";
    EXPECT_EQ(r.files, files);  // nothing through the links
}

TEST(Archive, NoPageWrittenTwiceInOneCommand) {
    const std::string first = a_slide(100), second = a_slide(120);
    const Files files = {{"disk1/plan.sld", first}, {"disk2/plan.sld", second}, {"out/keep.txt", ""}};
    harness::Result r =
        harness::run(ORBISK_BIN, {"--each", "--pdf", "--dir", "out", "disk1/plan.sld", "disk2/plan.sld"}, files);
    EXPECT_EQ(r.status, 1);
    const harness::Result alone = harness::run(ORBISK_BIN, {"--pdf", "--dir", "out", "disk1/plan.sld"}, files);
    EXPECT_EQ(r.out, alone.out);  // the second run says nothing on standard output
    EXPECT_EQ(r.err,
              "orbisk: disk2/plan.sld: its page out/plan.pdf was written earlier in this command, from disk1/plan.sld; "
              "not replaced\norbisk: 1 of 2 failed\n");
    EXPECT_EQ(r.files.at("out/plan.pdf"), alone.files.at("out/plan.pdf"));

    // The same file twice is converted once, and a page there before the
    // command is replaced as ever.
    Files before = files;
    before["disk1/plan.eps"] = "old page";
    r = harness::run(ORBISK_BIN, {"--each", "-E", "disk1/plan", "disk1/plan.sld", "./disk1/plan", "disk1"}, before);
    const harness::Result once = harness::run(ORBISK_BIN, {"-E", "disk1/plan"}, before);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, once.out);
    EXPECT_EQ(r.err,
              "orbisk: disk1/plan.sld: given twice; converted once\n"
              "orbisk: ./disk1/plan: given twice; converted once\n"
              "orbisk: disk1/plan.sld: given twice; converted once\n");
    EXPECT_EQ(r.files, once.files);
}

TEST(Archive, EveryFailureHasItsLineAndTheCommandItsCount) {
    const Files files = {
        {"good.sld", a_slide(100)},
        {"cut.sld", cut_slide()},
        {"text.sld", "no slide at all"},
        {"lib.sld", slide::library({{"A", a_slide(100)}})},
        {"zero.sld", Slide(slide::Header{.highx = 0}).end().bytes()},
    };
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "quiet" : "");
        std::vector<std::string> words = {"--each", "--svg"};
        if (quiet) words.push_back("--quiet");
        for (const char* n : {"good", "cut", "text", "missing", "zero"}) words.emplace_back(n);
        const harness::Result r = harness::run(ORBISK_BIN, words, files);
        EXPECT_EQ(r.status, 1);
        if (quiet) EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err,
                  "orbisk: cut.sld: the slide file ends before its end record\n"
                  "orbisk: text.sld: not a slide file\n"
                  "orbisk: MISSING.SLD: No such file or directory\n"
                  "\nBOOM: Slide has a zero screen size or aspect ratio! Aborting.\n"
                  "orbisk: zero.sld: a zero screen size or aspect ratio\n"
                  "orbisk: 4 of 5 failed\n");
        EXPECT_EQ(r.files.count("cut.svg"), 1U);  // what the cut slide held is kept
        EXPECT_EQ(r.files.count("text.svg") + r.files.count("zero.svg"), 0U);
    }
}

TEST(Archive, NamesAreNamesAfterTheWordThatEndsTheOptions) {
    const Files files = {{"plan.sld", a_slide(100)}, {"-R.sld", a_slide(110)}, {"--dir.sld", a_slide(120)}};
    const harness::Result r =
        harness::run(ORBISK_BIN, {"--each", "-E", "--", "plan.sld", "-R.sld", "--dir.sld"}, files);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (const char* page : {"plan.eps", "-R.eps", "--dir.eps"}) EXPECT_EQ(r.files.count(page), 1U) << page;
    EXPECT_EQ(r.out.find("landscape"), std::string::npos);
    const harness::Result k = harness::run(KALVANE_BIN, {"--each", "--", "-R.plt"},
                                           {{"pen.cfg", plot::pencfg({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1})},
                                            {"-R.plt", plot::Plot().move(1, 1).draw(5, 5).end().bytes()}});
    EXPECT_EQ(k.status, 0) << k.out << k.err;
    EXPECT_EQ(k.files.count("-R.ps"), 1U);
}

}  // namespace
