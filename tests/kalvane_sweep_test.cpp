// kalvane on damaged input: every prefix of a plot and of PEN.CFG, every
// single-byte change of a small plot, a full disk at every point of the page
// and of the PEN.CFG save, and Ghostscript on the pages that damage leaves.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "harness.hpp"
#include "plot_builder.hpp"
#include "sweep.hpp"
#include "texts.hpp"

namespace {

using harness::crlf;
using plot::Plot;

const std::string& banner = texts::kalvane::banner;
const std::string box = "%%BoundingBox: 0 0 612 792\n";
const std::string head = crlf(
    "%!PS-Adobe-1.0\n%%Creator: Quarlo's KALVANE\n%%EndComments\n/m {moveto} def\n/l {lineto} def\n"
    "/s {stroke} def\n/f {fill} def\n/n {newpath} def\n1 setlinejoin\n20 20 translate\n0.24 0.24 scale\nn\n");
const std::string trailer = crlf("s\n" + box + "showpage\n");
const std::string processing = "\n\nProcessing file PLAN.PLT\n";
const std::string complete = "\nPlot complete. File PLAN.PS created\n\n";
const std::string cut_short = "\nBOOM! Plot file ends before its end record .. aborting plot";
const std::string bad_header = "\nBOOM! Invalid file header. May not be binary ADI file\n\n";
const std::string pens = plot::pencfg({0.1f, 2.5f, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0});

harness::Result kalvane(const std::string& plt, double timeout = 1) {
    harness::Options o;
    o.timeout = timeout;
    return harness::run(KALVANE_BIN, {"plan"}, {{"pen.cfg", pens}, {"plan.plt", plt}}, "", o);
}

bool starts(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }
bool ends(const std::string& s, const std::string& t) {
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// A plot as a user's drawing gives it: pens, a long polyline past the first
// progress lines and path break, pen lifts, speeds and line types.
Plot representative() {
    Plot p;
    p.pen(2).move(100, 100);
    for (int i = 1; i <= 160; ++i)
        p.draw(static_cast<std::uint16_t>(100 + 13 * i), static_cast<std::uint16_t>(100 + (i * 37) % 500));
    p.raise().pen(1).speed(4).ltype(2).move(65535, 0).draw(0, 65535).raise().pen(0).pen(16).draw(300, 300);
    return p.end();
}

// Where each record ends, and how many records before that end are counted
// (every record but the end record).
struct Record {
    std::size_t end;
    int counted;
};
std::vector<Record> records(const std::string& plt) {
    std::vector<Record> r;
    int counted = 0;
    for (std::size_t i = 2; i < plt.size();) {
        const unsigned char c = static_cast<unsigned char>(plt[i]);
        i += c == 3 || c == 4 ? 5 : c >= 5 && c <= 7 ? 2 : 1;
        if (c != 2) ++counted;
        r.push_back({i, counted});
    }
    return r;
}

std::string progress(int counted) {
    std::string s;
    for (int n = 32; n <= counted; n += 32) s += "\rProcessing vector " + std::to_string(n);
    return s;
}

// ------------------------------------------------------------------ prefixes

// Runs the plot cut after each of the byte counts from..to (to included)
// and checks each run, keeping the pages for Ghostscript.
void cuts(const std::string& full, std::size_t from, std::size_t to, sweep::Pages& pages, double timeout = 1) {
    const auto recs = records(full);
    auto whole = kalvane(full, 20);
    ASSERT_EQ(whole.status, 0);
    const std::string& page = whole.files["plan.ps"];
    ASSERT_TRUE(starts(page, head) && ends(page, trailer));
    const std::string body = page.substr(0, page.size() - trailer.size());

    std::size_t rec = 0;  // the first record not wholly in the prefix
    std::size_t group = recs.size() + 1;
    std::string drawn_before;  // the page of the cuts in the same record
    for (std::size_t n = from; n <= to; ++n) {
        const std::string what = sweep::cut_at(n);
        while (rec < recs.size() && recs[rec].end <= n) ++rec;
        auto r = kalvane(full.substr(0, n), timeout);
        if (n == 0) {
            EXPECT_EQ(r.status, 1) << what;
            EXPECT_EQ(r.out, banner + bad_header) << what;
            EXPECT_EQ(r.files["plan.ps"], "") << what;
            continue;
        }
        const int counted = rec > 0 ? recs[rec - 1].counted : 0;
        const bool done = n == full.size();
        EXPECT_EQ(r.status, done ? 0 : 1) << what;
        EXPECT_EQ(r.out, banner + (n >= 2 ? "\nUsing ADI Plot File Level: 2" : "") + processing + progress(counted) +
                             (done ? "" : cut_short) + complete)
            << what;
        // The page: what the whole records before the cut wrote, then the
        // trailer. A record cut short adds nothing.
        const std::string& p = r.files["plan.ps"];
        ASSERT_TRUE(starts(p, head) && ends(p, trailer)) << what;
        const std::string drawn = p.substr(0, p.size() - trailer.size());
        EXPECT_TRUE(starts(body, drawn) && ends(drawn, "\r\n")) << what;
        if (rec != group)
            drawn_before = drawn, group = rec;
        else
            EXPECT_EQ(drawn, drawn_before) << what;
        EXPECT_EQ(r.files.size(), 3u) << what;
        pages.add(p, what);
    }
}

TEST(Prefixes, EveryCutOfAPlot) {
    const std::string full = representative();
    sweep::Pages pages(50);
    cuts(full, 0, full.size(), pages);
    pages.render();
}

// Cuts where a record straddles the end of the first read-ahead buffer.
TEST(Prefixes, CutsAtTheEndOfTheReadBuffer) {
    Plot big;
    for (int i = 0; i < 60000; ++i) big.draw(static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i % 999));
    const std::string full = big.end();
    sweep::Pages unused(0);
    cuts(full, (1 << 18) - 12, (1 << 18) + 12, unused, 5);
}

// A PEN.CFG cut anywhere fills the table as far as it reaches.
TEST(Prefixes, EveryCutOfThePenTable) {
    const std::string gone = "\nEnd of input: pen configuration abandoned.\n\n";
    const std::string pick = "\nEnter the pen number you wish to modify <0 to exit>: ";
    for (std::size_t n = 0; n <= pens.size(); ++n) {
        std::string image = pens.substr(0, n) + std::string(pens.size() - n, '\0');
        std::string table = "\nPen settings are:    Pen Number     Pen  Width";
        for (int k = 0; k < 16; ++k) {
            const unsigned char* e = reinterpret_cast<const unsigned char*>(image.data()) + 6 * k;
            std::int16_t number = static_cast<std::int16_t>(e[0] | e[1] << 8);
            std::uint32_t bits = e[2] | e[3] << 8 | e[4] << 16 | static_cast<std::uint32_t>(e[5]) << 24;
            float width;
            std::memcpy(&width, &bits, 4);
            char row[64];
            std::snprintf(row, sizeof row, "\n                %10d        %10.3f", number, width);
            table += row;
        }
        table += "\n\n\n";
        harness::Options o;
        o.timeout = 1;
        auto r = harness::run(KALVANE_BIN, {"-R"}, {{"pen.cfg", pens.substr(0, n)}}, "", o);
        EXPECT_EQ(r.status, 1) << sweep::cut_at(n);
        EXPECT_EQ(r.out, banner + table + pick + gone) << sweep::cut_at(n);
        EXPECT_EQ(r.files, (harness::Files{{"pen.cfg", pens.substr(0, n)}})) << sweep::cut_at(n);
    }
}

// Standard input that ends anywhere in the dialogue: the run ends, saves
// nothing and says so, unless the input got as far as the answer.
TEST(Prefixes, EveryCutOfTheDialogue) {
    const std::string typed = "abc 3x 0.25\n5.5 17\n-1\n0\ny\n";
    const std::string gone = "\nEnd of input: pen configuration abandoned.\n\n";
    const std::string saved = "\nPen information written to disk file PEN.CFG\nConfiguration complete. \n\n";
    auto whole = harness::run(KALVANE_BIN, {"-R"}, {{"pen.cfg", pens}}, typed);
    ASSERT_EQ(whole.status, 0);
    ASSERT_TRUE(ends(whole.out, "y" + saved));
    for (std::size_t n = 0; n <= typed.size(); ++n) {
        harness::Options o;
        o.timeout = 1;
        auto r = harness::run(KALVANE_BIN, {"-R"}, {{"pen.cfg", pens}}, typed.substr(0, n), o);
        const bool answered = n > typed.find('y');
        EXPECT_EQ(r.status, answered ? 0 : 1) << sweep::cut_at(n);
        if (answered) {
            EXPECT_EQ(r.out, whole.out) << sweep::cut_at(n);
            EXPECT_EQ(r.files, whole.files) << sweep::cut_at(n);
        } else {
            // A number cut short may read as another, so what the table
            // shows on the way differs; the end does not.
            EXPECT_TRUE(starts(r.out, banner) && ends(r.out, gone)) << sweep::cut_at(n);
            EXPECT_EQ(r.files, (harness::Files{{"pen.cfg", pens}})) << sweep::cut_at(n);
        }
    }
}

// ------------------------------------------------------------- byte changes

// Every change of one byte of a small plot to each of the other 255 values,
// the positions dealt out over a few shards that run side by side.
class ByteChanges : public ::testing::TestWithParam<int> {};
constexpr int shards = 4;

TEST_P(ByteChanges, OfASmallPlot) {
    const std::string small = Plot().pen(2).move(100, 200).draw(300, 400).speed(3).ltype(1).raise().pen(16).end();
    sweep::Pages pages(25);
    for (std::size_t at = static_cast<std::size_t>(GetParam()); at < small.size(); at += shards) {
        const auto was = static_cast<unsigned char>(small[at]);
        for (int to : sweep::changes(was, true, at)) {
            std::string plt = small;
            plt[at] = static_cast<char>(to);
            const std::string what = sweep::changed(at, was, to);
            auto r = kalvane(plt);
            if (plt[0] != '\x01') {
                // Refused: no page is left.
                EXPECT_EQ(r.status, 1) << what;
                EXPECT_EQ(r.out, banner + bad_header) << what;
                EXPECT_TRUE(r.files == (harness::Files{{"pen.cfg", pens}, {"plan.plt", plt}})) << what;
                continue;
            }
            EXPECT_EQ(r.files.size(), 3u) << what;
            EXPECT_EQ(r.files["pen.cfg"], pens) << what;
            const std::string& p = r.files["plan.ps"];
            // A closed page, and success only for a plot that reached its
            // end record.
            EXPECT_TRUE(starts(p, head) && ends(p, trailer)) << what;
            EXPECT_TRUE(starts(r.out, banner) && ends(r.out, complete)) << what;
            const bool failed = r.out.find("BOOM!") != std::string::npos ||
                                r.out.find("\nUnexpected end of plot ! Aborting.\n\n") != std::string::npos;
            EXPECT_EQ(r.status, failed ? 1 : 0) << what << "\n" << r.out;
            pages.add(p, what);
        }
    }
    pages.render();
}

INSTANTIATE_TEST_SUITE_P(Shards, ByteChanges, ::testing::Range(0, shards));

// ----------------------------------------------------------------- full disk

// A full disk anywhere in the page: the write-error message instead of the
// report, exit status 1, and the page that was there before stays as it was.
TEST(FullDisk, AtEveryPointOfThePage) {
    Plot big;  // pages past several output buffers
    for (int i = 0; i < 60000; ++i) big.draw(static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i * 7));
    big.end();
    for (const std::string& plt : {std::string(representative()), std::string(big)}) {
        auto whole = kalvane(plt, 20);
        ASSERT_EQ(whole.status, 0);
        const std::string page = whole.files["plan.ps"];
        const std::string failed =
            whole.out.substr(0, whole.out.size() - complete.size()) + "\nBOOM! Error writing file PLAN.PS\n\n";
        for (long long limit : sweep::limits(static_cast<long long>(page.size()))) {
            harness::Options o;
            o.fsize_limit = limit;
            const harness::Files before{{"pen.cfg", pens}, {"plan.plt", plt}, {"plan.ps", "an earlier page\n"}};
            auto r = harness::run(KALVANE_BIN, {"plan"}, before, "", o);
            EXPECT_EQ(r.status, 1) << limit;
            EXPECT_EQ(r.out, failed) << limit;
            EXPECT_TRUE(r.files == before) << limit;
        }
        harness::Options fits;
        fits.fsize_limit = static_cast<long long>(page.size());
        auto r = harness::run(KALVANE_BIN, {"plan"}, {{"pen.cfg", pens}, {"plan.plt", plt}}, "", fits);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, whole.out);
    }
}

// A full disk while PEN.CFG is saved: the old table stays whole, or none is
// left where there was none, and no temporary file remains.
TEST(FullDisk, AtEveryPointOfThePenTableSave) {
    std::string first;
    for (int i = 1; i <= 16; ++i) first += std::to_string(i) + "\n";
    struct {
        const char* what;
        std::vector<std::string> words;
        harness::Files files;
        std::string input;
    } runs[] = {
        {"edit", {"-R"}, {{"pen.cfg", pens}}, "1 9\n0\ny\n"},
        {"first run", {}, {}, first + "y\n"},
    };
    for (const auto& run : runs) {
        auto saved = harness::run(KALVANE_BIN, run.words, run.files, run.input);
        ASSERT_EQ(saved.status, 0) << run.what;
        ASSERT_EQ(saved.files["pen.cfg"].size(), 96u) << run.what;
        const std::string ok = "\nPen information written to disk file PEN.CFG";
        const std::size_t at = saved.out.find(ok);
        ASSERT_NE(at, std::string::npos) << run.what;
        std::string failed = saved.out;
        failed.replace(at, ok.size(), "\nError writing file PEN.CFG.");
        for (long long limit = 0; limit <= 96; ++limit) {
            harness::Options o;
            o.fsize_limit = limit;
            o.timeout = 1;
            auto r = harness::run(KALVANE_BIN, run.words, run.files, run.input, o);
            const std::string what = std::string(run.what) + ", limit " + std::to_string(limit);
            if (limit == 96) {
                EXPECT_EQ(r.status, 0) << what;
                EXPECT_EQ(r.files, saved.files) << what;
            } else {
                EXPECT_EQ(r.status, 1) << what;
                EXPECT_EQ(r.out, failed) << what;
                EXPECT_EQ(r.files, run.files) << what;
            }
        }
    }
}

}  // namespace
