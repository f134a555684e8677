// orbisk: slides to pages, the page writer and the colour table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "documents.hpp"
#include "dxfread.hpp"
#include "harness.hpp"
#include "slide_builder.hpp"
#include "texts.hpp"

namespace {

using harness::Files;
using slide::Header;
using slide::Order;
using slide::Slide;

const std::string& banner = texts::orbisk::banner;
const std::string& usage = texts::orbisk::usage;
// Follows the banner when no usable name came out of the words. An empty last word is such a case
// even after a good one: "plan" and then "" ends here, with status 2.
const std::string noname = "\nSlide file name must be specified.\n\n";
const std::string invalid = "\n\nBOOM: Invalid file header! Aborting.\n";
// Expected on standard error, ahead of the "orbisk:" line, while the other BOOM texts here are
// expected on the console. UnusableGeometryIsRefused therefore compares it with r.err.
const std::string zero = "\nBOOM: Slide has a zero screen size or aspect ratio! Aborting.\n";
// The final report still follows this text. A slide cut short keeps its page, closed by the usual
// trailer, and the run shows its failure by status 1 and the line on standard error.
const std::string cutshort = "\nBOOM: Slide file ends before its end record!\n";
// Ends in a blank and no newline, and the code itself is not printed, so two unknown codes give
// this text twice in a row on one line.
const std::string booga = "\nBooga... unknown code in slide file! ";
// The line on standard error of a run of plan.sld that failed, after what
// standard error held before.
std::string failed(const std::string& what) { return "orbisk: plan.sld: " + what + "\n"; }
const std::string notslide = failed("not a slide file");
const std::string endsearly = failed("the slide file ends before its end record");

// The order of the fields matters: tests fill them by position, as in {false, true, true} for a
// monochrome EPS page in landscape, and designated initializers must name them in the order
// declared here.
struct Mode {
    bool colour = false;
    bool eps = false;
    bool land = false;
};

std::vector<std::string> words(Mode m, const std::string& base = "plan") {
    std::vector<std::string> w;
    if (m.colour) w.push_back("-C");
    if (m.eps) w.push_back("-E");
    if (m.land) w.push_back("-R");
    w.push_back(base);
    return w;
}

// Shifts the ASCII letters alone, whatever the locale, and takes the whole path: "dir/plan"
// becomes "DIR/PLAN", which is both how the console shows a name and where the slide is looked for
// when the name as typed finds none.
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// What a run prints from its names to the opening of the files.
std::string names(const std::string& base, Mode m) {
    // The lines come in a fixed order, colour, EPS, landscape, whatever the order of the words:
    // "-r -e -c plan" prints the same as "-C -E -R plan". The slide's name is shown in upper case
    // even when the file was found as typed.
    std::string s = "\nInput slide file " + upper(base) + ".SLD, Output PostScript file " + upper(base) +
                    (m.eps ? ".EPS" : ".PS") + ".\n";
    s += m.colour ? "\nFull Color: RGB triples will be output." : "\nMonochrome output assumed.";
    if (m.eps) s += "\nGenerating Encapsulated PostScript file.";
    if (m.land) s += "\nRotating plots to landscape orientation. ";
    return s;
}

std::string screen(unsigned w, unsigned h, bool old = false) {
    // w and h are pixel counts, one more than the largest coordinates in the header: a stored 639
    // is shown as 640. The two newlines in front end the line left open by names().
    return std::string(old ? "\n\nSlide file was written in Pre-Release 9 format."
                           : "\n\nSlide file was written in Release 9 format.") +
           "\nSlide file was created at a screen size of " + std::to_string(w) + " x " + std::to_string(h) +
           " pixels.\n\n";
}

std::string done(const std::string& base, Mode m) {
    return "\n\nDone ! Output file " + upper(base) + (m.eps ? ".EPS" : ".PS") + " created!\n";
}

// The progress lines of a slide of n records.
std::string progress(long n) {
    // The number counts records of whatever kind, the end record included, not just vectors. A
    // slide of 152 records prints 32, 64, 96 and 128, each after a carriage return and with no
    // newline.
    std::string s;
    for (long k = 32; k <= n; k += 32) s += "\rProcessing vector " + std::to_string(k);
    return s;
}

// The console of a whole conversion of plan.sld, a 640 by 350 slide, with
// what the record loop printed.
std::string console(Mode m, const std::string& loop = "", const std::string& base = "plan") {
    // Fits slides with the default header. A test that sets another screen size or the old level
    // has to put banner, names, screen and done together itself.
    return banner + names(base, m) + screen(640, 350) + loop + done(base, m);
}

// Where the page puts the slide: its largest coordinates, the scale line's
// numbers and the bounding box.
struct Geometry {
    // Largest coordinates, not sizes: 639 and 349 for a screen of 640 by 350. The frame is drawn
    // through these very numbers.
    unsigned highx, highy;
    std::string scale, box;
};
const Geometry upright350{639, 349, "1.099 1.509", "35 35 740 564"};
// Here the height fills the 702 points, 702 / 349 = 2.011, and the box is that of the turned
// sheet, where x is 792 - 36 minus the scaled height: 756 - 349 * 2.011 - 1 = 53.16 gives 53. The
// slide's width runs up the sheet: 36 + 639 * 1.465 + 1 = 973.1 gives 974.
const Geometry landscape350{639, 349, "1.465 2.011", "53 35 757 974"};

// A whole page: header comments, prologue, placement, frame, the body
// given, trailer.
std::string page(Mode m, const std::string& body, const Geometry& g) {
    // An EPS page states its box in the header comments and a plain page in the trailer, so g.box
    // is used once in either mode. The two kinds also open with different version lines; the
    // drawing between them is the same.
    std::string s = m.eps ? "%!PS-Adobe-2.0 EPSF-1.2\n%%BoundingBox: " + g.box + "\n" : "%!PS-Adobe-1.0\n";
    s += "%%Creator: File from Ostrel's ORBISK\n%%EndComments\n"
         "/m {moveto} def\n/l {lineto} def\n/s {stroke} def\n/f {fill} def\n/n {newpath} def\n"
         "1 setlinejoin\n0.5 setlinewidth\n";
    // The turn comes before the margin and the scale. After "90 rotate" and the shift by -792 a
    // point x, y lands at 792 - y, x on the sheet, so the margin of 36 then counts from the right
    // and lower edges.
    if (m.land) s += "90 rotate\n0 -792.000000 translate\n";
    s += "36.000000 36.000000 translate\n" + g.scale + " scale\nn\n";
    const std::string hx = std::to_string(g.highx), hy = std::to_string(g.highy);
    // The frame is a path of its own, stroked before the first record. The body therefore starts
    // with no path, and its first vector has to write a move.
    s += "0 0 m\n" + hx + " 0 l\n" + hx + " " + hy + " l\n0 " + hy + " l\n0 0 l\ns\n";
    // The closing stroke is written whatever came before it, also after a fill or with nothing
    // drawn: an empty body leaves two "s" lines in a row, one of the frame and one of the trailer.
    s += body + "s\n";
    if (!m.eps) s += "%%BoundingBox: " + g.box + "\n";
    return s + "showpage\n";
}
// Places the page for a 640 by 350 screen, the default header. For other screens the geometry must
// be passed, or frame, scale and box will not match.
std::string page(Mode m, const std::string& body = "") { return page(m, body, m.land ? landscape350 : upright350); }

std::string outname(Mode m, const std::string& base = "plan") { return base + (m.eps ? ".eps" : ".ps"); }

// Converts plan.sld. A slide whose records were read to their end record is
// converted a second time with 256 bytes after it: nothing after the end
// record is read, so page and console must be the same, and with the bytes
// there every record lies whole in the input buffer, which the record loop
// takes without testing each one.
harness::Result convert(const std::string& sld, Mode m = {}, const harness::Options& o = {}) {
    harness::Result r = harness::run(ORBISK_BIN, words(m), {{"plan.sld", sld}}, "", o);
    // The screen size is printed once the header has been accepted, so a refused file is not run
    // again. A slide without its end record is left out too, since bytes added to it would be read
    // as more records. A slide refused for its geometry has printed its size and does get the
    // second run.
    if (r.out.find("\nSlide file was created at") != std::string::npos &&
        r.out.find("ends before its end record") == std::string::npos) {
        harness::Result padded =
            harness::run(ORBISK_BIN, words(m), {{"plan.sld", sld + std::string(256, '\x01')}}, "", o);
        EXPECT_EQ(padded.out, r.out) << "with bytes after the end";
        EXPECT_EQ(padded.err, r.err) << "with bytes after the end";
        EXPECT_EQ(padded.status, r.status) << "with bytes after the end";
        // The input has to go before the comparison: it comes back among the files of each run,
        // and the two inputs differ by the 256 bytes.
        padded.files.erase("plan.sld");
        Files written = r.files;
        written.erase("plan.sld");
        EXPECT_TRUE(padded.files == written) << "with bytes after the end";
    }
    return r;
}

// Checks a run of plan.sld whole: console, standard error, status and the
// page left (none: the run leaves no page, and nothing in its place).
void expect_page(const harness::Result& r, const std::string& sld, Mode m, const std::string& out,
                 const std::optional<std::string>& pg, int status, const std::string& err = "") {
    EXPECT_EQ(r.out, out);
    EXPECT_EQ(r.err, err);
    EXPECT_EQ(r.status, status);
    // The files are compared as a whole map, so a stray temporary file, a changed input or an
    // empty page left behind fails the test, just as a wrong page does.
    Files want{{"plan.sld", sld}};
    if (pg) want[outname(m)] = *pg;
    EXPECT_EQ(r.files, want);
}

// ------------------------------------------------------------ command line

TEST(CommandLine, WordsOptionsAndNames) {
    const std::string sld = Slide().end();
    // Colour, EPS and landscape at once, for the case that gives the options in lower case.
    const Mode all{true, true, true};
    struct Case {
        const char* what;
        std::vector<std::string> words;
        Files files;  // besides plan.sld
        std::string out;
        int status;
        Files left;       // besides the input files
        std::string err;  // the reason for a failure
    };
    // Status 2 stands for words that name no slide, 1 for a run that failed on a file, and 0 for a
    // conversion or a usage text that was asked for. The usage text is the same with no word at
    // all, but then the status is 2 and standard error gets a hint.
    const Case cases[] = {
        {"no word at all", {}, {}, banner + usage, 2, {}, "orbisk: --help lists the long options\n"},
        {"-? alone", {"-?"}, {}, banner + usage, 0, {}, ""},
        {"-? after a name", {"plan", "-?"}, {}, banner + usage, 0, {}, ""},
        {"-? before a name", {"-?", "plan"}, {}, banner + usage, 0, {}, ""},
        {"-? after options", {"-c", "-e", "-?"}, {}, banner + usage, 0, {}, ""},
        {"an option glued to a name is no name", {"-Cplan"}, {}, banner + noname, 2, {}, ""},
        {"a dash alone is no name", {"-"}, {}, banner + noname, 2, {}, ""},
        {"an empty last name word", {"plan", ""}, {}, banner + noname, 2, {}, ""},
        {"a missing slide",
         {"nosuch"},
         {},
         banner + names("nosuch", {}) + "\nError opening slide file NOSUCH.SLD .\n",
         1,
         {},
         std::string("orbisk: NOSUCH.SLD: ") + std::strerror(ENOENT) + "\n"},
        {"a typed extension gets a second one when no slide has either name",
         {"nosuch.sld"},
         {},
         banner + names("nosuch.sld", {}) + "\nError opening slide file NOSUCH.SLD.SLD .\n",
         1,
         {},
         std::string("orbisk: NOSUCH.SLD.SLD: ") + std::strerror(ENOENT) + "\n"},
        {"lower-case options", {"-r", "-e", "-c", "plan"}, {}, console(all), 0, {{"plan.eps", page(all)}}, ""},
        {"other letters pass in silence", {"-X", "-", "plan"}, {}, console({}), 0, {{"plan.ps", page({})}}, ""},
        {"the last name counts, and standard error says so",
         {"one", "two"},
         {{"two.sld", sld}},
         console({}, "", "two"),
         0,
         {{"two.ps", page({})}},
         "orbisk: 2 names given; only the last (two) is converted; --each converts every one\n"},
        {"the extension is chosen after every word",
         {"plan", "-E"},
         {},
         console({.eps = true}),
         0,
         {{"plan.eps", page({.eps = true})}},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // plan.sld is there in each case, also where no conversion is expected. A case that should
        // refuse its words cannot pass merely because the slide was missing.
        Files files = c.files;
        files["plan.sld"] = sld;
        harness::Result r = harness::run(ORBISK_BIN, c.words, files);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.status, c.status);
        Files left = files;
        left.insert(c.left.begin(), c.left.end());
        EXPECT_EQ(r.files, left);
    }
}

TEST(CommandLine, NamesAsTypedThenInUpperCase) {
    if (harness::windows())
        GTEST_SKIP() << "on Windows names are found whatever their case: plan finds Plan.sld, as no other system does";
    // The two slides differ in their coordinates alone, so the page shows which of plan.sld and
    // PLAN.SLD was read when both exist.
    const std::string a = Slide().vector(1, 2, 3, 4).end();
    const std::string b = Slide().vector(5, 6, 7, 8).end();
    const std::string pa = page({}, "1 2 m\n3 4 l\n");
    const std::string pb = page({}, "5 6 m\n7 8 l\n");
    // A last part of 200 letters below two folders, to show that neither the length of a name nor
    // its folders are cut.
    const std::string deep = "some/dir/" + std::string(200, 'x');
    struct Case {
        const char* what;
        std::string base;
        Files files;
        Files made;  // output files expected
    };
    // The page takes its case from the name under which the slide was found: PLAN.SLD gives
    // PLAN.PS, while plan.sld gives plan.ps. The console shows upper case in both.
    const Case cases[] = {
        {"only the upper-case slide", "plan", {{"PLAN.SLD", a}}, {{"PLAN.PS", pa}}},
        {"the name as typed first", "plan", {{"plan.sld", a}, {"PLAN.SLD", b}}, {{"plan.ps", pa}}},
        {"mixed case as typed", "Plan", {{"Plan.sld", b}}, {{"Plan.ps", pb}}},
        {"upper-case folders too", "dir/plan", {{"DIR/PLAN.SLD", a}}, {{"DIR/PLAN.PS", pa}}},
        {"a long name with folders", deep, {{deep + ".sld", b}}, {{deep + ".ps", pb}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness::Result r = harness::run(ORBISK_BIN, {c.base}, c.files);
        EXPECT_EQ(r.out, console({}, "", c.base));
        EXPECT_EQ(r.status, 0);
        Files left = c.files;
        left.insert(c.made.begin(), c.made.end());
        EXPECT_EQ(r.files, left);
    }

    // Two spellings are tried, the name as typed and all of it in upper case. Plan.sld is neither
    // plan.sld nor PLAN.SLD, so it is not found, and the message shows the upper-case name.
    harness::Result r = harness::run(ORBISK_BIN, {"plan"}, {{"Plan.sld", a}});
    EXPECT_EQ(r.out, banner + names("plan", {}) + "\nError opening slide file PLAN.SLD .\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.files, (Files{{"Plan.sld", a}}));

    harness::Options o;
    // A folder bearing the page's name makes the output impossible to open. The expected console
    // has no line about the slide's format or size, so this failure is told before any message
    // about the header.
    o.dirs = {"plan.ps"};
    r = harness::run(ORBISK_BIN, {"plan"}, {{"plan.sld", a}}, "", o);
    EXPECT_EQ(r.out, banner + names("plan", {}) + "\nError opening plot file PLAN.PS .\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.files, (Files{{"plan.sld", a}}));
}

// ------------------------------------------------------------ the header

TEST(Header, LevelsIdentificationAndScreenSize) {
    struct Case {
        const char* what;
        Header h;
        std::string told;  // the header's messages
        Geometry g;
    };
    // In the last case the count of pixels wraps in 16 bits, 65535 + 1 = 0, while the frame still
    // runs to 65535. It also shows that the box follows the printed factor: 702 / 65535 is rounded
    // to 0.011, and 36 + 65535 * 0.011 + 1 = 757.9 gives 758, past the 740 or so of other
    // full-width pages.
    const Case cases[] = {
        {"new level", {}, screen(640, 350), upright350},
        {"level 0 is the new layout", {.level = 0}, screen(640, 350), upright350},
        {"level 7 is the new layout", {.level = 7}, screen(640, 350), upright350},
        {"old level", {.level = 1}, screen(640, 350, true), upright350},
        {"any last four bytes of the identification", {.id = "AutoCAD SlideABCD"}, screen(640, 350), upright350},
        {"a stored 65535 shows as 0", {.highx = 65535}, screen(0, 350), {65535, 349, "0.011 1.509", "35 35 758 564"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string sld = Slide(c.h).end();
        expect_page(convert(sld), sld, {}, banner + names("plan", {}) + c.told + done("plan", {}), page({}, "", c.g),
                    0);
    }
}

TEST(Header, InvalidOrShortHeaderIsRefused) {
    // The slides become strings before any record is added, so these two hold a header and nothing
    // more, one in each layout.
    const std::string whole = Slide();
    const std::string old = Slide({.level = 1});
    const std::string refused = banner + names("plan", {}) + invalid;
    std::vector<std::pair<std::string, std::string>> cases = {
        {"a letter in another case", Slide({.id = "AutoCAD slide\r\n\x1a"}).end()},
        {"not a slide", "%!PS-Adobe-1.0\nshowpage\n"},
        {"an empty file", ""},
    };
    // Ends inside each field of both layouts.
    for (std::size_t n : {10, 17, 18, 19, 21, 23, 26, 27, 30})
        cases.push_back({"new, cut to " + std::to_string(n), whole.substr(0, n)});
    // 31 bytes would be a whole header in the new layout. Cut there, the old one is still refused,
    // so the length that is needed depends on the level.
    for (std::size_t n : {24, 31, 33}) cases.push_back({"old, cut to " + std::to_string(n), old.substr(0, n)});
    for (const auto& [what, sld] : cases) {
        SCOPED_TRACE(what);
        expect_page(convert(sld), sld, {}, refused, std::nullopt, 1, notslide);
    }
}

// Each of the identification's 13 bytes is compared: a slide with any one
// of them changed is refused.
TEST(Header, EveryIdentificationByteCounts) {
    // The length is given because the mark holds its own NUL. Built from the pointer alone, the
    // string would stop before that 17th byte.
    const std::string mark(Header{}.id, 17);  // its 16 characters and their NUL
    for (std::size_t at = 0; at < 13; ++at) {
        // One low bit, the bit that tells upper from lower case ("S" becomes "s"), and the top
        // bit. A comparison that ignored case or masked a byte to seven bits would let one of them
        // through.
        for (const unsigned char flip : {0x01, 0x20, 0x80}) {
            std::string id = mark;
            id[at] = static_cast<char>(id[at] ^ flip);
            SCOPED_TRACE(::testing::PrintToString(id));
            const std::string sld = Slide({.id = id.c_str()}).vector(1, 2, 3, 4).end();
            expect_page(convert(sld), sld, {}, banner + names("plan", {}) + invalid, std::nullopt, 1, notslide);
        }
    }
}

// A slide library is no slide, though it begins like one.
TEST(Header, ASlideLibraryIsRefused) {
    const std::string told =
        banner + names("plan", {}) +
        "\n\nBOOM: This is a slide library, not a slide! Take its slides out with slbsplit first.\n";
    // The length of 32 is needed, as the text holds NUL bytes. The second case has just 21 bytes,
    // fewer than a slide's header, and still gets the message about libraries: a library must be
    // recognised before the file is refused as too short.
    std::vector<std::pair<std::string, std::string>> cases = {
        {"a library's header alone", std::string("AutoCAD Slide Library 1.0\r\n\x1a\0\0\0\0\0", 32)},
        {"the first 21 bytes", "AutoCAD Slide Library"},
    };
    const std::filesystem::path real = std::filesystem::path(REALWORLD_DIR) / "slides" / "opendcl_Slide_Library.slb";
    if (std::filesystem::exists(real)) {
        std::ifstream f(real, std::ios::binary);
        cases.push_back({"a real library", std::string(std::istreambuf_iterator<char>(f), {})});
    }
    for (const auto& [what, sld] : cases) {
        SCOPED_TRACE(what);
        expect_page(convert(sld), sld, {}, told, std::nullopt, 1,
                    failed("a slide library: --each converts every slide it holds"));
    }
    // One letter off, and it is read as a slide.
    const std::string near = Slide({.id = "AutoCAD Slide Lib"}).end();
    // "AutoCAD Slide Lib" fills the 17 bytes of the identification. Its first 13 are a slide's,
    // and the four after them are not compared.
    EXPECT_EQ(convert(near).status, 0);
}

// ------------------------------------------------------------ page fitting

TEST(PageFitting, ScaleLinesAndBoundingBoxes) {
    struct Case {
        const char* what;
        Header h;
        bool land;
        Geometry g;
    };
    // The slide takes the largest size that keeps its proportions in an area of 702 by 1134
    // points, or its turned counterpart. A screen of 199 by 999 with square pixels is bound by its
    // height: 1134 / 999 = 1.135 upright, 702 / 999 = 0.703 in landscape. A negative aspect ratio
    // flips y, so the box reaches below the margin: 36 - 349 * 1.509 - 1 = -491.6 gives -492.
    const Case cases[] = {
        {"640 by 350", {}, false, upright350},
        {"640 by 350, landscape", {}, true, landscape350},
        {"640 by 480", {.highy = 479}, false, {639, 479, "1.099 1.099", "35 35 740 564"}},
        {"640 by 480, landscape: the height spans the page area, the width follows",
         {.highy = 479},
         true,
         {639, 479, "1.465 1.466", "52 35 757 974"}},
        {"old level, 640 by 200",
         {.level = 1, .highy = 199, .ratio = 1.3333333333},
         false,
         {639, 199, "1.099 2.646", "35 35 740 564"}},
        {"non-square pixels",
         {.highx = 572, .highy = 292, .aspect = 14647307},
         false,
         {572, 292, "1.227 1.641", "35 35 739 517"}},
        // Screens where a factor taken in double throughout would print
        // another last digit, for a picture that fits and one whose height
        // spans the page area, upright and in landscape.
        {"fits: the quotient and the height are rounded to floats",
         {.highx = 160, .highy = 559, .aspect = 6399460},
         false,
         {160, 559, "4.387 1.962", "35 35 739 1134"}},
        {"fits, landscape",
         {.highx = 800, .highy = 645, .aspect = 20820929},
         true,
         {800, 645, "1.418 0.844", "210 35 757 1172"}},
        {"spans: the height's factor and the width are rounded to floats",
         {.highx = 428, .highy = 800, .aspect = 5878709},
         false,
         {428, 800, "1.558 1.418", "35 35 704 1172"}},
        {"spans, landscape",
         {.highx = 1158, .highy = 160, .aspect = 15282422},
         true,
         {1158, 160, "0.926 4.387", "53 35 757 1110"}},
        {"square pixels on a tall screen",
         {.highx = 199, .highy = 999, .aspect = 1991992},
         false,
         {199, 999, "1.135 1.135", "35 35 263 1171"}},
        {"square pixels on a tall screen, landscape",
         {.highx = 199, .highy = 999, .aspect = 1991992},
         true,
         {199, 999, "0.703 0.703", "52 35 757 177"}},
        {"a tiny aspect ratio: the picture is a line up the page area",
         {.aspect = 1},
         false,
         {639, 349, "0.000 3.249", "35 35 37 1171"}},
        {"a tiny aspect ratio, landscape", {.aspect = 1}, true, {639, 349, "0.000 2.011", "53 35 757 37"}},
        {"a negative aspect ratio, landscape",
         {.aspect = -13333333},
         true,
         {639, 349, "1.465 -2.011", "755 35 1459 974"}},
        {"a negative aspect ratio", {.aspect = -13333333}, false, {639, 349, "1.099 -1.509", "35 -492 740 37"}},
        {"a y factor of 0", {.level = 1, .ratio = 1e300}, false, {639, 349, "1.099 0.000", "35 35 740 37"}},
    };
    for (const Case& c : cases) {
        // The geometry does not depend on the kind of page. With EPS the same box has to appear in
        // the header comments, where it must be known before anything is drawn.
        for (bool eps : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (eps ? ", EPS" : ""));
            const Mode m{.eps = eps, .land = c.land};
            const std::string sld = Slide(c.h).end();
            expect_page(
                convert(sld, m), sld, m,
                banner + names("plan", m) + screen(c.g.highx + 1, c.g.highy + 1, c.h.level == 1) + done("plan", m),
                page(m, "", c.g), 0);
        }
    }
}

TEST(PageFitting, UnusableGeometryIsRefused) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        Header h;
    };
    // A ratio of 1e-300 turns into 0 as a float. 1e-44 is still above 0 there, but dividing by it
    // passes the largest float, about 3.4e38, and the y factor becomes infinite. Both would give a
    // page that cannot be drawn, like the plain zeros.
    const Case cases[] = {
        {"no width", {.highx = 0}},
        {"no height", {.highy = 0}},
        {"aspect ratio 0", {.aspect = 0}},
        {"old level, ratio 0", {.level = 1, .ratio = 0.0}},
        {"old level, ratio -0", {.level = 1, .ratio = -0.0}},
        {"old level, ratio not a number", {.level = 1, .ratio = std::nan("")}},
        {"old level, infinite ratio", {.level = 1, .ratio = inf}},
        {"old level, negative infinite ratio", {.level = 1, .ratio = -inf}},
        {"a ratio too small for a float", {.level = 1, .ratio = 1e-300}},
        {"an infinite y factor", {.level = 1, .ratio = 1e-44}},
    };
    for (const Case& c : cases) {
        for (bool land : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (land ? ", landscape" : ""));
            const Mode m{.land = land};
            const std::string sld = Slide(c.h).vector(1, 1, 2, 2).end();
            harness::Result r = convert(sld, m);
            // The size is still printed before the refusal. A stored width of 0 shows as 1 pixel
            // here, so the console alone does not tell why the slide was refused, and no final
            // report follows.
            EXPECT_EQ(r.out, banner + names("plan", m) +
                                 screen((c.h.highx + 1) & 0xFFFF, (c.h.highy + 1) & 0xFFFF, c.h.level == 1));
            EXPECT_EQ(r.err, zero + failed("a zero screen size or aspect ratio"));
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.files, (Files{{"plan.sld", sld}}));
        }
    }
}

// ------------------------------------------------------------ the records

struct Drawing {
    // One slide and what it should draw. loop and body hold just what the records add; the text
    // around them comes from console() and page().
    const char* what;
    Slide slide;
    Mode mode;
    std::string loop;  // what the record loop prints
    std::string body;  // the page between frame and trailer
};

// Takes each run to succeed on a 640 by 350 screen. Slides with another header, or without an end
// record, need expect_page with their own texts.
void expect_drawings(const std::vector<Drawing>& cases) {
    for (const Drawing& c : cases) {
        SCOPED_TRACE(c.what);
        expect_page(convert(c.slide, c.mode), c.slide, c.mode, console(c.mode, c.loop), page(c.mode, c.body), 0);
    }
}

// A vector that starts where the last one ended adds just an "l" line; any other start writes an
// "m" first. A colour that breaks the path strokes it and moves to the saved point, which after a
// vector is its from point: in the fifth case 20 20, not 30 10. After such a break the next vector
// writes its own move, even though it starts at the old end, 30 10.
TEST(Records, VectorsJoinAndBreak) {
    const Mode colour{.colour = true};
    expect_drawings({
        {"a chain joins",
         Slide().vector(10, 10, 20, 20).vector(20, 20, 30, 10).end(),
         {},
         "",
         "10 10 m\n20 20 l\n30 10 l\n"},
        {"the first vector moves, also from 0 0",
         Slide().vector(0, 0, 5, 5).vector(6, 5, 7, 7).end(),
         {},
         "",
         "0 0 m\n5 5 l\n6 5 m\n7 7 l\n"},
        {"coordinates are unsigned",
         Slide().vector(32767, 65535, 0, 40000).end(),
         {},
         "",
         "32767 65535 m\n0 40000 l\n"},
        {"monochrome passes over colours",
         Slide().vector(10, 10, 20, 20).colour(1).vector(20, 20, 30, 10).end(),
         {},
         "",
         "10 10 m\n20 20 l\n30 10 l\n"},
        {"the first colour leaves the path open, later ones break it at the saved point",
         Slide().vector(10, 10, 20, 20).colour(1).vector(20, 20, 30, 10).colour(3).colour(5).vector(30, 10, 1, 1).end(),
         colour, "",
         "10 10 m\n20 20 l\n1.000000 0.000000 0.000000 setrgbcolor\n30 10 l\n"
         "s\n20 20 m\n0.000000 1.000000 0.000000 setrgbcolor\n"
         "s\n20 20 m\n0.000000 0.000000 1.000000 setrgbcolor\n30 10 m\n1 1 l\n"},
        {"unknown codes are reported and passed over",
         Slide().vector(1, 1, 2, 2).code(0x80, 0xFF).code(0xFA).vector(2, 2, 3, 3).end(),
         {},
         booga + booga,
         "1 1 m\n2 2 l\n3 3 l\n"},
    });
}

// An offset vector measures both its points from the saved point and then saves its from point; a
// common-endpoint vector starts at the saved point and saves its end. In the first case 15 50 with
// 18 -25 and 18 -50 gives 33 25 to 33 0. The next vector starts at 33 25, ends at 33 - 33 = 0, 25,
// and the one after it goes on from there. Sums wrap in 16 bits: 0 - 1 is 65535, and 65535 - 128
// is 65407.
TEST(Records, OffsetAndCommonEndpointChains) {
    expect_drawings({
        {"offsets from the from point, a chain from the to point",
         Slide().vector(15, 50, 15, 19).offset(18, -25, 18, -50).common(-33, 0).common(0, -25).common(33, 0).end(),
         {},
         "",
         "15 50 m\n15 19 l\n33 25 m\n33 0 l\n33 25 m\n0 25 l\n0 0 l\n33 0 l\n"},
        {"offset vectors keep measuring from the latest from point",
         Slide().offset(1, 1, 2, 2).offset(1, 1, 2, 2).end(),
         {},
         "",
         "1 1 m\n2 2 l\n3 3 l\n"},
        {"before any vector the saved point is 0 0, and words wrap",
         Slide().offset(-1, 0, 5, -1).common(-128, 127).end(),
         {},
         "",
         "65535 0 m\n5 65535 l\n65535 0 m\n65407 127 l\n"},
        {"wrapping upward",
         Slide().offset(-1, -1, -1, -1).common(1, 1).end(),
         {},
         "",
         "65535 65535 m\n65535 65535 l\n0 0 l\n"},
    });
}

// A negative y opens or closes a polygon, whatever its size, and the x and y of that record are
// not drawn. Opening writes nothing by itself: the pending path is stroked at the first corner,
// which becomes the move. That is why a polygon closed with no corner fills the pending path
// instead. After a fill the next vector moves first, wherever it starts.
TEST(Records, FilledPolygons) {
    // Left without an end record so that a case can go on from a copy of it, with the polygon
    // closed and no path pending.
    const Slide square = Slide().fill(3, -1).fill(5, 0).fill(50, 0).fill(50, 40).fill(0, -1);
    expect_drawings({
        {"a polygon strokes what is pending, then fills",
         Slide()
             .vector(1, 1, 5, 0)
             .fill(3, -1)
             .fill(5, 0)
             .fill(50, 0)
             .fill(50, 40)
             .fill(0, -1)
             .vector(50, 40, 9, 9)
             .end(),
         {},
         "",
         "1 1 m\n5 0 l\ns\n5 0 m\n50 0 l\n50 40 l\nf\n50 40 m\n9 9 l\n"},
        {"a vector from the last end point moves first after a polygon",
         Slide()
             .vector(1, 1, 5, 0)
             .fill(3, -1)
             .fill(5, 0)
             .fill(50, 0)
             .fill(50, 40)
             .fill(0, -1)
             .vector(5, 0, 1, 1)
             .end(),
         {},
         "",
         "1 1 m\n5 0 l\ns\n5 0 m\n50 0 l\n50 40 l\nf\n5 0 m\n1 1 l\n"},
        {"closing right after opening only fills",
         Slide().vector(1, 1, 2, 2).fill(0, -1).fill(0, -1).end(),
         {},
         "",
         "1 1 m\n2 2 l\nf\n"},
        {"a closing record that carries a corner",
         Slide().fill(4, -2).fill(1, 2).fill(29, 297).fill(29, -297).end(),
         {},
         "",
         "s\n1 2 m\n29 297 l\nf\n"},
        {"corners are signed",
         Slide().fill(0, -1).fill(-1, 0).fill(-32768, 32767).fill(0, -1).end(),
         {},
         "",
         "s\n-1 0 m\n-32768 32767 l\nf\n"},
        {"a stray corner after a fill starts a path",
         Slide(square).fill(7, 8).fill(9, 9).end(),
         {},
         "",
         "s\n5 0 m\n50 0 l\n50 40 l\nf\n7 8 m\n9 9 l\n"},
        {"a stray corner first of all starts a path", Slide().fill(7, 8).end(), {}, "", "7 8 m\n"},
        {"a stray corner after a vector adds to it",
         Slide().vector(1, 1, 2, 2).fill(7, 8).vector(2, 2, 3, 3).end(),
         {},
         "",
         "1 1 m\n2 2 l\n7 8 l\n2 2 m\n3 3 l\n"},
        {"colours inside a polygon",
         Slide().fill(0, -1).fill(1, 1).colour(1).fill(2, 2).colour(2).fill(0, -1).end(),
         {.colour = true},
         "",
         "s\n1 1 m\n1.000000 0.000000 0.000000 setrgbcolor\n2 2 l\ns\n0 0 m\n"
         "1.000000 1.000000 0.000000 setrgbcolor\nf\n"},
    });
}

// n records that change nothing in monochrome.
Slide& padding(Slide& s, int n) {
    // A colour record counts for the progress lines and the path breaks but writes nothing without
    // -C. With -C each of these would write a colour line, so the slides must be converted in
    // monochrome.
    for (int k = 0; k < n; ++k) s.colour(7);
    return s;
}

// Two counts run over the same record number: a progress line at each multiple of 32 and a path
// break at each multiple of 150. The paddings place the record of interest on the boundary, the
// end record included.
TEST(Records, ProgressAndPathBreaks) {
    Slide s32, s150, from, across, odd, after;
    padding(s32, 31).end();
    padding(s150, 149).end();
    padding(from, 148).vector(5, 6, 7, 8).end();
    // The polygon opens at record 1 and closes at record 200, so the break due at 150 is passed
    // over, not put off. The next one falls on record 300, the end record, and comes out after the
    // fill.
    padding(across.fill(0, -1), 198).fill(0, -1);  // records 1 to 200
    padding(across, 99).end();                     // 201 to 300
    padding(odd.fill(0, -1), 298).end();
    // These are records 146 to 150. The break after the 150th goes back to its from point, 5 5,
    // and the 151st, from 6 6, has to write a move although it carries on the chain.
    padding(after, 145).vector(1, 1, 2, 2).vector(2, 2, 3, 3).vector(3, 3, 4, 4).vector(4, 4, 5, 5).vector(5, 5, 6, 6);
    after.vector(6, 6, 7, 7).end();
    expect_drawings({
        {"32 records, the end record counted", s32, {}, progress(32), ""},
        {"the 150th record breaks the path", s150, {}, progress(150), "s\n0 0 m\n"},
        {"the break goes to the from point of the last vector", from, {}, progress(150), "5 6 m\n7 8 l\ns\n5 6 m\n"},
        {"no break inside a polygon", across, {}, progress(300), "f\ns\n0 0 m\n"},
        {"a polygon left open stops the breaks", odd, {}, progress(300), ""},
        {"a chain goes on after a break with a move",
         after,
         {},
         progress(152),
         "1 1 m\n2 2 l\n3 3 l\n4 4 l\n5 5 l\n6 6 l\ns\n5 5 m\n6 6 m\n7 7 l\n"},
    });
}

TEST(Records, CountGoesPast32767) {
    Slide s;
    const int n = 40000;
    padding(s, n - 1).end();
    // No vector sets the saved point, so each break moves to 0 0. 40000 records give 266 of them,
    // the last at record 39900, past the largest signed 16-bit number.
    std::string breaks;
    for (int k = 150; k <= n; k += 150) breaks += "s\n0 0 m\n";
    expect_drawings({{"40000 records", s, {}, progress(n), breaks}});
}

// Past 65,536 records the count goes on: the progress line and the path
// breaks stay where the record's number puts them.
TEST(Records, CountGoesPast65535) {
    // Far enough for both counts to come round once more after 65536: there is a progress line at
    // 65568 and at 65600, and a break at 65550. A count that started again at 0 would put them
    // elsewhere.
    const int n = 65600;  // vectors, then the end record
    // Coordinates stay below 1000 while neighbouring points still differ, so a lost or repeated
    // vector changes the page. Point 65550, for one, is 550 65.
    auto point = [](int k) { return std::to_string(k % 1000) + " " + std::to_string(k / 1000); };
    Slide s;
    std::string body;
    bool fresh = true;
    for (int k = 1; k <= n; ++k) {
        // A chain from point k to point k + 1.
        s.vector(static_cast<std::uint16_t>(k % 1000), static_cast<std::uint16_t>(k / 1000),
                 static_cast<std::uint16_t>((k + 1) % 1000), static_cast<std::uint16_t>((k + 1) / 1000));
        if (fresh) body += point(k) + " m\n";
        body += point(k + 1) + " l\n";
        // fresh says that the next vector must write a move: at the start, and after each 150th
        // record. The break itself goes to point k, the from point of the vector just drawn, so
        // two moves follow each other there.
        fresh = k % 150 == 0;
        if (fresh) body += "s\n" + point(k) + " m\n";
    }
    s.end();
    harness::Result r = convert(s);
    // Console and page are compared whole, and told by where they differ.
    EXPECT_EQ(harness::difference(r.out, console({}, progress(n + 1))), "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(harness::difference(r.files["plan.ps"], page({}, body)), "");
    EXPECT_EQ(r.files.size(), 2u);
}

TEST(Records, SlideEndingBeforeItsEndRecord) {
    // 31 records, so that a record cut short would be the 32nd if it counted.
    Slide base;
    // One vector and 30 colours. Had a partial record been counted, the console would hold
    // "Processing vector 32", which the expected text does not.
    padding(base.vector(1, 2, 3, 4), 30);
    struct Cut {
        const char* kind;
        Slide record;
    };
    const Cut kinds[] = {
        {"vector", Slide().vector(9, 9, 9, 9)},
        {"offset vector", Slide().offset(1, 1, 1, 1)},
        {"solid fill", Slide().fill(5, 5)},
        {"common-endpoint vector", Slide().common(1, 1)},
        {"end", Slide().end()},
    };
    // The header's length is taken from an empty slide, so each kind's record can be cut out of a
    // slide that holds just that record.
    const std::size_t head = Slide().bytes().size();
    std::vector<std::pair<std::string, std::string>> cases = {{"at a record boundary", base}};
    for (const Cut& k : kinds) {
        const std::string rec = k.record.bytes().substr(head);
        // Stops one byte short of the whole record and starts at one byte, as a cut with no byte
        // of it is the boundary case already in the list. An end record of two bytes gives a
        // single case.
        for (std::size_t n = 1; n < rec.size(); ++n)
            cases.push_back({std::string(k.kind) + " cut to " + std::to_string(n), base.bytes() + rec.substr(0, n)});
    }
    for (const auto& [what, sld] : cases) {
        SCOPED_TRACE(what);
        // Whatever the cut, the page holds the whole records and no more: the points of a partial
        // vector are not drawn from the bytes that are there.
        expect_page(convert(sld), sld, {}, console({}, cutshort), page({}, "1 2 m\n3 4 l\n"), 1, endsearly);
    }
}

TEST(Records, HighByteFirstSlidesReadTheSame) {
    auto drawing = [](Order order) {
        Slide s(Header{.highy = 479, .aspect = 13333333, .order = order});
        // The numbers differ when their bytes are swapped, so a field read in the wrong order
        // shows on the page: 258 is 0x0102 and 513 is 0x0201. The offsets work out as 300 - 3 =
        // 297 and 20 + 4 = 24, then 297 - 7 = 290 and 24 + 8 = 32, and that last point is where
        // the second colour breaks the path.
        s.colour(1).vector(300, 20, 40, 400).offset(-3, 4, 100, -5).common(-7, 8).colour(130);
        s.fill(258, -1).fill(513, 770).fill(-2, 1000).fill(258, -1);
        return s.end();
    };
    const Mode m{.colour = true};
    const std::string body =
        "1.000000 0.000000 0.000000 setrgbcolor\n300 20 m\n40 400 l\n297 24 m\n400 15 l\n297 24 m\n290 32 l\n"
        "s\n290 32 m\n0.000000 1.000000 1.000000 setrgbcolor\ns\n513 770 m\n-2 1000 l\nf\n";
    const Geometry g{639, 479, "1.099 1.099", "35 35 740 564"};
    for (Order order : {Order::low_first, Order::high_first}) {
        SCOPED_TRACE(order == Order::low_first ? "low byte first" : "high byte first");
        const std::string sld = drawing(order);
        expect_page(convert(sld, m), sld, m, banner + names("plan", m) + screen(640, 480) + done("plan", m),
                    page(m, body, g), 0);
    }
}

// ------------------------------------------------------------ the colour table

// ------------------------------------------------------ SVG and PDF pages

TEST(Kinds, SvgAndPdfPagesDrawWhatThePageDraws) {
    // The first colour comes inside a path and applies to all of it, as it
    // does when the page strokes it; the next one breaks the path; a filled
    // polygon; a vector after it.
    const std::string sld = Slide()
                                .vector(10, 10, 20, 20)
                                .colour(1)
                                .vector(20, 20, 30, 10)
                                .colour(3)
                                .fill(0, -1)
                                .fill(5, 0)
                                .fill(50, 0)
                                .fill(50, 40)
                                .fill(0, -1)
                                .vector(30, 10, 1, 1)
                                .end();
    // The frame stays black with -C too, since it is drawn before the first colour record.
    const std::string frame = "<path d=\"M0 0L639 0L639 349L0 349L0 0\" stroke=\"#000000\" stroke-width=\"0.5\"/>\n";
    // first paints the open path as a whole and second what follows the break. In monochrome both
    // are black, yet the polygon and the last vector remain separate elements.
    auto svgpaths = [&](const std::string& first, const std::string& second) {
        return frame + R"(<path d="M10 10L20 20L30 10" stroke=")" + first + "\" stroke-width=\"0.5\"/>\n" +
               R"(<path d="M5 0L50 0L50 40" fill=")" + second + "\"/>\n<path d=\"M30 10L1 1\" stroke=\"" + second +
               "\" stroke-width=\"0.5\"/>\n";
    };
    const std::string pdfframe = "0 0 m\n639 0 l\n639 349 l\n0 349 l\n0 0 l\nS\n";
    // Here the two arguments are whole colour lines or empty strings: a monochrome PDF page sets
    // no colour at all. A colour line sets both the stroke and the fill colour, so it serves the
    // polygon and the vector after it.
    auto pdfpaths = [&](const std::string& first, const std::string& second) {
        return pdfframe + first + "10 10 m\n20 20 l\n30 10 l\nS\n" + second +
               "5 0 m\n50 0 l\n50 40 l\nf\n30 10 m\n1 1 l\nS\n";
    };
    const std::string up = "translate(36 36) scale(1.099 1.509)";
    const std::string land = "rotate(90) translate(0 -792) translate(36 36) scale(1.465 2.011)";
    const std::string upcm = "1 0 0 1 36 36 cm\n1.099 0 0 1.509 0 0 cm\n";
    // The first matrix is a turn by 90 degrees, the next two are the shifts by -792 and by the
    // margin, and the last is the scale: the steps of the landscape PostScript page, in the same
    // order.
    const std::string landcm = "0 1 -1 0 0 0 cm\n1 0 0 1 0 -792 cm\n1 0 0 1 36 36 cm\n1.465 0 0 2.011 0 0 cm\n";
    const documents::Box upbox{35, 35, 740, 564}, landbox{53, 35, 757, 974};
    const std::string producer = "(orbisk " ADICONV_VERSION ")";
    const std::string red = "1 0 0 RG 1 0 0 rg\n", green = "0 1 0 RG 0 1 0 rg\n";
    // The last word for a kind of page counts: --svg and then --pdf gives a PDF. With --pdf the -E
    // word changes neither the file nor the console, which has no line about Encapsulated
    // PostScript.
    struct {
        std::vector<std::string> words;
        std::string messages, file, page;
    } cases[] = {
        {{"--svg", "plan"},
         "\nInput slide file PLAN.SLD, Output SVG file PLAN.SVG.\n\nMonochrome output assumed.",
         "plan.svg",
         documents::svg(upbox, "plan.sld", up, svgpaths("#000000", "#000000"))},
        {{"-C", "--svg", "-R", "plan"},
         "\nInput slide file PLAN.SLD, Output SVG file PLAN.SVG.\n\nFull Color: RGB triples will be output."
         "\nRotating plots to landscape orientation. ",
         "plan.svg",
         documents::svg(landbox, "plan.sld", land, svgpaths("#ff0000", "#00ff00"))},
        {{"plan", "--pdf", "-E"},
         "\nInput slide file PLAN.SLD, Output PDF file PLAN.PDF.\n\nMonochrome output assumed.",
         "plan.pdf",
         documents::pdf(upbox, "(plan.sld)", producer, "1 j\n0.5 w\n" + upcm + pdfpaths("", ""))},
        {{"-R", "--svg", "-C", "--pdf", "plan"},
         "\nInput slide file PLAN.SLD, Output PDF file PLAN.PDF.\n\nFull Color: RGB triples will be output."
         "\nRotating plots to landscape orientation. ",
         "plan.pdf",
         documents::pdf(landbox, "(plan.sld)", producer, "1 j\n0.5 w\n" + landcm + pdfpaths(red, green))},
        {{"-C", "--pdf", "plan"},
         "\nInput slide file PLAN.SLD, Output PDF file PLAN.PDF.\n\nFull Color: RGB triples will be output.",
         "plan.pdf",
         documents::pdf(upbox, "(plan.sld)", producer, "1 j\n0.5 w\n" + upcm + pdfpaths(red, green))},
    };
    for (const auto& c : cases) {
        auto r = harness::run(ORBISK_BIN, c.words, {{"plan.sld", sld}});
        std::string shown = upper(c.file);
        EXPECT_EQ(r.status, 0) << c.file;
        EXPECT_EQ(r.out, banner + c.messages + screen(640, 350) + "\n\nDone ! Output file " + shown + " created!\n");
        EXPECT_EQ(r.files, (Files{{"plan.sld", sld}, {c.file, c.page}})) << c.words[0] << " " << c.file;
    }
}

// --min-width 0.6: the slide's lines (0.5 at the smaller scale factor,
// 1.099: 0.55 pt) are raised to 0.6 pt on every kind of page, rounded up;
// on the landscape page (1.465) they are 0.73 pt already, and the page
// stays as it is without the word. A least width of more than 2 pt widens
// the box around the frame.
TEST(Kinds, AMinimumWidthRaisesThinnerLines) {
    const std::string sld = Slide().vector(1, 2, 3, 4).end();
    // The width is given in slide units, before scaling: 0.6 / 1.099 = 0.5459509, which is
    // 0.545951 with six decimals. Rounded down, the line would come out a little under the 0.6
    // points asked for.
    const std::string raised = "0.545951";
    // Builds the expected page from an ordinary one by changing its one line width. p is a copy,
    // so the page passed in is not touched.
    auto widened = [](std::string p, const std::string& width) {
        const std::string w = "0.5 setlinewidth";
        return p.replace(p.find(w), w.size(), width + " setlinewidth");
    };
    Mode eps;
    eps.eps = true;
    // 5 pt lines stand out of the frame by 2.5 pt, and the box takes them.
    const Geometry wide{639, 349, "1.099 1.509", "33 33 741 566"};
    const std::string body = "1 2 m\n3 4 l\n";
    const std::string svgpaths = R"(<path d="M0 0L639 0L639 349L0 349L0 0" stroke="#000000" stroke-width=")" + raised +
                                 "\"/>\n<path d=\"M1 2L3 4\" stroke=\"#000000\" stroke-width=\"" + raised + "\"/>\n";
    const std::string content = "1 j\n" + raised +
                                " w\n1 0 0 1 36 36 cm\n1.099 0 0 1.509 0 0 cm\n0 0 m\n639 0 l\n639 349 l\n0 349 l\n0 0 "
                                "l\nS\n1 2 m\n3 4 l\nS\n";
    const documents::Box upbox{35, 35, 740, 564};
    const std::string producer = "(orbisk " ADICONV_VERSION ")";
    Mode eps_land;
    eps_land.eps = eps_land.land = true;
    // For the 5 point case the width is 5 / 1.099 = 4.549591, and half of it replaces the margin
    // of 1 point around the frame: 36 - 2.5 = 33.5 gives 33, and 738.26 + 2.5 = 740.76 gives 741.
    // The smaller scale factor is the one that counts, as lines are thinnest there.
    const struct {
        std::vector<std::string> words;
        std::string file, page;
    } cases[] = {
        {{"--min-width", "0.6", "plan"}, "plan.ps", widened(page({}, body), raised)},
        {{"-E", "--min-width", "5", "plan"}, "plan.eps", widened(page(eps, body, wide), "4.549591")},
        {{"-E", "-R", "--min-width=0.6", "plan"}, "plan.eps", page(eps_land, body)},
        {{"--svg", "--min-width", "0.6", "plan"},
         "plan.svg",
         documents::svg(upbox, "plan.sld", "translate(36 36) scale(1.099 1.509)", svgpaths)},
        {{"--pdf", "--min-width", "0.6", "plan"}, "plan.pdf", documents::pdf(upbox, "(plan.sld)", producer, content)},
    };
    for (const auto& c : cases) {
        const harness::Result r = harness::run(ORBISK_BIN, c.words, {{"plan.sld", sld}});
        EXPECT_EQ(r.status, 0) << c.file;
        EXPECT_EQ(r.files, (Files{{"plan.sld", sld}, {c.file, c.page}})) << c.file;
    }
}

TEST(Kinds, APathOfMoreThanAMegabyteIsCutForSvgAndWholeInPdf) {
    // A polygon opened and never closed, and vectors enough for more than
    // a megabyte of path data, all one path: the SVG page holds it in
    // pieces of at most a megabyte each, the next from where the last
    // ended, stroked together at the end; the PDF page holds it whole.
    constexpr std::size_t most = 1000000;
    // A point takes 7 or 8 bytes of path data, such as "L101 20" or "L100 100". 150000 of them
    // make about 1.16 million bytes, enough for a second piece.
    constexpr int vectors = 150000;
    // Rows across the slide area, one after another: drawn at once.
    auto point = [](int i) {
        return std::array<std::uint16_t, 2>{static_cast<std::uint16_t>(100 + i % 500),
                                            static_cast<std::uint16_t>(20 + i / 500)};
    };
    Slide sld;
    // The open polygon keeps the path breaks away, which would otherwise cut the path at each
    // 150th record. No corner follows, so it writes nothing itself.
    sld.fill(0, -1);
    for (int i = 0; i < vectors; ++i) sld.vector(point(i)[0], point(i)[1], point(i + 1)[0], point(i + 1)[1]);
    sld.end();
    auto at = [&](int i) { return std::to_string(point(i)[0]) + " " + std::to_string(point(i)[1]); };
    const documents::Box upbox{35, 35, 740, 564};
    const std::string frame = "M0 0L639 0L639 349L0 349L0 0";

    auto r = harness::run(ORBISK_BIN, {"--quiet", "--svg", "plan"}, {{"plan.sld", sld}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const std::string& svg = r.files["plan.svg"];
    // The pieces, as many points each as the page has them.
    std::string paths = "<path d=\"" + frame + "\" stroke=\"#000000\" stroke-width=\"0.5\"/>\n";
    std::string uses;
    int from = 0, piece = 0;
    // Starts from the first vector's point, so that the frame's path is passed over. Where a piece
    // ends is taken from the page, but its points are not: they are written anew from at(), and
    // the whole document is compared afterwards.
    for (std::size_t p = svg.find("<path d=\"M" + at(0)); p != std::string::npos && from < vectors; ++piece) {
        const std::size_t d = p + 9, e = svg.find('"', d);
        const std::string data = svg.substr(d, e - d);
        const auto lines = static_cast<int>(std::count(data.begin(), data.end(), 'L'));
        EXPECT_LE(data.size(), most);
        // Each piece but the last must come within 38400 bytes of the limit. Without this lower
        // bound a page cut into many small pieces would pass as well.
        EXPECT_GT(data.size(), from + lines < vectors ? most - 150 * 256 : 0);
        // A piece opens with a move to the point where the last one ended. from therefore grows by
        // the number of lines, not of points, and that shared point is written twice.
        paths += "<path d=\"M" + at(from);
        for (int i = from + 1; i <= from + lines; ++i) paths += "L" + at(i);
        paths += "\" id=\"s" + std::to_string(piece + 1) + "\"/>\n";
        uses += "<use xlink:href=\"#s" + std::to_string(piece + 1) + "\"/>\n";
        from += lines;
        p = svg.find("<path d=", e);
    }
    // Guards the test itself: a path that fitted in one piece would show nothing about the
    // cutting.
    EXPECT_GE(piece, 2);
    paths +=
        "<g xmlns:xlink=\"http://www.w3.org/1999/xlink\" stroke=\"#000000\" stroke-width=\"0.5\">\n" + uses + "</g>\n";
    EXPECT_EQ(harness::difference(svg, documents::svg(upbox, "plan.sld", "translate(36 36) scale(1.099 1.509)", paths)),
              "");
    if (harness::have_tool("rsvg-convert")) {
        auto drawn = harness::tool("rsvg-convert", {"-o", "page.png", "page.svg"}, {{"page.svg", svg}});
        EXPECT_EQ(drawn.status, 0) << drawn.err;
        EXPECT_EQ(drawn.err, "");
    }

    r = harness::run(ORBISK_BIN, {"--quiet", "--pdf", "plan"}, {{"plan.sld", sld}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    std::string content =
        "1 j\n0.5 w\n1 0 0 1 36 36 cm\n1.099 0 0 1.509 0 0 cm\n0 0 m\n639 0 l\n639 349 l\n0 349 l\n0 0 l\nS\n" + at(0) +
        " m\n";
    for (int i = 1; i <= vectors; ++i) content += at(i) + " l\n";
    content += "S\n";
    EXPECT_EQ(harness::difference(r.files["plan.pdf"],
                                  documents::pdf(upbox, "(plan.sld)", "(orbisk " ADICONV_VERSION ")", content)),
              "");
}

// Eight zero bytes read as a vector from 0 0 to 0 0, which adds "0 0 l" and a newline, 6 bytes, to
// the page. 13 GiB hold about 1.74 billion of them, so the page passes 10.4 billion bytes, while a
// PDF cross-reference entry has ten digits for an offset.
TEST(Kinds, APdfPageWhoseOffsetsPassTenDigitsFails) {
    // 13 GiB of zero records, a hole of a file in memory (no bytes of it
    // stored), give a PDF page of more than 10^10 bytes, written to
    // /dev/null: too large for its cross-reference table, so the run fails.
    if (harness::windows()) GTEST_SKIP() << "on Windows there is no /dev/shm or /dev/null";
    const std::filesystem::path shm = "/dev/shm";
    if (!std::filesystem::is_directory(shm)) GTEST_SKIP() << "no /dev/shm";
    // The process number keeps runs side by side from using the same file. It lies outside the
    // harness's own files, so the test has to remove it.
    const std::filesystem::path slide = shm / ("orbisk-large-" + std::to_string(::getpid()) + ".sld");
    {
        std::ofstream f(slide, std::ios::binary);
        f << Slide().bytes();
    }
    // The header is written first and the file is then stretched. The added part reads as zeros.
    std::filesystem::resize_file(slide, std::uint64_t{13} << 30);
    harness::Options o;
    o.links = {{"plan.sld", slide.string()}, {"plan.pdf", "/dev/null"}};
    o.timeout = 300;
    const auto r = harness::run(ORBISK_BIN, {"--quiet", "--pdf", "plan"}, {}, "", o);
    std::filesystem::remove(slide);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "orbisk: plan.pdf: too large for a PDF document\n");
    EXPECT_EQ(r.files, Files{});
}

TEST(Colours, EveryRegionOfTheTable) {
    struct Case {
        int n;
        const char* rgb;  // empty: the fixed black line
    };
    // From 10 on the rows fit one rule. n - 10 runs round six sectors of 40; the last digit gives
    // the brightness in pairs, 1, 0.65, 0.5, 0.3 and 0.15; an odd number lifts the lowest part to
    // half of it. For 45: 35 / 40 = 0.875, brightness 0.5, lowest 0.25, so green is 0.25 + 0.25 *
    // 0.875 = 0.46875. For 65 the place is 15 / 40 in the second sector, where red falls: 0.25 +
    // 0.25 * 0.625 = 0.40625.
    const Case cases[] = {
        {0, ""},
        {7, ""},
        {8, ""},
        {9, ""},
        {250, ""},
        {251, ""},
        {252, ""},
        {253, ""},
        {254, ""},
        {255, ""},
        {1, "1.000000 0.000000 0.000000"},
        {2, "1.000000 1.000000 0.000000"},
        {3, "0.000000 1.000000 0.000000"},
        {4, "0.000000 1.000000 1.000000"},
        {5, "0.000000 0.000000 1.000000"},
        {6, "1.000000 0.000000 1.000000"},
        {10, "1.000000 0.000000 0.000000"},
        {11, "1.000000 0.512500 0.500000"},
        {12, "0.650000 0.032500 0.000000"},
        {13, "0.650000 0.349375 0.325000"},
        {14, "0.500000 0.050000 0.000000"},
        {15, "0.500000 0.281250 0.250000"},
        {16, "0.300000 0.045000 0.000000"},
        {17, "0.300000 0.176250 0.150000"},
        {18, "0.150000 0.030000 0.000000"},
        {19, "0.150000 0.091875 0.075000"},
        {20, "1.000000 0.250000 0.000000"},
        {30, "1.000000 0.500000 0.000000"},
        {45, "0.500000 0.468750 0.250000"},
        {49, "0.150000 0.148125 0.075000"},
        {50, "1.000000 1.000000 0.000000"},
        {65, "0.406250 0.500000 0.250000"},
        {90, "0.000000 1.000000 0.000000"},
        {105, "0.250000 0.500000 0.343750"},
        {130, "0.000000 1.000000 1.000000"},
        {147, "0.150000 0.236250 0.300000"},
        {170, "0.000000 0.000000 1.000000"},
        {183, "0.430625 0.325000 0.650000"},
        {210, "1.000000 0.000000 1.000000"},
        {229, "0.150000 0.075000 0.114375"},
        {240, "1.000000 0.000000 0.250000"},
        {248, "0.150000 0.000000 0.007500"},
        {249, "0.150000 0.075000 0.076875"},
    };
    const Mode m{.colour = true};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        // A first colour and then the one under test, which breaks the path first.
        const std::string sld = Slide().colour(0).colour(static_cast<std::uint8_t>(c.n)).end();
        // The fixed black line has plain zeros where the computed colours have six decimals, so
        // the two cannot be told by their values alone: "0.000000 0.000000 0.000000" would be a
        // wrong page.
        const std::string line = *c.rgb ? std::string(c.rgb) + " setrgbcolor\n" : "0 0 0 setrgbcolor\n";
        expect_page(convert(sld, m), sld, m, console(m), page(m, "0 0 0 setrgbcolor\ns\n0 0 m\n" + line), 0);
    }
}

// ------------------------------------------------------------ write errors

TEST(WriteErrors, ReportedAtTheEnd) {
    const std::string sld = Slide().vector(1, 2, 3, 4).end();
    harness::Options full;
    // Every write to /dev/full fails for want of space, though opening it succeeds. So small a
    // page shows the failure just at the end, after the header's messages.
    full.links = {{"plan.ps", "/dev/full"}};
    harness::Result r = harness::run(ORBISK_BIN, {"plan"}, {{"plan.sld", sld}}, "", full);
    EXPECT_EQ(r.out, banner + names("plan", {}) + screen(640, 350) + "\nError writing plot file PLAN.PS .\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.files, (Files{{"plan.sld", sld}}));

    // A page far larger than the output buffer, on a disk that fills up
    // early: the console is that of the whole conversion, but for the report.
    Slide big;
    // No vector starts where the last one ended, at 2 3, so each writes a move and a line, and the
    // page grows far past the 5000 bytes allowed below.
    for (int k = 0; k < 40000; ++k) big.vector(static_cast<std::uint16_t>(k % 30000), 1, 2, 3);
    big.end();
    harness::Result whole = convert(big);
    ASSERT_EQ(whole.status, 0);
    harness::Options small;
    small.fsize_limit = 5000;
    r = convert(big, {}, small);
    std::string expected = whole.out;
    const std::string report = done("plan", {});
    // Makes sure that the text about to be replaced is the final report. Otherwise the expected
    // console would be cut in the wrong place.
    ASSERT_EQ(expected.substr(expected.size() - report.size()), report);
    expected.replace(expected.size() - report.size(), report.size(), "\nError writing plot file PLAN.PS .\n");
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.status, 1);
    // The page cut short by the full disk does not take the name.
    EXPECT_EQ(r.files, (Files{{"plan.sld", big.bytes()}}));
}

// ------------------------------------------------------------ real slides and Ghostscript

const Mode every_mode[] = {{false, false, false}, {false, false, true}, {false, true, false}, {false, true, true},
                           {true, false, false},  {true, false, true},  {true, true, false},  {true, true, true}};

std::string mode_name(Mode m) {
    return std::string(m.colour ? "colour" : "mono") + (m.eps ? " EPS" : " PS") + (m.land ? " landscape" : " upright");
}
// GoogleTest finds this through the namespace of Mode, so it has to stay beside the type. It makes
// a failing case show its mode by name and not as raw bytes.
void PrintTo(Mode m, std::ostream* os) { *os << mode_name(m); }

// The box around a page's marks as Ghostscript finds them, in page
// coordinates; the page is moved well inside the sheet first, so that no
// mark is cut off at its lower left edge.
std::array<long, 4> marks_of(const std::string& pg) {
    std::array<long, 4> marks{};
    long* m = marks.data();
    // The shift is run as a piece of PostScript ahead of the page, and "-f" ends it so that the
    // file name is read as a file again. The same 10000 is taken off the four numbers afterwards.
    const std::string found = harness::gs_bbox(pg, {"-c", "10000 10000 translate", "-f"}, "page.eps");
    EXPECT_EQ(std::sscanf(found.c_str(), "%%%%BoundingBox: %ld %ld %ld %ld", m, m + 1, m + 2, m + 3), 4) << found;
    for (long& v : marks) v -= 10000;
    return marks;
}

// Renders a page; for EPS also checks that every mark lies inside its
// bounding box. The page is moved well inside the sheet first, so that no
// mark is cut off at its lower left edge.
void expect_renders(const std::string& pg, Mode m) {
    // Without Ghostscript nothing is checked and nothing is reported as skipped. The callers' own
    // checks of the page still hold.
    if (!harness::have_gs()) return;
    if (!m.eps) {
        // The sheet is 792 by 1224 points, the width the landscape page is turned about, and it
        // holds both the upright and the landscape page area.
        EXPECT_EQ(harness::gs_problem(pg, {"-sPAPERSIZE=11x17"}, "page.ps"), "");
        return;
    }
    EXPECT_EQ(harness::gs_problem(pg, {"-dEPSCrop"}, "page.eps"), "");
    long declared[4];
    const auto at = pg.find("%%BoundingBox:");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(std::sscanf(pg.c_str() + at, "%%%%BoundingBox: %ld %ld %ld %ld", &declared[0], &declared[1], &declared[2],
                          &declared[3]),
              4);
    const std::array<long, 4> marks = marks_of(pg);
    // The declared box may be larger than the marks but not smaller: its lower left corner must
    // not lie above or right of them, nor its upper right corner below or left.
    EXPECT_LE(declared[0], marks[0]);
    EXPECT_LE(declared[1], marks[1]);
    EXPECT_GE(declared[2], marks[2]);
    EXPECT_GE(declared[3], marks[3]);
}

TEST(Ghostscript, SamplePagesRenderInsideTheirBox) {
    if (!harness::have_gs()) GTEST_SKIP() << "gs is not installed";
    // Corners before any polygon is opened, then a polygon with a single corner. The page has odd
    // paths, but it must still render.
    const std::string damaged = Slide().fill(7, 8).fill(9, 9).fill(0, -1).fill(1, 1).fill(0, -1).end();
    for (const std::string& sld : {slide::sample().bytes(), slide::sample(Order::high_first).bytes(), damaged}) {
        for (Mode m : every_mode) {
            SCOPED_TRACE(mode_name(m));
            harness::Result r = convert(sld, m);
            ASSERT_EQ(r.status, 0) << r.out;
            expect_renders(r.files[outname(m)], m);
        }
    }
}

// Reads the bytes as they are, in binary, since a slide may hold any value. A file that cannot be
// opened gives an empty string, which then fails as a slide.
std::string read_file(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Serves the test that runs in each mode. The plain tests of the same name further down do not use
// it; they run once each, outside the EveryMode instances.
class RealSlides : public testing::TestWithParam<Mode> {};

TEST_P(RealSlides, ConvertAndRender) {
    const std::filesystem::path dir = std::filesystem::path(REALWORLD_DIR) / "slides";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no real-world slides here";
    const Mode m = GetParam();
    int seen = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().extension() != ".sld") continue;
        SCOPED_TRACE(e.path().filename().string());
        ++seen;
        const std::string sld = read_file(e.path());
        harness::Result r = convert(sld, m);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.err, "");
        const std::string& pg = r.files[outname(m)];
        ASSERT_GT(pg.size(), 0u);
        EXPECT_TRUE(pg.ends_with("showpage\n"));
        expect_renders(pg, m);
    }
    // A folder that exists but holds no slide would otherwise pass without having tested anything.
    EXPECT_GT(seen, 0);
}

// Every real slide keeps its proportions on the page, upright and in
// landscape alike, and its ink stays inside the page area.
TEST(RealSlides, KeepTheirProportionsInsideThePageArea) {
    const std::filesystem::path dir = std::filesystem::path(REALWORLD_DIR) / "slides";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no real-world slides here";
    if (!harness::have_gs()) GTEST_SKIP() << "gs is not installed";
    int seen = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().extension() != ".sld") continue;
        SCOPED_TRACE(e.path().filename().string());
        ++seen;
        const std::string sld = read_file(e.path());
        // EPS pages are used because marks_of measures a page as one picture. The frame is among
        // the marks, so they span the whole slide even where its drawing does not.
        const auto up = marks_of(convert(sld, {.eps = true}).files["plan.eps"]);
        const auto land = marks_of(convert(sld, {.eps = true, .land = true}).files["plan.eps"]);
        // Width over height; in landscape the slide's width runs up the sheet.
        const double upright = static_cast<double>(up[2] - up[0]) / static_cast<double>(up[3] - up[1]);
        const double turned = static_cast<double>(land[3] - land[1]) / static_cast<double>(land[2] - land[0]);
        // The marks come in whole points and include the line width, so the two ratios cannot
        // agree exactly; 2 per cent leaves room for that.
        EXPECT_NEAR(turned / upright, 1.0, 0.02) << upright << " upright, " << turned << " in landscape";
        // The page area, with half the line width around it.
        EXPECT_GE(up[0], 35);
        EXPECT_GE(up[1], 35);
        EXPECT_LE(up[2], 739);
        EXPECT_LE(up[3], 1171);
        // Turned, the area runs from 54 to 756 across the sheet, 702 points like the upright
        // width, and the 1 point around it gives 53 and 757.
        EXPECT_GE(land[0], 53);
        EXPECT_GE(land[1], 35);
        EXPECT_LE(land[2], 757);
        EXPECT_LE(land[3], 1171);
    }
    EXPECT_GT(seen, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryMode, RealSlides, testing::ValuesIn(every_mode),
                         [](const testing::TestParamInfo<Mode>& i) {
                             std::string s = mode_name(i.param);
                             // GoogleTest accepts letters, digits and underscores in the name of
                             // an instance, so "mono PS upright" has to become "mono_PS_upright".
                             std::replace(s.begin(), s.end(), ' ', '_');
                             return s;
                         });

// A drawing opens on the page's box, in the drawing's plane: upright, and
// in landscape, where the sheet's turn is undone. The view's centre and
// height are those of the EPS page's box of the same words, and its centre
// lies within the box's rounding (a point) of the centre of the frame.
TEST(RealSlides, ADrawingsViewIsCentredOnItsFrame) {
    const std::filesystem::path file = std::filesystem::path(REALWORLD_DIR) / "slides" / "opendcl_Child1.sld";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no real-world slides here";
    const harness::Files files = {{"plan.sld", read_file(file)}};
    // Millimetres to a point. The drawing is measured in millimetres and the page's box in points.
    constexpr double mm = 25.4 / 72;
    for (const bool land : {false, true}) {
        SCOPED_TRACE(land ? "landscape" : "upright");
        std::vector<std::string> words = {"plan"};
        if (land) words.insert(words.begin(), "-R");
        words.insert(words.begin(), "--dxf");
        const harness::Result dxf = harness::run(ORBISK_BIN, words, files);
        // Swaps just the first word, --dxf, so -R stays or is absent in both runs and the two
        // outputs describe the same placement.
        words.front() = "-E";
        const harness::Result eps = harness::run(ORBISK_BIN, words, files);
        ASSERT_EQ(dxf.status, 0);
        ASSERT_EQ(eps.status, 0);
        const dxfread::Drawing d(dxf.files.at("plan.dxf"));
        const dxfread::Record view = d.record("VPORT", "*Active");
        ASSERT_EQ(view.type, "VPORT");
        // In a VPORT record the groups 12 and 22 hold the centre of the view and 40 its height.
        const double cx = std::stod(view.first(12)), cy = std::stod(view.first(22)), height = std::stod(view.first(40));

        // The page's box, turned back where the page is turned: its x runs
        // up the sheet, from 792 points down.
        long long lox = 0, loy = 0, hix = 0, hiy = 0;
        const std::string& page = eps.files.at("plan.eps");
        ASSERT_EQ(std::sscanf(page.c_str() + page.find("%%BoundingBox:"), "%%%%BoundingBox: %lld %lld %lld %lld", &lox,
                              &loy, &hix, &hiy),
                  4);
        // The new values are gathered before any is assigned, as each depends on an old one. The
        // box 53 35 757 974 becomes x from 35 to 974 and y from 792 - 757 = 35 to 792 - 53 = 739.
        if (land) std::tie(lox, loy, hix, hiy) = std::make_tuple(loy, 792 - hix, hiy, 792 - lox);
        EXPECT_NEAR(cx, static_cast<double>(lox + hix) / 2 * mm, 0.0001);
        EXPECT_NEAR(cy, static_cast<double>(loy + hiy) / 2 * mm, 0.0001);
        EXPECT_NEAR(height, static_cast<double>(hiy - loy) * mm, 0.0001);

        // Start beyond any number, so that the first point sets all four bounds. The count of
        // parts then makes sure that a frame was found at all.
        double flox = HUGE_VAL, floy = HUGE_VAL, fhix = -HUGE_VAL, fhiy = -HUGE_VAL;
        int parts = 0;
        for (const dxfread::Record& e : d.entities()) {
            if (e.first(8) != "FRAME") continue;
            ++parts;
            // The groups 10 and 11 hold x values, 20 and 21 y values. Taking every value of a
            // group covers an entity that lists many points as well as one with two ends.
            for (const int code : {10, 11})
                for (const std::string& v : e.values(code))
                    flox = std::fmin(flox, std::stod(v)), fhix = std::fmax(fhix, std::stod(v));
            for (const int code : {20, 21})
                for (const std::string& v : e.values(code))
                    floy = std::fmin(floy, std::stod(v)), fhiy = std::fmax(fhiy, std::stod(v));
        }
        ASSERT_GT(parts, 0);
        EXPECT_NEAR(cx, (flox + fhix) / 2, mm);
        EXPECT_NEAR(cy, (floy + fhiy) / 2, mm);
    }
}

TEST(RealSlides, PublishedExampleWhole) {
    const std::filesystem::path file = std::filesystem::path(REALWORLD_DIR) / "slides" / "velisp_mylib_SLIDE1.sld";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no real-world slides here";
    const std::string sld = read_file(file);
    const Mode m{.colour = true};
    harness::Result r = convert(sld, m);
    // The geometry is that of the "non-square pixels" case, here reached from a real file's
    // header: 702 / 572 = 1.227, and 36 + 292 * 1.641 + 1 = 516.2 gives 517.
    const Geometry g{572, 292, "1.227 1.641", "35 35 739 517"};
    EXPECT_EQ(r.out, banner + names("plan", m) + screen(573, 293) + done("plan", m));
    EXPECT_EQ(r.status, 0);
    // Covers together what the Records tests take one by one. The first colour leaves no break,
    // the second goes back to 572 292, the from point of the vector before it, and the third to 15
    // 50. The last vectors then measure from there: 15 + 18 = 33 and 50 - 25 = 25.
    EXPECT_EQ(r.files["plan.ps"], page(m,
                                       "0 0 0 setrgbcolor\n572 292 m\n0 0 l\n"
                                       "s\n572 292 m\n0.000000 1.000000 0.000000 setrgbcolor\n15 50 m\n15 19 l\n"
                                       "s\n15 50 m\n1.000000 0.000000 0.000000 setrgbcolor\n33 25 m\n33 0 l\n"
                                       "33 25 m\n0 25 l\n0 0 l\n33 0 l\n",
                                       g));
}

}  // namespace
