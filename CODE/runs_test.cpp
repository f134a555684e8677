/*
 * Follows a command from its words to its exit status without a real converter: read() is given
 * lines typed here, and plan() and convert() drive a small run that notes each name. The outline
 * and the listeners are tested by themselves. Three things outlast a test and have to be put back
 * or cleared: the list of names run, the current folder and the listener.
 */
#include "runs.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "console.hpp"
#include "paths.hpp"
#include "scratch_test.hpp"

namespace {

using plat::runs::Settings;

// A command line read once: its settings, letters, names and the line of a
// wrong word of two dashes, the first one counting.
TEST(Runs, TheWordsOfACommandLine) {
    using page::Kind;
    // One flag stands for --each and --quiet, as the cases give both or neither.
    struct Case {
        std::vector<std::string> words;
        Kind kind;
        bool each_and_quiet;
        std::string outdir, letters;
        std::vector<std::string> names;
        std::string wrong;
    };
    const std::string unknown = "; --help lists the long options";
    // The first case has --dir and the kind of page twice, and the later one wins. After "--" each
    // word is a name, but a "--" that follows --dir is its value, so the -R after it is still a
    // letter. With two wrong words the first gives the line: "--svg=x" hides "--help=".
    const Case cases[] = {
        {{"--each", "plan", "--dir", "pages", "--quiet", "--dir=out", "-E", "--pdf", "e", "--svg"},
         Kind::svg,
         true,
         "out",
         "E",
         {"plan", "e"},
         ""},
        {{"-e", "-", "-?x", "", "--", "--svg", "-R", "--dir"},
         Kind::postscript,
         false,
         "",
         "E-?",
         {"", "--svg", "-R", "--dir"},
         ""},
        {{"--dir", "--svg", "a/x"}, Kind::postscript, false, "--svg", "", {"a/x"}, ""},
        {{"--dir", "--", "-R"}, Kind::postscript, false, "--", "R", {}, ""},
        {{"--sv", "plan", "--dir", "--x"},
         Kind::postscript,
         false,
         "--x",
         "",
         {"plan"},
         "unknown option --sv" + unknown},
        {{"plan", "--svg=x", "--help=", "--version"},
         Kind::postscript,
         false,
         "",
         "",
         {"plan"},
         "unknown option --svg=x" + unknown},
        {{"--dir=", "--eachx"}, Kind::postscript, false, "", "", {}, "--dir needs a folder"},
        {{"--pdf", "--dir", ""}, Kind::pdf, false, "", "", {}, "--dir needs a folder"},
        {{"-E", "--dir"}, Kind::postscript, false, "", "E", {}, "--dir needs a folder"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = {"prog"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        SCOPED_TRACE(c.words.front());
        // The pointers lead into words, which must be complete by now and outlive the call: a
        // string added later could move them. No null closes the list, so the count alone bounds
        // it.
        std::vector<const char*> argv;
        for (const std::string& w : words) argv.push_back(w.c_str());
        // Read as orbisk, so a line without such words gives PostScript and no --each; the archive
        // converter would start from PDF with each set.
        const plat::runs::Command got =
            plat::runs::read(static_cast<int>(argv.size()), argv.data(), plat::runs::Tool::orbisk);
        EXPECT_EQ(got.settings.kind, c.kind);
        EXPECT_EQ(got.settings.each, c.each_and_quiet);
        EXPECT_EQ(got.settings.quiet, c.each_and_quiet);
        EXPECT_EQ(got.settings.outdir, c.outdir);
        EXPECT_EQ(std::string(got.letters.begin(), got.letters.end()), c.letters);
        EXPECT_EQ(got.names, c.names);
        EXPECT_EQ(got.wrong, c.wrong);
    }
}

// Outside the tests because run() is a plain function and can capture nothing. Each case clears it
// first.
std::vector<std::string> ran;
// The name decides the end: "bad" fails, an empty name gives nothing, and other names are done.
plat::runs::Outcome run(const plat::runs::Input& input) {
    ran.push_back(input.name);
    return plat::runs::one(input.name == "bad"  ? plat::status::failed
                           : input.name.empty() ? plat::status::nothing
                                                : plat::status::done);
}

// With --each the second "a" runs again, as convert() itself drops no repeated name. With no names
// the status stays nothing even with --each, for a single run's status is not turned into failed.
TEST(Runs, TheLastNameOrEveryOne) {
    struct Case {
        std::vector<std::string> names, ran;
        int status;
        bool each;
    };
    const Case cases[] = {
        {{"a", "bad", "c"}, {"c"}, plat::status::done, false},
        {{"a", "bad"}, {"bad"}, plat::status::failed, false},
        {{}, {""}, plat::status::nothing, false},
        {{"a", "bad", "c", "a"}, {"a", "bad", "c", "a"}, plat::status::failed, true},
        {{"a", "c"}, {"a", "c"}, plat::status::done, true},
        {{}, {""}, plat::status::nothing, true},
    };
    for (const Case& c : cases) {
        ran.clear();
        Settings s;
        s.each = c.each;
        // The names must not be folders where the test runs: with --each such a folder would be
        // walked, and the names run would differ.
        EXPECT_EQ(plat::runs::convert(plat::runs::plan(s, c.names, {{".sld"}, ".sld files"}), run), c.status);
        EXPECT_EQ(ran, c.ran);
    }
}

// A book's outline names a file found in a folder by the folder as typed,
// the folders below it and the file; the current folder, typed as ".", by
// its own name, or "/" where it is the root.
TEST(Runs, TheOutlineOfAFileFoundInAFolder) {
    namespace fs = std::filesystem;
    // mkdtemp writes the name it made over the pattern in place, so from here t is the folder's
    // path.
    std::string t = scratch::pattern("runs-test");
    ASSERT_NE(mkdtemp(t.data()), nullptr);
    // The current folder belongs to the whole process, so the old one is kept for the tests that
    // come after.
    const fs::path disks = fs::path(t) / "disks", was = fs::current_path();
    fs::create_directory(disks);
    struct Case {
        std::string folder;
        std::vector<std::string> in_disks, at_root;
    };
    const Case cases[] = {
        {".", {"disks", "disk1", "plan.sld"}, {"/", "disk1", "plan.sld"}},
        {"./", {"disks", "disk1", "plan.sld"}, {"/", "disk1", "plan.sld"}},
        {".//", {"disks", "disk1", "plan.sld"}, {"/", "disk1", "plan.sld"}},
        {"..", {"..", "disk1", "plan.sld"}, {"..", "disk1", "plan.sld"}},
        {"./archive", {"./archive", "disk1", "plan.sld"}, {"./archive", "disk1", "plan.sld"}},
        {".archive", {".archive", "disk1", "plan.sld"}, {".archive", "disk1", "plan.sld"}},
        {"archive/", {"archive/", "disk1", "plan.sld"}, {"archive/", "disk1", "plan.sld"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // No such file is made: the outline comes from the names alone, and just the current
        // folder's name is asked of the system.
        const plat::runs::Input input{plat::join(c.folder, "disk1/plan.sld"), true, "disk1/", c.folder};
        fs::current_path(disks);
        EXPECT_EQ(plat::runs::outline(input), c.in_disks);
        // The same input again from the root, to show that the name is looked up at each call and
        // that the root's is "/".
        fs::current_path("/");
        EXPECT_EQ(plat::runs::outline(input), c.at_root);
    }
    // The loop has no fatal check, so this is reached even when a case is wrong.
    fs::current_path(was);
    fs::remove_all(t);
    // A name as typed is its own item, whatever the folder.
    EXPECT_EQ(plat::runs::outline({"./plan.sld", false, "", ""}), std::vector<std::string>{"./plan.sld"});
}

}  // namespace

namespace {

// Every failure is heard, a reason's line as well, its what the reason's
// text; a listener made after another tells it in turn, and the one
// before is the listener again once it is given back.
TEST(Runs, ListenersHearEveryFailureInTurn) {
    // Both listeners hold references to these, so neither may stay the listener once the test has
    // ended.
    std::vector<std::string> first, second;
    const plat::runs::Listener none = plat::runs::listen([&first](std::string_view name, std::string_view what) {
        first.push_back(std::string(name) + "|" + std::string(what));
    });
    // Holds as long as no earlier test has left a listener behind.
    EXPECT_FALSE(none);
    // Declared first because the second listener captures it by reference. It is filled when
    // listen() returns, and no failure may be said in between: calling an empty function throws.
    plat::runs::Listener before;
    before = plat::runs::listen([&](std::string_view name, std::string_view what) {
        second.push_back(std::string(name) + "|" + std::string(what));
        before(name, what);
    });
    plat::runs::failure("plan.sld", "not a slide file");
    plat::reason("NOSUCH.SLD", ENOENT);
    plat::runs::note("plan.sld", "a note is no failure");
    const std::vector<std::string> both = {"plan.sld|not a slide file", "NOSUCH.SLD|No such file or directory"};
    // Two lines, not three: the note was said but not heard. The second listener passes each one
    // on, so the first has the same list.
    EXPECT_EQ(second, both);
    EXPECT_EQ(first, both);
    // Makes the first the listener again; the second comes back as the result and is dropped, so
    // its list stays at two.
    plat::runs::listen(std::move(before));
    plat::runs::failure("door.sld", "cut");
    EXPECT_EQ(second.size(), 2U);
    EXPECT_EQ(first.back(), "door.sld|cut");
    // Puts back the empty listener of the start. What comes back is the first one, hence true.
    EXPECT_TRUE(plat::runs::listen(none));
}

}  // namespace
