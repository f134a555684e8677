// kalvane and orbisk with --each over folders that do not give all they
// hold: a folder that cannot be read, a file whose name is past the
// system's limit, a file that is no ordinary file by the time its run
// comes, and a tree deeper than a name can reach.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "deeptree_test.hpp"
#include "harness.hpp"
#include "plot_builder.hpp"
#include "scratch_test.hpp"
#include "slide_builder.hpp"
#include "texts.hpp"

namespace {

using harness::Files;
using plot::Plot;
using slide::Slide;

const std::string pens = plot::pencfg({0.1f, 2.5f, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0});
const std::string plt_good = Plot().pen(2).move(1, 2).draw(30, 40).end();
const std::string plt_cut = Plot().move(1, 2).code(4).byte(3);
const std::string sld_good = Slide().vector(10, 10, 200, 200).end();
const std::string sld_cut = Slide().vector(10, 10, 40, 200);
const std::string eacces = std::strerror(EACCES);

// A folder that cannot be opened, or one that may be read but not searched
// (its files cannot be opened), is a run that failed, in the place of its
// path among the files, and the rest goes on; so is a named folder that
// cannot be read. As a user, whom permissions bind.
TEST(Walk, AFolderThatCannotBeReadIsARunThatFailed) {
    struct Case {
        const char* program;
        std::string ext;
        std::string good, cut;
        std::string head;  // what a run alone shows first
        std::string err;
    };
    const Case cases[] = {
        {ORBISK_BIN, ".sld", sld_good, sld_cut, texts::orbisk::banner,
         "orbisk: tree/b.sld: the slide file ends before its end record\n"
         "orbisk: tree/locked: " +
             eacces + "\norbisk: tree/ro: " + eacces + "\norbisk: locked2: " + eacces + "\norbisk: 4 of 6 failed\n"},
        {KALVANE_BIN, ".plt", plt_good, plt_cut, texts::kalvane::banner,
         "kalvane: tree/b.plt: the plot file ends before its end record\n"
         "kalvane: tree/locked: " +
             eacces + "\nkalvane: tree/ro: " + eacces + "\nkalvane: locked2: " + eacces + "\nkalvane: 4 of 6 failed\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const Files files{{"pen.cfg", pens},
                          {"tree/b" + c.ext, c.cut},
                          {"tree/locked/x" + c.ext, c.good},
                          {"tree/n" + c.ext, c.good},
                          {"tree/ro/y" + c.ext, c.good},
                          {"tree/z" + c.ext, c.good},
                          {"locked2/w" + c.ext, c.good}};
        harness::Options o;
        o.as_nobody = true;
        o.modes = {{"tree/locked", 0}, {"tree/ro", 0444}, {"locked2", 0}};
        // What the files that can be read show, each alone.
        std::string out = c.head;
        Files want = files;
        for (const char* name : {"tree/b", "tree/n", "tree/z"}) {
            const harness::Result alone = harness::run(c.program, {name + c.ext}, files, "", o);
            out += alone.out.substr(c.head.size());
            want.insert(alone.files.begin(), alone.files.end());
        }
        const harness::Result r = harness::run(c.program, {"--each", "tree", "locked2"}, files, "", o);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, out);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.files, want);
    }
}

// A tree deeper than a name can reach: walked in good time, every file it
// holds met; one whose name is past the limit is a run that failed, with
// the system's reason, and the rest goes on.
TEST(Walk, ATreeDeeperThanANameCanReach) {
    std::string t = scratch::pattern("walk-test");
    ASSERT_NE(mkdtemp(t.data()), nullptr);
    const std::string dir = t;
    struct Removed {
        std::string dir;
        ~Removed() { deeptree::remove(dir); }
    } removed{dir};
    constexpr int depth = 5000;
    const bool made = deeptree::make(dir, depth, [&](int fd, int level) {
        if (level == 1 || level == depth) {
            EXPECT_TRUE(deeptree::put(fd, level == 1 ? "a.sld" : "x.sld", sld_good));
        }
    });
    ASSERT_TRUE(made);
    std::string bottom = dir;
    for (int i = 0; i < depth; ++i) bottom += "/d";
    bottom += "/x.sld";
    ASSERT_GE(bottom.size(), static_cast<std::size_t>(PATH_MAX));

    harness::Options o;
    o.timeout = 10;
    const harness::Result shallow = harness::run(ORBISK_BIN, {"-E", dir + "/d/a.sld"});
    const harness::Result r = harness::run(ORBISK_BIN, {"--each", "-E", dir}, {}, "", o);
    EXPECT_FALSE(r.timed_out);
    // (Lines too long to be shown whole.)
    EXPECT_EQ(harness::difference(
                  r.err, "orbisk: " + bottom + ": " + std::strerror(ENAMETOOLONG) + "\norbisk: 1 of 2 failed\n"),
              "");
    EXPECT_EQ(r.out, shallow.out);
    EXPECT_EQ(r.status, 1);
}

// A file found in a folder that is a FIFO by the time its run comes is no
// input: its run fails at once, where reading it would wait for ever.
TEST(Walk, AFileFoundThatIsNoOrdinaryFileFails) {
    // The first input's progress fills standard output, which is not read
    // while the second is swapped: its run is still on until then.
    Slide slide;
    Plot plot;
    plot.pen(2).move(1, 1);
    for (int i = 0; i < 400000; ++i) {
        slide.vector(static_cast<std::uint16_t>(i % 600), 1, 2, 3);
        plot.draw(static_cast<std::uint16_t>(i % 600), 3);
    }
    struct Case {
        const char* program;
        std::string ext;
        std::string big, good;
        std::string shown;  // the line of the second input on standard output
        std::string err;
    };
    const Case cases[] = {
        {ORBISK_BIN, ".sld", slide.end(), sld_good, "\nError opening slide file TREE/B.SLD .\n",
         "orbisk: tree/b.sld: not a regular file\norbisk: 1 of 2 failed\n"},
        {KALVANE_BIN, ".plt", plot.end(), plt_good, "\nTREE/B.PLT file not found.\n\n",
         "kalvane: tree/b.plt: not a regular file\nkalvane: 1 of 2 failed\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        harness::Options o;
        o.timeout = 10;
        harness::Live live(c.program, {"--each", "-E", "tree"},
                           {{"pen.cfg", pens}, {"tree/a" + c.ext, c.big}, {"tree/b" + c.ext, c.good}}, "", o);
        // The first run has begun once its page is being written: a file
        // there besides the two inputs.
        auto begun = [&] {
            DIR* d = opendir((live.folder() + "/tree").c_str());
            int entries = 0;
            if (d != nullptr) {
                while (readdir(d) != nullptr) ++entries;
                closedir(d);
            }
            return entries > 4;  // ".", "..", the inputs and the page
        };
        while (live.step() && !begun()) {
        }
        const std::string b = live.folder() + "/tree/b" + c.ext;
        ASSERT_EQ(unlink(b.c_str()), 0);
        ASSERT_EQ(mkfifo(b.c_str(), 0600), 0);
        const harness::Result r = live.wait();
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.err, c.err);
        EXPECT_NE(r.out.find(c.shown), std::string::npos) << r.out.substr(0, 400);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.files.count("tree/a.eps"), 1U);
        EXPECT_EQ(r.files.count("tree/b.eps"), 0U);
    }
}

}  // namespace
