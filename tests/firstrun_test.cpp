// What a new user meets first, in all three programs: names typed as people
// type them, --help and --version, and the reason for a failure on
// standard error. Standard output stays as it always was.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "harness.hpp"
#include "plot_builder.hpp"
#include "slide_builder.hpp"
#include "texts.hpp"

namespace {

using harness::crlf;
using harness::Files;

// These references only bind names to the shared texts. The texts themselves are read inside
// functions, once the tests run, so the order in which the source files initialise their globals
// does not matter here.
const std::string& kbanner = texts::kalvane::banner;
const std::string& obanner = texts::orbisk::banner;
const std::string& fbanner = texts::fenwix::banner;
const std::string& kusage = texts::kalvane::usage;
const std::string& ousage = texts::orbisk::usage;
const std::string& khelp = texts::kalvane::help;
const std::string& ohelp = texts::orbisk::help;
const std::string& fusage = texts::fenwix::usage;

// The inputs, and the pages each program makes of them.
const std::string pens = plot::pencfg({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
// The four coordinates differ, so a swapped pair shows in the page: move(1, 2) must come out as "1
// 2 m" and draw(3, 4) as "3 4 l".
const std::string plt = plot::Plot().move(1, 2).draw(3, 4).end();
// The same numbers as in the plot, so that the slide's one vector ends in the same two lines, "1 2
// m" and "3 4 l", after the frame that orbisk draws.
const std::string sld = slide::Slide().vector(1, 2, 3, 4).end();
// The bounding box stands in second place and there is no end-of-comments line. The line ends are
// bare line feeds, while the expected EPSF page has DOS line ends, so fenwix must add the carriage
// returns itself.
const std::string psplot = "%!PS-Adobe-1.0\n%%BoundingBox: 0 0 612 792\n1 2 m\n3 4 l\ns\n";

// This must stay above the two pages built from it: constants of one file are initialised in the
// order they are written, and a page placed earlier would be put together from a string not yet
// constructed.
const std::string kprologue =
    "%%EndComments\n/m {moveto} def\n/l {lineto} def\n/s {stroke} def\n/f {fill} def\n/n {newpath} def\n"
    "1 setlinejoin\n20 20 translate\n0.24 0.24 scale\nn\n";
// In the plain page the bounding box comes after the drawing, just before showpage; the
// encapsulated page below has the same line in its header and is otherwise equal.
const std::string kps = crlf("%!PS-Adobe-1.0\n%%Creator: Quarlo's KALVANE\n" + kprologue +
                             "1 2 m\n3 4 l\ns\n%%BoundingBox: 0 0 612 792\nshowpage\n");
const std::string keps = crlf("%!PS-Adobe-1.0\n%%Creator: Quarlo's KALVANE\n%%BoundingBox: 0 0 612 792\n" + kprologue +
                              "1 2 m\n3 4 l\ns\nshowpage\n");
// The page orbisk makes of the one-vector slide, with bare line feeds and so without crlf(). The
// frame runs to pixel 639, 349 of a 640 x 350 screen: 639 * 1.099 + 36 is about 738.3 and 349 *
// 1.509 + 36 about 562.6, which the box's 740 and 564 enclose. With eps the box moves from the end
// to the header and the version line changes.
std::string opage(bool eps) {
    return std::string(eps ? "%!PS-Adobe-2.0 EPSF-1.2\n%%BoundingBox: 35 35 740 564\n" : "%!PS-Adobe-1.0\n") +
           "%%Creator: File from Ostrel's ORBISK\n%%EndComments\n"
           "/m {moveto} def\n/l {lineto} def\n/s {stroke} def\n/f {fill} def\n/n {newpath} def\n"
           "1 setlinejoin\n0.5 setlinewidth\n36.000000 36.000000 translate\n1.099 1.509 scale\nn\n"
           "0 0 m\n639 0 l\n639 349 l\n0 349 l\n0 0 l\ns\n1 2 m\n3 4 l\ns\n" +
           (eps ? "" : "%%BoundingBox: 35 35 740 564\n") + "showpage\n";
}
// What fenwix makes of psplot: the version line gives way to the five header lines, the box among
// them, the box's old line is dropped, and the drawing follows unchanged.
const std::string feps = crlf(
    "%!PS-Adobe-2.0 EPSF-1.2\n%%BoundingBox: 0 0 612 792\n%%Creator: AutoCAD\n%%Title: AutoCAD Graphic\n"
    "%%EndComments\n1 2 m\n3 4 l\ns\n");

// The consoles of whole conversions, with the names as shown.
std::string kalvane_converts(const std::string& in, const std::string& out, bool eps = false) {
    // The brackets around the choice are needed, since + binds tighter than ?:. The flag adds the
    // one console line and nothing else; the caller passes the .EPS name itself, and both names in
    // the upper case that kalvane shows.
    return kbanner + (eps ? "\nEncapsulated PostScript output." : "") +
           "\nUsing ADI Plot File Level: 2\n\nProcessing file " + in + "\n\nPlot complete. File " + out +
           " created\n\n";
}
// Kept apart from the rest of the console because a run that cannot open its slide or its page
// prints these lines too, and then the error instead of the slide's release and screen size.
std::string orbisk_names(const std::string& in, const std::string& out, bool eps = false) {
    return obanner + "\nInput slide file " + in + ", Output PostScript file " + out + ".\n" +
           "\nMonochrome output assumed." + (eps ? "\nGenerating Encapsulated PostScript file." : "");
}
// The release and the 640 x 350 screen come from the slides the builder makes; the page's frame, 0
// to 639 by 0 to 349, rests on the same size. A change to the builder's defaults has to reach both
// places.
const std::string oscreen =
    "\n\nSlide file was written in Release 9 format."
    "\nSlide file was created at a screen size of 640 x 350 pixels.\n\n";
std::string orbisk_converts(const std::string& in, const std::string& out, bool eps = false) {
    return orbisk_names(in, out, eps) + oscreen + "\n\nDone ! Output file " + out + " created!\n";
}
const std::string working = "\n\nWorking....";
// The output name is shown as it was typed, with .eps added; unlike the other two programs, fenwix
// does not turn it into upper case, and it does not name its input.
std::string fenwix_converts(const std::string& out) {
    return fbanner + working + "\n\nOutput file " + out + " created \n";
}

// The line a failed run leaves on standard error. The name is the one the system refused, which
// can differ in case from the one on the console: kalvane prints PLAN.PS but gives the reason for
// plan.ps. strerror supplies the wording of the system the tests run on, so no message text is
// fixed here.
std::string reason(const std::string& program, const std::string& name, int error) {
    return program + ": " + name + ": " + std::strerror(error) + "\n";
}

// One run and all it must give: standard output and error whole, the exit
// status, and every file left (those given and those made).
struct Case {
    // The tables below fill these fields by position, so a new field belongs at the end. In a row
    // that closes with "1, {}, {}" the first pair of braces is the files made and the second the
    // options.
    const char* what;
    const char* program;
    std::vector<std::string> words;
    Files disk;
    std::string out, err;
    int status;
    // Only the files a run adds. The inputs are not repeated here, and check() expects them to be
    // left with their contents unchanged.
    Files made;
    // Folders and links set up through the options are not expected among the files left: a case
    // with a folder named plan.ps lists nothing as made. A file written inside such a folder does
    // count, under its path, as in --svg/plan.ps.
    harness::Options options;
};

// Runs one case with empty standard input. The comparisons are EXPECTs, so one run reports every
// difference it has, and the trace puts the case's label on each of them.
void check(const Case& c) {
    SCOPED_TRACE(c.what);
    const harness::Result r = harness::run(c.program, c.words, c.disk, "", c.options);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
    Files left = c.disk;
    // Insertion leaves an entry that is already there as it is, so a file that is both given and
    // listed as made would still be compared with its first contents. No case here overwrites an
    // input.
    left.insert(c.made.begin(), c.made.end());
    EXPECT_EQ(r.files, left);
}

// ---------------------------------------------------------------- names

TEST(Names, TypedExtensionsAndUpperCaseFiles) {
    if (harness::windows())
        GTEST_SKIP() << "on Windows names are found whatever their case: plan finds Plan.plt, as no other system does";
    const char* const k = KALVANE_BIN;
    const char* const o = ORBISK_BIN;
    const char* const f = FENWIX_BIN;
    // The extension is added even to a name that has one, and that doubled name is the one
    // reported when no form of the name is found.
    const std::string knone = kbanner + "\nPLAN.PLT.PLT file not found.\n\n";
    // The page's name follows the case of the file found: for the word plan, PLAN.PLT gives
    // PLAN.PS, but plan.PLT, found as typed, gives plan.ps. fenwix differs: it keeps the typed
    // stem and adds a lower-case .eps, so PLAN.PLT found for plan still gives plan.eps. The
    // console of kalvane and orbisk shows upper case in every one of these cases.
    const Case cases[] = {
        {"kalvane: a typed extension",
         k,
         {"plan.plt"},
         {{"pen.cfg", pens}, {"plan.plt", plt}},
         kalvane_converts("PLAN.PLT", "PLAN.PS"),
         "",
         0,
         {{"plan.ps", kps}},
         {}},
        {"kalvane: a typed extension in upper case, the file in upper case",
         k,
         {"-E", "PLAN.PLT"},
         {{"pen.cfg", pens}, {"PLAN.PLT", plt}},
         kalvane_converts("PLAN.PLT", "PLAN.EPS", true),
         "",
         0,
         {{"PLAN.EPS", keps}},
         {}},
        {"kalvane: a typed extension in upper case, found as typed",
         k,
         {"plan.PLT"},
         {{"pen.cfg", pens}, {"plan.PLT", plt}},
         kalvane_converts("PLAN.PLT", "PLAN.PS"),
         "",
         0,
         {{"plan.ps", kps}},
         {}},
        {"kalvane: an upper-case file",
         k,
         {"plan"},
         {{"pen.cfg", pens}, {"PLAN.PLT", plt}},
         kalvane_converts("PLAN.PLT", "PLAN.PS"),
         "",
         0,
         {{"PLAN.PS", kps}},
         {}},
        {"kalvane: the doubled extension, when it is there, comes first",
         k,
         {"plan.plt"},
         {{"pen.cfg", pens}, {"plan.plt.plt", plt}, {"plan.plt", "no plot"}},
         kalvane_converts("PLAN.PLT.PLT", "PLAN.PLT.PS"),
         "",
         0,
         {{"plan.plt.ps", kps}},
         {}},
        {"kalvane: a name that matches neither way",
         k,
         {"plan.plt"},
         {{"pen.cfg", pens}, {"Plan.plt", plt}},
         knone,
         reason("kalvane", "PLAN.PLT.PLT", ENOENT),
         1,
         {},
         {}},
        {"orbisk: a typed extension",
         o,
         {"-E", "plan.sld"},
         {{"plan.sld", sld}},
         orbisk_converts("PLAN.SLD", "PLAN.EPS", true),
         "",
         0,
         {{"plan.eps", opage(true)}},
         {}},
        {"orbisk: a typed extension in upper case, the file in upper case",
         o,
         {"PLAN.SLD"},
         {{"PLAN.SLD", sld}},
         orbisk_converts("PLAN.SLD", "PLAN.PS"),
         "",
         0,
         {{"PLAN.PS", opage(false)}},
         {}},
        {"orbisk: a typed extension in upper case, found as typed",
         o,
         {"plan.SLD"},
         {{"plan.SLD", sld}},
         orbisk_converts("PLAN.SLD", "PLAN.PS"),
         "",
         0,
         {{"plan.ps", opage(false)}},
         {}},
        {"orbisk: an upper-case file",
         o,
         {"plan"},
         {{"PLAN.SLD", sld}},
         orbisk_converts("PLAN.SLD", "PLAN.PS"),
         "",
         0,
         {{"PLAN.PS", opage(false)}},
         {}},
        {"orbisk: a name that matches neither way",
         o,
         {"plan.sld"},
         {{"Plan.sld", sld}},
         orbisk_names("PLAN.SLD.SLD", "PLAN.SLD.PS") + "\nError opening slide file PLAN.SLD.SLD .\n",
         reason("orbisk", "PLAN.SLD.SLD", ENOENT),
         1,
         {},
         {}},
        {"fenwix: a typed extension",
         f,
         {"plan.plt"},
         {{"plan.plt", psplot}},
         fenwix_converts("plan.eps"),
         "",
         0,
         {{"plan.eps", feps}},
         {}},
        {"fenwix: a typed extension and an output name",
         f,
         {"plan.plt", "fig"},
         {{"plan.plt", psplot}},
         fenwix_converts("fig.eps"),
         "",
         0,
         {{"fig.eps", feps}},
         {}},
        {"fenwix: the output name is used as typed",
         f,
         {"plan", "fig.eps"},
         {{"plan.plt", psplot}},
         fenwix_converts("fig.eps.eps"),
         "",
         0,
         {{"fig.eps.eps", feps}},
         {}},
        {"fenwix: a typed extension in upper case, the file in upper case",
         f,
         {"PLAN.PLT"},
         {{"PLAN.PLT", psplot}},
         fenwix_converts("PLAN.eps"),
         "",
         0,
         {{"PLAN.eps", feps}},
         {}},
        {"fenwix: an upper-case file, and the output as specified",
         f,
         {"plan"},
         {{"PLAN.PLT", psplot}},
         fenwix_converts("plan.eps"),
         "",
         0,
         {{"plan.eps", feps}},
         {}},
        {"fenwix: a name that matches neither way",
         f,
         {"plan.plt"},
         {{"Plan.plt", psplot}},
         fbanner + "\nError opening input file plan.plt.plt",
         reason("fenwix", "PLAN.PLT.PLT", ENOENT),
         1,
         {},
         {}},
    };
    for (const Case& c : cases) check(c);
}

// ------------------------------------------------------ --help, --version

TEST(Words, HelpAndVersion) {
    const char* const k = KALVANE_BIN;
    const char* const o = ORBISK_BIN;
    const char* const f = FENWIX_BIN;
    // Taken from the build, so a new version number needs no change in the tests.
    const std::string version = ADICONV_VERSION;
    // --version prints its one line without the banner, while --help puts the banner first. No
    // case makes a page, even with a plot's name beside the word, except the last: fenwix looks
    // for these words in first place only, and there --help becomes the stem of --help.eps.
    const Case cases[] = {
        {"kalvane --help", k, {"--help"}, {{"pen.cfg", pens}}, kbanner + khelp, "", 0, {}, {}},
        {"kalvane --help without a pen table: no dialogue", k, {"--help"}, {}, kbanner + khelp, "", 0, {}, {}},
        {"kalvane: --help wherever it stands",
         k,
         {"-E", "plan", "--help"},
         {{"pen.cfg", pens}, {"plan.plt", plt}},
         kbanner + khelp,
         "",
         0,
         {},
         {}},
        {"kalvane --version", k, {"--version"}, {}, "kalvane " + version + "\n", "", 0, {}, {}},
        {"kalvane: --version wherever it stands",
         k,
         {"-R", "--version"},
         {{"pen.cfg", pens}},
         "kalvane " + version + "\n",
         "",
         0,
         {},
         {}},
        {"orbisk --help", o, {"--help"}, {}, obanner + ohelp, "", 0, {}, {}},
        {"orbisk: --help wherever it stands",
         o,
         {"plan", "--help"},
         {{"plan.sld", sld}},
         obanner + ohelp,
         "",
         0,
         {},
         {}},
        {"orbisk --version", o, {"-C", "--version", "plan"}, {}, "orbisk " + version + "\n", "", 0, {}, {}},
        {"fenwix --help", f, {"--help", "plan"}, {{"plan.plt", psplot}}, fbanner + fusage, "", 0, {}, {}},
        {"fenwix --version", f, {"--version"}, {}, "fenwix " + version + "\n", "", 0, {}, {}},
        {"fenwix: a second word is an output name, whatever it is",
         f,
         {"plan", "--help"},
         {{"plan.plt", psplot}},
         fenwix_converts("--help.eps"),
         "",
         0,
         {{"--help.eps", feps}},
         {}},
    };
    for (const Case& c : cases) check(c);
}

// ------------------------------------------------- words of two dashes

// Only the long options of the table: any other word of two dashes ends the
// run after the banner, before anything is opened (kalvane's pen table
// too), unless --help or --version is there; a word taken as a value is
// that value only; after "--" every word is a name.
// --min-width takes a decimal number of points above 0 and at most 72,
// compared as it is written (72 and a 1 after 400 zeros is above 72);
// any other value, or none, ends the run after the banner, before anything
// is opened: kalvane without a pen table starts no dialogue.
TEST(Words, AMinimumWidthIsANumberOfPoints) {
    // Far more digits than a double can hold. Read as a double, 72 followed by these zeros and a 1
    // would round to exactly 72 and pass, and 0 followed by them and a 1 would become 0 and be
    // refused. Both answers would be wrong, so the lists below hold one of each.
    const std::string zeros(400, '0');
    // Each list needs at least two words, because the trace below reads words[0] and words[1]. The
    // word after a lone --min-width is its value even when it starts with a dash, as -1 does; in
    // the first list nothing follows, so the value is missing.
    const std::vector<std::vector<std::string>> refused = {
        {"plan", "--min-width"},
        {"--min-width=", "plan"},
        {"--min-width=0", "plan"},
        {"--min-width", "-1", "plan"},
        {"--min-width", "nan", "plan"},
        {"--min-width", "inf", "plan"},
        {"--min-width", "abc", "plan"},
        {"--min-width", "72.5", "plan"},
        {"--min-width", "1e1", "plan"},
        {"--min-width", "0.5pt", "plan"},
        {"--min-width", "", "plan"},
        {"--min-width", "72." + zeros + "1", "plan"},
        {"--min-width=72.0000000000000001", "plan"},
    };
    // One line for every kind of wrong value, a missing one included, and the same for both
    // programs after their names.
    const std::string why = ": --min-width needs a width in points above 0 and at most 72, such as 0.5\n";
    for (const auto& words : refused) {
        SCOPED_TRACE(words[0] + " " + words[1]);
        const harness::Result k = harness::run(KALVANE_BIN, words, {{"plan.plt", plt}});
        EXPECT_EQ(k.out, kbanner);
        EXPECT_EQ(k.err, "kalvane" + why);
        EXPECT_EQ(k.status, 2);
        // The plot is still the only file: neither a page nor a new pen.cfg has been made.
        EXPECT_EQ(k.files, (Files{{"plan.plt", plt}}));
        const harness::Result o = harness::run(ORBISK_BIN, words, {{"plan.sld", sld}});
        EXPECT_EQ(o.out, obanner);
        EXPECT_EQ(o.err, "orbisk" + why);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.files, (Files{{"plan.sld", sld}}));
    }
    // The accepted edges: 72 itself, 72 written with 400 zeros after the point, a point with no
    // digit after it, and a value above 0 too small for a double. A braced list in a loop needs
    // elements of one type, hence the explicit std::string around the short literals beside the
    // joined strings.
    for (const std::string& taken :
         {std::string("72"), std::string("0.001"), std::string("1."), "72." + zeros, "0." + zeros + "1"}) {
        const harness::Result o = harness::run(ORBISK_BIN, {"--min-width", taken, "plan"}, {{"plan.sld", sld}});
        // Ten characters are enough to tell the values apart by eye; the whole string could put
        // 400 digits into the message.
        EXPECT_EQ(o.status, 0) << taken.substr(0, 10);
        EXPECT_EQ(o.files.count("plan.ps"), 1U) << taken.substr(0, 10);
    }
}

// Exit status 2 means that the words themselves were wrong and nothing was tried; 1 means that a
// conversion was tried and failed. The case with --help as a folder shows the difference: the
// words are accepted, and the run then ends with 1 because OTHER.PLT is missing.
TEST(Words, LongOptionsOfTheTableOnly) {
    const char* const k = KALVANE_BIN;
    const char* const o = ORBISK_BIN;
    const Files kdisk{{"pen.cfg", pens}, {"plan.plt", plt}};
    const Files odisk{{"plan.sld", sld}};
    // Follows the offending word, which is quoted whole and as typed: --svg=plan is reported with
    // its value, and --Each with its capital, since long options must match in case.
    const std::string hint = "; --help lists the long options\n";
    const std::string version = ADICONV_VERSION;
    harness::Options folder_svg, folder_pdf;
    // Folders named like options, there before the run, so that the page has a place to go when
    // the word after --dir is taken as a folder. Were it read as an option too, the output would
    // be of another kind than the expected PostScript page.
    folder_svg.dirs = {"--svg"};
    folder_pdf.dirs = {"--pdf"};
    const Case cases[] = {
        {"kalvane: an unknown option before the name",
         k,
         {"--sv", "plan"},
         kdisk,
         kbanner,
         "kalvane: unknown option --sv" + hint,
         2,
         {},
         {}},
        {"kalvane: an unknown option after the name, the letters before it not read",
         k,
         {"-E", "plan", "--svgx"},
         kdisk,
         kbanner,
         "kalvane: unknown option --svgx" + hint,
         2,
         {},
         {}},
        {"kalvane: an unknown option, and no pen table: no dialogue",
         k,
         {"--each", "--Each", "plan"},
         {{"plan.plt", plt}},
         kbanner,
         "kalvane: unknown option --Each" + hint,
         2,
         {},
         {}},
        {"kalvane: --dir last, and no pen table: no dialogue",
         k,
         {"plan", "--dir"},
         {{"plan.plt", plt}},
         kbanner,
         "kalvane: --dir needs a folder\n",
         2,
         {},
         {}},
        {"kalvane: the first wrong word counts",
         k,
         {"--dir=", "--x"},
         kdisk,
         kbanner,
         "kalvane: --dir needs a folder\n",
         2,
         {},
         {}},
        {"kalvane: a value joined to an option that takes none",
         k,
         {"--svg=plan", "plan"},
         kdisk,
         kbanner,
         "kalvane: unknown option --svg=plan" + hint,
         2,
         {},
         {}},
        {"kalvane: --quiet leaves the line on standard error",
         k,
         {"--quiet", "plan", "--sv"},
         kdisk,
         "",
         "kalvane: unknown option --sv" + hint,
         2,
         {},
         {}},
        {"kalvane: --help wins over an unknown option", k, {"--sv", "--help"}, {}, kbanner + khelp, "", 0, {}, {}},
        {"kalvane: --help wins over --dir=", k, {"--dir=", "--help"}, {}, kbanner + khelp, "", 0, {}, {}},
        {"kalvane: --version wins over an unknown option",
         k,
         {"plan", "--sv", "--version"},
         {},
         "kalvane " + version + "\n",
         "",
         0,
         {},
         {}},
        {"kalvane: the folder after --dir is nothing else",
         k,
         {"--dir", "--svg", "plan"},
         kdisk,
         kalvane_converts("PLAN.PLT", "--SVG/PLAN.PS"),
         "",
         0,
         {{"--svg/plan.ps", kps}},
         folder_svg},
        {"kalvane: --help as the folder after --dir asks for nothing",
         k,
         {"--dir", "--help", "other"},
         kdisk,
         kbanner + "\nOTHER.PLT file not found.\n\n",
         reason("kalvane", "OTHER.PLT", ENOENT),
         1,
         {},
         {}},
        {"kalvane: after --, a word of two dashes is a name",
         k,
         {"--", "--svg"},
         {{"pen.cfg", pens}, {"--svg.plt", plt}},
         kalvane_converts("--SVG.PLT", "--SVG.PS"),
         "",
         0,
         {{"--svg.ps", kps}},
         {}},
        {"kalvane: after --, no word is an unknown option",
         k,
         {"--", "--x", "plan"},
         kdisk,
         kalvane_converts("PLAN.PLT", "PLAN.PS"),
         "kalvane: 2 names given; only the last (plan) is converted; --each converts every one\n",
         0,
         {{"plan.ps", kps}},
         {}},
        {"orbisk: an unknown option after the name",
         o,
         {"plan", "--pdfx"},
         odisk,
         obanner,
         "orbisk: unknown option --pdfx" + hint,
         2,
         {},
         {}},
        {"orbisk: an unknown option before the name",
         o,
         {"--dirx", "x", "plan"},
         odisk,
         obanner,
         "orbisk: unknown option --dirx" + hint,
         2,
         {},
         {}},
        {"orbisk: --help wins over an unknown option",
         o,
         {"--nosuch", "--help"},
         odisk,
         obanner + ohelp,
         "",
         0,
         {},
         {}},
        {"orbisk: --version wins over --dir last",
         o,
         {"--version", "--dir"},
         odisk,
         "orbisk " + version + "\n",
         "",
         0,
         {},
         {}},
        {"orbisk: the folder after --dir is nothing else",
         o,
         {"--dir", "--pdf", "plan"},
         odisk,
         orbisk_converts("PLAN.SLD", "--PDF/PLAN.PS"),
         "",
         0,
         {{"--pdf/plan.ps", opage(false)}},
         folder_pdf},
        {"orbisk: a lone - is a letter it does not know",
         o,
         {"-", "plan"},
         odisk,
         orbisk_converts("PLAN.SLD", "PLAN.PS"),
         "",
         0,
         {{"plan.ps", opage(false)}},
         {}},
        {"orbisk: after --, a word of two dashes is a name",
         o,
         {"--", "--svg"},
         {{"--svg.sld", sld}},
         orbisk_converts("--SVG.SLD", "--SVG.PS"),
         "",
         0,
         {{"--svg.ps", opage(false)}},
         {}},
    };
    for (const Case& c : cases) check(c);
}

// ------------------------------------------------------------- reasons

TEST(Reasons, OnStandardErrorAfterTheMessage) {
    if (harness::windows())
        GTEST_SKIP() << "on Windows names are found whatever their case, so that a folder or a link under one name is "
                        "there under every other";
    const char* const k = KALVANE_BIN;
    const char* const o = ORBISK_BIN;
    const char* const f = FENWIX_BIN;
    // These make the page fail at two different steps. A folder under the page's name stops it
    // from being opened, while a link to /dev/full opens normally and refuses the writing, so the
    // console says "creating" or "opening" in one case and "writing" in the other.
    harness::Options page_is_a_folder, full, full_upper, fenwix_full;
    page_is_a_folder.dirs = {"plan.ps"};
    full.links = {{"plan.ps", "/dev/full"}};
    // The link must bear the name the program will really use: with PLAN.PLT as the input the page
    // is PLAN.PS, and on a system that tells case apart a link called plan.ps would be passed by.
    full_upper.links = {{"PLAN.PS", "/dev/full"}};
    fenwix_full.links = {{"plan.eps", "/dev/full"}};
    // An input that is there but opens under none of its names: a folder,
    // or links in a loop. The reason is that of the name that is there.
    harness::Options kfolder, ofolder, ffolder, kloop, oloop, floop;
    // One case of the name is there and cannot be used, the other does not exist. Both kinds
    // occur, lower case here and upper case in the next line, so that a program reporting simply
    // the last name it tried, with "no such file", fails one of them.
    kfolder.dirs = {"plan.plt"};
    ofolder.dirs = {"PLAN.SLD"};
    ffolder.dirs = {"plan.plt"};
    kloop.links = {{"PLAN.PLT", "PLAN.PLT"}};
    // Two links that point at each other, where the other loops are single links to themselves;
    // the system gives ELOOP for both.
    oloop.links = {{"plan.sld", "loop"}, {"loop", "plan.sld"}};
    floop.links = {{"plan.plt", "plan.plt"}};
    // The console up to the point where the drawing begins. A good run goes on with "Plot
    // complete", a failed write with the BOOM line in its place.
    const std::string kstart = kbanner + "\nUsing ADI Plot File Level: 2\n\nProcessing file PLAN.PLT\n";
    // When the page cannot be created, kalvane's console has no plot level and no "Processing
    // file" line: the failure comes before them. A full disk shows after them. If neither case of
    // an input's name exists, the reason gives the upper-case one, for fenwix as well, although
    // its console keeps the name as typed.
    const Case cases[] = {
        {"kalvane: a missing file",
         k,
         {"plan"},
         {{"pen.cfg", pens}},
         kbanner + "\nPLAN.PLT file not found.\n\n",
         reason("kalvane", "PLAN.PLT", ENOENT),
         1,
         {},
         {}},
        {"kalvane: a missing folder",
         k,
         {"none/plan"},
         {{"pen.cfg", pens}},
         kbanner + "\nNONE/PLAN.PLT file not found.\n\n",
         reason("kalvane", "NONE/PLAN.PLT", ENOENT),
         1,
         {},
         {}},
        {"kalvane: the plot is a folder",
         k,
         {"plan"},
         {{"pen.cfg", pens}},
         kbanner + "\nPLAN.PLT file not found.\n\n",
         reason("kalvane", "plan.plt", EISDIR),
         1,
         {},
         kfolder},
        {"kalvane: the plot's upper-case name is a link to itself",
         k,
         {"plan"},
         {{"pen.cfg", pens}},
         kbanner + "\nPLAN.PLT file not found.\n\n",
         reason("kalvane", "PLAN.PLT", ELOOP),
         1,
         {},
         kloop},
        {"kalvane: a folder where the page goes",
         k,
         {"plan"},
         {{"pen.cfg", pens}, {"plan.plt", plt}},
         kbanner + "\nBOOM! Error creating file PLAN.PS\n\n",
         reason("kalvane", "plan.ps", EISDIR),
         1,
         {},
         page_is_a_folder},
        {"kalvane: a full disk",
         k,
         {"plan"},
         {{"pen.cfg", pens}, {"plan.plt", plt}},
         kstart + "\nBOOM! Error writing file PLAN.PS\n\n",
         reason("kalvane", "plan.ps", ENOSPC),
         1,
         {},
         full},
        {"kalvane: a full disk, the page in upper case",
         k,
         {"plan"},
         {{"pen.cfg", pens}, {"PLAN.PLT", plt}},
         kstart + "\nBOOM! Error writing file PLAN.PS\n\n",
         reason("kalvane", "PLAN.PS", ENOSPC),
         1,
         {},
         full_upper},
        {"orbisk: a missing file",
         o,
         {"plan"},
         {},
         orbisk_names("PLAN.SLD", "PLAN.PS") + "\nError opening slide file PLAN.SLD .\n",
         reason("orbisk", "PLAN.SLD", ENOENT),
         1,
         {},
         {}},
        {"orbisk: a missing folder",
         o,
         {"none/plan"},
         {},
         orbisk_names("NONE/PLAN.SLD", "NONE/PLAN.PS") + "\nError opening slide file NONE/PLAN.SLD .\n",
         reason("orbisk", "NONE/PLAN.SLD", ENOENT),
         1,
         {},
         {}},
        {"orbisk: the slide's upper-case name is a folder",
         o,
         {"plan"},
         {},
         orbisk_names("PLAN.SLD", "PLAN.PS") + "\nError opening slide file PLAN.SLD .\n",
         reason("orbisk", "PLAN.SLD", EISDIR),
         1,
         {},
         ofolder},
        {"orbisk: the slide is links in a loop",
         o,
         {"plan"},
         {},
         orbisk_names("PLAN.SLD", "PLAN.PS") + "\nError opening slide file PLAN.SLD .\n",
         reason("orbisk", "plan.sld", ELOOP),
         1,
         {},
         oloop},
        {"orbisk: a folder where the page goes",
         o,
         {"plan"},
         {{"plan.sld", sld}},
         orbisk_names("PLAN.SLD", "PLAN.PS") + "\nError opening plot file PLAN.PS .\n",
         reason("orbisk", "plan.ps", EISDIR),
         1,
         {},
         page_is_a_folder},
        {"orbisk: a full disk",
         o,
         {"plan"},
         {{"plan.sld", sld}},
         orbisk_names("PLAN.SLD", "PLAN.PS") + oscreen + "\nError writing plot file PLAN.PS .\n",
         reason("orbisk", "plan.ps", ENOSPC),
         1,
         {},
         full},
        {"fenwix: a missing file",
         f,
         {"plan"},
         {},
         fbanner + "\nError opening input file plan.plt",
         reason("fenwix", "PLAN.PLT", ENOENT),
         1,
         {},
         {}},
        {"fenwix: the plot is a folder",
         f,
         {"plan"},
         {},
         fbanner + "\nError opening input file plan.plt",
         reason("fenwix", "plan.plt", EISDIR),
         1,
         {},
         ffolder},
        {"fenwix: the plot is a link to itself",
         f,
         {"plan"},
         {},
         fbanner + "\nError opening input file plan.plt",
         reason("fenwix", "plan.plt", ELOOP),
         1,
         {},
         floop},
        {"fenwix: a missing folder for the output",
         f,
         {"plan", "none/fig"},
         {{"plan.plt", psplot}},
         fbanner + "\nError opening output file none/fig.eps",
         reason("fenwix", "none/fig.eps", ENOENT),
         1,
         {},
         {}},
        {"fenwix: a full disk",
         f,
         {"plan"},
         {{"plan.plt", psplot}},
         fbanner + working + "\nError writing output file plan.eps",
         reason("fenwix", "plan.eps", ENOSPC),
         1,
         {},
         fenwix_full},
    };
    for (const Case& c : cases) check(c);
}

TEST(Reasons, PagesWrittenBehindAndThePenTable) {
    if (harness::windows())
        GTEST_SKIP() << "on Windows the C library gives other reasons for a file-size limit (Invalid argument, "
                        "Input/output error)";
    // Pages past the output buffer, written by the thread that writes
    // behind: its reason comes through.
    plot::Plot big;
    std::string progress;
    // The coordinate and the count shown are 16 bits wide and wrap after 65535: at i = 65536 the
    // progress reads 0, at 65568 it reads 32, and the last one, at 100000, reads 34464. One text
    // every 32 vectors makes 3125 of them.
    for (int i = 1; i <= 100000; ++i) {
        big.draw(static_cast<std::uint16_t>(i), 7);
        if (i % 32 == 0) progress += "\rProcessing vector " + std::to_string(static_cast<std::uint16_t>(i));
    }
    big.end();
    harness::Options full;
    full.links = {{"plan.ps", "/dev/full"}};
    auto k = harness::run(KALVANE_BIN, {"plan"}, {{"pen.cfg", pens}, {"plan.plt", big}}, "", full);
    // Every progress text is expected before the error, up to the last vector. The failure of the
    // writing thread does not cut the console short; it is reported once the plot has been read.
    EXPECT_EQ(k.out, kbanner + "\nUsing ADI Plot File Level: 2\n\nProcessing file PLAN.PLT\n" + progress +
                         "\nBOOM! Error writing file PLAN.PS\n\n");
    EXPECT_EQ(k.err, reason("kalvane", "plan.ps", ENOSPC));
    EXPECT_EQ(k.status, 1);

    std::string body;
    // Over half a million characters, far past the limit of 1000 bytes set below. The limit makes
    // the system answer EFBIG, another reason than the full disk's ENOSPC, so a program that
    // printed one fixed reason would be found out.
    for (int i = 0; i < 40000; ++i) body += std::to_string(i) + " " + std::to_string(i) + " l\n";
    harness::Options small;
    small.fsize_limit = 1000;
    auto f = harness::run(FENWIX_BIN, {"plan"}, {{"plan.plt", psplot + body}}, "", small);
    EXPECT_EQ(f.out, fbanner + working + "\nError writing output file plan.eps");
    EXPECT_EQ(f.err, reason("fenwix", "plan.eps", EFBIG));
    EXPECT_EQ(f.status, 1);

    // A pen table that cannot be saved: the console is that of a saved
    // table, but for the report.
    auto saved = harness::run(KALVANE_BIN, {"-R"}, {{"pen.cfg", pens}}, "1 9\n0\ny\n");
    // The answers give pen 1 the width 9, end the edits with 0 and keep them with y. This good run
    // serves as the pattern for the failing one, so it must have succeeded before its console is
    // used.
    ASSERT_EQ(saved.status, 0);
    std::string expect = saved.out;
    const std::string ok = "\nPen information written to disk file PEN.CFG";
    const auto at = expect.find(ok);
    // Checked with ASSERT because replace() throws when the position is npos; a changed report
    // then shows as a plain failure of this test.
    ASSERT_NE(at, std::string::npos);
    // Just the report is exchanged. What the good run prints after it stays in the expected text,
    // so the dialogue has to run to its usual end even when the table could not be saved.
    expect.replace(at, ok.size(), "\nError writing file PEN.CFG.");
    harness::Options tiny;
    tiny.fsize_limit = 50;
    auto p = harness::run(KALVANE_BIN, {"-R"}, {{"pen.cfg", pens}}, "1 9\n0\ny\n", tiny);
    EXPECT_EQ(p.out, expect);
    EXPECT_EQ(p.err, reason("kalvane", "pen.cfg", EFBIG));
    EXPECT_EQ(p.status, 1);
    // The earlier table survives whole: a failed save must not leave a shortened or empty pen.cfg,
    // and no other file may remain beside it.
    EXPECT_EQ(p.files, (Files{{"pen.cfg", pens}}));
}

// Standard output and error on one pipe, as "2>&1 | less" gives them: the
// console text a run printed comes before its failure line, as it does on
// a terminal, whatever the text's length (a few lines, or a plot's progress
// past any buffer).
TEST(Reasons, OnOnePipeAfterTheConsoleText) {
    if (harness::windows()) GTEST_SKIP() << "the shell that joins the two runs the programs of this system";
    plot::Plot big;
    // The 3125 progress texts of this plot come to more than 70,000 characters, enough to fill and
    // empty an output buffer many times before the failure line is due.
    for (int i = 1; i <= 100000; ++i) big.draw(static_cast<std::uint16_t>(i), 7);
    big.end();
    harness::Options full;
    full.links = {{"plan.ps", "/dev/full"}};
    // The table below holds references to its options, so both sets are named objects that live as
    // long as the table does.
    const harness::Options none;
    // Stored under the name plan.sld, this is the opening of a slide library where a slide is
    // expected, which makes orbisk fail on the contents of a file it could open.
    const std::string slide_library = "AutoCAD Slide Library 1.0\r\n\x1a";
    const struct {
        const char* what;
        const char* program;
        std::vector<std::string> words;
        Files disk;
        const harness::Options& options;
    } cases[] = {
        {"kalvane: a missing file", KALVANE_BIN, {"plan"}, {{"pen.cfg", pens}}, none},
        {"kalvane: a plot cut short",
         KALVANE_BIN,
         {"plan"},
         {{"pen.cfg", pens}, {"plan.plt", plt.substr(0, plt.size() - 1)}},
         none},
        {"kalvane: a full disk", KALVANE_BIN, {"plan"}, {{"pen.cfg", pens}, {"plan.plt", big}}, full},
        {"orbisk: no slide", ORBISK_BIN, {"plan"}, {{"plan.sld", slide_library}}, none},
        {"orbisk: a full disk", ORBISK_BIN, {"plan"}, {{"plan.sld", sld}}, full},
        {"fenwix: a missing file", FENWIX_BIN, {"plan"}, {}, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const harness::Result apart = harness::run(c.program, c.words, c.disk, "", c.options);
        // The case has to fail and say why. With nothing on standard error the joined text would
        // equal standard output alone, and the comparison below would show nothing about the
        // order.
        ASSERT_NE(apart.status, 0);
        ASSERT_NE(apart.err, "");
        // The shell takes the first word after the script as $0 and the rest as "$@", so the
        // program goes first and its own words follow unchanged. 2>&1 sends standard error to the
        // same pipe as standard output, and exec puts the program in the shell's place, so the
        // exit status is the program's own.
        std::vector<std::string> words = {"-c", R"(exec "$0" "$@" 2>&1)", c.program};
        words.insert(words.end(), c.words.begin(), c.words.end());
        // A copy, because the options are shared between cases and native is meant for the run
        // through the shell alone. The links are kept, so the full disk is there in this run too.
        harness::Options o = c.options;
        o.native = true;
        const harness::Result joined = harness::run("/bin/sh", words, c.disk, "", o);
        // The expected text is made from the separate run, not written out: its output followed by
        // its error line. difference() gives an empty string when the two texts agree.
        EXPECT_EQ(harness::difference(joined.out, apart.out + apart.err), "");
        EXPECT_EQ(joined.err, "");
        EXPECT_EQ(joined.status, apart.status);
    }
}

// ------------------------------------------------ the standard descriptors

// A program started with standard input, output or error closed: none of
// its files takes one of them, so no console text goes into a page (the
// inputs are long enough for progress lines on the way), and the run ends
// as one with its console does.
TEST(StandardDescriptors, ClosedOnesTakeNoFile) {
    if (harness::windows()) GTEST_SKIP() << "on Windows a program's closed descriptors are not the system's";
    plot::Plot long_plot;
    slide::Slide long_slide;
    // Each vector differs from the one before, and a thousand of them bring progress lines while
    // the page is being written, the moment at which console text could stray into it.
    for (std::uint16_t i = 0; i < 1000; ++i) {
        long_plot.draw(i, 7);
        long_slide.vector(i, 2, 3, i);
    }
    const std::string lplt = long_plot.end(), lsld = long_slide.end();
    struct Program {
        const char* name;
        const char* bin;
        std::vector<std::string> words;
        Files disk;
    };
    const Program programs[] = {
        {"kalvane", KALVANE_BIN, {"plan"}, {{"pen.cfg", pens}, {"plan.plt", lplt}}},
        {"orbisk", ORBISK_BIN, {"plan"}, {{"plan.sld", lsld}}},
        {"fenwix", FENWIX_BIN, {"plan"}, {{"plan.plt", psplot}}},
        {"slbsplit", SLBSPLIT_BIN, {"lib"}, {{"lib.slb", slide::library({{"DOOR", lsld}, {"WINDOW", sld}})}}},
    };
    // The system gives a newly opened file the lowest free descriptor. With 1 closed, the first
    // file opened would become standard output and receive the console text; with 0 and 1 closed,
    // the first would take 0 and the second 1. Hence the groups as well as the single ones.
    const std::vector<int> closings[] = {{0}, {1}, {2}, {0, 1}, {1, 2}, {0, 1, 2}};
    for (const Program& p : programs) {
        const harness::Result usual = harness::run(p.bin, p.words, p.disk);
        ASSERT_EQ(usual.status, 0) << p.name;
        // A run that made no file would let the comparison below succeed without showing anything,
        // so the usual run must leave more files than it was given.
        ASSERT_GT(usual.files.size(), p.disk.size()) << p.name;
        for (const std::vector<int>& closed : closings) {
            std::string which;
            for (int fd : closed) {
                which += ' ';
                which += std::to_string(fd);
            }
            SCOPED_TRACE(std::string(p.name) + ", closed:" + which);
            harness::Options o;
            o.closed = closed;
            const harness::Result r = harness::run(p.bin, p.words, p.disk, "", o);
            // The loss of the console is no failure in itself, even with all three descriptors
            // closed. The console text is not compared, since a closed descriptor has nowhere to
            // send it; the files must be those of the usual run, byte for byte.
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.files, usual.files);
        }
    }
}

// ------------------------------------------------------------ the pen dialogue

const std::string pick = "\nEnter the pen number you wish to modify <0 to exit>: ";
const std::string newwidth = "\nEnter the new width value: ";
// The answer in angle brackets is the one an empty line stands for, so the tests that end their
// input with a bare Enter expect the table to be saved.
const std::string keep = "\nKeep configuration changes ? <Y>: ";
const std::string saved = "\nPen information written to disk file PEN.CFG\nConfiguration complete. \n\n";

// The table `pens` as the dialogue shows it, with the widths given changed.
std::string pens_shown(const std::map<int, std::string>& changed = {}) {
    std::vector<std::pair<int, std::string>> rows;
    // Pen i has the width i in the table, so the unchanged text is the number with three decimals,
    // "7.000" for pen 7. A changed width must be given in the same form, "0.700" and not "0.7",
    // because the strings are put into the table as they are.
    for (int i = 1; i <= 16; ++i) rows.emplace_back(i, changed.count(i) ? changed.at(i) : std::to_string(i) + ".000");
    return texts::kalvane::pen_table(rows);
}

TEST(PenDialogue, TheFirstAndTheLastPenAreEdited) {
    // Pens 16 and 1 take new widths; 17 and -1 lie past the table's ends and
    // change nothing; 0 ends the edits, and Enter keeps them.
    auto r = harness::run(KALVANE_BIN, {"-R"}, {{"pen.cfg", pens}}, "16\n0.7\n1\n0.3\n17\n-1\n0\n\n");
    const std::string last = pens_shown({{16, "0.700"}}), both = pens_shown({{1, "0.300"}, {16, "0.700"}});
    // The table is shown again after every number entered, with or without a change. 16 and 1 each
    // ask for a width first; 17, -1 and 0 ask for none, which gives the three repeats of the same
    // table before the question about keeping.
    EXPECT_EQ(r.out, kbanner + pens_shown() + pick + newwidth + last + pick + newwidth + both + pick + both + pick +
                         both + pick + both + keep + "\n" + saved);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    // The whole file is compared, so a width written for pen 17 or -1 over a neighbour's place in
    // the table would show here as well as on the console.
    EXPECT_EQ(r.files,
              (Files{{"pen.cfg", plot::pencfg({0.3f, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0.7f})}}));
}

TEST(PenDialogue, EveryKindOfWhiteSpaceSeparatesTheAnswers) {
    // Tab, vertical tab, form feed and carriage return separate numbers as
    // blanks and line feeds do, alone and several in a row, also around a
    // word that is no number and is passed over.
    const std::string edited = pens_shown({{1, "0.300"}, {16, "0.700"}});
    // The list holds plain literals; taking each as a std::string makes the + in the input below
    // join text, where two literals could not be added.
    for (const std::string sep : {"\t", "\v", "\f", "\r", "\t\t", " \t\v\f\r\n", "\r\n\t "}) {
        SCOPED_TRACE(::testing::PrintToString(sep));
        // The separator also comes first, before any answer. Of the two line feeds at the end, the
        // first closes the line with the 0 and the second is the empty answer that keeps the
        // changes.
        const std::string input = sep + "x" + sep + "16" + sep + "0.7" + sep + "1" + sep + "0.3" + sep + "0\n\n";
        auto r = harness::run(KALVANE_BIN, {"-R"}, {{"pen.cfg", pens}}, input);
        // The word x costs one more prompt and nothing else: pick stands twice in a row, without
        // the table between, whereas a number outside the table would have shown the table again.
        EXPECT_EQ(r.out, kbanner + pens_shown() + pick + pick + newwidth + pens_shown({{16, "0.700"}}) + pick +
                             newwidth + edited + pick + edited + keep + "\n" + saved);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.files,
                  (Files{{"pen.cfg", plot::pencfg({0.3f, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0.7f})}}));

        // The first run's sixteen widths, in one line.
        std::string widths;
        for (int i = 1; i <= 16; ++i) widths += (i > 1 ? sep : "") + std::to_string(i);
        // Without words and without a pen table, kalvane goes straight to the pens. The sixteen
        // widths arrive together, and each prompt takes the next one from what is left; all
        // sixteen prompts are still printed.
        auto f = harness::run(KALVANE_BIN, {}, {}, widths + "\n\n");
        std::string prompts;
        for (int i = 1; i <= 16; ++i) prompts += "\nEnter width for Pen Number " + std::to_string(i) + ": ";
        EXPECT_EQ(f.out, kbanner + "\nConfiguration file PEN.CFG not found\nConfigure pens:" + prompts +
                             "\nCurrent pen settings are: " + pens_shown() + keep + "\n" + saved);
        EXPECT_EQ(f.status, 0);
        // Pen i was given the width i, so the file made must equal the table that the other tests
        // start from.
        EXPECT_EQ(f.files, (Files{{"pen.cfg", pens}}));
    }
}

}  // namespace
