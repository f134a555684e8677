// The Windows programs expand "*" and "?" in their name words themselves,
// as the shells there leave them to the program: a word with wildcards
// runs as the names of the files it matches, typed out in name order
// regardless of case. Built for the Windows programs only (under Wine).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.hpp"
#include "plot_builder.hpp"
#include "slide_builder.hpp"

namespace {

using harness::Files;
using slide::Slide;

std::string slide_of(int n) {
    const auto v = static_cast<std::uint16_t>(n);
    return Slide().vector(v, v, static_cast<std::uint16_t>(v + 10), 20).end().bytes();
}

const Files slides{{"a.sld", slide_of(1)},         {"B.SLD", slide_of(2)},        {"Child One.Sld", slide_of(3)},
                   {"door.SLD", slide_of(4)},      {"notes.txt", "text"},         {"folder.sld/x", ""},
                   {"sub dir/y.sld", slide_of(5)}, {"sub dir/X.sld", slide_of(6)}};

// A run with the words given, against a run with the names they must
// expand to typed out: the same console, status and files.
void expect_as(const char* program, const std::vector<std::string>& words, const std::vector<std::string>& typed,
               const Files& files) {
    const harness::Result wild = harness::run(program, words, files);
    const harness::Result plain = harness::run(program, typed, files);
    EXPECT_EQ(wild.out, plain.out);
    EXPECT_EQ(wild.err, plain.err);
    EXPECT_EQ(wild.status, plain.status);
    EXPECT_EQ(wild.files, plain.files);
}

TEST(Wildcards, OrbiskNameWords) {
    struct Case {
        const char* what;
        std::vector<std::string> words, typed;
    };
    const Case cases[] = {
        {"*.sld: files only, in name order regardless of case, spaces and all",
         {"--each", "-E", "*.sld"},
         {"--each", "-E", "a.sld", "B.SLD", "Child One.Sld", "door.SLD"}},
        {"?.sld", {"--each", "?.sld", "-C"}, {"--each", "a.sld", "B.SLD", "-C"}},
        {"a folder part kept as typed, with either slash",
         {"--each", "sub dir\\*.sld", "sub dir/?.SLD"},
         {"--each", "sub dir\\X.sld", "sub dir\\y.sld", "sub dir/X.sld", "sub dir/y.sld"}},
        {"a word that matches nothing stays", {"--each", "*.none", "a*"}, {"--each", "*.none", "a.sld"}},
        {"no option word is expanded, nor the folder after --dir",
         {"--each", "-*", "--dir", "*", "c*"},
         {"--each", "-*", "--dir", "*", "Child One.Sld"}},
        {"without --each the last name counts", {"*.sld"}, {"a.sld", "B.SLD", "Child One.Sld", "door.SLD"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expect_as(ORBISK_BIN, c.words, c.typed, slides);
    }
    // And the pages are there, named as the slides are stored.
    const harness::Result r = harness::run(ORBISK_BIN, {"--each", "-E", "*.sld"}, slides);
    EXPECT_EQ(r.status, 0);
    for (const char* page : {"a.eps", "B.EPS", "Child One.eps", "door.eps"}) EXPECT_EQ(r.files.count(page), 1U) << page;
}

// A name a wildcard matched is a name whatever it begins with: a slide
// named --x.sld converts, and is no unknown option.
TEST(Wildcards, AMatchOfTwoDashesIsAName) {
    const Files files{{"--x.sld", slide_of(1)}, {"a.sld", slide_of(2)}};
    expect_as(ORBISK_BIN, {"--each", "*.sld"}, {"--each", "--", "--x.sld", "a.sld"}, files);
    const harness::Result r = harness::run(ORBISK_BIN, {"--each", "-E", "*.sld"}, files);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.files.count("--x.eps"), 1U);
}

// A word whose wildcard matches nothing, or whose folder part is not there
// or holds a wildcard itself, is a name no file has: not there, as it would
// be on any system, and never an invalid name.
TEST(Wildcards, AWordThatMatchesNothingIsNotFound) {
    const harness::Result r =
        harness::run(ORBISK_BIN, {"--each", "*.none", "nosuch\\*.sld", "arch\\*\\*.sld", "s*\\plan"}, slides);
    EXPECT_EQ(r.err,
              "orbisk: *.NONE.SLD: No such file or directory\n"
              "orbisk: NOSUCH\\*.SLD.SLD: No such file or directory\n"
              "orbisk: ARCH\\*\\*.SLD.SLD: No such file or directory\n"
              "orbisk: S*\\PLAN.SLD: No such file or directory\n"
              "orbisk: 4 of 4 failed\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.files, slides);
}

// A file with a device's name, as a POSIX share may hold one, is never
// opened: it would open the device (and a console waits for keys). The
// other matches convert.
TEST(Wildcards, DevicesNamesArePassedOver) {
    const std::string s = slide_of(7);
    const Files files{{"a.sld", s},    {"aux.sld", s},     {"com1.sld", s},     {"CON.sld", s},
                      {"door.SLD", s}, {"sub/nul.sld", s}, {"sub/Lpt1.SLD", s}, {"sub/x.sld", s}};
    const harness::Result wild = harness::run(ORBISK_BIN, {"--each", "-E", "*.sld", "sub\\*.sld"}, files);
    const harness::Result plain = harness::run(ORBISK_BIN, {"--each", "-E", "a.sld", "door.SLD", "sub\\x.sld"}, files);
    EXPECT_FALSE(wild.timed_out);
    EXPECT_EQ(wild.err,
              "orbisk: aux.sld: a device's name on Windows; passed over\n"
              "orbisk: com1.sld: a device's name on Windows; passed over\n"
              "orbisk: CON.sld: a device's name on Windows; passed over\n"
              "orbisk: sub\\Lpt1.SLD: a device's name on Windows; passed over\n"
              "orbisk: sub\\nul.sld: a device's name on Windows; passed over\n");
    EXPECT_EQ(wild.out, plain.out);
    EXPECT_EQ(wild.status, 0);
    EXPECT_EQ(wild.files, plain.files);
    EXPECT_EQ(wild.files.count("sub/x.eps"), 1U);
}

TEST(Wildcards, KalvaneSlbsplitAndFenwix) {
    const std::string pens = plot::pencfg({1, 2});
    const Files plots{{"pen.cfg", pens},
                      {"one.plt", plot::Plot().move(1, 2).draw(3, 4).end()},
                      {"TWO.PLT", plot::Plot().draw(5, 6).end()}};
    expect_as(KALVANE_BIN, {"-E", "--each", "*.plt"}, {"-E", "--each", "one.plt", "TWO.PLT"}, plots);
    const Files libs{{"lib.slb", slide::library({{"A", slide_of(1)}, {"B", slide_of(2)}})}, {"A", "a file"}};
    // slbsplit: the library word only; member names and the folder of -d
    // are never expanded.
    expect_as(SLBSPLIT_BIN, {"-f", "l?b.*", "?"}, {"-f", "lib.slb", "?"}, libs);
    expect_as(SLBSPLIT_BIN, {"-l", "-d", "*", "l*"}, {"-l", "-d", "*", "lib.slb"}, libs);
    EXPECT_EQ(harness::run(SLBSPLIT_BIN, {"-l", "-d", "*", "l*"}, libs).status, 0);
    // With --each every word is a library, and each word is expanded.
    Files two = libs;
    two["Other.SLB"] = slide::library({{"C", slide_of(3)}});
    expect_as(SLBSPLIT_BIN, {"--each", "-l", "*.slb"}, {"--each", "-l", "lib.slb", "Other.SLB"}, two);
    expect_as(SLBSPLIT_BIN, {"*.slb", "--each"}, {"lib.slb", "Other.SLB", "--each"}, two);
    // fenwix: nothing, as its second name is its output.
    const Files ps{{"plan.plt", "%!PS-Adobe-1.0\n%%BoundingBox: 0 0 1 1\n"}};
    const harness::Result f = harness::run(FENWIX_BIN, {"*"}, ps);
    EXPECT_NE(f.out.find("Error opening input file"), std::string::npos) << f.out;
    EXPECT_EQ(f.files, ps);
}

}  // namespace
