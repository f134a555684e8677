// kalvane: plot files to pages, the pen table and its dialogue.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "documents.hpp"
#include "harness.hpp"
#include "plot_builder.hpp"
#include "scratch_test.hpp"
#include "texts.hpp"

namespace {

using harness::crlf;
using plot::Plot;

const std::string& banner = texts::kalvane::banner;
const std::string& usage = texts::kalvane::usage;
// The sizes are in points of 1/72 inch, so this box is a page of 8.5 by 11 inches. It ends in a
// line feed so that it can be joined straight into a header or a trailer.
const std::string box = "%%BoundingBox: 0 0 612 792\n";
// The box that -C asks for, 21 by 16 inches. Only the box line changes with it: the scale and the
// coordinates in the expected pages stay as they are.
const std::string cbox = "%%BoundingBox: 0 0 1512 1152\n";

// The pen table most tests run with: pen 1 is 0.1 wide, pen 2 is 2.5, pen
// 16 is 0, the rest 1 to 13.
const std::string pens = plot::pencfg({0.1f, 2.5f, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0});

// Builds the expected prologue with plain line feeds; callers join the body to it and pass the
// whole through crlf once. The bounding box has two possible places: an encapsulated page has it
// here, before the end of the comments, while a plain page passes nothing and has the box after
// its last stroke, just before showpage.
std::string head(const std::string& eps_box = "") {
    return "%!PS-Adobe-1.0\n%%Creator: Quarlo's KALVANE\n" + eps_box +
           "%%EndComments\n/m {moveto} def\n/l {lineto} def\n/s {stroke} def\n/f {fill} def\n/n {newpath} def\n"
           "1 setlinejoin\n20 20 translate\n0.24 0.24 scale\nn\n";
}

// It has no line end of its own, because the closing report that follows starts with one. The
// helper below also searches the output for this text, so a change of wording must be made here or
// cut plots would get the second run as well.
const std::string cut_message = "\nBOOM! Plot file ends before its end record .. aborting plot";

// The line on standard error of a run of plan.plt that failed.
std::string failed(const std::string& what) { return "kalvane: plan.plt: " + what + "\n"; }

// Runs kalvane on plan.plt. A plot that ends the run (the end record, code 9
// or an unknown code) is converted a second time with 256 bytes after it:
// nothing after the record that ends the run is read, so page and console
// must be the same, and with the bytes there every record lies whole in
// the input buffer, which the record loop takes without testing each one.
harness::Result kalvane(const std::vector<std::string>& words, const std::string& plt, const std::string& input = "") {
    // The pen table goes in with each run, since a missing one would start the pen dialogue
    // instead of a conversion. An empty plt means that no plan.plt is made at all, so a test of an
    // empty plot file has to call harness::run itself.
    harness::Files files{{"pen.cfg", pens}};
    if (!plt.empty()) files["plan.plt"] = plt;
    harness::Result r = harness::run(KALVANE_BIN, words, files, input);
    // The second run makes sense only where a conversion began and ended at a record of its own. A
    // plot that was cut short is left out because the added bytes would complete its last record
    // or add new ones, and its page would rightly differ.
    if (!plt.empty() && r.out.find("Processing file") != std::string::npos &&
        r.out.find(cut_message) == std::string::npos) {
        // Codes 4 and 3 are a draw and a move, five bytes long each, so reading on past the end
        // would put visible lines on the page, starting with a draw to 1028 1028 (0x0404). The 256
        // bytes are far longer than any one record.
        files["plan.plt"] = plt + std::string(128, '\x04') + std::string(128, '\x03');
        harness::Result padded = harness::run(KALVANE_BIN, words, files, input);
        EXPECT_EQ(padded.out, r.out) << "with bytes after the end";
        EXPECT_EQ(padded.err, r.err) << "with bytes after the end";
        EXPECT_EQ(padded.status, r.status) << "with bytes after the end";
        // The two plot files differ by the padding, so they are taken out on both sides before the
        // rest is compared. What remains is the pen table and whatever the run wrote.
        padded.files.erase("plan.plt");
        harness::Files written = r.files;
        written.erase("plan.plt");
        EXPECT_TRUE(padded.files == written) << "with bytes after the end";
    }
    // The caller gets the first run, so its files hold the plot just as it was passed in, without
    // the padding.
    return r;
}

// ------------------------------------------------------------ conversions

struct Case {
    // Printed with each failed check, because the cases share one loop and a line number alone
    // would not tell them apart.
    const char* what;
    // A plot builder converts to this string at any point, so a case may leave out end() to give a
    // plot that breaks off.
    std::string plt;
    std::string body;     // the page after the prologue (line ends as LF)
    std::string message;  // what the record loop printed before the report
    // The exit status: 1 goes with a cut plot, code 9 or an unknown code, even though the page is
    // finished and reported in those cases too.
    int status;
    std::string err;  // standard error: the line of a run that failed
};

// Runs one small plot for each kind of record and each way to stop, and compares page, console,
// standard error and status in full. A record that is cut short must add nothing: a move with
// three of its four coordinate bytes gives the same page as a plot that stops before it.
TEST(Conversion, RecordsBecomePageLines) {
    const std::string& t = cut_message;
    // One text serves all the cut cases, since the line on standard error does not depend on which
    // record the plot broke off in.
    const std::string ends = failed("the plot file ends before its end record");
    // A raise strokes the path and reopens it at the last position: move 1 2, draw 3 4, raise,
    // draw 5 6 gives "3 4 l", "s", "3 4 m", "5 6 l". With no position yet it reopens at 0 0, and
    // the next draw then adds no second "0 0 m". Unknown codes are shown as signed bytes, so 255
    // appears as -1 and 128 as -128, while coordinates are unsigned and reach 65535.
    const Case cases[] = {
        {"end record only", Plot().end(), "s\n" + box + "showpage\n", "", 0, ""},
        {"move, draw, end", Plot().move(100, 200).draw(300, 200).end(),
         "100 200 m\n300 200 l\ns\n" + box + "showpage\n", "", 0, ""},
        {"coordinates are unsigned", Plot().move(65535, 0).draw(0, 65535).end(),
         "65535 0 m\n0 65535 l\ns\n" + box + "showpage\n", "", 0, ""},
        {"raise pen before any move", Plot().raise().draw(5, 6).end(), "s\n0 0 m\n5 6 l\ns\n" + box + "showpage\n", "",
         0, ""},
        {"raise pen at the last position", Plot().move(1, 2).draw(3, 4).raise().draw(5, 6).end(),
         "1 2 m\n3 4 l\ns\n3 4 m\n5 6 l\ns\n" + box + "showpage\n", "", 0, ""},
        {"a draw before any move starts at the origin", Plot().draw(7, 8).draw(9, 9).end(),
         "0 0 m\n7 8 l\n9 9 l\ns\n" + box + "showpage\n", "", 0, ""},
        {"a pen change leaves the current point", Plot().pen(1).draw(7, 8).end(),
         "0.100000 setlinewidth\n0 0 m\n7 8 l\ns\n" + box + "showpage\n", "", 0, ""},
        {"pen widths", Plot().pen(1).pen(2).pen(16).pen(3).end(),
         "0.100000 setlinewidth\n2.500000 setlinewidth\n0.000000 setlinewidth\n1.000000 setlinewidth\ns\n" + box +
             "showpage\n",
         "", 0, ""},
        {"pens 0 and 17 to 255 write nothing", Plot().pen(0).pen(17).pen(255).move(1, 1).end(),
         "1 1 m\ns\n" + box + "showpage\n", "", 0, ""},
        {"speed and line type write nothing", Plot().speed(9).ltype(200).move(2, 2).end(),
         "2 2 m\ns\n" + box + "showpage\n", "", 0, ""},
        {"code 9", Plot().move(1, 1).abort().move(2, 2), "1 1 m\ns\n" + box + "showpage\n",
         "\nUnexpected end of plot ! Aborting.\n\n", 1, failed("the plot file ends with an unexpected-end record")},
        {"code 0", Plot().move(1, 1).code(0), "1 1 m\ns\n" + box + "showpage\n",
         "\nBOOM! Unknown code 0 .. aborting plot", 1, failed("unknown code 0 in the plot file")},
        {"code 1", Plot().code(1), "s\n" + box + "showpage\n", "\nBOOM! Unknown code 1 .. aborting plot", 1,
         failed("unknown code 1 in the plot file")},
        {"code 10", Plot().code(10), "s\n" + box + "showpage\n", "\nBOOM! Unknown code 10 .. aborting plot", 1,
         failed("unknown code 10 in the plot file")},
        {"code 255", Plot().code(255), "s\n" + box + "showpage\n", "\nBOOM! Unknown code -1 .. aborting plot", 1,
         failed("unknown code -1 in the plot file")},
        {"code 128", Plot().code(128), "s\n" + box + "showpage\n", "\nBOOM! Unknown code -128 .. aborting plot", 1,
         failed("unknown code -128 in the plot file")},
        {"ends at a record boundary", Plot().move(1, 1), "1 1 m\ns\n" + box + "showpage\n", t, 1, ends},
        {"ends inside a move", Plot().move(1, 1).code(3).byte(5).byte(0).byte(6), "1 1 m\ns\n" + box + "showpage\n", t,
         1, ends},
        {"ends inside a draw", Plot().code(4).byte(5), "s\n" + box + "showpage\n", t, 1, ends},
        {"ends inside a pen change", Plot().code(5), "s\n" + box + "showpage\n", t, 1, ends},
        {"ends inside a speed", Plot().code(6), "s\n" + box + "showpage\n", t, 1, ends},
        {"ends inside a line type", Plot().code(7), "s\n" + box + "showpage\n", t, 1, ends},
    };
    for (const Case& c : cases) {
        auto r = kalvane({"plan"}, c.plt);
        EXPECT_EQ(r.status, c.status) << c.what;
        // The report of a finished page comes after the error message as well, so a caller can
        // tell failure from the status and standard error but not from the last line of the
        // console.
        EXPECT_EQ(r.out, banner + "\nUsing ADI Plot File Level: 2\n\nProcessing file PLAN.PLT\n" + c.message +
                             "\nPlot complete. File PLAN.PS created\n\n")
            << c.what;
        EXPECT_EQ(r.files["plan.ps"], crlf(head() + c.body)) << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
    }
}

// Checks where the box goes for each option. The case with -cxyz after the name shows three rules
// at once: options may follow the name, letter case and anything after the first letter do not
// matter, and a repeated option prints its message again. The level of -3 shows that the header's
// second byte is read as signed.
TEST(Conversion, BoundingBoxFollowsTheOptions) {
    struct {
        std::vector<std::string> words;
        std::string messages, file, page;
    } cases[] = {
        {{"plan"}, "", "plan.ps", head() + "s\n" + box + "showpage\n"},
        {{"-C", "plan"}, "\nExpanding Bounding Box to C Size.", "plan.ps", head() + "s\n" + cbox + "showpage\n"},
        {{"-e", "plan"}, "\nEncapsulated PostScript output.", "plan.eps", head(box) + "s\nshowpage\n"},
        {{"-E", "-C", "plan"},
         "\nEncapsulated PostScript output.\nExpanding Bounding Box to C Size.",
         "plan.eps",
         head(cbox) + "s\nshowpage\n"},
        {{"plan", "-cxyz", "-C"},
         "\nExpanding Bounding Box to C Size.\nExpanding Bounding Box to C Size.",
         "plan.ps",
         head() + "s\n" + cbox + "showpage\n"},
    };
    for (const auto& c : cases) {
        auto r = kalvane(c.words, Plot(-3).end());
        // The console shows names in upper case while the file on disk keeps its lower case, so
        // "plan.eps" is looked up as it is and expected on the console as PLAN.EPS.
        std::string shown = c.file;
        for (char& ch : shown) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(r.status, 0) << c.words[0];
        EXPECT_EQ(r.out, banner + c.messages + "\nUsing ADI Plot File Level: -3\n\nProcessing file PLAN.PLT\n" +
                             "\nPlot complete. File " + shown + " created\n\n");
        // Stops here if the page is missing, because the lookup with brackets in the next check
        // would otherwise compare an empty entry and hide the real reason.
        ASSERT_EQ(r.files.count(c.file), 1u) << c.file;
        EXPECT_EQ(r.files[c.file], crlf(c.page));
    }
}

// ------------------------------------------------------ SVG and PDF pages

const std::string producer = "(kalvane " ADICONV_VERSION ")";

// Compares whole documents, so a stray path or width shows up. The final moves to 7 7 and 8 8 must
// leave no trace, since a path without a line paints nothing.
TEST(Kinds, SvgAndPdfPagesDrawWhatThePageDraws) {
    // Pen 1 (0.1) and pen 2 (2.5) in one path, which the page strokes with
    // pen 2 as PostScript does; pen 16 (0) draws the thinnest line; moves
    // alone paint nothing.
    const std::string plt = Plot()
                                .pen(1)
                                .move(100, 200)
                                .draw(300, 200)
                                .pen(2)
                                .draw(300, 400)
                                .raise()
                                .pen(16)
                                .draw(500, 500)
                                .raise()
                                .pen(1)
                                .move(7, 7)
                                .move(8, 8)
                                .end();
    const std::string kalvane_steps = "translate(20 20) scale(0.24 0.24)";
    // The width belongs to the stroke, not to the segment: pen 1 is set first, but pen 2 replaces
    // it before the raise, so all three points come out at 2.5. The second path starts at 300 400,
    // where the raise left the pen. Pen 16 has width 0, for which SVG draws no stroke at all, so
    // it is written as 1 unit.
    const std::string paths =
        "<path d=\"M100 200L300 200L300 400\" stroke=\"#000000\" stroke-width=\"2.5\"/>\n"
        "<path d=\"M300 400L500 500\" stroke=\"#000000\" stroke-width=\"1\"/>\n";
    // The same two paths as PDF operators. The width is written once, ahead of its path, so pen
    // 1's 0.1 does not appear. A width of 0 can stay here, because PDF defines it as the thinnest
    // line the device can draw.
    const std::string content =
        "1 j\n1 0 0 1 20 20 cm\n0.24 0 0 0.24 0 0 cm\n2.5 w\n100 200 m\n300 200 l\n300 400 l\nS\n0 w\n300 400 m\n500 "
        "500 l\nS\n";
    const documents::Box letter{0, 0, 612, 792}, csize{0, 0, 1512, 1152};
    struct {
        std::vector<std::string> words;
        std::string messages, file, page;
    } cases[] = {
        {{"--svg", "plan"}, "", "plan.svg", documents::svg(letter, "plan.plt", kalvane_steps, paths)},
        {{"plan", "--pdf"}, "", "plan.pdf", documents::pdf(letter, "(plan.plt)", producer, content)},
        {{"-C", "--svg", "plan"},
         "\nExpanding Bounding Box to C Size.",
         "plan.svg",
         documents::svg(csize, "plan.plt", kalvane_steps, paths)},
        // -E changes only its message; of two kinds the last counts.
        {{"--svg", "-E", "-C", "--pdf", "plan"},
         "\nEncapsulated PostScript output.\nExpanding Bounding Box to C Size.",
         "plan.pdf",
         documents::pdf(csize, "(plan.plt)", producer, content)},
    };
    for (const auto& c : cases) {
        auto r = kalvane(c.words, plt);
        std::string shown = c.file;
        for (char& ch : shown) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(r.status, 0) << c.file;
        EXPECT_EQ(r.out, banner + c.messages + "\nUsing ADI Plot File Level: 2\n\nProcessing file PLAN.PLT\n" +
                             "\nPlot complete. File " + shown + " created\n\n");
        // Comparing the full set of files also proves that the plot and the pen table are
        // unchanged and that no plan.ps or temporary file was left beside the page.
        EXPECT_EQ(r.files, (harness::Files{{"pen.cfg", pens}, {"plan.plt", plt}, {c.file, c.page}})) << c.file;
    }
}

// --min-width 0.3: every stroke at least 0.3 pt on the page, 1.25 plot
// units at the page's scale of 0.24; pen 2 (2.5) is wider and stays, pen 1
// (0.1), pen 16 (0) and the page's first width (PostScript's 1) are raised.
// Every kind of page.
TEST(Kinds, AMinimumWidthRaisesThinnerStrokes) {
    // The first line is drawn before any pen is chosen, so it tests the width the page starts
    // with. Each later line has its own raise before the pen change, so that no path mixes two
    // widths.
    const std::string plt = Plot()
                                .draw(5, 5)
                                .raise()
                                .pen(1)
                                .move(100, 200)
                                .draw(300, 200)
                                .raise()
                                .pen(2)
                                .draw(300, 400)
                                .raise()
                                .pen(16)
                                .draw(500, 500)
                                .end();
    // The 1.25 stands before the scale and still comes out as 0.3 points, because PostScript
    // applies the scale in force when the line is stroked: 1.25 * 0.24 = 0.3. Widths from the pen
    // table keep their six decimals, so a raised pen reads 1.250000.
    const std::string ps =
        "1 setlinejoin\n1.25 setlinewidth\n20 20 translate\n0.24 0.24 scale\nn\n"
        "0 0 m\n5 5 l\ns\n5 5 m\n1.250000 setlinewidth\n100 200 m\n300 200 l\ns\n300 200 m\n"
        "2.500000 setlinewidth\n300 400 l\ns\n300 400 m\n1.250000 setlinewidth\n500 500 l\ns\n";
    // Keeps the normal header up to its "1 setlinejoin" and puts the widened version in place of
    // the rest. The box is written once: in the header if one is passed, otherwise before
    // showpage.
    auto page_of = [&ps](const std::string& eps_box) {
        const std::string h = head(eps_box);
        return h.substr(0, h.find("1 setlinejoin")) + ps + (eps_box.empty() ? box : "") + "showpage\n";
    };
    // The second path starts at 100 200 and not at 5 5, where the raise had reopened it: the move
    // that came before any line replaced that start.
    const std::string svgpaths =
        "<path d=\"M0 0L5 5\" stroke=\"#000000\" stroke-width=\"1.25\"/>\n"
        "<path d=\"M100 200L300 200\" stroke=\"#000000\" stroke-width=\"1.25\"/>\n"
        "<path d=\"M300 200L300 400\" stroke=\"#000000\" stroke-width=\"2.5\"/>\n"
        "<path d=\"M300 400L500 500\" stroke=\"#000000\" stroke-width=\"1.25\"/>\n";
    // Here the unused start stays: "5 5 m" is followed by "100 200 m", and in PDF the second move
    // simply takes the place of the first. The width is written again for each path, even where it
    // has not changed.
    const std::string content =
        "1 j\n1.25 w\n1 0 0 1 20 20 cm\n0.24 0 0 0.24 0 0 cm\n0 0 m\n5 5 l\nS\n1.25 w\n5 5 m\n100 200 m\n300 200 l\nS\n"
        "2.5 w\n"
        "300 200 m\n300 400 l\nS\n1.25 w\n300 400 m\n500 500 l\nS\n";
    const std::string producer = "(kalvane " ADICONV_VERSION ")";
    const documents::Box letter{0, 0, 612, 792};
    // The option takes its value as the next word or after an equals sign, and .3 without a
    // leading zero is the same number. In the first form the value must not be taken for the name
    // of a plot.
    const struct {
        std::vector<std::string> words;
        std::string file, page;
    } cases[] = {
        {{"--min-width", "0.3", "plan"}, "plan.ps", crlf(page_of(""))},
        {{"-E", "--min-width=0.3", "plan"}, "plan.eps", crlf(page_of(box))},
        {{"--svg", "--min-width", "0.3", "plan"},
         "plan.svg",
         documents::svg(letter, "plan.plt", "translate(20 20) scale(0.24 0.24)", svgpaths)},
        {{"--pdf", "--min-width", ".3", "plan"}, "plan.pdf", documents::pdf(letter, "(plan.plt)", producer, content)},
    };
    for (const auto& c : cases) {
        const harness::Result r = kalvane(c.words, plt);
        EXPECT_EQ(r.status, 0) << c.file;
        EXPECT_EQ(r.files, (harness::Files{{"pen.cfg", pens}, {"plan.plt", plt}, {c.file, c.page}})) << c.file;
    }
}

// A least width whose plot units are a hair more than a short decimal in
// binary (0.27 pt / 0.24 is 1.1250000000000002) is that decimal: no page
// has a stray millionth in it. The page's first width (1) and pen 1 (0.1)
// are raised, in every kind of page.
TEST(Kinds, ARaisedWidthHasNoStrayMillionth) {
    const std::string plt = Plot().draw(5, 5).raise().pen(1).move(100, 200).draw(300, 200).end();
    const struct {
        const char* least;
        std::string width;  // in plot units
    } widths[] = {{"0.27", "1.125"}, {"0.33", "1.375"}};
    const struct {
        const char* word;  // none: the PostScript page
        const char* file;
        std::vector<std::string> lines;  // what each raised width gives, "W" the width
    } kinds[] = {
        {"", "plan.ps", {"\r\nW setlinewidth\r\n", "\r\nW000 setlinewidth\r\n"}},
        {"-E", "plan.eps", {"\r\nW setlinewidth\r\n", "\r\nW000 setlinewidth\r\n"}},
        {"--svg",
         "plan.svg",
         {"stroke-width=\"W\"/>\n<path d=\"M100 200L300 200\" stroke=\"#000000\" stroke-width=\"W\"/>"}},
        {"--pdf", "plan.pdf", {"\nW w\n1 0 0 1 20 20 cm\n", "\nS\nW w\n"}},
    };
    for (const auto& w : widths) {
        for (const auto& k : kinds) {
            SCOPED_TRACE(std::string(k.word) + " --min-width " + w.least);
            std::vector<std::string> words = {"--min-width", w.least, "plan"};
            if (*k.word != '\0') words.insert(words.begin(), k.word);
            const harness::Result r = kalvane(words, plt);
            ASSERT_EQ(r.status, 0);
            const std::string& page = r.files.at(k.file);
            for (std::string line : k.lines) {
                for (auto at = line.find('W'); at != std::string::npos; at = line.find('W', at + 1))
                    line.replace(at, 1, w.width);
                EXPECT_NE(page.find(line), std::string::npos) << line;
            }
            EXPECT_EQ(page.find(w.width + "001"), std::string::npos);
        }
    }
}

// A least width thinner than a line never thins it: with --min-width 0.2
// (0.83 plot units), the width before the first pen (1) and pen 2 (2.5)
// stay, and every kind of page is the one without the word.
TEST(Kinds, AMinimumWidthNeverThinsALine) {
    const std::string plt = Plot().move(10, 20).draw(300, 20).raise().pen(2).move(100, 200).draw(300, 200).end();
    for (const char* kind : {"", "-E", "--svg", "--pdf", "--dxf"}) {
        SCOPED_TRACE(kind);
        std::vector<std::string> words = {"plan"};
        if (*kind != '\0') words.insert(words.begin(), kind);
        const harness::Result plain = kalvane(words, plt);
        words.insert(words.begin(), {"--min-width", "0.2"});
        const harness::Result least = kalvane(words, plt);
        EXPECT_EQ(least.status, 0);
        EXPECT_EQ(least.out, plain.out);
        EXPECT_TRUE(least.files == plain.files);
    }
}

// Tests what SVG and PDF pages do with widths that cannot be written as they are. It calls
// harness::run directly because the helper would supply the normal pen table.
TEST(Kinds, WidthsThatAreNoNumberDrawTheThinnestLine) {
    // Hand-made tables: a NaN, an infinity, a negative width, a huge one
    // (as wide as a PDF reader's numbers go).
    const float inf = std::numeric_limits<float>::infinity();
    const std::string odd = plot::pencfg({std::numeric_limits<float>::quiet_NaN(), inf, -inf, -3.0f, 1e30f, 0.5f});
    // Pen k draws from (k-1, k-1) to (k, k), and the raise after each draw gives each pen a path
    // of its own. Without it the last pen's width would apply to all six lines.
    const std::string plt = Plot()
                                .pen(1)
                                .draw(1, 1)
                                .raise()
                                .pen(2)
                                .draw(2, 2)
                                .raise()
                                .pen(3)
                                .draw(3, 3)
                                .raise()
                                .pen(4)
                                .draw(4, 4)
                                .raise()
                                .pen(5)
                                .draw(5, 5)
                                .raise()
                                .pen(6)
                                .draw(6, 6)
                                .end();
    harness::Files files{{"pen.cfg", odd}, {"plan.plt", plt}};
    auto svg = harness::run(KALVANE_BIN, {"--svg", "plan"}, files);
    auto pdf = harness::run(KALVANE_BIN, {"--pdf", "plan"}, files);
    std::string paths, content = "1 j\n1 0 0 1 20 20 cm\n0.24 0 0 0.24 0 0 cm\n";
    // NaN and both infinities become 1, the thinnest line used for SVG, and 0.5 is raised to 1 as
    // well. The negative width counts by its size, so -3 gives 3. The long number is 1e30 written
    // out in full as the nearest float, since no exponent is used.
    const char* svgwidths[] = {"1", "1", "1", "3", "1000000015047466219876688855040", "1"};
    // PDF keeps what SVG raises: 0.5 stays, and the values that are no number become 0. The 1e30
    // is held down to 32767.
    const char* pdfwidths[] = {"0", "0", "0", "3", "32767", "0.5"};
    // Builds both expected documents side by side. For i = 3 the path runs from 3 3 to 4 4 with
    // pen 4, whose width of -3 appears as 3 in both.
    for (int i = 0; i < 6; ++i) {
        const std::string from = std::to_string(i), to = std::to_string(i + 1);
        paths += "<path d=\"M" + from + " " + from + "L" + to + " " + to + R"(" stroke="#000000" stroke-width=")" +
                 svgwidths[i] + "\"/>\n";
        content += std::string(pdfwidths[i]) + " w\n" + from + " " + from + " m\n" + to + " " + to + " l\nS\n";
    }
    EXPECT_EQ(svg.status, 0);
    EXPECT_EQ(svg.files["plan.svg"],
              documents::svg({0, 0, 612, 792}, "plan.plt", "translate(20 20) scale(0.24 0.24)", paths));
    EXPECT_EQ(pdf.status, 0);
    EXPECT_EQ(pdf.files["plan.pdf"], documents::pdf({0, 0, 612, 792}, "(plan.plt)", producer, content));
}

TEST(Kinds, NamesAndEndsAsThePageHasThem) {
    const std::string steps = "translate(20 20) scale(0.24 0.24)",
                      empty = "1 j\n1 0 0 1 20 20 cm\n0.24 0 0 0.24 0 0 cm\n";
    const documents::Box letter{0, 0, 612, 792};
    // A plot cut short still gives a whole document.
    const std::string cut = Plot().move(1, 2).draw(3, 4);
    auto r = harness::run(KALVANE_BIN, {"plan", "--svg"}, {{"pen.cfg", pens}, {"plan.plt", cut}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, banner + "\nUsing ADI Plot File Level: 2\n\nProcessing file PLAN.PLT\n" + cut_message +
                         "\nPlot complete. File PLAN.SVG created\n\n");
    // No pen was chosen, so the line has PostScript's starting width of 1. The path is closed off
    // and the document ends properly although the plot has no end record.
    EXPECT_EQ(r.files["plan.svg"], documents::svg(letter, "plan.plt", steps,
                                                  R"(<path d="M1 2L3 4" stroke="#000000" stroke-width="1"/>)"
                                                  "\n"));
    // Names that XML and PDF must quote, and letters beyond ASCII, which a
    // PDF title holds as UTF-16.
    auto odd = harness::run(KALVANE_BIN, {"--pdf", "a&(b)"}, {{"pen.cfg", pens}, {"a&(b).plt", Plot().end()}});
    EXPECT_EQ(odd.status, 0);
    // In a PDF string the parentheses mark its ends, so those in the name get a backslash; the
    // ampersand needs nothing. The plot draws nothing, which leaves just the join and the two
    // transformations.
    EXPECT_EQ(odd.files["a&(b).pdf"], documents::pdf(letter, "(a&\\(b\\).plt)", producer, empty));
    auto svg = harness::run(KALVANE_BIN, {"--svg", "a&(b)"}, {{"pen.cfg", pens}, {"a&(b).plt", Plot().end()}});
    // XML has it the other way round: the ampersand must be written as an entity and the
    // parentheses may stay.
    EXPECT_EQ(svg.files["a&(b).svg"], documents::svg(letter, "a&amp;(b).plt", steps, ""));
    auto wide =
        harness::run(KALVANE_BIN, {"--pdf", "plan\xC3\xA9"}, {{"pen.cfg", pens}, {"plan\xC3\xA9.plt", Plot().end()}});
    // The title starts with the byte order mark FEFF and then has four hex digits for each letter.
    // The two UTF-8 bytes C3 A9 become the single unit 00E9, between 006E for n and 002E for the
    // dot.
    EXPECT_EQ(wide.files["plan\xC3\xA9.pdf"],
              documents::pdf(letter, "<FEFF0070006C0061006E00E9002E0070006C0074>", producer, empty));
    // No plot: no page of any kind.
    auto none = harness::run(KALVANE_BIN, {"--pdf", "plan"}, {{"pen.cfg", pens}});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.files, (harness::Files{{"pen.cfg", pens}}));
}

TEST(Conversion, HeaderIsTested) {
    // A file of the header mark alone has no level to show.
    auto one = kalvane({"plan"}, std::string(1, '\x01'));
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(one.out, banner +
                           "\n\nProcessing file PLAN.PLT\n"
                           "\nBOOM! Plot file ends before its end record .. aborting plot"
                           "\nPlot complete. File PLAN.PS created\n\n");
    EXPECT_EQ(one.files["plan.ps"], crlf(head() + "s\n" + box + "showpage\n"));
    EXPECT_EQ(one.err, failed("the plot file ends before its end record"));

    // A PostScript plot is named as one, for fenwix.
    const std::pair<std::string, std::string> bads[] = {{"", "not a binary ADI plot file"},
                                                        {"\x02\x02", "not a binary ADI plot file"},
                                                        {"%!PS", "a PostScript plot; fenwix converts it"}};
    for (const auto& [bad, why] : bads) {
        auto r = harness::run(KALVANE_BIN, {"plan"}, {{"pen.cfg", pens}, {"plan.plt", bad}});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, banner + "\nBOOM! Invalid file header. May not be binary ADI file\n\n");
        EXPECT_EQ(r.err, failed(why));
        EXPECT_EQ(r.files, (harness::Files{{"pen.cfg", pens}, {"plan.plt", bad}}));  // no page left
    }
}

// A plot of n draws to (i, i), then the end record, and what it must give:
// the progress line at every 32nd record, the path break at every 150th.
TEST(Conversion, ProgressLineAndPathBreak) {
    // The smallest such count is 2400, so 4800 contains two of them. Both counts also end on a
    // path break, which makes the last record write "s" and a move just before the end record
    // writes its own "s".
    const int n = 4800;  // two counts that are multiples of both 32 and 150
    Plot p;
    std::string body, progress;
    // At i = 150 the page gets "150 150 l", then "s" and "150 150 m", so the next draw continues
    // from the same point and the drawing shows no gap. The origin move comes before the first
    // draw alone.
    for (int i = 1; i <= n; ++i) {
        p.draw(static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i));
        if (i == 1) body += "0 0 m\n";
        body += std::to_string(i) + " " + std::to_string(i) + " l\n";
        if (i % 32 == 0) progress += "\rProcessing vector " + std::to_string(i);
        if (i % 150 == 0) body += "s\n" + std::to_string(i) + " " + std::to_string(i) + " m\n";
    }
    p.end();
    auto r = kalvane({"plan"}, p);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, banner + "\nUsing ADI Plot File Level: 2\n\nProcessing file PLAN.PLT\n" + progress +
                         "\nPlot complete. File PLAN.PS created\n\n");
    EXPECT_EQ(r.files["plan.ps"], crlf(head() + body + "s\n" + box + "showpage\n"));
    // Checks the expected text itself: if n or the steps above were changed so that the shared
    // multiple is no longer reached, this fails instead of the test quietly covering less.
    EXPECT_NE(progress.find("\rProcessing vector 2400\rProcessing vector 2432"), std::string::npos);
}

// The counter has 16 bits, so record 65536 counts as 0. Zero is a multiple of 32 and of 150, which
// gives both a progress line and a path break there. Counting then starts afresh, with the next
// breaks at records 65686 and 65836, counted as 150 and 300.
TEST(Conversion, CounterWrapsAt65536) {
    // Speed records write nothing, so the page holds only the path breaks.
    const int n = 65536 + 300;
    Plot p;
    std::string body, progress;
    for (int i = 1; i <= n; ++i) {
        p.speed(1);
        unsigned c = static_cast<std::uint16_t>(i);
        if (c % 32 == 0) progress += "\rProcessing vector " + std::to_string(c);
        // No move or draw has set a position, so each break reopens the path at 0 0.
        if (c % 150 == 0) body += "s\n0 0 m\n";
    }
    p.end();
    auto r = kalvane({"plan"}, p);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, banner + "\nUsing ADI Plot File Level: 2\n\nProcessing file PLAN.PLT\n" + progress +
                         "\nPlot complete. File PLAN.PS created\n\n");
    EXPECT_EQ(r.files["plan.ps"], crlf(head() + body + "s\n" + box + "showpage\n"));
    EXPECT_NE(r.out.find("\rProcessing vector 65504\rProcessing vector 0\rProcessing vector 32"), std::string::npos);
}

// ---------------------------------------------------------- command line

TEST(CommandLine, WordsAndOptions) {
    // The output of a normal run after the banner and any option messages. It starts with a line
    // feed, as those messages do, so they can be joined without a separator.
    const std::string run_plan =
        "\nUsing ADI Plot File Level: 2\n\nProcessing file PLAN.PLT\n\nPlot complete. File PLAN.PS created\n\n";
    // The wording of this error comes from the C library, so it is asked for here and not written
    // out.
    const std::string enoent = std::strerror(ENOENT);
    // The statuses follow a pattern: 2 when the words cannot give a run, 1 when the plot cannot be
    // opened, and 0 for help asked for with -?. An unknown option is reported and passed over.
    // Words are handled in order, so in "plan -? -E" the help comes before -E can print anything,
    // while "-E -?" prints both. The last name counts, even an empty one.
    struct {
        std::vector<std::string> words;
        std::string out;
        int status;
        bool converts;
        std::string err;
    } cases[] = {
        {{}, banner + usage, 2, false, "kalvane: --help lists the long options\n"},
        {{"-?"}, banner + usage, 0, false, ""},
        {{"plan", "-?", "-E"}, banner + usage, 0, false, ""},
        {{"-E", "-?"}, banner + "\nEncapsulated PostScript output." + usage, 0, false, ""},
        {{"plan", "-x"}, banner + "\nUnknown option: X" + run_plan, 0, true, ""},
        {{"-", "plan"}, banner + "\nUnknown option: -" + run_plan, 0, true, ""},
        {{"a", "plan"},
         banner + run_plan,
         0,
         true,
         "kalvane: 2 names given; only the last (plan) is converted; --each converts every one\n"},
        {{"-C"}, banner + "\nExpanding Bounding Box to C Size.\nPlot file name must be specified !\n\n", 2, false, ""},
        {{"plan", ""}, banner + "\nPlot file name must be specified !\n\n", 2, false, ""},
        {{"other.plt"},
         banner + "\nOTHER.PLT.PLT file not found.\n\n",
         1,
         false,
         "kalvane: OTHER.PLT.PLT: " + enoent + "\n"},
        {{"other"}, banner + "\nOTHER.PLT file not found.\n\n", 1, false, "kalvane: OTHER.PLT: " + enoent + "\n"},
    };
    for (const auto& c : cases) {
        auto r = kalvane(c.words, Plot().end());
        // The first case has no words at all, and reading element 0 of an empty vector is
        // undefined, so it gets a label of its own.
        std::string shown = c.words.empty() ? "(none)" : c.words[0];
        EXPECT_EQ(r.out, c.out) << shown;
        EXPECT_EQ(r.err, c.err) << shown;
        EXPECT_EQ(r.status, c.status) << shown;
        EXPECT_EQ(r.files.count("plan.ps") + r.files.count("other.ps"), c.converts ? 1u : 0u) << shown;
        // Two files are the pen table and plan.plt, which the helper puts in for each case; a
        // third is the page. The count also shows that the help and the error cases leave nothing
        // behind.
        EXPECT_EQ(r.files.size(), c.converts ? 3u : 2u) << shown;
    }
}

// A name of more than 200 letters in two folders must come through without being cut, and the
// extension must go after the last letter. The folders are shown in upper case too, but the page
// is found under the name as typed.
TEST(CommandLine, NamesAreUsedWhole) {
    // A long name with folders, and upper-case letters kept in the files' names.
    std::string name = "deep/er/" + std::string(200, 'x') + "Plan";
    auto r = harness::run(KALVANE_BIN, {"-E", name}, {{"pen.cfg", pens}, {name + ".plt", Plot().end()}});
    EXPECT_EQ(r.status, 0);
    std::string upper = "DEEP/ER/" + std::string(200, 'X') + "PLAN";
    EXPECT_EQ(r.out, banner + "\nEncapsulated PostScript output.\nUsing ADI Plot File Level: 2\n\nProcessing file " +
                         upper + ".PLT\n\nPlot complete. File " + upper + ".EPS created\n\n");
    EXPECT_EQ(r.files[name + ".eps"], crlf(head(box) + "s\nshowpage\n"));
}

// A name with letters beyond ASCII opens, and only a to z are shown in upper
// case.
TEST(CommandLine, NamesWithLettersBeyondAscii) {
    const std::string name = "Pl\xc3\xa4n-\xe6\x97\xa5";  // "Plän-日"
    auto r = harness::run(KALVANE_BIN, {name}, {{"pen.cfg", pens}, {name + ".plt", Plot().move(1, 2).end()}});
    EXPECT_EQ(r.status, 0);
    // The bytes of the two letters beyond ASCII are copied unchanged, so the ä stays small between
    // the capitals L and N. Changing single bytes of a UTF-8 sequence would give a name that is
    // not valid text.
    const std::string upper = "PL\xc3\xa4N-\xe6\x97\xa5";
    EXPECT_EQ(r.out, banner + "\nUsing ADI Plot File Level: 2\n\nProcessing file " + upper +
                         ".PLT\n\nPlot complete. File " + upper + ".PS created\n\n");
    EXPECT_EQ(r.files[name + ".ps"], crlf(head() + "1 2 m\ns\n" + box + "showpage\n"));
}

TEST(CommandLine, OutputThatCannotBeCreated) {
    harness::Options o;
    o.dirs = {"plan.ps"};  // a folder stands where the page would go
    auto r = harness::run(KALVANE_BIN, {"plan"}, {{"pen.cfg", pens}, {"plan.plt", Plot().end()}}, "", o);
    EXPECT_EQ(r.status, 1);
    // Neither the level nor the "Processing file" line appears, which shows that the page is
    // created before they are printed.
    EXPECT_EQ(r.out, banner + "\nBOOM! Error creating file PLAN.PS\n\n");
}

TEST(WriteErrors, AreReportedNotHidden) {
    // The draw lines alone come to 1,077,780 bytes, counting both bytes of each line end. That is
    // more than the largest limit tried below, so with fewer draws the last limit would no longer
    // cause an error.
    Plot big;
    for (int i = 0; i < 100000; ++i) big.draw(static_cast<std::uint16_t>(i), 7);
    big.end();
    std::string progress;
    // The whole run of progress lines is expected whatever the limit, because a failed write is
    // reported once at the end, in place of the closing report. The count wraps here as well:
    // record 65536 is shown as 0.
    for (int i = 32; i <= 100000; i += 32)
        progress += "\rProcessing vector " + std::to_string(static_cast<std::uint16_t>(i));
    const std::string expect = banner + "\nUsing ADI Plot File Level: 2\n\nProcessing file PLAN.PLT\n" + progress +
                               "\nBOOM! Error writing file PLAN.PS\n\n";

    harness::Options full;
    // On Linux each write to /dev/full fails as on a full disk. The link makes the page lead to it
    // without filling a real one.
    full.links = {{"plan.ps", "/dev/full"}};
    auto r = harness::run(KALVANE_BIN, {"plan"}, {{"pen.cfg", pens}, {"plan.plt", big}}, "", full);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, expect);

    // The limits fall at the first byte, early in the page, in the middle and near its end, so the
    // failure may appear while the page is being written or in the last write when it is closed.
    for (long long limit : {0LL, 1000LL, 300000LL, 1000000LL}) {
        harness::Options o;
        o.fsize_limit = limit;
        auto l = harness::run(KALVANE_BIN, {"plan"}, {{"pen.cfg", pens}, {"plan.plt", big}}, "", o);
        EXPECT_EQ(l.status, 1) << limit;
        EXPECT_EQ(l.out, expect) << limit;
    }
}

TEST(Ghostscript, RendersAConvertedPlot) {
    if (!harness::have_gs()) GTEST_SKIP() << "gs is not on the PATH";
    Plot p;
    p.pen(2).draw(1000, 1000).draw(2000, 0).raise().pen(1).move(0, 2000);
    // With 400 draws the plot passes records 150 and 300, so the page that is rendered contains
    // path breaks as well as pen changes and raises.
    for (int i = 0; i < 400; ++i) p.draw(static_cast<std::uint16_t>(i * 5), static_cast<std::uint16_t>(2000 + i % 50));
    p.pen(0).raise().end();
    for (const auto& words : {std::vector<std::string>{"plan"}, std::vector<std::string>{"-E", "-C", "plan"}}) {
        auto r = kalvane(words, p);
        ASSERT_EQ(r.status, 0);
        // With -E the page is named plan.eps, so the name that exists is picked by a lookup that
        // does not add an entry.
        std::string page = r.files.count("plan.ps") ? r.files["plan.ps"] : r.files["plan.eps"];
        EXPECT_EQ(harness::gs_problem(page), "");
    }
    // Damaged plots still make printable pages.
    for (const std::string& bad : {std::string(Plot().draw(5, 5).draw(6, 6)), std::string(Plot().pen(2).code(77))}) {
        auto r = kalvane({"plan"}, bad);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(harness::gs_problem(r.files["plan.ps"]), "");
    }
}

// ------------------------------------------------------------- the pen table

std::string table(const std::vector<std::pair<int, std::string>>& rows) {
    // Builds the table as the console shows it, from texts that are already rounded to three
    // decimals.
    std::string s = "\nPen settings are:    Pen Number     Pen  Width";
    for (const auto& [n, w] : rows) {
        std::string num = std::to_string(n);
        // Both columns are right-aligned in ten places. Pen 5 with 3.000 gives nine blanks and the
        // 5, eight blanks, then five blanks and 3.000. A text of more than ten characters must not
        // be passed, because the unsigned subtraction would wrap to a huge count.
        s += "\n                " + std::string(10 - num.size(), ' ') + num + "        " +
             std::string(10 - w.size(), ' ') + w;
    }
    return s + "\n\n\n";
}

// Numbers the widths 1 to 16 in order. The list must hold at least 16 texts, since the index is
// not checked.
std::vector<std::pair<int, std::string>> rows_of(std::vector<std::string> widths) {
    std::vector<std::pair<int, std::string>> rows;
    for (int i = 0; i < 16; ++i) rows.emplace_back(i + 1, widths[static_cast<std::size_t>(i)]);
    return rows;
}

// The table in pens as it is displayed; the two lists must be changed together. Tests copy it and
// alter the rows that their input edits.
const auto standard_rows = rows_of({"0.100", "2.500", "1.000", "2.000", "3.000", "4.000", "5.000", "6.000", "7.000",
                                    "8.000", "9.000", "10.000", "11.000", "12.000", "13.000", "0.000"});

const std::string missing = "\nConfiguration file PEN.CFG not found\nConfigure pens:";
// The answer is echoed right after this prompt, so the expected texts go on with "y", "n" or a
// bare line feed for Enter.
const std::string keep = "\nKeep configuration changes ? <Y>: ";
const std::string saved = "\nPen information written to disk file PEN.CFG\nConfiguration complete. \n\n";
// This line also ends a dialogue whose save failed or was declined, so it does not show that the
// table was written; the line before it does.
const std::string complete = "\nConfiguration complete. \n\n";
const std::string pick = "\nEnter the pen number you wish to modify <0 to exit>: ";
const std::string newwidth = "\nEnter the new width value: ";

// Both ends are included. A prompt that is repeated after a refused word is written as a second
// call, so prompts_for(1, 1) + prompts_for(1, 16) means that pen 1 was asked for twice.
std::string prompts_for(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += "\nEnter width for Pen Number " + std::to_string(i) + ": ";
    return s;
}

TEST(PenDialogue, FirstRunSetsUpEveryPen) {
    // Whatever the command line holds, a missing PEN.CFG means the full set-up.
    std::string input = "abc 0.1\n2.5 1 2 3 4 5 6 7 8 9 10 11 12 13\n-0\n\n";
    // The helper cannot be used here, because it supplies a pen table. Even -? shows no help while
    // the table is missing, and the plot named in the last case is not converted.
    for (const auto& words :
         {std::vector<std::string>{}, std::vector<std::string>{"-?"}, std::vector<std::string>{"-E", "plan"}}) {
        auto r = harness::run(KALVANE_BIN, words, {{"plan.plt", Plot().end()}}, input);
        EXPECT_EQ(r.status, 0);
        auto rows = standard_rows;
        // The input -0 keeps its sign, both on the console and as the sign bit in the saved file,
        // which is why the expected table below has -0.0f and not 0.
        rows[15].second = "-0.000";
        // The word abc is refused, so pen 1 is asked for again and takes 0.1. The numbers typed on
        // one line answer the prompts for pens 2 to 15 one by one, -0 is for pen 16, and the empty
        // line accepts the default of keeping the table.
        EXPECT_EQ(r.out, banner + missing + prompts_for(1, 1) + prompts_for(1, 16) +
                             "\nCurrent pen settings are: " + table(rows) + keep + "\n" + saved);
        std::string expect = plot::pencfg({0.1f, 2.5f, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, -0.0f});
        EXPECT_EQ(r.files["pen.cfg"], expect);
        EXPECT_EQ(r.files.size(), 2u);  // nothing converted, no temporary file left
    }
}

TEST(PenDialogue, FirstRunDeclinedLeavesNoTable) {
    std::string input;
    for (int i = 0; i < 16; ++i) input += "1\n";
    auto r = harness::run(KALVANE_BIN, {}, {}, input + "n\n");
    // Declining is a valid end of the dialogue, so the status is 0 although there is still no
    // table and the next run will ask again.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, banner + missing + prompts_for(1, 16) +
                         "\nCurrent pen settings are: " + table(rows_of(std::vector<std::string>(16, "1.000"))) + keep +
                         "n\nPen information not written to disk." + complete);
    EXPECT_TRUE(r.files.empty());
}

TEST(PenDialogue, EditModeScripted) {
    // abc is passed over; 3x picks pen 3 and x fails its width; 5.5 picks
    // pen 5 with the width .5; 17 and -1 change nothing; 0 ends the edits.
    std::string input = "abc 3x 0.25\n5.5 17\n-1\n0\nn\n";
    auto r = harness::run(KALVANE_BIN, {"-r", "plan"}, {{"pen.cfg", pens}}, input);
    auto after3 = standard_rows, after5 = standard_rows;
    after3[2].second = "0.250";
    after5 = after3;
    after5[4].second = "0.500";
    EXPECT_EQ(r.status, 0);
    // The table is shown again after each pick that is a number, even when it changes nothing: 17,
    // -1 and 0 each show it as it was. A refused word repeats its own prompt without the table, as
    // abc does for the pen and x for the width.
    EXPECT_EQ(r.out, banner + table(standard_rows) + pick + pick + newwidth + newwidth + table(after3) + pick +
                         newwidth + table(after5) + pick + table(after5) + pick + table(after5) + pick + table(after5) +
                         keep + "n\nPen information not written to disk." + complete);
    EXPECT_EQ(r.files["pen.cfg"], pens);

    // Enter keeps the changes; pen numbers stay as loaded.
    std::string odd = pens;
    // An entry has six bytes, a number of two bytes with the low one first and a float of four, so
    // pen 5 starts at byte 24. The letter c is 99.
    odd[6 * 4] = 'c';  // pen 5 shows number 99
    auto w = harness::run(KALVANE_BIN, {"-R"}, {{"pen.cfg", odd}}, "5 7\n0\n\n");
    auto rows = standard_rows;
    // Typing 5 picks the fifth entry by its place, not by the number stored in it, so the entry
    // that shows 99 is the one that changes.
    rows[4] = {99, "7.000"};
    auto before = standard_rows;
    before[4] = {99, "3.000"};
    EXPECT_EQ(w.status, 0);
    EXPECT_EQ(w.out, banner + table(before) + pick + newwidth + table(rows) + pick + table(rows) + keep + "\n" + saved);
    std::string expect = plot::pencfg({0.1f, 2.5f, 1, 2, 7, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0});
    expect[6 * 4] = 'c';
    EXPECT_EQ(w.files["pen.cfg"], expect);
    // The saved table has the permissions of a newly created file.
    mode_t mask = umask(0);
    // POSIX can read the mask only by setting another one, so it is put back at once; the harness
    // makes more files after this. With a mask of 022 the expected mode is 0644.
    umask(mask);
    EXPECT_EQ(w.modes["pen.cfg"], 0666u & ~mask);

    // A width too large for a float is refused like a word that is no
    // number: the prompt comes again, and nothing after it is lost.
    auto big = harness::run(KALVANE_BIN, {"-R"}, {{"pen.cfg", pens}}, "1 1e39 2\n0\nn\n");
    auto two = standard_rows;
    two[0].second = "2.000";
    EXPECT_EQ(big.status, 0);
    // The largest float is about 3.4e38, so 1e39 is refused and the width is asked for a second
    // time. The 2 that follows on the same line then answers it.
    EXPECT_EQ(big.out, banner + table(standard_rows) + pick + newwidth + newwidth + table(two) + pick + table(two) +
                           keep + "n\nPen information not written to disk." + complete);

    // A width of 0.1 is shown as 0.100 and drawn as 0.100000.
    auto y = harness::run(KALVANE_BIN, {"-R"}, {{"pen.cfg", pens}}, "0\nY rest of line\n");
    // The first letter decides, in either case, and the rest of the line is ignored. The echo
    // shows the letter as it was typed.
    EXPECT_EQ(y.out, banner + table(standard_rows) + pick + table(standard_rows) + keep + "Y" + saved);
}

TEST(PenDialogue, EndOfInputAbandonsIt) {
    const std::string gone = "\nEnd of input: pen configuration abandoned.\n\n";
    // Standard error says so too, for a run with no one at the console.
    const std::string first = "kalvane: PEN.CFG: not found, and the pen dialogue ended at the end of its input\n";
    const std::string edit = "kalvane: the pen dialogue ended at the end of its input; PEN.CFG is unchanged\n";
    struct {
        std::vector<std::string> words;
        bool have_table;
        std::string input, out, err;
    } cases[] = {
        {{}, false, "", banner + missing + prompts_for(1, 1) + gone, first},
        {{}, false, "1 2 3 x", banner + missing + prompts_for(1, 4) + prompts_for(4, 4) + gone, first},
        {{"-R"}, true, "", banner + table(standard_rows) + pick + gone, edit},
        {{"-R"}, true, "4", banner + table(standard_rows) + pick + newwidth + gone, edit},
        {{"-R"}, true, "0", banner + table(standard_rows) + pick + table(standard_rows) + keep + gone, edit},
        {{"-R"}, true, "0\n", banner + table(standard_rows) + pick + table(standard_rows) + keep + gone, edit},
    };
    for (const auto& c : cases) {
        harness::Files files;
        if (c.have_table) files["pen.cfg"] = pens;
        auto r = harness::run(KALVANE_BIN, c.words, files, c.input);
        EXPECT_EQ(r.status, 1) << c.input;
        EXPECT_EQ(r.out, c.out) << c.input;
        EXPECT_EQ(r.err, c.err) << c.input;
        EXPECT_EQ(r.files, files) << c.input;
    }
}

// --pens FILE: the pen table read from FILE and written there by the
// dialogues, PEN.CFG left alone; FILE as typed in the lines of standard
// error; a FILE that is there but cannot be read ends the program.
TEST(PenDialogue, ThePenTableThatPensNames) {
    const std::string plan = plot::Plot().pen(2).move(1, 1).draw(50, 50).end().bytes();
    const std::string other = plot::pencfg({5, 6, 7, 8, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    // Read from FILE: the page is drawn with its widths, not PEN.CFG's.
    auto r = harness::run(KALVANE_BIN, {"--pens", "t/mine.cfg", "plan"},
                          {{"pen.cfg", pens}, {"t/mine.cfg", other}, {"plan.plt", plan}});
    EXPECT_EQ(r.status, 0) << r.err;
    const auto with_other = harness::run(KALVANE_BIN, {"plan"}, {{"pen.cfg", other}, {"plan.plt", plan}});
    EXPECT_EQ(r.files.at("plan.ps"), with_other.files.at("plan.ps"));
    // The dialogues write FILE, made when it is missing.
    r = harness::run(KALVANE_BIN, {"--pens", "mine.cfg", "-R"}, {{"pen.cfg", pens}, {"mine.cfg", other}}, "0\ny\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.files.at("mine.cfg"), other);
    EXPECT_EQ(r.files.at("pen.cfg"), pens);
    r = harness::run(KALVANE_BIN, {"--pens", "new.cfg"}, {}, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.files.size(), 1U);
    EXPECT_EQ(r.files.count("new.cfg"), 1U);
    // The end of the input, with FILE as typed.
    r = harness::run(KALVANE_BIN, {"--pens", "new.cfg"}, {{"pen.cfg", pens}}, "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kalvane: new.cfg: not found, and the pen dialogue ended at the end of its input\n");
    r = harness::run(KALVANE_BIN, {"--pens", "mine.cfg", "-R"}, {{"mine.cfg", other}}, "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kalvane: the pen dialogue ended at the end of its input; mine.cfg is unchanged\n");
    // A folder is no table.
    harness::Options o;
    o.dirs = {"t"};
    r = harness::run(KALVANE_BIN, {"--pens", "t", "plan"}, {{"plan.plt", plan}}, "", o);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, harness::windows() ? r.err : "kalvane: t: Is a directory\n");
}

TEST(PenDialogue, ShortAndLongTables) {
    // A short PEN.CFG fills the table as far as it reaches; a long one is read
    // to its 96th byte only.
    std::string shortcfg = pens.substr(0, 8);  // pen 1 and the number of pen 2
    auto r = harness::run(KALVANE_BIN, {"-R"}, {{"pen.cfg", shortcfg}}, "0\nn\n");
    // The eight bytes cover all of pen 1 and the number of pen 2 but not its width, so pen 2 shows
    // 2 with 0.000. The other 14 entries are zero in both columns.
    std::vector<std::pair<int, std::string>> rows = {{1, "0.100"}, {2, "0.000"}};
    for (int i = 2; i < 16; ++i) rows.emplace_back(0, "0.000");
    EXPECT_EQ(r.out,
              banner + table(rows) + pick + table(rows) + keep + "n\nPen information not written to disk." + complete);
    auto l = harness::run(KALVANE_BIN, {"-R"}, {{"pen.cfg", pens + "trailing bytes"}}, "0\ny\n");
    EXPECT_EQ(l.status, 0);
    // The table is 16 entries of six bytes, 96 in all. Saving writes just those, so the bytes that
    // followed them are gone.
    EXPECT_EQ(l.files["pen.cfg"], pens);
}

TEST(PenDialogue, FailedSaveKeepsTheOldTable) {
    if (harness::windows())
        GTEST_SKIP() << "on Windows a link at the pen table's name is replaced, not followed, and a folder keeps no "
                        "permission bits";
    // The disk is full: the temporary copy cannot be written.
    harness::Options o;
    // The limit of 50 bytes lies inside the 96 of the table, so the write breaks off partway.
    o.fsize_limit = 50;
    auto r = harness::run(KALVANE_BIN, {"-R"}, {{"pen.cfg", pens}}, "1 9\n0\ny\n", o);
    auto rows = standard_rows;
    rows[0].second = "9.000";
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, banner + table(standard_rows) + pick + newwidth + table(rows) + pick + table(rows) + keep + "y" +
                         "\nError writing file PEN.CFG." + complete);
    // The old bytes are intact and no second file is listed, so the partly written copy was
    // removed and did not take the table's name.
    EXPECT_EQ(r.files, (harness::Files{{"pen.cfg", pens}}));

    // A table reached through a symbolic link is saved where the link leads.
    harness::Options linked;
    linked.links = {{"pen.cfg", "shared/pens"}};
    auto l = harness::run(KALVANE_BIN, {"-R"}, {{"shared/pens", pens}}, "1 9\n0\ny\n", linked);
    EXPECT_EQ(l.status, 0);
    // The new width is found in shared/pens and no separate pen.cfg appears. Replacing the name
    // itself would have left the shared table old and put a file where the link was.
    EXPECT_EQ(l.files,
              (harness::Files{{"shared/pens", plot::pencfg({9, 2.5f, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0})}}));

    // A table that leads into /proc is written as it is, and that fails
    // (even for root).
    harness::Options proc;
    proc.links = {{"pen.cfg", "/proc/version"}};
    auto p = harness::run(KALVANE_BIN, {"-R"}, {}, "0\ny\n", proc);
    const std::string refused = keep + "y" + "\nError writing file PEN.CFG." + complete;
    EXPECT_EQ(p.status, 1);
    // Only the end of the output is compared, because the table shown first is made from the
    // system's own version text and differs between machines. The size is tested first, since the
    // subtraction would wrap on a shorter output.
    ASSERT_GE(p.out.size(), refused.size());
    EXPECT_EQ(p.out.substr(p.out.size() - refused.size()), refused);
    EXPECT_TRUE(p.files.empty());

    // The folder is read-only: no new file can be made, and the table is
    // written in place, as a page is.
    harness::Options ro;
    ro.readonly = {"."};
    // Root may write to a read-only folder, so the run has to be made as a user without that right
    // for the folder's mode to matter.
    ro.as_nobody = true;
    auto d = harness::run(KALVANE_BIN, {"-R"}, {{"pen.cfg", pens}}, "0\ny\n", ro);
    EXPECT_EQ(d.status, 0);
    EXPECT_EQ(d.out, banner + table(standard_rows) + pick + table(standard_rows) + keep + "y" +
                         "\nPen information written to disk file PEN.CFG" + complete);
    // No edit was made, so the file would hold the same bytes either way; the success message, the
    // status and the empty standard error are what show that the save worked.
    EXPECT_EQ(d.err, "");
    EXPECT_EQ(d.files, (harness::Files{{"pen.cfg", pens}}));

    // A table its user may not write is not replaced, as a page is not.
    harness::Options kept;
    kept.readonly = {"pen.cfg"};
    kept.as_nobody = true;
    auto k = harness::run(KALVANE_BIN, {"-R"}, {{"pen.cfg", pens}}, "1 9\n0\ny\n", kept);
    EXPECT_EQ(k.status, 1);
    // The message speaks of opening, not writing, because the table's own permissions are tested
    // before anything is written. A rename in a writable folder would need no right to the old
    // file, so without that test the read-only table would be lost.
    EXPECT_EQ(k.out, banner + table(standard_rows) + pick + newwidth + table(rows) + pick + table(rows) + keep + "y" +
                         "\nError opening file PEN.CFG." + complete);
    EXPECT_EQ(k.err, std::string("kalvane: pen.cfg: ") + std::strerror(EACCES) + "\n");
    EXPECT_EQ(k.files, (harness::Files{{"pen.cfg", pens}}));
    EXPECT_EQ(k.modes["pen.cfg"], 0444u);
}

TEST(PenDialogue, KeyFromATerminal) {
    if (harness::windows())
        GTEST_SKIP() << "on Windows the pseudo-terminal is Wine's console, which reads the keys its own way";
    // On a terminal the answer is one key, without Enter; the terminal's modes
    // are put back afterwards.
    auto r =
        harness::run_tty(KALVANE_BIN, {"-R"}, {{"pen.cfg", pens}}, {{"<0 to exit>: ", "2 4.5\n0\n"}, {"<Y>: ", "y"}});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.restored);
    std::string expect = plot::pencfg({0.1f, 4.5f, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0});
    EXPECT_EQ(r.files["pen.cfg"], expect);
    // The terminal turns each line feed of the output into a carriage return and a line feed,
    // hence the line ends that differ from those in the other tests.
    const std::string tail =
        "<Y>: y\r\nPen information written to disk file PEN.CFG\r\nConfiguration complete. \r\n\r\n";
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);

    // A key other than yes, typed while the question is being asked.
    auto n = harness::run_tty(KALVANE_BIN, {"-R"}, {{"pen.cfg", pens}}, {{"<0 to exit>: ", "0\n"}, {"<Y>: ", "q"}});
    EXPECT_EQ(n.status, 0);
    EXPECT_TRUE(n.restored);
    EXPECT_EQ(n.files["pen.cfg"], pens);
    // A key that is neither yes nor Enter counts as no, so q leaves the table as it was and the
    // run still ends with status 0.
    EXPECT_NE(n.out.find("<Y>: q\r\nPen information not written to disk."), std::string::npos);

    // Stopped and continued while the question waits: still one key.
    auto s =
        harness::run_tty(KALVANE_BIN, {"-R"}, {{"pen.cfg", pens}}, {{"<0 to exit>: ", "0\n"}, {"<Y>: ", "n", SIGTSTP}});
    EXPECT_EQ(s.status, 0);
    EXPECT_TRUE(s.restored);
    // The stop and the continuation must not cost the single-key mode: the n is sent without Enter
    // here too, and a terminal left in line mode would keep waiting.
    EXPECT_NE(s.out.find("<Y>: n\r\nPen information not written to disk."), std::string::npos);
}

// The pen table is replaced as a page is: its mode is kept, also that of a
// table kept read-only (which root may write), and a device it leads to is
// written as it is, never replaced by a file.
TEST(PenTable, ReplacedAsAPageIs) {
    if (harness::windows()) GTEST_SKIP() << "on Windows a file has no permission bits, and no device is made";
    const std::string edit = "3 9\n0\ny\n";
    const std::string edited = plot::pencfg({0.1f, 2.5f, 9, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0});
    auto rows = standard_rows;
    rows[2].second = "9.000";
    const std::string dialogue =
        banner + table(standard_rows) + pick + newwidth + table(rows) + pick + table(rows) + keep + "y" + saved;
    // A mode of 0640 differs from what a new file gets under the usual masks, so it shows that the
    // old mode was carried over and not just made again.
    for (unsigned mode : {0640u, 0444u}) {
        if (mode == 0444u && geteuid() != 0) {
            continue;  // for a user, a read-only table is refused
        }
        SCOPED_TRACE(mode);
        harness::Options o;
        o.modes = {{"pen.cfg", mode}};
        auto r = harness::run(KALVANE_BIN, {"-R"}, {{"pen.cfg", pens}}, edit, o);
        EXPECT_EQ(r.out, dialogue);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.files, (harness::Files{{"pen.cfg", edited}}));
        EXPECT_EQ(r.modes["pen.cfg"], mode);
    }

    // The checks of the modes above have already run by now, so a skip here leaves out the device
    // part alone.
    if (!harness::can_make_devices()) GTEST_SKIP() << "devices are made by root";
    // A table that leads to a null device reads as all zeros and saves
    // into it.
    harness::Options dev;
    // On Linux, major 1 and minor 3 are the null device: reading it ends at once and writing to it
    // succeeds and keeps nothing.
    dev.devices = {{"nulldev", makedev(1, 3)}};
    dev.links = {{"pen.cfg", "nulldev"}};
    std::vector<std::pair<int, std::string>> zeros(16, {0, "0.000"});
    auto zrows = zeros;
    // All 16 entries show number 0, yet typing 3 still changes the third row, as entries are
    // picked by place.
    zrows[2].second = "9.000";
    auto d = harness::run(KALVANE_BIN, {"-R"}, {}, edit, dev);
    EXPECT_EQ(d.out, banner + table(zeros) + pick + newwidth + table(zrows) + pick + table(zrows) + keep + "y" + saved);
    EXPECT_EQ(d.status, 0);
    EXPECT_TRUE(d.files.empty());
    // The device is still there under its name, and the empty file list above shows that no
    // ordinary file took its place.
    EXPECT_EQ(d.devices, std::vector<std::string>{"nulldev"});
}

// A width in a table made by hand that is no number draws the thinnest
// line, so that the page stays one an interpreter draws; the table keeps
// it as it is.
TEST(PenTable, WidthsThatAreNoNumberDrawTheThinnestLine) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::string odd = plot::pencfg({nan, inf, -inf, 2});
    Plot p;
    // There is no raise, so the four pens write their widths into one path. That is enough here,
    // because the test is about the numbers on the page and not about which width strokes the
    // line.
    p.pen(1).move(10, 10).draw(20, 20).pen(2).draw(30, 30).pen(3).draw(40, 40).pen(4).draw(50, 50).end();
    auto r = harness::run(KALVANE_BIN, {"plan"}, {{"pen.cfg", odd}, {"plan.plt", p}});
    EXPECT_EQ(r.status, 0);
    // Printed as they are, the first three widths would come out as words such as nan or inf,
    // which PostScript reads as undefined names and stops at. Zero is its thinnest line, so they
    // become 0.000000 and pen 4 keeps its 2.
    const std::string page = crlf(head() +
                                  "0.000000 setlinewidth\n10 10 m\n20 20 l\n"
                                  "0.000000 setlinewidth\n30 30 l\n"
                                  "0.000000 setlinewidth\n40 40 l\n"
                                  "2.000000 setlinewidth\n50 50 l\n"
                                  "s\n" +
                                  box + "showpage\n");
    EXPECT_EQ(r.files["plan.ps"], page);
    EXPECT_EQ(r.files["pen.cfg"], odd);
    // Without Ghostscript the test still counts, since the page has already been compared byte for
    // byte; so this step is left out without marking the test as skipped.
    if (harness::have_gs()) {
        EXPECT_EQ(harness::gs_problem(page), "");
    }
}

// A number typed with millions of digits is read in the memory of a short
// one, to the same value.
TEST(PenDialogue, ALongNumberTakesNoMoreMemory) {
    // Makes an edit of pen 3 whose width is 2.5 with the given number of megabytes of zeros before
    // it and after it. Zeros in both places leave the value alone, so each size must give the same
    // table.
    auto width = [](std::size_t megabytes) {
        std::string name = scratch::pattern("long-number");
        // Fills in the pattern in place and opens the new file in one step, so name holds the real
        // name afterwards. The stream made from the descriptor owns it, and fclose closes both.
        const int fd = mkstemp(name.data());
        EXPECT_GE(fd, 0);
        std::FILE* f = fdopen(fd, "wb");
        const std::string mb(std::size_t{1} << 20, '0');
        std::fputs("3 ", f);
        for (std::size_t i = 0; i < megabytes; ++i) std::fputs(mb.c_str(), f);
        std::fputs("2.5", f);
        for (std::size_t i = 0; i < megabytes; ++i) std::fputs(mb.c_str(), f);
        std::fputs("\n0\ny\n", f);
        std::fclose(f);
        harness::Options o;
        // The input comes from a file, so the tens of megabytes need not be held in a string of
        // the test.
        o.input_file = name;
        harness::Result r = harness::run(KALVANE_BIN, {"-R"}, {{"pen.cfg", pens}}, "", o);
        std::remove(name.c_str());
        return r;
    };
    // The short run writes just "3 2.5" and serves as the measure for the long one, so the memory
    // that the program needs anyway drops out of the comparison.
    const harness::Result short_one = width(0), long_one = width(16);
    EXPECT_EQ(long_one.status, 0);
    EXPECT_EQ(long_one.out, short_one.out);
    EXPECT_EQ(
        long_one.files,
        (harness::Files{{"pen.cfg", plot::pencfg({0.1f, 2.5f, 2.5f, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0})}}));
    // Peaks are in kilobytes, so the margin is 8 MB. It allows for ordinary variation between
    // runs, while a reader that kept the 32 MB of digits would go far beyond it.
    EXPECT_LT(long_one.peak_kb - short_one.peak_kb, 8 * 1024) << "of 32 MB of digits";
}

}  // namespace
