// kalvane and orbisk with several names: --each against runs of the single
// names, a name given twice and a page written twice, the line that says
// only the last name converts, the output folder of --dir, --quiet, and
// slide libraries: named as a slide, named by dots, and their damage told
// as slbsplit tells it.
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "harness.hpp"
#include "plot_builder.hpp"
#include "slide_builder.hpp"
#include "texts.hpp"

namespace {

using harness::Files;
using plot::Plot;
using slide::Header;
using slide::Slide;

// Sixteen values, no two alike, so a plot drawn with another pen's entry can give a different
// page. The kalvane runs that are to convert need this file as pen.cfg: where it is missing the
// program starts its pen dialogue instead, as two cases further down do on purpose.
const std::string pens = plot::pencfg({0.1f, 2.5f, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0});

// Joins two word lists in order. The left one is taken by value, so the option lists of a case
// stay as they are and can be used for several runs. A braced list cannot be an operand of +,
// which is why the callers spell out std::vector<std::string>{...} on the right.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A name of a command with --each, and whether it names the file of an
// earlier name of the command (typed the same or otherwise).
struct Name {
    std::string word;
    bool again = false;
    // Not explicit, so a case can list plain literals beside pairs such as {"./short", again}. It
    // takes a const char* and not a std::string because a literal would then need two user-defined
    // conversions to become a Name, and a list element is allowed only one.
    Name(const char* w, bool a = false) : word(w), again(a) {}
};
// Makes the mark readable in the case tables. It is set by hand: expect_each believes it and does
// not compare names itself. The bare word is this mark, while "again" in quotes is a name, that of
// the file again.plt or again.sld.
constexpr bool again = true;

// The program's name, as its lines on standard error begin.
std::string called(const char* program) { return program == std::string(KALVANE_BIN) ? "kalvane" : "orbisk"; }

// Runs the program with --each (after the first word) over the names, and
// each name alone with the same options: the run with --each must show the
// head (banner, and kalvane's option messages) once and then what each run
// alone showed after it, in order, write every page those runs wrote, byte
// for byte, and end with 0 only when each of them did. A name given again
// converts nothing and shows only its line on standard error; when a run
// failed, standard error ends with the count of the failed runs.
void expect_each(const char* program, const std::vector<std::string>& options, const std::vector<Name>& names,
                 const Files& files, const std::string& head, const harness::Options& o = {}) {
    // What the run with --each has to show is built up here from the single runs. The set of files
    // starts as the inputs, because a result's files hold the inputs as well as the pages.
    std::string out = head, err;
    Files left = files;
    int runs = 0, failed = 0;
    std::vector<std::string> words;
    for (const Name& name : names) {
        words.push_back(name.word);
        // A repeated name is not run alone and not counted in runs, but its line takes its place
        // among the others. For zero, plain and zero.sld again, the expected text is the reasons
        // for zero, the line for zero.sld, then "1 of 2 failed".
        if (name.again) {
            err += called(program) + ": " + name.word + ": given twice; converted once\n";
            continue;
        }
        SCOPED_TRACE("alone: " + name.word);
        // Each single run starts from the same untouched inputs and not from the pages of the runs
        // before it, so it shows what a name gives with no state carried over.
        const harness::Result alone =
            harness::run(program, options + std::vector<std::string>{name.word}, files, "", o);
        // The assertion guards the next line too: substr throws when the output is shorter than
        // the head. It leaves only this function, so the caller goes on with its next case.
        ASSERT_EQ(alone.out.substr(0, head.size()), head);
        out += alone.out.substr(head.size());
        err += alone.err;
        ++runs;
        if (alone.status != 0) ++failed;
        for (const auto& [file, bytes] : alone.files) {
            // A page is written once in a command: see Each.APageIsWrittenOnce.
            if (files.count(file) == 0 && left.count(file) != 0) ADD_FAILURE() << file << " is the page of two names";
            left[file] = bytes;
        }
    }
    // Added after the loop because the count is the last line, whatever the last name did. In a
    // run where short and long convert, cut fails and four more names are repeats, it reads "1 of
    // 3 failed".
    if (failed > 0)
        err += called(program) + ": " + std::to_string(failed) + " of " + std::to_string(runs) + " failed\n";
    std::vector<std::string> each = options;
    // Puts --each after the first option, or first where there is none: -E -x -C becomes -E --each
    // -x -C. A list passed in here must therefore not begin with an option whose value is the next
    // word. "--dir", "pages" would be torn apart, so such lists begin with -E or use the form
    // --dir=pages.
    each.insert(each.begin() + (each.empty() ? 0 : 1), "--each");
    const harness::Result r = harness::run(program, each + words, files, "", o);
    EXPECT_EQ(r.out, out);
    EXPECT_EQ(r.err, err);
    EXPECT_EQ(r.status, failed == 0 ? 0 : 1);
    // Compares whole file sets, so a page too many, a page missing, a changed input and a page
    // with other bytes all fail here.
    EXPECT_EQ(r.files, left);
}

const std::string kbanner = texts::kalvane::banner;
const std::string obanner = texts::orbisk::banner;

// Plots: one long enough to show progress and break its path, whose
// counters must start again in the next; one that draws before it moves;
// one cut short; one that is no plot.
Plot long_plot() {
    Plot p;
    p.pen(2).move(10, 10);
    // The 140 points run from x 20 to x 159 while y goes round through 30 to 36. As x grows with
    // each step, no point repeats the one before it. The casts say openly that the int sums are
    // narrowed to 16 bits.
    for (int i = 0; i < 140; ++i) p.draw(static_cast<std::uint16_t>(20 + i), static_cast<std::uint16_t>(30 + i % 7));
    return p.end();
}
const std::string plt_long = long_plot();
// The first draw comes before a pen or a position is set, so whatever the plot before it left
// behind would show in this page. The pen is chosen only after that draw.
const std::string plt_short = Plot().draw(5, 6).pen(16).move(1, 2).draw(3, 4).raise().end();
// Stops one byte after a code and without end(). The expected reason, given in the --quiet cases,
// is that the plot ends before its end record.
const std::string plt_cut = Plot().move(1, 2).code(4).byte(3);
// A hex escape takes in as many hex digits as follow it. It ends here because j is not one, which
// gives the byte 2 and then the text. A word beginning with a to f or a digit in place of junk
// would change the byte.
const std::string plt_bad = "\x02junk";

TEST(Each, KalvaneAgainstRunsOfTheSingleNames) {
    // again.plt and sub/deep.plt hold the same plot as long.plt under other names. A case can so
    // draw that plot twice in one command, where the same name would be converted only once.
    // sub/deep.plt also makes the folder that sub/../long passes through.
    const Files files{{"pen.cfg", pens},          {"long.plt", plt_long}, {"short.plt", plt_short},
                      {"cut.plt", plt_cut},       {"bad.plt", plt_bad},   {"UP.PLT", plt_short},
                      {"sub/deep.plt", plt_long}, {"again.plt", plt_long}};
    // The option messages belong to the head, so a case must join them in the order of its own
    // options: -E -x -C gives emsg, xmsg, cmsg. The unknown option is shown in upper case and does
    // not stop the run.
    const std::string emsg = "\nEncapsulated PostScript output.", cmsg = "\nExpanding Bounding Box to C Size.",
                      xmsg = std::string("\nUnknown option: X");
    struct Case {
        const char* what;
        std::vector<std::string> options;
        std::vector<Name> names;
        std::string head;
    };
    // The order of the names carries the test: a plot that leaves state behind stands before one
    // that would show it. In the third case nosuch, bad and cut fail between names that convert,
    // so the count is 3 of 6. The missing name given twice has no mark, since its failure is
    // expected both times.
    const Case cases[] = {
        {"two names", {}, {"long", "short"}, kbanner},
        {"the counters and the pen start again", {"-E"}, {"long", "again", "short", "sub/deep"}, kbanner + emsg},
        {"failing names between good ones: not found, no plot, cut short",
         {"-C"},
         {"short", "nosuch", "long", "bad", "cut", "up"},
         kbanner + cmsg},
        {"a name given twice, typed the same or otherwise, converts once",
         {"-E"},
         {"short", "long", {"short", again}, {"./short", again}, {"sub/../long", again}, "cut", {"cut", again}},
         kbanner + emsg},
        {"a missing name given twice fails twice", {}, {"nosuch", "short", "nosuch"}, kbanner},
        {"the option messages once, each in its place",
         {"-E", "-x", "-C"},
         {"up", "sub/deep", "short.plt"},
         kbanner + emsg + xmsg + cmsg},
        {"one name", {"-E"}, {"long"}, kbanner + emsg},
        {"SVG pages: the pen starts again", {"--svg"}, {"long", "short", "again", "bad"}, kbanner},
        {"PDF pages: the pen and the held path start again", {"--pdf", "-C"}, {"long", "cut", "again"}, kbanner + cmsg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expect_each(KALVANE_BIN, c.options, c.names, files, c.head);
    }
}

// Slides whose state would leak into the next: a colour set (the next
// slide's first colour breaks no path), a fill polygon left open (the next
// breaks its path at the 150th record), the other byte order, the old
// header level; and slides that fail.
Slide long_slide(const Header& h = {}) {
    Slide s(h);
    // 160 vectors, enough to pass the 150th record at which a path is broken. The slide is
    // returned without its end, so a caller can add records first, as sld_plain does with a colour
    // and one more vector.
    for (int i = 0; i < 160; ++i) s.vector(static_cast<std::uint16_t>(i), 1, static_cast<std::uint16_t>(i + 1), 2);
    return s;
}
// No end() is called here or on the next slide, so both stop with their fill still open. This one
// also leaves a colour set.
const std::string sld_coloured_open_fill = Slide().colour(1).vector(1, 2, 3, 4).colour(3).fill(0, -1).fill(5, 6);
const std::string sld_open_fill_cut = Slide().fill(0, -1).fill(5, 6).fill(7, 8);
const std::string sld_plain = long_slide().colour(5).vector(9, 9, 20, 20).end();
// Designated initialisers change just the fields they name and leave the others at the header's
// defaults. The records are those of long_slide() as it stands, so only the header and the byte
// order set this slide and the next apart from it.
const std::string sld_high = long_slide({.order = slide::Order::high_first}).end();
const std::string sld_old = long_slide({.level = 1, .highy = 479}).end();
const std::string sld_zero = Slide({.highx = 0}).end();
// A library with one member. Some tests store it under the extension .sld, where it is a library
// found in the place of a slide, and others under .slb.
const std::string sld_library = slide::library({{"A", Slide().end()}});

TEST(Each, OrbiskAgainstRunsOfTheSingleNames) {
    // The plain slide is here three times and the old one twice. A name given again is not
    // converted, so a case that wants the same slide after a different neighbour needs a copy
    // under another name.
    const Files files{{"colour.sld", sld_coloured_open_fill},
                      {"open.sld", sld_open_fill_cut},
                      {"plain.sld", sld_plain},
                      {"high.sld", sld_high},
                      {"old.sld", sld_old},
                      {"zero.sld", sld_zero},
                      {"lib.sld", sld_library},
                      {"PLAIN2.SLD", sld_plain},
                      {"plain3.sld", sld_plain},
                      {"old2.sld", sld_old},
                      {"sub/deep.sld", sld_high}};
    struct Case {
        const char* what;
        std::vector<std::string> options;
        std::vector<Name> names;
    };
    // As with the plots, a slide that leaves state comes right before one that would show it:
    // colour before plain, open before plain2, old before plain. A slide that exists but fails is
    // known again when it is named a second time, as zero.sld is, unlike a missing name, which
    // fails each time.
    const Case cases[] = {
        {"two names", {}, {"plain", "high"}},
        {"colour, fill and byte order start again", {"-C"}, {"colour", "plain", "open", "plain2", "high", "plain3"}},
        {"the header level starts again", {"-E", "-R"}, {"old", "plain", "old2", "high"}},
        // (A library stands for its slides with --each: tests/archive_test.cpp.)
        {"failing names between good ones: not found, zero size, cut short",
         {"-C", "-E"},
         {"plain", "nosuch", "high", "zero", "old", "open", "plain2"}},
        {"names as people type them, twice: converted once",
         {"-c"},
         {"plain2", "sub/deep", "plain.sld", {"plain2", again}, {"plain", again}, {"./sub/deep.sld", again}}},
        {"a failed name given twice converts once", {}, {"zero", "plain", {"zero.sld", again}}},
        {"SVG pages: colour and fill start again", {"--svg", "-C"}, {"colour", "plain", "open", "plain2", "high"}},
        {"PDF pages: colour, fill and the held path start again",
         {"-C", "--pdf", "-R"},
         {"colour", "plain", "open", "plain2", "old", "zero", "plain3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expect_each(ORBISK_BIN, c.options, c.names, files, obanner);
    }
}

// A page that cannot be written whole (files are limited to 1000 bytes
// here, which the long pages pass) fails its own run only.
TEST(Each, AWriteErrorEndsItsOwnRun) {
    harness::Options small;
    small.fsize_limit = 1000;
    // The third name holds the same plot as the first. It comes after the run that hits the limit,
    // so it shows that the failure does not spread to later names.
    expect_each(KALVANE_BIN, {}, {"short", "long", "again"},
                {{"pen.cfg", pens}, {"short.plt", plt_short}, {"long.plt", plt_long}, {"again.plt", plt_short}},
                kbanner, small);
    expect_each(
        ORBISK_BIN, {"-E"}, {"colour", "plain", "again"},
        {{"colour.sld", sld_coloured_open_fill}, {"plain.sld", sld_plain}, {"again.sld", sld_coloured_open_fill}},
        obanner, small);
    // expect_each only compares runs with one another and would also pass if none of them reached
    // the limit. This run checks that the limit is hit, on PLAIN.EPS, and that one of the two
    // pages is left. The sum does not say which one.
    const harness::Result r =
        harness::run(ORBISK_BIN, {"--each", "-E", "colour", "plain"},
                     {{"colour.sld", sld_coloured_open_fill}, {"plain.sld", sld_plain}}, "", small);
    EXPECT_NE(r.out.find("\nError writing plot file PLAIN.EPS .\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.files.count("colour.eps") + r.files.count("plain.eps"), 1U);
}

// A page that an earlier run of the command wrote is not replaced, though
// that run failed: the later run fails, and says from which input it was.
TEST(Each, APageIsWrittenOnce) {
    struct Case {
        const char* program;
        std::vector<std::string> options;
        Files files;
        std::string err;  // after those of the first name alone
    };
    // In each case a/one and c/one lose their folder part and meet at the same page in pages. The
    // empty file pages/x is there to make that folder, because --dir does not create it. Where the
    // first input is cut short its page still counts as written, so both runs fail and the count
    // is 2 of 2.
    const Case cases[] = {
        {KALVANE_BIN,
         {"--dir", "pages"},
         {{"pen.cfg", pens}, {"a/one.plt", plt_short}, {"c/one.plt", plt_long}, {"pages/x", ""}},
         "kalvane: c/one.plt: its page pages/one.ps was written earlier in this command, from a/one.plt; not "
         "replaced\nkalvane: 1 of 2 failed\n"},
        {KALVANE_BIN,
         {"--svg", "--dir=pages"},
         {{"pen.cfg", pens}, {"a/one.plt", plt_cut}, {"c/one.plt", plt_long}, {"pages/x", ""}},
         "kalvane: c/one.plt: its page pages/one.svg was written earlier in this command, from a/one.plt; not "
         "replaced\nkalvane: 2 of 2 failed\n"},
        {ORBISK_BIN,
         {"-E", "--dir", "pages"},
         {{"a/one.sld", sld_plain}, {"c/one.sld", sld_high}, {"pages/x", ""}},
         "orbisk: c/one.sld: its page pages/one.eps was written earlier in this command, from a/one.sld; not "
         "replaced\norbisk: 1 of 2 failed\n"},
        {ORBISK_BIN,
         {"--pdf", "--dir", "pages"},
         {{"a/one.sld", sld_open_fill_cut}, {"c/one.sld", sld_high}, {"pages/x", ""}},
         "orbisk: c/one.sld: its page pages/one.pdf was written earlier in this command, from a/one.sld; not "
         "replaced\norbisk: 2 of 2 failed\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(called(c.program) + " " + c.options[0]);
        // The single run gives the page, the output and the reasons that the run of both names
        // must repeat. --each comes after the options here, so --dir keeps its value even where it
        // is the first word.
        const auto first = harness::run(c.program, c.options + std::vector<std::string>{"a/one"}, c.files);
        const auto r =
            harness::run(c.program, c.options + std::vector<std::string>{"--each", "a/one", "c/one"}, c.files);
        // The refused run adds nothing to standard output. Its line and the count go to standard
        // error, after whatever the first name alone put there.
        EXPECT_EQ(r.out, first.out);
        EXPECT_EQ(r.err, first.err + c.err);
        EXPECT_EQ(r.status, 1);
        // Equal sets show that the page still has the bytes of the first input. The size check
        // after it shows that there was such a page at all, also when the first run failed.
        EXPECT_EQ(r.files, first.files);
        EXPECT_EQ(r.files.size(), c.files.size() + 1);
    }
}

// A folder named without --each is not looked into: its line says what
// would, in place of the reason a file of its name is not there; and
// kalvane names the program a PostScript plot is for.
TEST(Each, HintsForAFolderAndAPostScriptPlot) {
    harness::Options o;
    o.dirs = {"ARCH"};
    // One set of files serves both programs. kalvane needs pen.cfg even for these failing names,
    // or it would ask for its pens first, and the slide in ARCH gives --each something it could
    // convert.
    const Files files = {
        {"pen.cfg", pens}, {"ARCH/a.sld", slide::Slide().end().bytes()}, {"ps.plt", "%!PS-Adobe-1.0\n"}};
    struct Case {
        std::string program;
        std::vector<std::string> words;
        std::string err;
    };
    const Case cases[] = {
        {KALVANE_BIN, {"ARCH"}, "kalvane: ARCH is a folder; --each converts the files below it\n"},
        {ORBISK_BIN, {"ARCH"}, "orbisk: ARCH is a folder; --each converts the files below it\n"},
        {KALVANE_BIN, {"ps"}, "kalvane: ps.plt: a PostScript plot; fenwix converts it\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const harness::Result r = harness::run(c.program, c.words, files, "", o);
        EXPECT_EQ(r.status, 1);
        // The whole text is compared, so a second line with the system's reason would fail here.
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.files, files);
    }
}

// A command without a name ends with 2, as a wrong use does, and not with 1, which stands for a
// run that failed. The option messages are still shown before the complaint.
TEST(Each, NoNameIsNoRun) {
    const harness::Result k = harness::run(KALVANE_BIN, {"--each", "-E"}, {{"pen.cfg", pens}});
    EXPECT_EQ(k.out, kbanner + "\nEncapsulated PostScript output." + "\nPlot file name must be specified !\n\n");
    EXPECT_EQ(k.status, 2);
    const harness::Result o = harness::run(ORBISK_BIN, {"--each"});
    EXPECT_EQ(o.out, obanner + "\nSlide file name must be specified.\n\n");
    EXPECT_EQ(o.status, 2);
}

// ------------------------------------------------ several names, one run

TEST(SeveralNames, OnlyTheLastConvertsAndStandardErrorSaysSo) {
    const std::string kline = "kalvane: 3 names given; only the last (c d) is converted; --each converts every one\n";
    const std::string oline = "orbisk: 2 names given; only the last (b.sld) is converted; --each converts every one\n";
    // The names a and b have no file here. If one of them were converted after all, its reason
    // would turn up on standard error and the comparison would fail.
    const Files kfiles{{"pen.cfg", pens}, {"c d.plt", plt_short}};
    const Files ofiles{{"b.sld", sld_plain}};
    struct Case {
        const char* what;
        const char* program;
        std::vector<std::string> words;
        Files files;
        std::string err;
    };
    // Options between the names are not counted: a, -E, b and "c d" are three names. The line
    // shows the last name as it was typed, while the reason for a missing file shows it in upper
    // case with its extension. An empty last name, the usage text, --help and --version give no
    // line.
    const Case cases[] = {
        {"kalvane, three names", KALVANE_BIN, {"a", "-E", "b", "c d"}, kfiles, kline},
        {"kalvane, a missing last name",
         KALVANE_BIN,
         {"a", "b", "nosuch"},
         kfiles,
         "kalvane: 3 names given; only the last (nosuch) is converted; --each converts every one\nkalvane: "
         "NOSUCH.PLT: " +
             std::string(std::strerror(ENOENT)) + "\n"},
        {"orbisk, two names", ORBISK_BIN, {"a", "b.sld"}, ofiles, oline},
        {"kalvane, one name", KALVANE_BIN, {"c d"}, kfiles, ""},
        {"orbisk, one name", ORBISK_BIN, {"-E", "b.sld"}, ofiles, ""},
        {"an empty last name converts nothing", ORBISK_BIN, {"b", ""}, ofiles, ""},
        {"not after the usage text", ORBISK_BIN, {"a", "b", "-?"}, ofiles, ""},
        {"not after --help", KALVANE_BIN, {"a", "b", "--help"}, kfiles, ""},
        {"not after --version", ORBISK_BIN, {"a", "b", "--version"}, ofiles, ""},
        {"not after the first-run dialogue, which ends with its own line",
         KALVANE_BIN,
         {"a", "b"},
         {},
         "kalvane: PEN.CFG: not found, and the pen dialogue ended at the end of its input\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets the same input, though it is meant for the one without pen.cfg: sixteen
        // empty lines and an n, after which the dialogue meets the end of its input.
        const harness::Result r = harness::run(c.program, c.words, c.files, std::string(16, '\n') + "n\n");
        EXPECT_EQ(r.err, c.err);
    }
    // Not after -R, whose dialogue ends the run; the line comes before
    // anything is converted, so standard output is that of the last name
    // alone.
    const harness::Result edit = harness::run(KALVANE_BIN, {"a", "b", "-R"}, kfiles, "0\nn\n");
    EXPECT_EQ(edit.err, "");
    const harness::Result several = harness::run(KALVANE_BIN, {"a", "-E", "b", "c d"}, kfiles);
    const harness::Result alone = harness::run(KALVANE_BIN, {"-E", "c d"}, kfiles);
    EXPECT_EQ(several.out, alone.out);
    EXPECT_EQ(several.files, alone.files);
    EXPECT_EQ(several.status, 0);
}

// ---------------------------------------------------------- --dir FOLDER

TEST(Dir, PagesGoIntoTheFolder) {
    // Both inputs of a program hold the same drawing, so the page of sub/plan can stand for the
    // page of UP as well. That works as long as an EPS page does not carry the name of its input.
    const Files kfiles{{"pen.cfg", pens}, {"sub/plan.plt", plt_short}, {"UP.PLT", plt_short}, {"pages/x", ""}};
    const Files ofiles{{"sub/plan.sld", sld_plain}, {"UP.SLD", sld_plain}, {"pages/x", ""}};
    const auto kalone = harness::run(KALVANE_BIN, {"-E", "sub/plan"}, kfiles);
    const auto oalone = harness::run(ORBISK_BIN, {"-E", "sub/plan"}, ofiles);
    // at() throws when the page is missing, so the test stops here and does not go on to compare
    // against an empty page.
    const auto kpage = kalone.files.at("sub/plan.eps");
    const auto opage = oalone.files.at("sub/plan.eps");
    struct Case {
        const char* what;
        const char* program;
        std::vector<std::string> words;
        std::string shown;  // the page's name in the messages
        Files pages;
    };
    // The page's extension follows the case of the input's name: UP.PLT gives UP.EPS, plan.plt
    // gives plan.eps. The messages show both in upper case. In the last case the folder up does
    // not exist, so no page is expected, and an empty list of pages stands for status 1 below.
    const Case cases[] = {
        {"kalvane: the folder part of the name is dropped",
         KALVANE_BIN,
         {"-E", "--dir", "pages", "sub/plan"},
         "PAGES/PLAN.EPS",
         {{"pages/plan.eps", kpage}}},
        {"kalvane: --dir=, and a folder that ends in a slash",
         KALVANE_BIN,
         {"--dir=pages/", "-E", "up"},
         "PAGES/UP.EPS",
         {{"pages/UP.EPS", kpage}}},
        {"orbisk: the folder part of the name is dropped",
         ORBISK_BIN,
         {"-E", "--dir", "pages", "sub/plan.sld"},
         "PAGES/PLAN.EPS",
         {{"pages/plan.eps", opage}}},
        {"orbisk: a folder word is no name", ORBISK_BIN, {"--dir", "up", "-E", "up"}, "UP/UP.EPS", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool k = c.program == std::string(KALVANE_BIN);
        const Files& files = k ? kfiles : ofiles;
        const auto r = harness::run(c.program, c.words, files);
        EXPECT_NE(r.out.find(c.shown), std::string::npos) << r.out;
        Files want = files;
        want.insert(c.pages.begin(), c.pages.end());
        EXPECT_EQ(r.files, want);
        EXPECT_EQ(r.status, c.pages.empty() ? 1 : 0);
    }
    // The whole console: the name shown is the one in the folder.
    const auto r = harness::run(ORBISK_BIN, {"-E", "--dir", "pages", "sub/plan"}, ofiles);
    std::string want = oalone.out;
    // The page's name appears twice in the output, so it is replaced twice; 12 is the length of
    // SUB/PLAN.EPS. The new text does not contain the old one, so the second search finds the next
    // place. If the name appeared less often, find would give npos and replace would throw.
    want.replace(want.find("SUB/PLAN.EPS"), 12, "PAGES/PLAN.EPS");
    want.replace(want.find("SUB/PLAN.EPS"), 12, "PAGES/PLAN.EPS");
    EXPECT_EQ(r.out, want);
}

// Every kind of page goes into the folder, the same page as beside its
// input, and the console names it there.
TEST(Dir, EveryKindOfPage) {
    const Files kfiles{{"pen.cfg", pens}, {"sub/plan.plt", plt_long}, {"pages/x", ""}};
    const Files ofiles{{"sub/plan.sld", sld_plain}, {"pages/x", ""}};
    struct Kind {
        std::vector<std::string> words;
        std::string ext;
    };
    // The extension is written down beside the words, since with no option the kind is plain
    // PostScript.
    const Kind kinds[] = {{{}, ".ps"}, {{"-E"}, ".eps"}, {{"--svg"}, ".svg"}, {{"--pdf"}, ".pdf"}};
    for (const char* program : {KALVANE_BIN, ORBISK_BIN}) {
        const Files& files = program == std::string(KALVANE_BIN) ? kfiles : ofiles;
        for (const Kind& k : kinds) {
            SCOPED_TRACE(called(program) + " " + k.ext);
            const auto beside = harness::run(program, k.words + std::vector<std::string>{"sub/plan"}, files);
            ASSERT_EQ(beside.status, 0);
            std::string out = beside.out, shown = "SUB/PLAN" + k.ext;
            // toupper is only defined for values of an unsigned char and for EOF, so a plain char,
            // which may be negative, is converted first.
            for (char& ch : shown) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            std::size_t count = 0;
            // How often the name is shown differs from kind to kind, so all places are replaced
            // and counted. The loop ends because the new text does not contain the old. substr(8)
            // skips SUB/PLAN and keeps the extension: SUB/PLAN.SVG becomes PAGES/PLAN.SVG. A count
            // of 0 would mean that nothing was tested.
            for (std::size_t at; (at = out.find(shown)) != std::string::npos; ++count)
                out.replace(at, shown.size(), "PAGES/PLAN" + shown.substr(8));
            EXPECT_GT(count, 0U) << beside.out;
            Files want = files;
            want["pages/plan" + k.ext] = beside.files.at("sub/plan" + k.ext);
            // Both spellings of the option are tried, and with them that --each over a single name
            // shows and writes the same as a run without it.
            for (const std::vector<std::string>& dir :
                 {std::vector<std::string>{"--dir", "pages"}, std::vector<std::string>{"--each", "--dir=pages"}}) {
                const auto r = harness::run(program, dir + k.words + std::vector<std::string>{"sub/plan"}, files);
                EXPECT_EQ(r.out, out);
                EXPECT_EQ(r.err, "");
                EXPECT_EQ(r.status, 0);
                EXPECT_EQ(r.files, want);
            }
        }
    }
}

TEST(Dir, WithEachEveryPageGoesThere) {
    // The old page makes the folder exist, and as it is part of the inputs it must also come
    // through unchanged.
    const Files files{{"a/one.sld", sld_plain}, {"b/two.sld", sld_high}, {"pages/old.eps", "old"}};
    expect_each(ORBISK_BIN, {"-E", "--dir", "pages"}, {"a/one", "b/two", "nosuch"}, files, obanner);
    const auto r = harness::run(ORBISK_BIN, {"--each", "-E", "--dir", "pages", "a/one", "b/two"}, files);
    // expect_each would be satisfied as well if the single runs and the common run all put their
    // pages beside the inputs. The sum settles that both are in the folder.
    EXPECT_EQ(r.files.count("pages/one.eps") + r.files.count("pages/two.eps"), 2U);
    const Files kfiles{{"pen.cfg", pens}, {"a/one.plt", plt_long}, {"b/two.plt", plt_short}, {"pages/x", ""}};
    expect_each(KALVANE_BIN, {"--dir=pages", "-C"}, {"a/one", "b/two"}, kfiles,
                kbanner + "\nExpanding Bounding Box to C Size.");
}

TEST(Dir, AFolderThatTakesNoPage) {
    if (harness::windows())
        GTEST_SKIP() << "on Windows a folder keeps no permission bits, and the C library's reasons differ";
    // The reasons are taken from the C library at run time, so the test does not depend on how it
    // words them.
    const std::string enoent = std::strerror(ENOENT), enotdir = std::strerror(ENOTDIR), eacces = std::strerror(EACCES);
    struct Case {
        const char* what;
        Files files;
        harness::Options options;
        std::string reason;
    };
    // The folder must be made before it can be read-only. The run must not be root's, since root
    // may write whatever the permission bits say.
    harness::Options readonly;
    readonly.dirs = {"pages"};
    readonly.readonly = {"pages"};
    readonly.as_nobody = true;
    const Case cases[] = {
        {"missing: it is not made", {}, {}, enoent},
        {"a file", {{"pages", "x"}}, {}, enotdir},
        {"read-only", {}, readonly, eacces},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Files kfiles = c.files, ofiles = c.files;
        kfiles["pen.cfg"] = pens;
        kfiles["plan.plt"] = plt_short;
        ofiles["plan.sld"] = sld_plain;
        const auto k = harness::run(KALVANE_BIN, {"--dir", "pages", "plan"}, kfiles, "", c.options);
        // Standard output shows the page's name in upper case, standard error shows it as it would
        // be stored. The files are compared afterwards to see that no page and no folder's content
        // was left behind.
        EXPECT_EQ(k.out, kbanner + "\nBOOM! Error creating file PAGES/PLAN.PS\n\n");
        EXPECT_EQ(k.err, "kalvane: pages/plan.ps: " + c.reason + "\n");
        EXPECT_EQ(k.status, 1);
        EXPECT_EQ(k.files, kfiles);
        const auto o = harness::run(ORBISK_BIN, {"--dir=pages", "-E", "plan"}, ofiles, "", c.options);
        EXPECT_EQ(o.out, obanner +
                             "\nInput slide file PLAN.SLD, Output PostScript file PAGES/PLAN.EPS.\n"
                             "\nMonochrome output assumed.\nGenerating Encapsulated PostScript file."
                             "\nError opening plot file PAGES/PLAN.EPS .\n");
        EXPECT_EQ(o.err, "orbisk: pages/plan.eps: " + c.reason + "\n");
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.files, ofiles);
    }
}

TEST(Dir, NeedsAFolder) {
    // The value is missing because --dir is the last word, because nothing follows the equals
    // sign, or because --dir is last after --each and a name. In all three the input exists, so
    // the file counts below, 2 and 1, show that it was not converted.
    for (const std::vector<std::string>& words :
         std::vector<std::vector<std::string>>{{"plan", "--dir"}, {"--dir=", "plan"}, {"--each", "plan", "--dir"}}) {
        SCOPED_TRACE(words.back());
        const auto k = harness::run(KALVANE_BIN, words, {{"pen.cfg", pens}, {"plan.plt", plt_short}});
        EXPECT_EQ(k.out, kbanner);
        EXPECT_EQ(k.err, "kalvane: --dir needs a folder\n");
        EXPECT_EQ(k.status, 2);
        EXPECT_EQ(k.files.size(), 2U);
        const auto o = harness::run(ORBISK_BIN, words, {{"plan.sld", sld_plain}});
        EXPECT_EQ(o.out, obanner);
        EXPECT_EQ(o.err, "orbisk: --dir needs a folder\n");
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.files.size(), 1U);
    }
}

// --------------------------------------------------------------- --quiet

// Standard output carries nothing, standard error all it carries without
// --quiet: the reasons, the lines of the runs that failed, the count.
TEST(Quiet, NothingOnStandardOutput) {
    const std::string enoent = std::strerror(ENOENT);
    struct Case {
        const char* program;
        std::vector<std::string> words;
        Files files;
        std::string err;
        int status;
    };
    // The expected text is that of the run with and without --quiet alike. In the case with four
    // slides the zero one gives two messages, its BOOM line and its reason, while plain gives
    // none. A name given twice is told but is no failure, so that command ends with 0.
    const Case cases[] = {
        {KALVANE_BIN, {"-E", "long"}, {{"pen.cfg", pens}, {"long.plt", plt_long}}, "", 0},
        {KALVANE_BIN,
         {"--each", "long", "cut"},
         {{"pen.cfg", pens}, {"long.plt", plt_long}, {"cut.plt", plt_cut}},
         "kalvane: cut.plt: the plot file ends before its end record\nkalvane: 1 of 2 failed\n",
         1},
        {KALVANE_BIN, {"nosuch"}, {{"pen.cfg", pens}}, "kalvane: NOSUCH.PLT: " + enoent + "\n", 1},
        {KALVANE_BIN,
         {"--svg", "bad"},
         {{"pen.cfg", pens}, {"bad.plt", plt_bad}},
         "kalvane: bad.plt: not a binary ADI plot file\n",
         1},
        {KALVANE_BIN,
         {"--each", "long", "./long"},
         {{"pen.cfg", pens}, {"long.plt", plt_long}},
         "kalvane: ./long: given twice; converted once\n",
         0},
        {ORBISK_BIN, {"-C", "plain"}, {{"plain.sld", sld_plain}}, "", 0},
        {ORBISK_BIN, {"--each", "high", "old"}, {{"high.sld", sld_high}, {"old.sld", sld_old}}, "", 0},
        {ORBISK_BIN,
         {"--each", "plain", "zero", "nosuch", "open"},
         {{"plain.sld", sld_plain}, {"zero.sld", sld_zero}, {"open.sld", sld_open_fill_cut}},
         "\nBOOM: Slide has a zero screen size or aspect ratio! Aborting.\norbisk: zero.sld: a zero screen size or "
         "aspect ratio\norbisk: NOSUCH.SLD: " +
             enoent + "\norbisk: open.sld: the slide file ends before its end record\norbisk: 3 of 4 failed\n",
         1},
        {ORBISK_BIN,
         {"--pdf", "lib"},
         {{"lib.sld", sld_library}},
         "orbisk: lib.sld: a slide library: --each converts every slide it holds\n",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(called(c.program) + " " + c.words.back());
        // The run without --quiet comes first and must show something, or an empty output from the
        // second would prove nothing.
        const auto loud = harness::run(c.program, c.words, c.files);
        EXPECT_NE(loud.out, "");
        EXPECT_EQ(loud.err, c.err);
        std::vector<std::string> words = c.words;
        // Goes in after the first word, so a case needs at least one word, and its first must not
        // be an option that takes the next as its value. For the case nosuch this puts --quiet
        // behind the name, so the option is also tried there.
        words.insert(words.begin() + 1, "--quiet");
        const auto quiet = harness::run(c.program, words, c.files);
        EXPECT_EQ(quiet.out, "");
        EXPECT_EQ(quiet.err, c.err);
        EXPECT_EQ(quiet.status, c.status);
        EXPECT_EQ(quiet.files, loud.files);
    }
}

// What the words ask to be shown is shown still: the usage text, and the pen
// dialogue's text and questions; the banner is left out.
TEST(Quiet, TheUsageTextAndThePenDialogueStay) {
    struct Case {
        const char* program;
        std::vector<std::string> words;
        Files files;
        std::string input;
        std::string banner;
    };
    // The last case has no pen.cfg and so enters the dialogue unasked, while -R asks for it. Each
    // gets an input of its own kind: 0 and n for -R, sixteen empty lines and n for the first run.
    const Case cases[] = {
        {KALVANE_BIN, {"-?"}, {{"pen.cfg", pens}}, "", kbanner},
        {ORBISK_BIN, {"-?"}, {}, "", obanner},
        {KALVANE_BIN, {"-R", "short"}, {{"pen.cfg", pens}, {"short.plt", plt_short}}, "0\nn\n", kbanner},
        {KALVANE_BIN, {"short"}, {{"short.plt", plt_short}}, std::string(16, '\n') + "n\n", kbanner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(called(c.program) + " " + c.words.front());
        const auto loud = harness::run(c.program, c.words, c.files, c.input);
        // Checks that the banner really comes first before it is cut off. The rest must then be,
        // byte for byte, what the run with --quiet shows.
        ASSERT_EQ(loud.out.substr(0, c.banner.size()), c.banner);
        const auto quiet = harness::run(c.program, std::vector<std::string>{"--quiet"} + c.words, c.files, c.input);
        EXPECT_EQ(quiet.out, loud.out.substr(c.banner.size()));
        EXPECT_EQ(quiet.err, loud.err);
        EXPECT_EQ(quiet.status, loud.status);
        EXPECT_EQ(quiet.files, loud.files);
    }
}

// ------------------------------------------------- a library as a slide

TEST(Library, NamedAsASlide) {
    if (harness::windows())
        GTEST_SKIP() << "on Windows names are found whatever their case, and the C library's reasons differ";
    const std::string lib = sld_library;
    const std::string hint = " is a slide library: --each converts every slide it holds, or slbsplit takes them out\n";
    const std::string enoent = std::strerror(ENOENT);
    struct Case {
        const char* what;
        std::string word;
        Files files;
        std::string err;  // after the reason line
    };
    // The hint names the library as it is stored, not as it was typed: lib finds LIB.SLB and is
    // told so. Where nothing fits, or what fits is a folder, only the reason is given. In the last
    // case lib.sld is there but is not what the word lib.slb stands for.
    const Case cases[] = {
        {"typed with its extension", "lib.slb", {{"lib.slb", lib}}, "orbisk: lib.slb" + hint},
        {"in upper case, typed so", "LIB.SLB", {{"LIB.SLB", lib}}, "orbisk: LIB.SLB" + hint},
        {"the base name", "lib", {{"lib.slb", lib}}, "orbisk: lib.slb" + hint},
        {"the base name, found in upper case", "lib", {{"LIB.SLB", lib}}, "orbisk: LIB.SLB" + hint},
        {"a folder part", "sub/lib", {{"sub/lib.slb", lib}}, "orbisk: sub/lib.slb" + hint},
        {"no library there", "lib", {{"other.slb", lib}}, ""},
        {"a folder is no library", "lib", {{"lib.slb/x", ""}}, ""},
        {"typed so but not there", "lib.slb", {{"lib.sld", Slide().end()}, {"LIB.SLB.SLB/x", ""}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = harness::run(ORBISK_BIN, {c.word}, c.files);
        // The word is always tried as a slide first, with .sld added even after .slb: lib.slb is
        // looked for as LIB.SLB.SLD. The upper case covers the folder part too, so sub/lib is told
        // as SUB/LIB.SLD.
        std::string tried = c.word + ".sld";
        for (char& ch : tried) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(r.err, "orbisk: " + tried + ": " + enoent + "\n" + c.err);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.files, c.files);
    }
}

// A library named by dots and its extension alone: its pages go into a
// folder of its own, beside it or below --dir, named as slbsplit names it;
// none lands beside it or above it. A library with no members makes no
// folder.
TEST(Library, NamedByDotsIntoAFolderOfItsOwn) {
    const std::string lib = slide::library({{"A", Slide().end()}, {"B", Slide().vector(1, 2, 3, 4).end()}});
    // The file named empty stands where a folder for empty.slb would go beside it. Making that
    // folder would fail, and the expected status 0 with no message shows that it is not attempted.
    const Files files{{"sub/.slb", lib},
                      {"sub/..slb", lib},
                      {"sub/...slb", lib},
                      {"empty.slb", slide::library({})},
                      {"empty", "a file where its folder would be"}};
    struct Case {
        const char* what;
        std::vector<std::string> words;
        std::string folder;  // where the pages of sub/..slb go
    };
    const Case cases[] = {
        {"beside it", {"--each", "--svg"}, "sub/"},
        {"below --dir", {"--each", "--svg", "--dir", "out"}, "out/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness::Options o;
        // --dir does not create its folder, so it is made beforehand. The first case simply leaves
        // it empty, and an empty folder does not appear among the files.
        o.dirs = {"out"};
        const harness::Result r =
            harness::run(ORBISK_BIN, c.words + std::vector<std::string>{"sub/.slb", "sub/..slb", "sub/...slb", "empty"},
                         files, "", o);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        Files made = r.files;
        // Takes the inputs away, so only what the run wrote is left to be listed.
        for (const auto& f : files) made.erase(f.first);
        std::vector<std::string> pages;
        for (const auto& f : made) pages.push_back(f.first);
        const std::string d = c.folder;
        // Each dot of the name becomes an underscore: .slb gives _slb, ..slb gives __slb, ...slb
        // gives ___slb. The members A and B give a.svg and b.svg. The names are in byte order, in
        // which an underscore comes before s, so the longest folder name is first.
        EXPECT_EQ(pages, (std::vector<std::string>{d + "___slb/a.svg", d + "___slb/b.svg", d + "__slb/a.svg",
                                                   d + "__slb/b.svg", d + "_slb/a.svg", d + "_slb/b.svg"}));
    }
}

// A member the library cannot hold is told in the same words by orbisk and
// slbsplit.
TEST(Library, EveryMemberFaultInTheWordsOfSlbsplit) {
    const std::string a = Slide().vector(1, 2, 3, 4).end();
    // The first slide begins after a header of 32 bytes and five directory entries of 36, at 32 +
    // 180 = 212. The fifth entry, without a name, takes up room but is not counted as a member. An
    // entry added or removed below needs a new number here.
    const auto at = static_cast<std::uint32_t>(32 + 36 * 5);
    // The slide A takes the 41 bytes from 212 on, so JUNK points at 253, where the 18 bytes of
    // text begin; the file ends at 271. PAST lies beyond that, and IN, at 40, lies before 212 and
    // so within the directory.
    const std::string lib = slide::library_header() + slide::library_entry("A", at) +
                            slide::library_entry("PAST", 5000) + slide::library_entry("JUNK", at + 41) +
                            slide::library_entry("IN", 40) + slide::library_entry("", 0) + a + "not a slide at all";
    // The offset of JUNK and the size in the expected output both rest on this length, so a slide
    // of another length is reported here first.
    ASSERT_EQ(a.size(), 41U);
    const Files files{{"lib.slb", lib}};
    const std::vector<std::string> reasons = {
        "member 4 (IN): offset 40 lies inside the directory",
        "member 3 (JUNK): not a slide: it does not begin with the slide identification",
        "member 2 (PAST): offset 5000 lies past the end of the file (271 bytes)",
    };
    // slbsplit goes by offset: IN at 40, A at 212, JUNK at 253, PAST at 5000. It tells the faults
    // on standard output, between the lines of the slides it takes out.
    const harness::Result split = harness::run(SLBSPLIT_BIN, {"lib"}, files);
    EXPECT_EQ(split.out, "lib.slb: " + reasons[0] + "\nA -> a.sld (41 bytes)\nlib.slb: " + reasons[1] +
                             "\nlib.slb: " + reasons[2] + "\n");
    const harness::Result orbisk = harness::run(ORBISK_BIN, {"--each", "--quiet", "lib.slb"}, files);
    // orbisk goes by the order of the directory, so the same reasons come as members 2, 3 and 4,
    // on standard error, each with the member's name in brackets. The good member is converted all
    // the same, which makes it 3 of 4 and leaves two files, the library and one page.
    EXPECT_EQ(orbisk.err, "orbisk: lib.slb(PAST): " + reasons[2] + "\norbisk: lib.slb(JUNK): " + reasons[1] +
                              "\norbisk: lib.slb(IN): " + reasons[0] + "\norbisk: 3 of 4 failed\n");
    EXPECT_EQ(orbisk.files.count("lib/a.ps"), 1U);
    EXPECT_EQ(orbisk.files.size(), 2U);
}

// ------------------------------------------------- names as they are stored

// The same folder and the same words give the same pages on every system:
// named, and titled, as the input's name is stored, whichever case the
// name was typed in and however the system finds it.
TEST(StoredNames, PagesAndTitlesAsTheInputIsStored) {
    struct Case {
        const char* what;
        const char* program;
        std::vector<std::string> words;
        Files files;
        std::string page, title;
    };
    // The case of the page's extension follows the name before the dot, not the input's extension:
    // door.SLD gives door.svg, DOOR.SLD gives DOOR.SVG. Neither the input's folder nor that of
    // --dir has a say in it. The title keeps the stored name with its extension and leaves out the
    // folder.
    const Case cases[] = {
        {"typed in lower case, stored in upper case",
         ORBISK_BIN,
         {"--pdf", "plan"},
         {{"PLAN.SLD", sld_plain}},
         "PLAN.PDF",
         "PLAN.SLD"},
        {"typed in upper case", ORBISK_BIN, {"--svg", "DOOR.SLD"}, {{"DOOR.SLD", sld_plain}}, "DOOR.SVG", "DOOR.SLD"},
        {"an extension in upper case on a name that is not",
         ORBISK_BIN,
         {"--svg", "door.SLD"},
         {{"door.SLD", sld_plain}},
         "door.svg",
         "door.SLD"},
        {"a folder part in lower case makes no lower-case page",
         ORBISK_BIN,
         {"--pdf", "archive/DOOR.SLD"},
         {{"archive/DOOR.SLD", sld_plain}},
         "archive/DOOR.PDF",
         "DOOR.SLD"},
        {"the folder of --dir neither",
         ORBISK_BIN,
         {"--svg", "--dir", "pages", "SUB/plan"},
         {{"SUB/PLAN.SLD", sld_plain}, {"pages/x", ""}},
         "pages/PLAN.SVG",
         "PLAN.SLD"},
        {"kalvane",
         KALVANE_BIN,
         {"--svg", "plan"},
         {{"PLAN.PLT", plt_short}, {"pen.cfg", pens}},
         "PLAN.SVG",
         "PLAN.PLT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = harness::run(c.program, c.words, c.files);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        Files made = r.files;
        for (const auto& f : c.files) made.erase(f.first);
        // An assertion, because the lines after it read the first file made and there has to be
        // one.
        ASSERT_EQ(made.size(), 1U);
        EXPECT_EQ(made.begin()->first, c.page);
        // The form of the title is chosen by the first word, so a case must begin with its kind of
        // page. What is not --pdf is taken as SVG.
        const std::string title = c.words[0] == "--pdf" ? "/Title (" + c.title + ")" : "<title>" + c.title + "</title>";
        EXPECT_NE(made.begin()->second.find(title), std::string::npos) << title;
    }
}

}  // namespace
