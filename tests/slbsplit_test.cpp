// slbsplit: real and built slide libraries taken apart, the command line,
// damaged and hostile libraries, and the files it writes and keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness.hpp"
#include "slide_builder.hpp"

namespace {

using harness::Files;
using slide::library;
using slide::library_entry;
using slide::library_header;
using slide::Member;
using slide::Slide;

// The tests compare this text with the program's output character for character, so a change to
// the program's help has to be made here too. It is expected on standard output even where the
// command line is wrong.
const std::string usage =
    "Usage: slbsplit [-l] [-f] [-d DIR] LIBRARY [NAME...]\n"
    "       slbsplit --each [-l] [-f] [-d DIR] LIBRARY...\n"
    "Takes the slides out of the slide library LIBRARY.slb: each member\n"
    "becomes a slide file of its own, its name in lower case with .sld\n"
    "(CHILD3 -> child3.sld), in the current directory.\n"
    "\n"
    "  NAME...    only the members named, in any case (else all of them)\n"
    "  -l         list the members (name, offset, size); write nothing\n"
    "  -d DIR     write the slide files into the directory DIR\n"
    "  -f         replace slide files that exist (else they are kept)\n"
    "  --each     every word is a library; the slides of each go into a\n"
    "             directory named as it is, less .slb (ICONS.SLB -> ICONS)\n"
    "  --help     print this text\n"
    "  --version  print the version\n"
    "\n"
    "Exit status: 0 when everything asked for was done, 1 when anything\n"
    "failed, 2 when the command line names no library.\n";

// A slide of its own for each n: 41 bytes.
std::string slide_of(int n) {
    // The number reaches the vector's coordinates, so slides for different n differ in bytes and a
    // member written under another's name shows. slide_of(1) holds the vector 1, 1, 11, 21. The
    // sums are computed as int, hence the casts back to 16 bits; the largest n used here is 2999.
    const auto v = static_cast<std::uint16_t>(n);
    return Slide().vector(v, v, static_cast<std::uint16_t>(v + 10), static_cast<std::uint16_t>(v + 20)).end().bytes();
}
// Equal in size but not in content. The expected offsets below lean on the 41 bytes: in a library
// of A and B, A lies at 140 and B at 181. They are set up after slide_of and before any test runs.
const std::string A = slide_of(1), B = slide_of(2), C = slide_of(3);

// The line of a member written.
std::string wrote(const std::string& name, const std::string& path, std::size_t n, const std::string& note = "") {
    // wrote("A", "a.sld", 41) gives "A -> a.sld (41 bytes)". The note goes between the bracket and
    // the line's end, so a caller passes it with its own leading comma.
    return name + " -> " + path + " (" + std::to_string(n) + " bytes)" + note + "\n";
}
// A listing's line: the name in 32 columns, the offset in 10 and the size in 11.
std::string row(const std::string& name, std::size_t offset, std::size_t size) {
    // For "CHILD3", 176 and 575 this gives 26 spaces after the name, 7 before the offset and 8
    // before the size. A name of 32 characters still gets one space. Names must not be longer than
    // that, as the subtraction is unsigned.
    const std::string o = std::to_string(offset), s = std::to_string(size);
    return name + std::string(std::max<std::size_t>(1, 32 - name.size()), ' ') + std::string(10 - o.size(), ' ') + o +
           std::string(11 - s.size(), ' ') + s + "\n";
}
// The closing line on standard error.
std::string problems(int n, const std::string& lib = "lib.slb") {
    // An empty lib leaves out the "with" part, which is how a fault of the output directory is
    // told, since it belongs to no one library. A run without problems prints no such line, so
    // callers pass "" then instead of calling this with 0.
    return "slbsplit: " + std::to_string(n) + (n == 1 ? " problem" : " problems") +
           (lib.empty() ? "" : " with " + lib) + "\n";
}

// The result's files are all that the run leaves in its folder, the library included. Expected
// files are therefore built on top of the input files, mostly by with().
harness::Result split(const std::vector<std::string>& words, const Files& files, const harness::Options& o = {}) {
    return harness::run(SLBSPLIT_BIN, words, files, "", o);
}

// The first map is taken by value, so the caller's set stays as it was and can serve the next
// case. A name in both takes the bytes from more, which is how a replaced file is expected.
Files with(Files files, const Files& more) {
    for (const auto& [name, bytes] : more) files[name] = bytes;
    return files;
}

// A run of the table tests: its words, and what it prints, how it ends and
// which files it leaves besides the library.
struct RunCase {
    // Shown by SCOPED_TRACE when a check fails, to tell which row of the table it was.
    const char* what;
    std::vector<std::string> words;
    // Reasons and member lines are expected in out, and the closing count of problems in err. A
    // message that moves from one stream to the other fails the test.
    std::string out, err;
    int status;
    // Files the run adds or changes. Those of the input are joined in by the test before it
    // compares.
    Files left;
};

// EXPECT rather than ASSERT, so that a wrong status does not hide the output that explains it. The
// file sets are compared whole: a stray or half-written file left behind fails the run just as a
// missing one does.
void expect_run(const harness::Result& r, const std::string& out, const std::string& err, int status,
                const Files& files) {
    EXPECT_EQ(r.out, out);
    EXPECT_EQ(r.err, err);
    EXPECT_EQ(r.status, status);
    EXPECT_EQ(r.files, files);
}

// Lowers just the letters A to Z and leaves other bytes alone, whatever the locale, so
// "mixed_Case-1$" becomes "mixed_case-1$".
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A file of the real-world folder; empty when it is not there.
std::string real(const std::string& name) {
    // Binary mode keeps Windows from changing line-end bytes in the slides. If the file cannot be
    // opened, nothing is streamed and the string stays empty, which callers take as the sign to
    // skip. A file of no bytes looks the same to them.
    std::ifstream f(std::string(REALWORLD_DIR) + "/slides/" + name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// ------------------------------------------------------------ real libraries

TEST(RealLibraries, MembersAreTheSlidesExtractedBesideThem) {
    struct Case {
        std::string lib;
        std::vector<std::pair<std::string, std::string>> members;  // name, extracted slide
    };
    // Members stand in the order of the library's directory, not of their names: CHILD3 comes
    // first. Both the packed bytes and the printed lines are checked against this order.
    const Case cases[] = {
        {"velisp_mylib", {{"SLIDE1", "velisp_mylib_SLIDE1.sld"}, {"SLIDE2", "velisp_mylib_SLIDE2.sld"}}},
        {"opendcl_Slide_Library",
         {{"CHILD3", "opendcl_Child3.sld"}, {"CHILD2", "opendcl_Child2.sld"}, {"CHILD1", "opendcl_Child1.sld"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lib);
        const std::string bytes = real(c.lib + ".slb");
        // The skip leaves the whole test, so libraries later in the table are not tried either.
        if (bytes.empty()) GTEST_SKIP() << "no real-world slide libraries in " << REALWORLD_DIR;
        std::vector<Member> members;
        std::string out;
        Files files{{c.lib + ".slb", bytes}};
        for (const auto& [name, extracted] : c.members) {
            const std::string sld = real(extracted);
            // Once the library is there, its extracted slides have to be there too: a missing one
            // is a failure here, not a reason to skip.
            ASSERT_FALSE(sld.empty()) << extracted;
            members.push_back({name, sld});
            out += wrote(name, lower(name) + ".sld", sld.size());
            // The expected bytes come from the separately extracted slide, not from cutting the
            // library here, so the program's idea of where a member ends is checked against an
            // independent copy.
            files[lower(name) + ".sld"] = sld;
        }
        // The builder packs the same slides into the very same bytes.
        EXPECT_TRUE(library(members) == bytes);
        // The library is named without its extension, so this also covers finding the .slb file
        // from the bare name.
        expect_run(split({c.lib}, {{c.lib + ".slb", bytes}}), out, "", 0, files);
    }
}

TEST(RealLibraries, Listed) {
    const std::string bytes = real("opendcl_Slide_Library.slb");
    if (bytes.empty()) GTEST_SKIP() << "no real-world slide libraries in " << REALWORLD_DIR;
    const Files files{{"opendcl_Slide_Library.slb", bytes}};
    // The first member lies behind the 32-byte header and four 36-byte entries, three members and
    // the end entry: 32 + 144 = 176. Then 176 + 575 = 751 and 751 + 511 = 1262. The columns are
    // spelled out rather than made by row(), which checks the layout on its own. Listing leaves
    // the files as they were.
    expect_run(split({"-l", "opendcl_Slide_Library.slb"}, files),
               "CHILD3                                 176        575\n"
               "CHILD2                                 751        511\n"
               "CHILD1                                1262        445\n",
               "", 0, files);
}

// ------------------------------------------------------------ built libraries

TEST(BuiltLibraries, NoneOneAndMany) {
    // At 8 bytes a vector this comes to some 720000 bytes, more than two reads of 262144. The
    // member after it, mixed_Case-1$, therefore begins far from the buffer the directory was read
    // in.
    std::string big = [] {  // written behind, in several buffers
        Slide s;
        for (int i = 0; i < 90000; ++i) s.vector(static_cast<std::uint16_t>(i % 640), 1, 2, 3);
        return s.end().bytes();
    }();
    const std::string none = library({});
    const std::string one = library({{"ONE", A}});
    const std::string many = library({{"FIRST", A}, {"BIG", big}, {"mixed_Case-1$", B}, {"LAST", C}});
    // Four members and the end entry make five directory entries, so the first member lies at 212.
    // The rows below add up sizes from there, as the builder packs the members without gaps.
    const std::size_t at = 32 + 36 * 5;
    struct Case {
        const char* what;
        std::string lib;
        std::vector<std::string> words;
        std::string out;
        Files written;
    };
    // A library without members is no failure: the program says so, with or without -l, and still
    // ends with status 0 and nothing on standard error. The name mixed_Case-1$ shows that digits,
    // underscore, hyphen and dollar survive into the file name and that the listing keeps the case
    // the library has.
    const Case cases[] = {
        {"none", none, {"lib"}, "lib.slb: no members\n", {}},
        {"none, listed", none, {"-l", "lib"}, "lib.slb: no members\n", {}},
        {"one", one, {"lib"}, wrote("ONE", "one.sld", A.size()), {{"one.sld", A}}},
        {"many",
         many,
         {"lib"},
         wrote("FIRST", "first.sld", A.size()) + wrote("BIG", "big.sld", big.size()) +
             wrote("mixed_Case-1$", "mixed_case-1$.sld", B.size()) + wrote("LAST", "last.sld", C.size()),
         {{"first.sld", A}, {"big.sld", big}, {"mixed_case-1$.sld", B}, {"last.sld", C}}},
        {"many, listed",
         many,
         {"-l", "lib"},
         row("FIRST", at, A.size()) + row("BIG", at + A.size(), big.size()) +
             row("mixed_Case-1$", at + A.size() + big.size(), B.size()) +
             row("LAST", at + A.size() + big.size() + B.size(), C.size()),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Files files{{"lib.slb", c.lib}};
        expect_run(split(c.words, files), c.out, "", 0, with(files, c.written));
    }
}

// A member's end record is found in either byte order, wherever it lies
// against the edge of the library's read buffer: its last bytes at the end
// of one buffer, one byte in each, or at the start of the next. The member
// is the only one or has another after it.
TEST(BuiltLibraries, EndRecordsInEitherOrderAtTheReadBufferEdge) {
    // The end record takes the two bytes before a member's end, so the ends tried below move it
    // across offset 262144 a byte at a time.
    constexpr std::size_t edge = std::size_t{1} << 18;  // the library's first read
    // A slide in the order given whose bytes end where `end` is, in a
    // library whose members start at `offset`: colour records and at most
    // one common-endpoint vector after its header, before the end record.
    auto member_to = [](slide::Order order, std::size_t offset, std::size_t end) {
        Slide s({.order = order});
        // What is left for records once the header and the 2-byte end record are taken off. With
        // end 200, offset 104 and a 31-byte header that is 200 - 104 - 31 - 2 = 63. The end must
        // lie far enough behind the offset, as the sum is unsigned.
        std::size_t body = end - offset - s.bytes().size() - 2;
        // Colour records take 2 bytes, so they alone can fill an even length only. One 3-byte
        // common-endpoint record makes an odd one even: 63 becomes 60, filled by 30 colours.
        if (body % 2 == 1) {
            s.common(1, 1);
            body -= 3;
        }
        for (std::size_t k = 0; k < body / 2; ++k) s.colour(7);
        return s.end().bytes();
    };
    for (const slide::Order order : {slide::Order::low_first, slide::Order::high_first}) {
        // In the same byte order as the slide before it. Its own bytes start right where EDGE
        // ends, so a wrong guess at that end would show in both files.
        const std::string after = Slide({.order = order}).vector(1, 2, 3, 4).end();
        for (const bool alone : {true, false}) {
            // The end entry counts too: one member makes two entries and an offset of 104, two
            // members make three and 140.
            const std::size_t offset = 32 + 36 * (alone ? 2 : 3);
            // 200 keeps the whole library in one buffer, for comparison. With edge the end record
            // is the buffer's last two bytes, with edge + 1 it is split, and with edge + 2 it
            // opens the next buffer. edge - 1 and edge + 3 lie one byte further out on either
            // side.
            for (const std::size_t end : {std::size_t{200}, edge - 1, edge, edge + 1, edge + 2, edge + 3}) {
                SCOPED_TRACE((order == slide::Order::low_first ? "low byte first, " : "high byte first, ") +
                             std::string(alone ? "alone, " : "another after it, ") + "ending at " +
                             std::to_string(end));
                const std::string m = member_to(order, offset, end);
                std::vector<Member> members{{"EDGE", m}};
                if (!alone) members.push_back({"AFTER", after});
                const Files files{{"lib.slb", library(members)}};

                std::string out = wrote("EDGE", "edge.sld", m.size());
                Files written = with(files, {{"edge.sld", m}});
                std::string listed = row("EDGE", offset, m.size());
                if (!alone) {
                    out += wrote("AFTER", "after.sld", after.size());
                    written["after.sld"] = after;
                    // EDGE was built to end at `end`, so that is also the offset of the member
                    // after it.
                    listed += row("AFTER", end, after.size());
                }
                expect_run(split({"lib"}, files), out, "", 0, written);
                // The listing goes through the same edge cases as the extraction, and the library
                // has to be the one file left afterwards.
                expect_run(split({"-l", "lib"}, files), listed, "", 0, files);
            }
        }
    }
}

// Thousands of members, listed in the directory in the reverse of the order
// they lie in: one pass takes them all, in the order they lie in.
TEST(BuiltLibraries, ThousandsOfMembersInTheOrderTheyLie) {
    constexpr int n = 3000;
    std::vector<std::string> slides;
    for (int i = 0; i < n; ++i) slides.push_back(slide_of(i));
    std::string directory, data, out;
    Files files;
    // The first member's place, behind 3000 entries and the end entry: 32 + 36 * 3001 = 108068.
    auto offset = static_cast<std::uint32_t>(32 + 36 * (n + 1));
    std::vector<std::string> entries;
    for (int i = 0; i < n; ++i) {
        // Names run from 10000S to 12999S. They must differ, as a second member with the same file
        // name would be refused, and the S gives the lower-casing something to do.
        const std::string name = std::to_string(10000 + i) + "S";
        // The entry takes the offset before it is moved on by this slide's size. The other way
        // round, every entry would point at the next member.
        entries.push_back(library_entry(name, offset));
        offset += static_cast<std::uint32_t>(slides[i].size());
        data += slides[i];
        out += wrote(name, lower(name) + ".sld", slides[i].size());
        files[lower(name) + ".sld"] = slides[i];
    }
    // Only the directory is turned round; data and the expected lines keep the order of the
    // offsets. A program that followed the directory would print 12999S first and fail.
    std::reverse(entries.begin(), entries.end());
    for (const std::string& e : entries) directory += e;
    // Put together by hand, because here the directory and the data stand in different orders. The
    // end entry, an empty name with offset 0, has to follow the last member's entry.
    const std::string lib = library_header() + directory + library_entry("", 0) + data;
    files["lib.slb"] = lib;
    expect_run(split({"lib"}, {{"lib.slb", lib}}), out, "", 0, files);
}

// ------------------------------------------------------------ command line

TEST(CommandLine, WordsOptionsAndLibraryNames) {
    const std::string lib = library({{"A", A}, {"B", B}});
    const std::string both = wrote("A", "a.sld", A.size()) + wrote("B", "b.sld", B.size());
    const Files written{{"a.sld", A}, {"b.sld", B}};
    // Two members and the end entry put A at 32 + 36 * 3 = 140 and B at 181.
    const std::string list = row("A", 140, A.size()) + row("B", 140 + A.size(), B.size());
    struct Case {
        const char* what;
        std::vector<std::string> words;
        // The same library is stored under each of these names, which lets a case have several
        // spellings side by side.
        std::vector<std::string> names;  // what the library is called
        std::string out, err;
        int status;
        Files left;  // besides the library
    };
    // Status 2 is for a command line that cannot be used: the reason and the usage go to standard
    // output and nothing is opened. --help and --version end with 0 even with a library named
    // beside them. A library that cannot be opened gives status 1, and the message keeps an
    // extension as typed but adds .slb to a bare name. After -- a word that starts with a hyphen
    // is a library, and -fl is read as -f and -l.
    const Case cases[] = {
        {"no word at all", {}, {"lib.slb"}, usage, "", 2, {}},
        {"options alone", {"-l", "-f"}, {"lib.slb"}, usage, "", 2, {}},
        {"--help", {"lib", "--help"}, {"lib.slb"}, usage, "", 0, {}},
        {"--version", {"--version", "lib"}, {"lib.slb"}, "slbsplit " ADICONV_VERSION "\n", "", 0, {}},
        {"an unknown option", {"-x", "lib"}, {"lib.slb"}, "slbsplit: unknown option -x\n" + usage, "", 2, {}},
        {"an unknown long option",
         {"--all", "lib"},
         {"lib.slb"},
         "slbsplit: unknown option --all\n" + usage,
         "",
         2,
         {}},
        {"-d without a directory", {"lib", "-d"}, {"lib.slb"}, "slbsplit: -d needs a directory\n" + usage, "", 2, {}},
        {"no library",
         {"nosuch"},
         {"lib.slb"},
         "cannot open nosuch.slb (No such file or directory)\n",
         problems(1, "nosuch.slb"),
         1,
         {}},
        {"a library typed with .slb that is not there",
         {"nosuch.SLB"},
         {"lib.slb"},
         "cannot open nosuch.SLB (No such file or directory)\n",
         problems(1, "nosuch.SLB"),
         1,
         {}},
        {"as typed", {"lib"}, {"lib.slb"}, both, "", 0, written},
        {"in upper case", {"lib"}, {"LIB.SLB"}, both, "", 0, written},
        {"as typed first", {"lib"}, {"lib.slb", "LIB.SLB"}, both, "", 0, written},
        {"a typed extension", {"lib.SLB"}, {"lib.slb"}, both, "", 0, written},
        {"a typed extension, in upper case", {"lib.slb"}, {"LIB.SLB"}, both, "", 0, written},
        {"a typed extension, as typed", {"Lib.Slb"}, {"Lib.Slb"}, both, "", 0, written},
        {"a name with a directory", {"old/LIB"}, {"old/LIB.slb"}, both, "", 0, written},
        {"a name after --", {"--", "-lib"}, {"-lib.slb"}, both, "", 0, written},
        {"options grouped", {"-fl", "lib"}, {"lib.slb"}, list, "", 0, {}},
        {"options after the library", {"lib", "-l"}, {"lib.slb"}, list, "", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Files files;
        for (const std::string& n : c.names) files[n] = lib;
        // The expected set starts from all spellings stored for the case, so the libraries
        // themselves must come through unchanged.
        expect_run(split(c.words, files), c.out, c.err, c.status, with(files, c.left));
    }
}

TEST(CommandLine, TheOutputDirectory) {
    const std::string lib = library({{"A", A}, {"B", B}});
    // "plain" is an ordinary file, there to be given where a directory is wanted. It must still
    // hold its text afterwards.
    const Files files{{"lib.slb", lib}, {"plain", "a file"}};
    // The directory is part of the printed path, and a slash typed at its end is not doubled:
    // -dout/ gives out/b.sld. The directory given with -d has to exist already. When it does not,
    // no member is tried, so there is one problem however many members the library has, and the
    // closing line names no library.
    const RunCase cases[] = {
        {"-d DIR",
         {"-d", "out", "lib"},
         wrote("A", "out/a.sld", A.size()) + wrote("B", "out/b.sld", B.size()),
         "",
         0,
         {{"out/a.sld", A}, {"out/b.sld", B}}},
        {"-dDIR/, a named member",
         {"lib", "-dout/", "b"},
         wrote("B", "out/b.sld", B.size()),
         "",
         0,
         {{"out/b.sld", B}}},
        {"a directory that is not there",
         {"-d", "nowhere", "lib"},
         "cannot write into nowhere: it is not a directory\n",
         problems(1, ""),
         1,
         {}},
        {"a file for a directory",
         {"-d", "plain", "lib"},
         "cannot write into plain: it is not a directory\n",
         problems(1, ""),
         1,
         {}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.what);
        harness::Options o;
        // Present in all the cases, also those that name another directory, so that a fallback
        // into it would show as extra files.
        o.dirs = {"out"};
        expect_run(split(c.words, files, o), c.out, c.err, c.status, with(files, c.left));
    }
}

// A file that is there is kept and reported, unless -f replaces it; the
// other members are written all the same. A replaced file keeps its
// permission bits.
TEST(CommandLine, FilesThatAreThere) {
    if (harness::windows()) GTEST_SKIP() << "on Windows a file keeps no permission bits";
    const std::string lib = library({{"A", A}, {"B", B}, {"C", C}});
    // b.sld is an ordinary file and c.sld is made read-only below. a.sld is absent, which shows
    // that a member is still written when those after it are not.
    const Files files{{"lib.slb", lib}, {"b.sld", "old b"}, {"c.sld", "old c"}};
    harness::Options o;
    o.readonly = {"c.sld"};
    // Each file kept counts as a problem, so two of them give status 1 although A was written. The
    // result is held on to, as its modes serve for comparison below.
    auto kept = split({"lib"}, files, o);
    expect_run(kept,
               wrote("A", "a.sld", A.size()) +
                   "lib.slb: member 2 (B): not written: b.sld exists and is kept (-f replaces it)\n"
                   "lib.slb: member 3 (C): not written: c.sld exists and is kept (-f replaces it)\n",
               problems(2), 1, with(files, {{"a.sld", A}}));
    // Starts from the same files again, not from what the first run left: a.sld is absent once
    // more, and -f must not mind that.
    auto replaced = split({"-f", "lib"}, files, o);
    expect_run(replaced, wrote("A", "a.sld", A.size()) + wrote("B", "b.sld", B.size()) + wrote("C", "c.sld", C.size()),
               "", 0, with(files, {{"a.sld", A}, {"b.sld", B}, {"c.sld", C}}));
    // The read-only file is replaced too, and the new one has to be read-only again.
    EXPECT_EQ(replaced.modes["c.sld"], 0444u);
    // The first run left b.sld alone, so its mode there is the one the file began with. Comparing
    // with that avoids a fixed number, which would depend on the settings the test runs under.
    EXPECT_EQ(replaced.modes["b.sld"], kept.modes["b.sld"]);
}

// Named members, in any case and in any order, each taken once; a name
// that is not there is reported; the damage of a member not asked for is
// not.
TEST(CommandLine, NamedMembers) {
    // JUNK is 18 bytes of plain text between good members. With five entries A lies at 212, B at
    // 253, JUNK at 294 and Child3 at 312.
    const std::string lib = library({{"A", A}, {"B", B}, {"JUNK", "not a slide at all"}, {"Child3", C}});
    const Files files{{"lib.slb", lib}};
    // The number is the member's place in the library, 3, whatever the place of its name on the
    // command line.
    const std::string junk = "lib.slb: member 3 (JUNK): not a slide: it does not begin with the slide identification\n";
    // Members come out in library order: "junk a" still takes A first. A missing name is told
    // before the first member is written, once and in its first spelling, so nosuch and NoSuch
    // make one problem. Listing Child3 says nothing of JUNK, though it lies just before it. The
    // listed offset is 212 + 82 + 18 = 312, for A and B together and then JUNK.
    const RunCase cases[] = {
        {"one", {"lib", "a"}, wrote("A", "a.sld", A.size()), "", 0, {{"a.sld", A}}},
        {"some, in any case and order, one twice",
         {"lib", "CHILD3", "b", "child3"},
         wrote("B", "b.sld", B.size()) + wrote("Child3", "child3.sld", C.size()),
         "",
         0,
         {{"b.sld", B}, {"child3.sld", C}}},
        {"one not there",
         {"lib", "b", "nosuch", "NoSuch"},
         "lib.slb: no member nosuch\n" + wrote("B", "b.sld", B.size()),
         problems(1),
         1,
         {{"b.sld", B}}},
        {"a damaged one", {"lib", "junk", "a"}, wrote("A", "a.sld", A.size()) + junk, problems(1), 1, {{"a.sld", A}}},
        {"listed", {"-l", "lib", "child3"}, row("Child3", 212 + 82 + 18, C.size()), "", 0, {}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.what);
        expect_run(split(c.words, files), c.out, c.err, c.status, with(files, c.left));
    }
}

// ------------------------------------------------------------ damage

// Each kind of damage is reported naming the library and the member, and
// the members that can be taken are taken all the same.
TEST(Damage, ReportedAndTheRestTaken) {
    // The pieces for directories that library() would not build: h is the 32-byte header, end the
    // entry that closes the directory.
    const std::string h = library_header(), end = library_entry("", 0);
    // Laid out as header 0 to 31, entries from 32, A at 140 and B at 181, with 222 bytes in all.
    // The cuts below are measured on this.
    const std::string whole = library({{"A", A}, {"B", B}});
    // Offsets are reckoned as size_t in the cases but stored in 32 bits, so the cast is made once
    // here.
    auto entry = [](const std::string& name, std::size_t offset) {
        return library_entry(name, static_cast<std::uint32_t>(offset));
    };
    // Also expected for an empty file and for a header that stops at 27 bytes. At 30 bytes the
    // identification is whole, so the header is told as cut short instead.
    const std::string id_wrong = "lib.slb: not a slide library\n";
    struct Case {
        const char* what;
        std::string lib;
        std::string out;
        // The number the closing line must give. The exit status follows from it: 0 for none, else
        // 1.
        int problems;
        Files left;
    };
    // The directory cut leaves 32 + 36 + 20 = 88 bytes: one whole entry, whose offset 140 is then
    // past the end, so two problems. The cut inside a member leaves 171 bytes, 31 of them A's. A
    // last member has no next offset to measure by, so it is written as it stands with a warning.
    // An empty name with an offset of its own is still a member and does not end the directory.
    // File names are compared after they are made: "../x" falls back to member-4.sld, which
    // MEMBER-4 has already taken.
    const Case cases[] = {
        {"a slide, not a library", A, id_wrong, 1, {}},
        {"an empty file", "", id_wrong, 1, {}},
        {"a header cut short in its identification", h.substr(0, 27), id_wrong, 1, {}},
        {"a header cut short in its padding", h.substr(0, 30), "lib.slb: cut short in its header\n", 1, {}},
        {"a directory cut short",
         whole.substr(0, 32 + 36 + 20),
         "lib.slb: cut short in its directory, after 1 entry\n"
         "lib.slb: member 1 (A): offset 140 lies past the end of the file (88 bytes)\n",
         2,
         {}},
        {"no end entry before the first member",
         h + entry("A", 104) + entry("B", 104 + A.size()) + A + B,
         "lib.slb: no end entry in the directory before the first member, at offset 104\n" +
             wrote("A", "a.sld", A.size()) + wrote("B", "b.sld", B.size()),
         1,
         {{"a.sld", A}, {"b.sld", B}}},
        {"an offset past the end of the file",
         h + entry("A", 176) + entry("B", 5000) + entry("C", 176 + A.size()) + end + A + C,
         wrote("A", "a.sld", A.size()) + wrote("C", "c.sld", C.size()) +
             "lib.slb: member 2 (B): offset 5000 lies past the end of the file (258 bytes)\n",
         1,
         {{"a.sld", A}, {"c.sld", C}}},
        {"a file that ends inside the last member",
         whole.substr(0, whole.size() - 1),
         wrote("A", "a.sld", A.size()) + wrote("B", "b.sld", B.size() - 1) +
             "lib.slb: member 2 (B): does not end with an end record: it may be cut short\n",
         1,
         {{"a.sld", A}, {"b.sld", B.substr(0, B.size() - 1)}}},
        {"a file that ends inside a member",
         whole.substr(0, whole.size() - B.size() - 10),
         wrote("A", "a.sld", A.size() - 10) +
             "lib.slb: member 1 (A): the file ends 31 bytes into it, before the next member's offset (181)\n"
             "lib.slb: member 2 (B): offset 181 lies past the end of the file (171 bytes)\n",
         2,
         {{"a.sld", A.substr(0, A.size() - 10)}}},
        {"two members at one offset",
         h + entry("A", 140) + entry("B", 140) + end + A,
         "lib.slb: member 2 (B): offset 140 is that of member 1 (A) too\n" + wrote("A", "a.sld", A.size()),
         1,
         {{"a.sld", A}}},
        {"an offset inside the directory",
         h + entry("A", 140) + entry("B", 40) + end + A,
         "lib.slb: member 2 (B): offset 40 lies inside the directory\n" + wrote("A", "a.sld", A.size()),
         1,
         {{"a.sld", A}}},
        {"members that are no slides",
         library({{"A", A}, {"JUNK", "not a slide at all"}, {"TINY", "AutoCAD"}, {"C", C}}),
         wrote("A", "a.sld", A.size()) +
             "lib.slb: member 2 (JUNK): not a slide: it does not begin with the slide identification\n"
             "lib.slb: member 3 (TINY): not a slide: it does not begin with the slide identification\n" +
             wrote("C", "c.sld", C.size()),
         2,
         {{"a.sld", A}, {"c.sld", C}}},
        {"an empty name",
         library({{"", A}, {"B", B}}),
         wrote("\"\"", "member-1.sld", A.size(), ", as its name is empty") + wrote("B", "b.sld", B.size()),
         0,
         {{"member-1.sld", A}, {"b.sld", B}}},
        {"a name with no NUL to end it",
         library({{std::string(32, 'N'), A}, {"B", B}}),
         wrote(std::string(32, 'N'), "member-1.sld", A.size(),
               ", as its name fills all 32 bytes with no NUL to end it") +
             wrote("B", "b.sld", B.size()),
         0,
         {{"member-1.sld", A}, {"b.sld", B}}},
        {"two members of one file name",
         library({{"A", A}, {"a", B}, {"MEMBER-4", C}, {"../x", B}}),
         wrote("A", "a.sld", A.size()) +
             "lib.slb: member 2 (a): not written: a member before it has the same file name, a.sld\n" +
             wrote("MEMBER-4", "member-4.sld", C.size()) +
             "lib.slb: member 4 (../x): not written: a member before it has the same file name, member-4.sld\n",
         2,
         {{"a.sld", A}, {"member-4.sld", C}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Files files{{"lib.slb", c.lib}};
        // A fallback file name is no problem: those cases expect an empty standard error and
        // status 0, with the reason told in the member's own line.
        expect_run(split({"lib"}, files), c.out, c.problems == 0 ? "" : problems(c.problems), c.problems == 0 ? 0 : 1,
                   with(files, c.left));
    }
}

// Every prefix of a library: no output is ever a part of a member, except
// the last member's, which runs to the end of the file as it is.
TEST(Damage, CutAtEveryByte) {
    // Four entries put A at 176, B at 217 and C at 258, and the library ends at 299.
    const std::string lib = library({{"A", A}, {"B", B}, {"C", C}});
    const std::size_t c_at = lib.size() - C.size();
    // The upper bound is included, so the last round runs on the whole library and is the one that
    // must succeed.
    for (std::size_t n = 0; n <= lib.size(); ++n) {
        SCOPED_TRACE(n);
        auto r = split({"lib"}, {{"lib.slb", lib.substr(0, n)}});
        // A cut is told, in the directory or in the member it falls in.
        EXPECT_EQ(r.status, n == lib.size() ? 0 : 1);
        // Standard error stays empty for the whole library and for no shorter one, the empty file
        // included.
        EXPECT_EQ(r.err.empty(), n == lib.size());
        // Lengths 271 to 298, where at least 13 bytes of C are there but not all. Shorter pieces
        // of C are left to the general check that the status is 1.
        if (n >= c_at + 13 && n < lib.size()) {
            EXPECT_NE(r.out.find("member 3 (C): does not end with an end record"), std::string::npos) << r.out;
        }
        for (const auto& [name, bytes] : r.files) {
            // The input, cut as it is, stands among the files left and is no output.
            if (name == "lib.slb") continue;
            // From 217 bytes on A lies wholly before the cut, so its file must be complete even
            // though the run as a whole fails.
            if (name == "a.sld" && n >= c_at - B.size()) {
                EXPECT_EQ(bytes, A);
            } else if (name == "b.sld" && n >= c_at) {
                EXPECT_EQ(bytes, B);
            } else if (name == "c.sld") {
                // C has no member after it, so its file holds whatever there is from 258 on: at
                // 280 bytes, its first 22.
                EXPECT_EQ(bytes, C.substr(0, n - c_at));
            } else {
                // The member before the cut ends with the file.
                const std::size_t from = name == "a.sld" ? 176 : 176 + A.size();
                // Reached by a.sld when the file ends before 217 and by b.sld when it ends before
                // 258. A member of which fewer than 13 bytes are left must have no file at all.
                // ASSERT, because the substr below needs n to be at least from.
                ASSERT_GE(n, from + 13) << name;
                EXPECT_EQ(bytes, lib.substr(from, n - from)) << name;
                // The next member's offset shows how long this one should be, so a partial file
                // here has to come with a message saying where the file ended.
                EXPECT_NE(r.out.find("bytes into it, before the next member's offset"), std::string::npos) << r.out;
            }
        }
    }
}

// ------------------------------------------------------------ safety

// Names that are no file names are written as member-N.sld, inside the
// output directory; the console shows them with their odd bytes escaped.
TEST(Safety, HostileNamesStayInTheOutputDirectory) {
    // A path upwards, a folder, a control byte, the parent folder itself, bytes outside ASCII, a
    // space, quote and backslash, and a leading dot. All of them get a member-N name.
    const std::vector<std::string> names = {"../x", "a/b", "x\x01y", "..", "\xe9t\xe9", "CHILD 1", "q\"\\", ".hidden"};
    // Matches names item by item, so the two lists must keep the same order. Raw strings hold the
    // backslashes as the console prints them: a name with odd bytes, a space or a quote is put in
    // quotes, while "../x" and ".hidden" are shown bare.
    const std::vector<std::string> shown = {"../x",           "a/b",          R"("x\x01y")", "..",
                                            R"("\xe9t\xe9")", R"("CHILD 1")", R"("q\"\\")",  ".hidden"};
    std::vector<Member> members;
    std::string out;
    Files left;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string sld = slide_of(static_cast<int>(i));
        members.push_back({names[i], sld});
        // N is the place in the library counted from 1, so "../x" at index 0 becomes member-1.sld.
        const std::string path = "sub/out/member-" + std::to_string(i + 1) + ".sld";
        out += wrote(shown[i], path, sld.size(), ", as its name cannot be a file name");
        left[path] = sld;
    }
    const Files files{{"lib.slb", library(members)}};
    harness::Options o;
    // The output directory lies two levels down, so that "../x" taken literally would still land
    // in the test's folder, as sub/x.sld, and be caught as an unexpected file.
    o.dirs = {"sub/out"};
    // The run ends with status 0: a name that cannot be used changes the file's name but loses no
    // slide.
    expect_run(split({"-d", "sub/out", "lib"}, files, o), out, "", 0, with(files, left));
    // Named as it is called, such a member is taken alone.
    expect_run(split({"-d", "sub/out", "lib", "../X"}, files, o), out.substr(0, out.find('\n') + 1), "", 0,
               with(files, {{"sub/out/member-1.sld", left["sub/out/member-1.sld"]}}));
}

// Names that Windows keeps for its devices, in any case, and names that
// read as options are written as member-N.sld on every system; names that
// only begin like one are written as they are.
TEST(Safety, DeviceNamesAndOptionLikeNames) {
    // Upper, lower and mixed case, since these names have to be caught in any spelling. With the
    // twenty COM and LPT names added below there are 27.
    std::vector<std::string> devices = {"CON", "prn", "Aux", "nul", "CONIN$", "conout$", "Clock$"};
    for (char d = '0'; d <= '9'; ++d) {
        devices.push_back(std::string("COM") + d);
        // Even digits get "lpt" and odd ones "Lpt", so both spellings are tried without doubling
        // the list.
        devices.push_back(std::string(d % 2 == 0 ? "lpt" : "Lpt") + d);
    }
    // These names could be read as options by another command given the files, as the expected
    // note says. They take places 28 to 31.
    const std::vector<std::string> options = {"-rf", "-", "--help", "-d"};
    // Near misses: COM lacks its digit, LPT10 has one too many, AUX1 has one where none belongs,
    // and A-B has its hyphen inside. They show that whole names are matched, not their beginnings.
    const std::vector<std::string> plain = {"CONS", "COM", "LPT10", "COMX", "NULL", "AUX1", "A-B", "CLOCK"};
    std::vector<Member> members;
    std::string out;
    Files left;
    // Keeps the library, the expected lines and the expected files in step. The number for the
    // slide is taken before the member is added, so every slide differs.
    auto add = [&](const std::string& name, const std::string& path, const std::string& note) {
        const std::string sld = slide_of(static_cast<int>(members.size()));
        members.push_back({name, sld});
        out += wrote(name, path, sld.size(), note);
        left[path] = sld;
    };
    // The place the next member will have. It has to be worked out before add() appends the
    // member, and it is, since arguments are evaluated before the call's body runs.
    auto place = [&] { return "member-" + std::to_string(members.size() + 1) + ".sld"; };
    for (const std::string& n : devices) add(n, place(), ", as its name is a device's on Windows");
    for (const std::string& n : options) add(n, place(), ", as its name would read as an option");
    for (const std::string& n : plain) {
        std::string file = n + ".sld";
        // tolower needs a value that fits an unsigned char, hence the parameter's type. The .sld
        // part is lower case already.
        std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
        add(n, file, "");
    }
    const Files files{{"lib.slb", library(members)}};
    expect_run(split({"lib"}, files), out, "", 0, with(files, left));
}

// A symbolic link planted at an output name is never written through:
// without -f it is kept, with -f the link itself gives way to the slide.
// (The links lead only into the test's folder: a fault must not write
// elsewhere.)
TEST(Safety, APlantedLinkIsReplacedNotFollowed) {
    if (harness::windows()) GTEST_SKIP() << "on Windows a link that leads to no file is no file there";
    const std::string lib = library({{"A", A}, {"B", B}, {"C", C}});
    const Files files{{"lib.slb", lib}, {"victim", "precious"}};
    harness::Options o;
    o.dirs = {"sub"};
    // Three kinds of link: one to a file that exists, one to a place that does not, and one to
    // another link. Targets are read from inside sub, so ../victim is the victim file beside the
    // library.
    o.links = {{"sub/a.sld", "../victim"}, {"sub/b.sld", "../elsewhere/b.sld"}, {"sub/c.sld", "a.sld"}};
    // The broken link counts as a file that is there, though opening it would find nothing. The
    // expected files are those of the start, so victim is untouched and nothing has appeared under
    // elsewhere.
    expect_run(split({"-d", "sub", "lib"}, files, o),
               "lib.slb: member 1 (A): not written: sub/a.sld exists and is kept (-f replaces it)\n"
               "lib.slb: member 2 (B): not written: sub/b.sld exists and is kept (-f replaces it)\n"
               "lib.slb: member 3 (C): not written: sub/c.sld exists and is kept (-f replaces it)\n",
               problems(3), 1, files);
    // victim must still read "precious". By the time C is written a.sld is a real file, so
    // following the link at c.sld would put C's bytes there; a.sld is expected to hold A.
    expect_run(
        split({"-f", "-d", "sub", "lib"}, files, o),
        wrote("A", "sub/a.sld", A.size()) + wrote("B", "sub/b.sld", B.size()) + wrote("C", "sub/c.sld", C.size()), "",
        0, with(files, {{"sub/a.sld", A}, {"sub/b.sld", B}, {"sub/c.sld", C}}));
}

// The library under another name (a hard link at a member's file) is never
// written, -f or not.
TEST(Safety, TheLibraryItselfIsNeverWritten) {
    if (harness::windows()) GTEST_SKIP() << "hard links are made here by the system's own call";
    const std::string lib = library({{"A", A}, {"B", B}});
    const Files files{{"lib.slb", lib}};
    harness::Options o;
    o.hard = {{"a.sld", "lib.slb"}};
    expect_run(split({"-f", "lib"}, files, o),
               "lib.slb: member 1 (A): not written: a.sld is the library itself\n" + wrote("B", "b.sld", B.size()),
               problems(1), 1, with(files, {{"a.sld", lib}, {"b.sld", B}}));
}

// A full disk, or a file-size limit, anywhere in a member: that member is
// not written and leaves no file behind, the others are written whole.
TEST(Safety, EachMemberIsWrittenWholeOrNotAtAll) {
    // Some 320000 bytes, more than 262144, so the limits near that number stop the member after a
    // good part of it has been taken.
    const std::string big = [] {
        Slide s;
        for (int i = 0; i < 40000; ++i) s.vector(static_cast<std::uint16_t>(i % 640), 1, 2, 3);
        return s.end().bytes();
    }();
    const std::string lib = library({{"A", A}, {"BIG", big}, {"B", B}});
    const Files files{{"lib.slb", lib}};
    // One below, at and above the 41 bytes of A and B, and likewise around 262144. At 40 no member
    // fits; at 41 A and B are written and BIG is not.
    for (long long limit : {0LL, 1LL, 40LL, 41LL, 42LL, 262143LL, 262144LL, 262145LL, 320031LL}) {
        SCOPED_TRACE(limit);
        harness::Options o;
        o.fsize_limit = limit;
        std::string out;
        Files left = files;
        int failures = 0;
        // In library order, as the expected lines are gathered along the way. BIG stands in the
        // middle, so B shows that work goes on after a failure.
        for (const auto& [name, sld] :
             std::vector<std::pair<std::string, std::string>>{{"A", A}, {"BIG", big}, {"B", B}}) {
            const std::string file = lower(name) + ".sld";
            // The limit holds for each file by itself, not for their sum, and a file of just that
            // size fits: with 41, both A and B are written.
            if (static_cast<long long>(sld.size()) <= limit) {
                out += wrote(name, file, sld.size());
                left[file] = sld;
            } else {
                // The place in the library, which the message gives before the name.
                const int place = name == "A" ? 1 : name == "BIG" ? 2 : 3;
                out += "lib.slb: member " + std::to_string(place) + " (" + name + "): not written: " + file +
                       " could not be written whole\n";
                ++failures;
            }
        }
        // left holds only the members that fit, so a part of BIG, or a temporary file kept after
        // the failure, would fail the comparison.
        expect_run(split({"lib"}, files, o), out, failures ? problems(failures) : "", failures ? 1 : 0, left);
    }
}

// ------------------------------------------------------------ --each

// Every word a library, each taken as a run of its own into a folder of its
// name: a library that fails is told as it would be alone, the others are
// taken all the same, and the last line counts the libraries that failed.
TEST(Each, EveryLibraryIntoAFolderOfItsName) {
    const std::string junk = "not a slide at all";
    // Two good libraries, one with a bad member, and a lone slide under a library's name.
    const Files files{{"icons.slb", library({{"A", A}, {"B", B}})},
                      {"DOORS.SLB", library({{"C", C}})},
                      {"bad.slb", library({{"A", A}, {"JUNK", junk}})},
                      {"plain.slb", A}};
    const std::string damaged =
        "bad.slb: member 2 (JUNK): not a slide: it does not begin with the slide identification\n";
    // Each failed library gets its own closing line, and a last line counts libraries, not
    // problems. Options may stand among the words, as -d does in the third case. A library whose
    // folder cannot be used fails alone and the next is still taken. A missing -d directory is
    // told once, without a line for each library, yet both count as failed: 2 of 2. In a list, a
    // heading goes before each library that can be read; plain.slb gets just its message.
    const RunCase cases[] = {
        {"into -d, a damaged one between good ones",
         {"--each", "-d", "out", "icons", "bad.slb", "DOORS.SLB"},
         wrote("A", "out/icons/a.sld", A.size()) + wrote("B", "out/icons/b.sld", B.size()) +
             wrote("A", "out/bad/a.sld", A.size()) + damaged + wrote("C", "out/DOORS/c.sld", C.size()),
         problems(1, "bad.slb") + "slbsplit: 1 of 3 failed\n",
         1,
         {{"out/icons/a.sld", A}, {"out/icons/b.sld", B}, {"out/bad/a.sld", A}, {"out/DOORS/c.sld", C}}},
        {"into the current folder, a folder that is there used",
         {"icons.slb", "DOORS.SLB", "--each"},
         wrote("A", "icons/a.sld", A.size()) + wrote("B", "icons/b.sld", B.size()) +
             wrote("C", "DOORS/c.sld", C.size()),
         "",
         0,
         {{"icons/a.sld", A}, {"icons/b.sld", B}, {"DOORS/c.sld", C}}},
        {"one not there, one no library, one whose folder is a file",
         {"--each", "nosuch", "plain", "icons", "-d", "out", "DOORS.SLB"},
         "cannot open nosuch.slb (No such file or directory)\nplain.slb: not a slide library\n"
         "cannot write into out/icons: it is not a directory\n" +
             wrote("C", "out/DOORS/c.sld", C.size()),
         problems(1, "nosuch.slb") + problems(1, "plain.slb") + problems(1, "icons.slb") + "slbsplit: 3 of 4 failed\n",
         1,
         {{"out/icons", "a file"}, {"out/DOORS/c.sld", C}}},
        {"listed in turn, nothing made",
         {"-l", "--each", "icons", "bad", "plain.slb"},
         "icons.slb:\n" + row("A", 140, A.size()) + row("B", 140 + A.size(), B.size()) + "bad.slb:\n" +
             row("A", 140, A.size()) + damaged + "plain.slb: not a slide library\n",
         problems(1, "bad.slb") + problems(1, "plain.slb") + "slbsplit: 2 of 3 failed\n",
         1,
         {}},
        {"an output directory that is not there",
         {"--each", "-d", "nowhere", "icons", "DOORS.SLB"},
         "cannot write into nowhere: it is not a directory\n",
         "slbsplit: 2 of 2 failed\n",
         1,
         {}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.what);
        harness::Options o;
        // "icons" is there beforehand for the case that writes into the current folder, while
        // DOORS is not, so both using a folder and making one are covered.
        o.dirs = {"out", "icons"};
        Files disk = files;
        // A file has to stand where the folder for icons would go. The exact key "out/icons" marks
        // that case; keys such as "out/icons/a.sld" do not match it. The file is put in before the
        // run and must still be there after it.
        if (c.left.count("out/icons")) disk["out/icons"] = "a file";
        expect_run(split(c.words, disk, o), c.out, c.err, c.status, with(disk, c.left));
    }
}

// A library named by dots and its extension alone unpacks into a folder of
// its own below the output folder, named as orbisk names it: never the
// output folder itself, nor the one above it, nor the library.
TEST(Each, ALibraryNamedByDotsUnpacksIntoAFolderOfItsOwn) {
    const std::string lib = library({{"A", A}, {"B", B}});
    const Files files{{".slb", lib}, {"..slb", lib}, {"...slb", lib}, {"sub/..slb", lib}};
    struct Case {
        const char* what;
        std::vector<std::string> words;
        std::string folder;  // where the members go
    };
    const Case cases[] = {
        {"beside it", {"--each", ".slb"}, "_slb"},
        {"into the current folder named", {"--each", "-d", ".", "..slb"}, "./__slb"},
        {"into -d", {"--each", "-d", "out/deep", "...slb"}, "out/deep/___slb"},
        {"from a folder, into -d", {"--each", "-d", "out/deep", "sub/..slb"}, "out/deep/__slb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness::Options o;
        o.dirs = {"out/deep"};
        const std::string dir = c.folder.starts_with("./") ? c.folder.substr(2) : c.folder;
        expect_run(split(c.words, files, o),
                   wrote("A", c.folder + "/a.sld", A.size()) + wrote("B", c.folder + "/b.sld", B.size()), "", 0,
                   with(files, {{dir + "/a.sld", A}, {dir + "/b.sld", B}}));
    }
}

// Two libraries of one name take their members into one folder: a file the
// command wrote is never replaced by a later member, -f or not, and is told
// with the member that wrote it. A library with no members makes no folder.
TEST(Each, NoFileWrittenTwiceAndNoFolderForNoMembers) {
    const Files files{{"x/icons.slb", library({{"A", A}})},
                      {"y/icons.slb", library({{"A", B}, {"C", C}})},
                      {"empty.slb", library({})},
                      {"empty", "a file where its folder would be"}};
    for (const char* f : {"-f", "-d."}) {
        SCOPED_TRACE(f);
        const std::string dir = std::string(f) == "-f" ? "" : "./";
        expect_run(split({"--each", f, "x/icons.slb", "y/icons.slb", "empty.slb"}, files),
                   wrote("A", dir + "icons/a.sld", A.size()) + "y/icons.slb: member 1 (A): its file " + dir +
                       "icons/a.sld was written earlier in this command, from x/icons.slb(A); not replaced\n" +
                       wrote("C", dir + "icons/c.sld", C.size()) + "empty.slb: no members\n",
                   problems(1, "y/icons.slb") + "slbsplit: 1 of 3 failed\n", 1,
                   with(files, {{"icons/a.sld", A}, {"icons/c.sld", C}}));
    }
}

// The folder takes the library's name as it is stored, found by any name
// people type for it.
TEST(Each, TheFolderIsNamedAsTheLibraryIsStored) {
    if (harness::windows()) GTEST_SKIP() << "on Windows a name opens a file of any case under the name typed";
    // "icons" finds ICONS.SLB and the folder is ICONS, not icons. Doors.Slb gives Doors, so the
    // extension is taken off in mixed case as well.
    const Files files{{"ICONS.SLB", library({{"A", A}})}, {"Doors.Slb", library({{"B", B}})}};
    expect_run(split({"--each", "icons", "Doors.Slb"}, files),
               wrote("A", "ICONS/a.sld", A.size()) + wrote("B", "Doors/b.sld", B.size()), "", 0,
               with(files, {{"ICONS/a.sld", A}, {"Doors/b.sld", B}}));
}

// Without --each the words after the library name members, as they always
// did: a word that looks like another library says how to take it as one.
TEST(Each, WithoutItTheOtherWordsAreMembers) {
    // doors.slb is really there, so the test shows that a second word is not opened as a library
    // merely because such a file exists.
    const Files files{{"icons.slb", library({{"A", A}})}, {"doors.slb", library({{"B", B}})}};
    // The hint is added to the usual message for a missing member. A is still taken, into the
    // current directory and not into a folder, and the run counts one problem.
    expect_run(split({"icons.slb", "doors.slb", "A"}, files),
               "icons.slb: no member doors.slb; --each takes every word as a library\n" + wrote("A", "a.sld", A.size()),
               problems(1, "icons.slb"), 1, with(files, {{"a.sld", A}}));
}

// The real libraries, all at once: each member's file as a run of that
// library alone writes it, and the same lines.
TEST(Each, RealLibrariesAsEachAloneTakesThem) {
    const std::filesystem::path dir = std::filesystem::path(REALWORLD_DIR) / "slides";
    std::vector<std::string> libs;
    // With an error code the iterator does not throw for a missing folder but starts at its end,
    // so the list stays empty and the test is skipped.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".slb") libs.push_back(e.path().filename().string());
    if (libs.empty()) GTEST_SKIP() << "no real-world slide libraries in " << REALWORLD_DIR;
    // A directory is walked in no set order. Sorting makes the run repeatable, and the same list
    // gives both the words and the order in which the outputs are joined below.
    std::sort(libs.begin(), libs.end());
    Files files;
    std::vector<std::string> words{"--each", "-d", "out"};
    for (const std::string& lib : libs) {
        files[lib] = real(lib);
        words.push_back(lib);
    }
    harness::Options o;
    o.dirs = {"out"};
    // All libraries in one run. Its result is kept while the runs of one library each build up
    // what it should have been.
    const harness::Result each = split(words, files, o);
    std::string out;
    Files left = files;
    for (const std::string& lib : libs) {
        SCOPED_TRACE(lib);
        // Takes off the four characters of ".slb", which is the folder --each is expected to
        // choose for itself.
        const std::string folder = "out/" + lib.substr(0, lib.size() - 4);
        harness::Options alone;
        // A run without --each wants its directory to exist, so it is provided here. The run above
        // was given "out" and nothing below it.
        alone.dirs = {folder};
        // With the same path given to -d the printed lines carry the same file names, so the
        // outputs can be joined and compared as text.
        const harness::Result r = split({"-d", folder, lib}, {{lib, files[lib]}}, alone);
        EXPECT_EQ(r.status, 0);
        // More than the library itself must be left, or two runs that both wrote nothing would
        // agree and pass.
        EXPECT_GT(r.files.size(), 1u);
        out += r.out;
        // The library is among these files as well; it replaces its own entry with the same bytes.
        for (const auto& [name, bytes] : r.files) left[name] = bytes;
    }
    expect_run(each, out, "", 0, left);
}

}  // namespace
