// Slide libraries: told from slides by their first bytes, their directories
// read, damaged ones told, and each member's bytes found where it lies.
#include "slidelib.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "scratch_test.hpp"

namespace {

namespace slb = plat::slidelib;

// A temporary file, removed at the end of the test.
struct Temp {
    std::string name = scratch::pattern("slidelib-test");
    Temp() { ::close(mkstemp(name.data())); }
    ~Temp() { ::unlink(name.c_str()); }
    Temp(const Temp&) = delete;
    Temp& operator=(const Temp&) = delete;
};

const std::string header = [] {
    std::string h("AutoCAD Slide Library 1.0\r\n\x1a", 28);
    h.resize(32, '\0');
    return h;
}();

// One directory entry: the name's bytes, NUL-padded or cut to 32, and the
// offset, low byte first.
std::string entry(const std::string& name, std::uint32_t offset) {
    std::string e = name.substr(0, 32);
    e.resize(32, '\0');
    for (int i = 0; i < 4; ++i) e.push_back(static_cast<char>(offset >> (8 * i) & 0xFF));
    return e;
}
const std::string end_entry = entry("", 0);

// The library's header and directory as read from its bytes.
slb::Library read(const std::string& bytes) {
    Temp t;
    std::ofstream(t.name, std::ios::binary) << bytes;
    plat::Reader in;
    EXPECT_TRUE(in.open(t.name, plat::Mode::binary));
    slb::Library lib = slb::read(in);
    // The reader stands just after what was read.
    char next = 0;
    if (in.read(&next, 1) == 1) {
        EXPECT_EQ(next, bytes[lib.directory_end]);
    }
    return lib;
}

TEST(SlideLibrary, ToldByItsFirstBytes) {
    const std::string slide("AutoCAD Slide\r\n\x1a\0V", 18);
    struct Case {
        std::string bytes;
        bool library;
    };
    const Case cases[] = {
        {header, true},
        {header.substr(0, slb::mark_size), true},
        {"AutoCAD Slide Library 2.0", true},
        {header.substr(0, slb::mark_size - 1), false},
        {slide + std::string(16, '\0'), false},
        {"autocad slide library 1.0", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(slb::is_library(c.bytes.data(), c.bytes.size()), c.library);
    }
}

// Members listed in another order than they lie in: each gets its place,
// its name as stored and its byte range, up to the next higher offset or the
// end of the file; a window of the library on that range reads that member
// alone.
TEST(SlideLibrary, EachMembersBytesFromTheDirectory) {
    const std::string a = "first member", b = "second", c = "and the last one";
    const std::uint32_t at = 32 + 36 * 4;
    const auto at_b = static_cast<std::uint32_t>(at + a.size()), at_c = static_cast<std::uint32_t>(at_b + b.size());
    const std::string bytes =
        header + entry("Last", at_c) + entry(std::string(32, 'N'), at) + entry("b", at_b) + end_entry + a + b + c;
    Temp t;
    std::ofstream(t.name, std::ios::binary) << bytes;
    plat::Reader in;
    ASSERT_TRUE(in.open(t.name, plat::Mode::binary));
    const slb::Library lib = slb::read(in);
    EXPECT_TRUE(lib.header);
    EXPECT_TRUE(lib.problems.empty());
    EXPECT_TRUE(lib.faults.empty());
    EXPECT_EQ(lib.directory_end, at);
    ASSERT_EQ(lib.members.size(), 3u);
    EXPECT_EQ(lib.lying, (std::vector<std::size_t>{2, 3, 1}));
    struct Want {
        std::string name;
        slb::Naming naming;
        std::uint32_t offset;
        std::uint64_t end;
        std::string bytes;
    };
    const Want want[] = {
        {"Last", slb::Naming::ok, at_c, slb::to_the_end, c},
        {std::string(32, 'N'), slb::Naming::unterminated, at, at_b, a},
        {"b", slb::Naming::ok, at_b, at_c, b},
    };
    // The members taken straight from the library, last to first.
    for (std::size_t place = 3; place >= 1; --place) {
        const slb::Member& m = lib.at(place);
        const Want& w = want[place - 1];
        SCOPED_TRACE(w.name);
        EXPECT_EQ(m.place, place);
        EXPECT_EQ(m.name, w.name);
        EXPECT_EQ(m.naming, w.naming);
        EXPECT_EQ(m.offset, w.offset);
        EXPECT_EQ(m.end, w.end);
        ASSERT_TRUE(in.window(m.offset, m.length()));
        std::string got(100, '\0');
        got.resize(in.read(got.data(), got.size()));
        EXPECT_EQ(got, w.bytes);
    }
}

// What is wrong with a header or a directory is told, and what could be
// read of the directory is kept; members whose offsets cannot hold them are
// told apart from those that lie in the file.
TEST(SlideLibrary, DamageTold) {
    struct Case {
        const char* what;
        std::string bytes;
        bool header;
        std::vector<std::string> problems, faults;
        std::vector<std::size_t> lying;
    };
    const Case cases[] = {
        {"no library", "AutoCAD Slide\r\n\x1a", false, {"not a slide library"}, {}, {}},
        {"another version",
         "AutoCAD Slide Library 2.0\r\n\x1a" + std::string(4, '\0'),
         false,
         {"not a slide library"},
         {},
         {}},
        {"a header cut short", header.substr(0, 30), false, {"cut short in its header"}, {}, {}},
        {"no directory", header, true, {"cut short in its directory, after 0 entries"}, {}, {}},
        {"a directory cut short",
         header + entry("A", 200) + entry("B", 210).substr(0, 20),
         true,
         {"cut short in its directory, after 1 entry"},
         {},
         {1}},
        {"no end entry",
         header + entry("A", 104) + entry("B", 110) + std::string(10, 'x'),
         true,
         {"no end entry in the directory before the first member, at offset 104"},
         {},
         {1, 2}},
        {"offsets that cannot hold their members",
         header + entry("A", 176) + entry("IN", 40) + entry("B", 176) + end_entry + "abc",
         true,
         {},
         {"member 2 (IN): offset 40 lies inside the directory", "member 3 (B): offset 176 is that of member 1 (A) too"},
         {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const slb::Library lib = read(c.bytes);
        EXPECT_EQ(lib.header, c.header);
        EXPECT_EQ(lib.problems, c.problems);
        std::vector<std::string> faults;
        for (const slb::Fault& f : lib.faults) faults.push_back(f.text);
        EXPECT_EQ(faults, c.faults);
        EXPECT_EQ(lib.lying, c.lying);
    }
    slb::Member m;
    m.place = 4;
    m.name = "DOOR";
    m.offset = 5000;
    EXPECT_EQ(slb::past_the_end(m, 258), "member 4 (DOOR): offset 5000 lies past the end of the file (258 bytes)");
    // What is found at a member's offset: only the slide's mark, whole,
    // makes it a slide.
    const std::string mark = "AutoCAD Slide";
    EXPECT_EQ(slb::not_a_slide(m, mark.data(), mark.size()), "");
    EXPECT_EQ(slb::not_a_slide(m, mark.data(), mark.size() - 1),
              "member 4 (DOOR): not a slide: it does not begin with the slide identification");
    EXPECT_EQ(slb::not_a_slide(m, "AutoCAD slide", 13),
              "member 4 (DOOR): not a slide: it does not begin with the slide identification");
    // A member with no end record: the file ended before the next member,
    // or the member itself may be cut short.
    m.end = 5100;
    EXPECT_EQ(slb::unended(m, 31),
              "member 4 (DOOR): the file ends 31 bytes into it, before the next member's offset (5100)");
    EXPECT_EQ(slb::unended(m, 100), "member 4 (DOOR): does not end with an end record: it may be cut short");
    m.end = slb::to_the_end;
    EXPECT_EQ(slb::unended(m, 31), "member 4 (DOOR): does not end with an end record: it may be cut short");
}

// The size of the library, counted from its start wherever the reader
// stood: for a member that lies past it.
TEST(SlideLibrary, TheFileSizeWhereverTheReaderStands) {
    const std::string bytes = header + entry("A", 5000) + end_entry + std::string(300000, 'x');
    Temp t;
    std::ofstream(t.name, std::ios::binary) << bytes;
    plat::Reader in;
    ASSERT_TRUE(in.open(t.name, plat::Mode::binary));
    ASSERT_TRUE(slb::read(in).header);
    ASSERT_TRUE(in.window(5000, 10));
    EXPECT_EQ(slb::file_size(in), bytes.size());
    EXPECT_EQ(in.get(), -1);
}

// The folder of a library's members is the library's base name, unless
// that is no folder of its own: then the whole last part, its dots made
// safe. Never the output folder itself, the one above it, or a device.
TEST(SlideLibrary, TheMembersFolder) {
    struct Case {
        std::string lib, folder;
    };
    const Case cases[] = {
        {"icons.slb", "icons"},       {"ICONS.SLB", "ICONS"}, {"sub/dir/Doors.Slb", "Doors"},
        {"a.b.slb", "a.b"},           {"icons", "icons"},     {".slb", "_slb"},
        {"..slb", "__slb"},           {"...slb", "___slb"},   {"sub/..slb", "__slb"},
        {"a..slb", "a__slb"},         {"x .slb", "x _slb"},   {"con.slb", "con_slb"},
        {"LPT1.x.slb", "LPT1_x_slb"}, {"con", "con_"},        {"...", "___"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lib);
        EXPECT_EQ(slb::member_folder(c.lib), c.folder);
    }
}

// A member's name makes its file name only when it is safe on every system
// and on a command line; it is shown escaped when it holds odd bytes.
TEST(SlideLibrary, FileNamesAndShownNames) {
    struct Case {
        std::string name;
        slb::Naming naming;
        std::string file, shown;
    };
    const Case cases[] = {
        {"CHILD3", slb::Naming::ok, "child3.sld", "CHILD3"},
        {"mixed_Case-1$", slb::Naming::ok, "mixed_case-1$.sld", "mixed_Case-1$"},
        {"CONS", slb::Naming::ok, "cons.sld", "CONS"},
        {"", slb::Naming::empty, "member-7.sld", "\"\""},
        {std::string(32, 'x'), slb::Naming::unterminated, "member-7.sld", std::string(32, 'x')},
        {"../x", slb::Naming::unsafe, "member-7.sld", "../x"},
        {"CHILD 1", slb::Naming::unsafe, "member-7.sld", R"("CHILD 1")"},
        {"x\x01y", slb::Naming::unsafe, "member-7.sld", R"("x\x01y")"},
        {"q\"\\", slb::Naming::unsafe, "member-7.sld", R"("q\"\\")"},
        {"\xe9t\xe9", slb::Naming::unsafe, "member-7.sld", R"("\xe9t\xe9")"},
        {"Aux", slb::Naming::device, "member-7.sld", "Aux"},
        {"lpt9", slb::Naming::device, "member-7.sld", "lpt9"},
        {"-rf", slb::Naming::option, "member-7.sld", "-rf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.name));
        // The member is the seventh entry of a library, its name as stored.
        std::string dir;
        for (const char* before : {"M1", "M2", "M3", "M4", "M5", "M6"}) dir += entry(before, 500);
        const slb::Library lib = read(header + dir + entry(c.name, 500) + end_entry);
        ASSERT_EQ(lib.members.size(), 7u);
        const slb::Member& m = lib.at(7);
        EXPECT_EQ(m.name, c.name);
        EXPECT_EQ(m.naming, c.naming);
        EXPECT_EQ(slb::file_name(m), c.file);
        EXPECT_EQ(slb::member_file(m, ".svg"), c.file.substr(0, c.file.size() - 4) + ".svg");
        EXPECT_EQ(slb::shown(m.name), c.shown);
        EXPECT_EQ(slb::designation(m), "member 7 (" + c.shown + ")");
        EXPECT_EQ(slb::renamed_because(m.naming).empty(), c.naming == slb::Naming::ok);
    }
}

}  // namespace
