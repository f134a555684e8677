// Archives as people hold them, converted with --each: a folder for the
// files below it, pages that never replace one another or what a run
// reads, names that are names whatever they begin with, and every failure
// with its line on standard error.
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
// Natural order, letters of either case together: door before PLAN, the
// folder deep where it stands among disk2's names.
const std::vector<std::string> order = {"disk1/door.sld",      "disk1/PLAN.SLD", "disk2/Child One.Sld",
                                        "disk2/deep/Zeta.SLD", "disk2/PLAN.SLD", "top.sld"};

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

// A folder without slides fails as a run; links to folders are not
// followed; a file with a device's name is passed over, as Windows could
// not open it.
TEST(Archive, FoldersWithoutSlidesAndLinksToFolders) {
    if (harness::windows()) GTEST_SKIP() << "on Windows: no symbolic links made by the test";
    harness::Options o;
    o.dirs = {"empty", "archive/nothing-here"};
    o.links = {{"archive/loop", "."}, {"archive/elsewhere", "../other"}};
    Files files = {
        {"archive/a.sld", a_slide(100)}, {"other/b.sld", a_slide(110)}, {"archive/sub/Aux.Sld", a_slide(120)}};
    const harness::Result r = harness::run(ORBISK_BIN, {"--each", "-E", "empty", "archive"}, files, "", o);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "orbisk: empty: no .sld or .slb files in it\n"
              "orbisk: archive/sub/Aux.Sld: a device's name on Windows; passed over\n"
              "orbisk: 1 of 2 failed\n");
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

    // Pages are told apart as the system tells names apart: on Windows
    // without regard to case.
    const Files cased = {{"disk1/PLAN.SLD", first}, {"disk2/plan.sld", second}};
    harness::Options out;
    out.dirs = {"out"};
    r = harness::run(ORBISK_BIN, {"--each", "-E", "--dir", "out", "disk1/PLAN.SLD", "disk2/plan.sld"}, cased, "", out);
    if (harness::windows()) {
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err,
                  "orbisk: disk2/plan.sld: its page out/plan.eps was written earlier in this command, from "
                  "disk1/PLAN.SLD; not replaced\norbisk: 1 of 2 failed\n");
    } else {
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.files.count("out/PLAN.EPS") + r.files.count("out/plan.eps"), 2U);
    }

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
        if (quiet) {
            EXPECT_EQ(r.out, "");
        }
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

// A page whose name leads to what the run reads is not written: the run
// fails and its input stays as it was.
TEST(Archive, APageNeverReplacesWhatTheRunReads) {
    if (harness::windows()) GTEST_SKIP() << "on Windows: no symbolic links made by the test";
    const std::string pens = plot::pencfg({1, 2, 3, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    const std::string plan = plot::Plot().move(1, 1).draw(5, 5).end().bytes();
    const Files plot_files = {{"pen.cfg", pens}, {"plan.plt", plan}};
    struct Case {
        const char* what;
        const char* program;
        std::vector<std::string> words;
        Files files;
        std::map<std::string, std::string> links;
        std::string err;
    };
    const Case cases[] = {
        {"the plot",
         KALVANE_BIN,
         {"--svg", "plan"},
         plot_files,
         {{"plan.svg", "plan.plt"}},
         "kalvane: plan.svg: is the input; not replaced\n"},
        {"the pen table",
         KALVANE_BIN,
         {"--each", "-E", "plan"},
         plot_files,
         {{"plan.eps", "pen.cfg"}},
         "kalvane: plan.eps: is an input of this command; not replaced\nkalvane: 1 of 1 failed\n"},
        {"the slide, through a chain of links",
         ORBISK_BIN,
         {"-E", "plan"},
         {{"plan.sld", a_slide(100)}},
         {{"plan.eps", "x/../link"}, {"link", "plan.sld"}, {"x/keep", "."}},
         "orbisk: plan.eps: is the input; not replaced\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness::Options o;
        o.links = c.links;
        const harness::Result r = harness::run(c.program, c.words, c.files, "", o);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.files, c.files);  // every input as it was, and no page
    }
}

// A book is checked against every input of the command before the first
// run, whatever its place among them: nothing is written.
TEST(Archive, TheBookIsNoInputOfTheCommand) {
    const std::string pens(96, '\0');
    const std::string plot("\x01\x01\x03\x0a\x00\x0a\x00\x04\x64\x00\x64\x00\x02", 13);
    struct Case {
        const char* program;
        std::vector<std::string> words;
        Files files;
        std::string err;
    };
    const Case cases[] = {
        {ORBISK_BIN,
         {"--book", "b.sld", "--each", "a", "b"},
         {{"a.sld", a_slide(100)}, {"b.sld", a_slide(110)}},
         "orbisk: b.sld: is an input of this command; not replaced\n"},
        {KALVANE_BIN,
         {"--book", "b.plt", "--each", "a", "b"},
         {{"pen.cfg", pens}, {"a.plt", plot}, {"b.plt", plot}},
         "kalvane: b.plt: is an input of this command; not replaced\n"},
        {KALVANE_BIN,
         {"--book", "pen.cfg", "--each", "a"},
         {{"pen.cfg", pens}, {"a.plt", plot}},
         "kalvane: pen.cfg: is an input of this command; not replaced\n"},
        {ORBISK_BIN,
         {"--book", "tree/z.sld", "--each", "tree"},
         {{"tree/a.sld", a_slide(100)}, {"tree/z.sld", a_slide(110)}},
         "orbisk: tree/z.sld: is an input of this command; not replaced\n"},
        {ORBISK_BIN,
         {"--book", "icons.slb", "--each", "a", "icons.slb"},
         {{"a.sld", a_slide(100)}, {"icons.slb", slide::library({{"A", a_slide(120)}})}},
         "orbisk: icons.slb: is an input of this command; not replaced\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[1]);
        const harness::Result r = harness::run(c.program, c.words, c.files);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.files, c.files);  // every input as it was, and no book
    }
}

// A page whose name leads to another input of the command, later or
// earlier, fails its run, and that input's own run still converts it.
TEST(Archive, APageNeverReplacesAnotherInput) {
    const std::string a = a_slide(100), b = a_slide(110);
    const struct {
        const char* link;
        const char* to;
        const char* page;  // the page that is written
    } cases[] = {
        {"a.ps", "b.sld", "b.ps"},
        {"b.ps", "a.sld", "a.ps"},
        {"a.ps", "tree/../b.sld", "b.ps"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.link) + " -> " + c.to);
        harness::Options o;
        o.links = {{c.link, c.to}};
        o.dirs = {"tree"};
        const harness::Result r = harness::run(ORBISK_BIN, {"--each", "a", "b"}, {{"a.sld", a}, {"b.sld", b}}, "", o);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "orbisk: " + std::string(c.link) +
                             ": is an input of this command; not replaced\norbisk: 1 of 2 failed\n");
        EXPECT_EQ(r.files.at("a.sld"), a);
        EXPECT_EQ(r.files.at("b.sld"), b);
        EXPECT_EQ(r.files.count(c.page), 1U);
    }
}

std::string read_file(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Every slide of each real library converts, with --each, to the page that
// orbisk writes from the member file slbsplit takes out of it: byte for byte
// as PostScript and EPS, and as SVG and PDF but for the title, which names
// the library and the member.
TEST(Library, EachRealMemberAsItsSlideFile) {
    const std::filesystem::path dir = std::filesystem::path(REALWORLD_DIR) / "slides";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no real-world slides here";
    int seen = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().extension() != ".slb") continue;
        ++seen;
        const std::string libfile = e.path().filename().string();
        const std::string folder = e.path().stem().string();
        SCOPED_TRACE(libfile);
        const Files lib = {{libfile, read_file(e.path())}};
        const harness::Result split = harness::run(SLBSPLIT_BIN, {libfile}, lib);
        ASSERT_EQ(split.status, 0) << split.out << split.err;
        Files members;
        for (const auto& [name, bytes] : split.files)
            if (name != libfile) members[name] = bytes;
        ASSERT_FALSE(members.empty());
        for (const char* kind : {"-R", "-E", "--svg", "--pdf"}) {
            SCOPED_TRACE(kind);
            const harness::Result r = harness::run(ORBISK_BIN, {"--each", "-C", kind, libfile}, lib);
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "");
            std::size_t pages = 0;
            for (const auto& [sld, bytes] : members) {
                const std::string base = sld.substr(0, sld.size() - 4);
                const std::string ext = kind == std::string("-R")   ? ".ps"
                                        : kind == std::string("-E") ? ".eps"
                                                                    : std::string(".") + (kind + 2);
                const harness::Result alone = harness::run(ORBISK_BIN, {"-C", kind, sld}, {{sld, bytes}});
                ASSERT_EQ(alone.status, 0);
                std::string want = alone.files.at(base + ext);
                if (ext == ".svg" || ext == ".pdf") {
                    // The title names the library and the member, as stored.
                    std::string member = base;
                    for (char& c : member) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                    const std::string from = ext == ".svg" ? "<title>" + sld + "</title>" : "(" + sld + ")";
                    const std::string to = ext == ".svg" ? "<title>" + libfile + "(" + member + ")</title>"
                                                         : "(" + libfile + "\\(" + member + "\\))";
                    const std::size_t at = want.find(from);
                    ASSERT_NE(at, std::string::npos) << from;
                    want.replace(at, from.size(), to);
                }
                const std::string page = folder + "/" + base + ext;
                ASSERT_EQ(r.files.count(page), 1U) << page;
                std::string got = r.files.at(page);
                if (ext == ".pdf") {
                    // The title is in the last object: only where the
                    // cross-reference starts moves.
                    got.erase(got.rfind("startxref"));
                    want.erase(want.rfind("startxref"));
                }
                EXPECT_EQ(harness::difference(got, want), "") << page;
                ++pages;
            }
            EXPECT_EQ(r.files.size(), 1 + pages);  // the library and its pages, nothing else
        }
    }
    EXPECT_GT(seen, 0);
}

// A library's members whose names make no file name get their place in the
// library as their page's name; a damaged member fails its own run, and a
// member the directory puts inside itself is a failed run of its own.
TEST(Library, HostileNamesAndDamagedMembers) {
    const std::string good = a_slide(100);
    std::string lib =
        slide::library({{"DOOR", good}, {"con", good}, {"-R", good}, {"a b", good}, {"CUT", cut_slide()}});
    const Files files = {{"icons.slb", lib}};
    harness::Options o;
    o.dirs = {"pages"};
    const harness::Result r = harness::run(ORBISK_BIN, {"--each", "-E", "--dir", "pages", "icons.slb"}, files, "", o);
    EXPECT_EQ(r.status, 1);
    // A member cut short is told as slbsplit tells it.
    EXPECT_EQ(r.err,
              "orbisk: icons.slb(CUT): member 5 (CUT): does not end with an end record: it may be cut short\n"
              "orbisk: 1 of 5 failed\n");
    for (const char* page : {"pages/icons/door.eps", "pages/icons/member-2.eps", "pages/icons/member-3.eps",
                             "pages/icons/member-4.eps", "pages/icons/cut.eps"})
        EXPECT_EQ(r.files.count(page), 1U) << page;
    EXPECT_NE(r.out.find("\nInput slide file ICONS.SLB(DOOR), Output PostScript file PAGES/ICONS/DOOR.EPS.\n"),
              std::string::npos);

    // A member inside the directory, and a library cut short in its
    // directory.
    std::string inside = slide::library_header() + slide::library_entry("HERE", 5);
    inside += slide::library_entry("DOOR", static_cast<std::uint32_t>(inside.size() + 36 * 2));
    inside += slide::library_entry("", 0) + good;
    const harness::Result d = harness::run(ORBISK_BIN, {"--each", "--svg", "in.slb", "cut.slb"},
                                           {{"in.slb", inside}, {"cut.slb", lib.substr(0, 50)}});
    EXPECT_EQ(d.status, 1);
    EXPECT_EQ(d.err,
              "orbisk: in.slb(HERE): member 1 (HERE): offset 5 lies inside the directory\n"
              "orbisk: cut.slb: cut short in its directory, after 0 entries\n"
              "orbisk: 2 of 3 failed\n");
    EXPECT_EQ(d.files.count("in/door.svg"), 1U);
}

// Without --each a library is refused as it always was, with a line that
// says what converts it.
TEST(Library, WithoutEachTheLibraryIsRefused) {
    const Files files = {{"icons.slb", slide::library({{"DOOR", a_slide(100)}})},
                         {"lib.sld", slide::library({{"A", a_slide(100)}})}};
    harness::Result r = harness::run(ORBISK_BIN, {"icons"}, files);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(
        r.err,
        "orbisk: ICONS.SLD: No such file or directory\n"
        "orbisk: icons.slb is a slide library: --each converts every slide it holds, or slbsplit takes them out\n");
    r = harness::run(ORBISK_BIN, {"lib"}, files);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "orbisk: lib.sld: a slide library: --each converts every slide it holds\n");
    EXPECT_EQ(r.files, files);
    // With it, both stand for their slides; and again, when the folder of
    // their pages is there beside them.
    r = harness::run(ORBISK_BIN, {"--each", "icons", "lib"}, files);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.files.count("icons/door.ps") + r.files.count("lib/a.ps"), 2U);
    const harness::Result again = harness::run(ORBISK_BIN, {"--each", "icons", "lib"}, r.files);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, r.out);
    EXPECT_EQ(again.files, r.files);
}

}  // namespace
