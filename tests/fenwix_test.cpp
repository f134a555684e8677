// fenwix: PostScript plots to EPSF files under a rewritten header.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "harness.hpp"
#include "plot_builder.hpp"
#include "texts.hpp"

namespace {

using harness::crlf;

const std::string& banner = texts::fenwix::banner;
const std::string& usage = texts::fenwix::usage;
// Expected only after both files have been opened: the open-failure tests look for the banner
// followed directly by the error message.
const std::string working = "\n\nWorking....";
const std::string aborting = "\nIncomplete or incorrect PostScript file. Aborting.\n\n";
// It has no line end of its own, because the text that can follow it, the final report or the
// write error, starts with one.
const std::string nobox = "\nWarning: no %%BoundingBox: line found, the EPSF header has none.";
// The LF at the end belongs to the match. An input that holds this text as its last line without a
// line end counts as having no version line and aborts.
const std::string V = "%!PS-Adobe-1.0\n";
const std::string B = "%%BoundingBox: 0 0 612 792\n";
const std::string E = "%%EndComments\n";

std::string created(const std::string& name) { return "\n\nOutput file " + name + " created \n"; }

// The header block that stands where the version line stood; the second
// line is the bounding-box line given (none when it is empty).
std::string header(const std::string& box) {
    // The box text has to bring its own LF. With an empty string the Creator line follows the
    // first line directly, which is the header expected for an input without a box.
    return "%!PS-Adobe-2.0 EPSF-1.2\n" + box + "%%Creator: AutoCAD\n%%Title: AutoCAD Graphic\n%%EndComments\n";
}

// The plot is stored as plan.plt whatever the words are, so a caller that passes its own words has
// to keep "plan" as the first one.
harness::Result fenwix(const std::string& plt, const std::vector<std::string>& words = {"plan"},
                       const harness::Options& options = {}) {
    return harness::run(FENWIX_BIN, words, {{"plan.plt", plt}}, "", options);
}

// ------------------------------------------------------------ the two passes

struct Case {
    const char* what;
    std::string plt;  // the input, line ends as LF
    std::string eps;  // the output before its line ends become CR LF
    // The expected exit status: 1 for a file converted without a box. HeaderIsRewritten also uses
    // it to decide whether the warning must show, so a case with status 1 expects both.
    int status = 0;
};

// Cases whose output is the rewritten file: the console shows the run
// through to the final message (with the warning when there is no box).
const Case converted[] = {
    {"a plain plot", V + "%%Creator: AutoCAD\n%%Title: plan\n" + B + E + "1 2 m\n3 4 l\ns\nshowpage\n",
     header(B) + "%%Creator: AutoCAD\n%%Title: plan\n1 2 m\n3 4 l\ns\nshowpage\n"},
    {"the box in the trailer", V + E + "1 2 m\ns\n" + B + "showpage\n", header(B) + "1 2 m\ns\nshowpage\n"},
    {"lines before the version line", "%!\n% first\n" + V + B + "x\n", "%!\n% first\n" + header(B) + "x\n"},
    {"two version lines", V + "a\n" + V + "b\n" + B, header(B) + "a\n" + header(B) + "b\n"},
    {"the last box counts; lines equal to it go, the others stay",
     V + "%%BoundingBox: 1 1 1 1\n%%BoundingBox: (atend)\n" + B +
         "%%BoundingBox: 1 1 1 1\n%%BoundingBox: 0 0 612 792 \n" + B +
         "%%BoundingBox:0 0 9 9\n%%BoundingBox: 0 0 9 9\nx\n",
     header("%%BoundingBox: 0 0 9 9\n") + "%%BoundingBox: 1 1 1 1\n%%BoundingBox: (atend)\n" + B +
         "%%BoundingBox: 1 1 1 1\n%%BoundingBox: 0 0 612 792 \n" + B + "%%BoundingBox:0 0 9 9\nx\n"},
    {"a box line that ends the file gets its line end in the header", V + B + "x\n%%BoundingBox: 0 0 5 5",
     header("%%BoundingBox: 0 0 5 5\n") + B + "x\n"},
    {"every end-of-comments line goes, but one last without a line end",
     E + V + B + E + "x\n" + E + "%%EndComments \n %%EndComments\n" + E + "%%EndComments",
     header(B) + "x\n%%EndComments \n %%EndComments\n%%EndComments"},
    {"a last line without a line end stays so", V + B + "showpage", header(B) + "showpage"},
    {"carriage returns are dropped wherever they stand",
     "%!PS-Adobe-\r1.0\r\r\n%%Bounding\rBox: 0 0 1 1\r\na\rb\rc\r\n\r\r\n",
     header("%%BoundingBox: 0 0 1 1\n") + "abc\n\n"},
    {"a Ctrl-Z ends the input", V + B + "ab\x1A" + "cd\n%%BoundingBox: 9 9 9 9\n", header(B) + "ab"},
    {"a Ctrl-Z right after a line end", V + B + "ab\n\x1A\n" + V, header(B) + "ab\n"},
    {"NUL bytes are copied", V + B + std::string("a\0b\n", 4), header(B) + std::string("a\0b\n", 4)},
    {"a line of 200 characters", V + B + std::string(200, 'x') + "\n" + "%" + std::string(199, 'y') + "\n",
     header(B) + std::string(200, 'x') + "\n" + "%" + std::string(199, 'y') + "\n"},
    {"special lines are recognised only as whole lines",
     V + B + std::string(79, 'x') + E + std::string(79, '%') + V + std::string(66, ' ') + B + "%" + E + "x" + E,
     header(B) + std::string(79, 'x') + E + std::string(79, '%') + V + std::string(66, ' ') + B + "%" + E + "x" + E},
    {"a box line of 80 characters and more stays whole",
     V + "%%BoundingBox: 0 0 612 792 " + std::string(200, '%') + "\n" + "x\n",
     header("%%BoundingBox: 0 0 612 792 " + std::string(200, '%') + "\n") + "x\n"},
    {"an empty line and an empty box remainder", V + "\n%%BoundingBox:\n\n", header("%%BoundingBox:\n") + "\n\n"},
    {"no box", V + E + "x\n", header("") + "x\n", 1},
    {"no box, and a line that starts like one but is not", V + "%%BoundingBo\n%%boundingbox: 1 1 1 1\n",
     header("") + "%%BoundingBo\n%%boundingbox: 1 1 1 1\n", 1},
};

// Runs each case twice, and both runs must give the same page with CR LF line ends.
TEST(Passes, HeaderIsRewritten) {
    for (const Case& c : converted) {
        // The input's line ends do not matter: LF and CR LF give one output.
        for (const std::string& plt : {c.plt, crlf(c.plt)}) {
            auto r = fenwix(plt);
            EXPECT_EQ(r.status, c.status) << c.what;
            EXPECT_EQ(r.out, banner + working + (c.status ? nobox : "") + created("plan.eps")) << c.what;
            EXPECT_EQ(r.err, "") << c.what;
            // Comparing the whole set of files also proves that the plot is left unchanged and
            // that no extra file, such as a temporary one, stays behind.
            EXPECT_EQ(r.files, (harness::Files{{"plan.plt", plt}, {"plan.eps", crlf(c.eps)}})) << c.what;
        }
    }
}

// Near misses of the version line: a blank before or after it, another version number, lower case,
// no line end, or a Ctrl-Z or NUL before the line end. None may count, and a valid line after a
// Ctrl-Z must not count either.
TEST(Passes, NoVersionLineAborts) {
    // The explicit length 16 in the NUL entry is 14 characters of text, the NUL and the LF.
    // Without it the string would end at the NUL and repeat the entry that has no line end.
    const std::string inputs[] = {
        "",
        B + "x\n",
        "%!PS-Adobe-1.0 \n" + B,
        " %!PS-Adobe-1.0\n" + B,
        "%!PS-Adobe-2.0\n" + B,
        "%!PS-Adobe-3.0 EPSF-3.0\n",
        "%!PS-Adobe-1.0",
        B + "%!PS-Adobe-1.0",
        "%!ps-adobe-1.0\n",
        B + "\x1A" + V,
        "%!PS-Adobe-1.0\x1A\n",
        std::string("%!PS-Adobe-1.0\0\n", 16),
        E + "x\n",  // and no box either: only the abort is reported
    };
    for (const std::string& plt : inputs) {
        auto r = fenwix(plt);
        EXPECT_EQ(r.status, 1) << plt;
        EXPECT_EQ(r.out, banner + working + aborting) << plt;
        EXPECT_EQ(r.files, (harness::Files{{"plan.plt", plt}})) << plt;  // no page left
    }
}

// Lines longer than any read-ahead, and special lines at every position
// across the first read-ahead boundary.
TEST(Passes, LongLinesAndBufferBoundaries) {
    // The sizes surround 262144, which is 2 to the power 18, with one below, one above and a
    // longer one that spans more than two such blocks.
    for (std::size_t n : {100000u, 262143u, 262144u, 262145u, 700000u}) {
        // The text before the zeros has 27 characters, so n - 28 zeros and the LF make a line of
        // exactly n characters.
        const std::string box = "%%BoundingBox: 0 0 612 792 " + std::string(n - 28, '0') + "\n";
        // Three lines that nearly equal the box: one zero less, one zero more, and the same length
        // with a different last digit. They must all stay, so a comparison that looks only at the
        // length or only at a leading part of the line fails here.
        const std::string shorter = box.substr(0, box.size() - 2) + "\n";
        const std::string longer = box.substr(0, box.size() - 1) + "0\n";
        const std::string other = box.substr(0, box.size() - 2) + "1\n";
        // Two ordinary long lines: one starts with percent signs like a special line, the other
        // ends in the end-of-comments text without being equal to it.
        const std::string plain = std::string(n, '%') + "\n" + std::string(n, 'x') + "%" + E;
        // The box stands here three times, the last time at the end, so it is the one that counts
        // and all three copies leave the body.
        const std::string plt = V + box + shorter + longer + other + box + plain + box;
        auto r = fenwix(plt);
        EXPECT_EQ(r.status, 0) << n;
        EXPECT_EQ(r.out, banner + working + created("plan.eps")) << n;
        EXPECT_TRUE(r.files["plan.eps"] == crlf(header(box) + shorter + longer + other + plain)) << n;

        // The same box last in the file without its line end.
        const std::string last = box.substr(0, box.size() - 1);
        // The last line counts as the box and gets its LF in the header. The earlier copy differs
        // from it by that LF, so it is not equal and stays in the body.
        r = fenwix(V + box + last);
        EXPECT_EQ(r.status, 0) << n;
        EXPECT_TRUE(r.files["plan.eps"] == crlf(header(box) + box)) << n;
    }

    // The tail is 84 characters long and mixes the special lines with ordinary ones that contain
    // or start with a percent sign.
    const std::string tail =
        "a%b\n%!PS-Adobe-1.0\n%%BoundingBox: 1 2 3 4\n%c\n%%EndComments\nd\n%%BoundingBox: 1 2 3 4\n";
    const std::string out = "a%b\n" + header("%%BoundingBox: 1 2 3 4\n") + "%c\nd\n";
    // The tail moves one byte at a time, from ending two bytes before offset 262144 to starting
    // two bytes after it, so that each of its bytes falls on the boundary once.
    for (std::size_t at = 262144 - tail.size() - 2; at <= 262144 + 2; ++at) {
        std::string filler;
        while (filler.size() + 20 < at) filler += "123 456 l\n";
        // Brings the filler to exactly the wanted length. The loop stops 11 to 20 characters
        // short, so the count cannot wrap below zero. For 262058 it stops at 262040, and 17 digits
        // and the LF fill the rest.
        filler += std::string(at - filler.size() - 1, '7') + "\n";
        auto r = fenwix(filler + tail + filler);
        EXPECT_EQ(r.status, 0) << at;
        EXPECT_TRUE(r.files["plan.eps"] == crlf(filler + out + filler)) << at;
    }
}

// A Ctrl-Z ends the input for good, also when the file goes on for buffers
// after the one it is in: nothing after it is copied, and no box after it
// counts.
TEST(Passes, ACtrlZEndsAFileOfSeveralBuffers) {
    constexpr std::size_t window = std::size_t{1} << 18;
    std::string lines;
    while (lines.size() < 3 * window) lines += "123 456 l\n";
    const std::string later = "%%BoundingBox: 9 9 9 9\n";
    // The Ctrl-Z stands at this offset: early in the first window, on its last byte, or on the
    // first byte of the second window. All three cut a line short; at 98, after 42 characters of
    // version and box lines, five plot lines and "123 45" remain.
    for (const std::size_t at : {std::size_t{98}, window - 1, window}) {
        SCOPED_TRACE(at);
        const std::string before = (V + B + lines).substr(0, at);
        // Reading on past the Ctrl-Z would show in the result: the later box would replace the one
        // in the header, and the second version line would add another header.
        const std::string rest = lines.substr(0, window / 2) + later + V + lines + later;
        auto r = fenwix(before + "\x1A" + rest);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, banner + working + created("plan.eps"));
        EXPECT_EQ(harness::difference(r.files["plan.eps"], crlf(header(B) + before.substr(V.size() + B.size()))), "");
        EXPECT_EQ(r.files.size(), 2u);
    }
}

// ------------------------------------------------------------ command line

TEST(CommandLine, NamesAreTakenAsTyped) {
    if (harness::windows()) GTEST_SKIP() << "on Windows ? makes no file name";
    const std::string plt = V + B + "x\n";
    const std::string eps = crlf(header(B) + "x\n");
    const std::string deep = std::string(100, 'd') + "/" + std::string(200, 'n');
    // Only the first two words count, and the second defaults to the first. A word that begins
    // with a dash is still a name, and the extension is added to what was typed, so Plan.ps
    // becomes Plan.ps.plt.
    struct {
        std::vector<std::string> words;
        std::string in, out;
    } cases[] = {
        {{"plan"}, "plan.plt", "plan.eps"},
        {{"plan", "fig"}, "plan.plt", "fig.eps"},
        {{"plan", "fig", "more", "-x"}, "plan.plt", "fig.eps"},
        {{"-x"}, "-x.plt", "-x.eps"},
        {{"-?", "-E"}, "-?.plt", "-E.eps"},
        {{"Plan.ps"}, "Plan.ps.plt", "Plan.ps.eps"},
        {{"sub/plan", "sub/out/fig"}, "sub/plan.plt", "sub/out/fig.eps"},
        {{deep}, deep + ".plt", deep + ".eps"},
    };
    for (const auto& c : cases) {
        harness::Options o;
        // The folders have to exist before the run; an output name in a missing folder is an open
        // error, as FilesThatCannotBeOpened shows.
        o.dirs = {"sub", "sub/out", std::string(100, 'd')};
        auto r = harness::run(FENWIX_BIN, c.words, {{c.in, plt}}, "", o);
        EXPECT_EQ(r.status, 0) << c.in;
        EXPECT_EQ(r.out, banner + working + created(c.out)) << c.in;
        EXPECT_EQ(r.files, (harness::Files{{c.in, plt}, {c.out, eps}})) << c.in;
    }
}

// Status 2 sets a call without words apart from the failed runs, which end with 1.
TEST(CommandLine, NoWordPrintsTheUsage) {
    auto r = harness::run(FENWIX_BIN, {}, {{"plan.plt", V + B}});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, banner + usage);
    EXPECT_EQ(r.files, (harness::Files{{"plan.plt", V + B}}));
}

// ------------------------------------------------------------ failures

TEST(Failures, FilesThatCannotBeOpened) {
    if (harness::windows()) GTEST_SKIP() << "on Windows names are found whatever their case: plan.plt is PLAN.plt";
    // Neither the name in another case nor the bare name without its extension may stand in for
    // plan.plt.
    auto missing = harness::run(FENWIX_BIN, {"plan"}, {{"PLAN.plt", V + B}, {"plan", V + B}});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, banner + "\nError opening input file plan.plt");
    EXPECT_EQ(missing.files, (harness::Files{{"PLAN.plt", V + B}, {"plan", V + B}}));

    // On POSIX systems opening a folder for reading can succeed, with only the read failing. The
    // test wants it reported as an open error, not as an empty plot without a version line.
    harness::Options folder;
    folder.dirs = {"plan.plt"};
    auto dir = harness::run(FENWIX_BIN, {"plan"}, {}, "", folder);
    EXPECT_EQ(dir.status, 1);
    EXPECT_EQ(dir.out, banner + "\nError opening input file plan.plt");
    EXPECT_EQ(dir.files, harness::Files{});

    // The input is good here, so the missing folder of the output is the only cause, and no file
    // may be created.
    auto nowhere = harness::run(FENWIX_BIN, {"plan", "none/fig"}, {{"plan.plt", V + B}});
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_EQ(nowhere.out, banner + "\nError opening output file none/fig.eps");
    EXPECT_EQ(nowhere.files, (harness::Files{{"plan.plt", V + B}}));
}

TEST(Failures, WriteErrorsAreReported) {
    std::string body;
    // The body comes to 537780 bytes, so the page runs past two blocks of 262144 and errors can
    // occur in the middle of writing as well as at the end.
    for (int i = 0; i < 40000; ++i) body += std::to_string(i) + " " + std::to_string(i) + " l\n";
    const std::string plt = V + E + body + B;
    const std::string failed = "\nError writing output file plan.eps";

    harness::Options full;
    // On Linux each write to /dev/full fails with "no space left", so the link stands for a full
    // disk.
    full.links = {{"plan.eps", "/dev/full"}};
    auto r = fenwix(plt, {"plan"}, full);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, banner + working + failed);

    // The warning still shows; only the final report changes.
    r = fenwix(V + "x\n", {"plan"}, full);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, banner + working + nobox + failed);

    const std::string whole = crlf(header(B) + body);
    // The limits stop the output before its first byte, inside the box line of the header (bytes
    // 25 to 52), at 262144 bytes, and one byte before the end.
    for (long long limit : {0LL, 50LL, 262144LL, static_cast<long long>(whole.size()) - 1}) {
        harness::Options o;
        o.fsize_limit = limit;
        auto l = fenwix(plt, {"plan"}, o);
        EXPECT_EQ(l.status, 1) << limit;
        EXPECT_EQ(l.out, banner + working + failed) << limit;
        // Only the size is bounded here; what remains under the output name is not compared.
        EXPECT_LE(l.files["plan.eps"].size(), static_cast<std::size_t>(limit)) << limit;
    }
    // A limit equal to the size of the page must not count as an error, which fixes the border
    // with the last limit above.
    harness::Options exact;
    exact.fsize_limit = static_cast<long long>(whole.size());
    auto fits = fenwix(plt, {"plan"}, exact);
    EXPECT_EQ(fits.status, 0);
    EXPECT_EQ(fits.out, banner + working + created("plan.eps"));
    EXPECT_TRUE(fits.files["plan.eps"] == whole);
}

// ------------------------------------------------------------ the workflow

// A page that kalvane wrote as PostScript (box in its trailer), renamed to
// .plt, becomes an EPSF file that carries the box in its header.
TEST(Workflow, KalvanePageBecomesEpsf) {
    plot::Plot p;
    p.pen(2).move(100, 100).draw(2000, 100).draw(2000, 1500).draw(100, 1500).draw(100, 100).raise();
    p.pen(1).move(300, 300).draw(1800, 1300).end();
    auto k =
        harness::run(KALVANE_BIN, {"plan"},
                     {{"pen.cfg", plot::pencfg({0.5f, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1})}, {"plan.plt", p}});
    const std::string page = k.files["plan.ps"];
    ASSERT_EQ(k.status, 0) << k.out << k.err;
    ASSERT_TRUE(page.starts_with(crlf(V))) << "kalvane wrote no PostScript page:\n" << k.out << k.err;

    // Where kalvane put its box line, and what it is.
    std::size_t at = page.find("\r\n%%BoundingBox:");
    ASSERT_NE(at, std::string::npos);
    std::size_t end = page.find("\r\n", at + 2);
    ASSERT_NE(end, std::string::npos);
    // The CR LF is cut off and an LF added, the form header() expects.
    const std::string box = page.substr(at + 2, end - at - 2) + "\n";

    // Builds the expected body from kalvane's own page by removing the version line, the box line
    // and the end-of-comments line. Each erase takes out the first match only and throws when
    // there is none, so the page must hold one of each.
    std::string rest = page.substr(crlf(V).size());
    rest.erase(rest.find(crlf(box)), crlf(box).size());
    rest.erase(rest.find(crlf(E)), crlf(E).size());

    auto r = fenwix(page, {"plan", "fig"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, banner + working + created("fig.eps"));
    const std::string eps = r.files["fig.eps"];
    EXPECT_EQ(eps, crlf(header(box)) + rest);

    // The comparison above needs no Ghostscript; skipping here drops only the checks that render
    // the page.
    if (!harness::have_gs()) GTEST_SKIP() << "gs is not on the PATH";
    EXPECT_EQ(harness::gs_problem(eps, {"-dEPSCrop"}, "fig.eps"), "");
    // The marks lie inside the box the header declares.
    std::string marks = harness::gs_bbox(eps, {}, "fig.eps");
    int x0, y0, x1, y1, bx0, by0, bx1, by1;
    // In the format %%%% matches two percent signs. All four numbers must be read before the
    // comparisons, since the variables have no initial values.
    ASSERT_EQ(std::sscanf(marks.c_str(), "%%%%BoundingBox: %d %d %d %d", &x0, &y0, &x1, &y1), 4) << marks;
    ASSERT_EQ(std::sscanf(box.c_str(), "%%%%BoundingBox: %d %d %d %d", &bx0, &by0, &bx1, &by1), 4) << box;
    EXPECT_GE(x0, bx0);
    EXPECT_GE(y0, by0);
    EXPECT_LE(x1, bx1);
    EXPECT_LE(y1, by1);
    // The marks must also cover some area; otherwise a blank page could pass the checks above.
    EXPECT_LT(x0, x1);
    EXPECT_LT(y0, y1);
}

}  // namespace
