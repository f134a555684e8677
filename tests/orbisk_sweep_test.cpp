// orbisk on damaged input: every prefix of a slide, single-byte changes of
// a small slide, a full disk at every point of the page, and Ghostscript on
// the pages that damage leaves.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "harness.hpp"
#include "slide_builder.hpp"
#include "sweep.hpp"
#include "texts.hpp"

namespace {

using slide::Header;
using slide::Slide;

const std::string& banner = texts::orbisk::banner;
const std::string started =
    banner + "\nInput slide file PLAN.SLD, Output PostScript file PLAN.PS.\n\nFull Color: RGB triples will be output.";
const std::string screen =
    "\n\nSlide file was written in Release 9 format.\nSlide file was created at a screen size of 640 x 480 pixels.\n\n";
const std::string invalid = "\n\nBOOM: Invalid file header! Aborting.\n";
const std::string cutshort = "\nBOOM: Slide file ends before its end record!\n";
const std::string done = "\n\nDone ! Output file PLAN.PS created!\n";
// The lines on standard error of a run that failed.
const std::string notslide = "orbisk: plan.sld: not a slide file\n";
const std::string endsearly = "orbisk: plan.sld: the slide file ends before its end record\n";
const std::string zerogeometry =
    "\nBOOM: Slide has a zero screen size or aspect ratio! Aborting.\norbisk: plan.sld: a zero screen size or aspect "
    "ratio\n";
const std::string pagestart = "%!PS-Adobe-1.0\n%%Creator: File from Ostrel's ORBISK\n%%EndComments\n";

harness::Result orbisk(const std::string& sld, const harness::Options& o = {}) {
    return harness::run(ORBISK_BIN, {"-C", "plan"}, {{"plan.sld", sld}}, "", o);
}
harness::Result orbisk_within_a_second(const std::string& sld) {
    harness::Options o;
    o.timeout = 1;
    return orbisk(sld, o);
}

bool starts(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }
bool ends(const std::string& s, const std::string& t) {
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// The trailer of a page: "s", the bounding-box line and "showpage".
std::string trailer_of(const std::string& page) {
    const auto at = page.rfind("s\n%%BoundingBox: ");
    return at == std::string::npos ? "" : page.substr(at);
}

// A slide as a drawing gives it: coloured outlines, a filled polygon, a
// long zigzag of common-endpoint vectors past the first progress lines and
// path break, a ladder of offset vectors.
Slide representative() {
    Slide s(Header{.highy = 479});
    s.colour(1).vector(10, 10, 200, 10).vector(200, 10, 200, 150).vector(200, 150, 10, 150).vector(10, 150, 10, 10);
    s.colour(3).fill(0, -1).fill(20, 20).fill(180, 20).fill(180, 140).fill(20, 140).fill(0, -1);
    s.colour(5).vector(300, 50, 300, 50);
    for (int i = 0; i < 160; ++i) s.common(2, i % 2 == 0 ? 40 : -40);
    s.colour(2);
    for (int i = 0; i < 4; ++i) s.offset(0, 10, 60, 10);
    return s.vector(0, 479, 639, 0).end();
}

// Where each record of a slide (low byte first, new layout) ends.
std::vector<std::size_t> record_ends(const std::string& sld) {
    std::vector<std::size_t> r;
    for (std::size_t i = 31; i + 1 < sld.size();) {
        const unsigned type = static_cast<unsigned char>(sld[i + 1]);
        i += type < 0x80 ? 8 : type == 0xFB ? 5 : type == 0xFD ? 6 : type == 0xFE ? 3 : 2;
        r.push_back(i);
        if (type == 0xFC) break;
    }
    return r;
}

std::string progress(std::size_t records) {
    std::string s;
    for (std::size_t n = 32; n <= records; n += 32) s += "\rProcessing vector " + std::to_string(n);
    return s;
}

// ------------------------------------------------------------------ prefixes

// Runs the slide cut after each of the byte counts from..to (to included)
// and checks each run, keeping the pages for Ghostscript.
void cuts(const std::string& full, std::size_t from, std::size_t to, sweep::Pages& pages, double timeout = 1) {
    const auto recs = record_ends(full);
    auto whole = orbisk(full);
    ASSERT_EQ(whole.status, 0);
    const std::string& page = whole.files["plan.ps"];
    const std::string trailer = trailer_of(page);
    ASSERT_TRUE(starts(page, pagestart) && ends(page, "showpage\n") && !trailer.empty());
    const std::string body = page.substr(0, page.size() - trailer.size());

    std::size_t rec = 0;  // records wholly in the prefix
    std::size_t group = recs.size() + 1;
    std::string drawn_before;  // the page of the cuts in the same record
    for (std::size_t n = from; n <= to; ++n) {
        const std::string what = sweep::cut_at(n);
        while (rec < recs.size() && recs[rec] <= n) ++rec;
        harness::Options o;
        o.timeout = timeout;
        auto r = orbisk(full.substr(0, n), o);
        if (n < 31) {
            EXPECT_EQ(r.status, 1) << what;
            EXPECT_EQ(r.out, started + invalid) << what;
            EXPECT_EQ(r.err, notslide) << what;
            EXPECT_EQ(r.files["plan.ps"], "") << what;
            continue;
        }
        const bool complete = n == full.size();
        EXPECT_EQ(r.status, complete ? 0 : 1) << what;
        EXPECT_EQ(r.out, started + screen + progress(rec) + (complete ? "" : cutshort) + done) << what;
        EXPECT_EQ(r.err, complete ? "" : endsearly) << what;
        // The page: what the whole records before the cut wrote, then the
        // trailer. A record cut short adds nothing.
        const std::string& p = r.files["plan.ps"];
        ASSERT_TRUE(ends(p, trailer)) << what;
        const std::string drawn = p.substr(0, p.size() - trailer.size());
        EXPECT_TRUE(starts(body, drawn) && ends(drawn, "\n")) << what;
        if (rec != group)
            drawn_before = drawn, group = rec;
        else
            EXPECT_EQ(drawn, drawn_before) << what;
        EXPECT_EQ(r.files.size(), 2u) << what;
        pages.add(p, what);
    }
}

TEST(Prefixes, EveryCutOfASlide) {
    const std::string full = representative();
    sweep::Pages pages(50);
    cuts(full, 0, full.size(), pages);
    pages.render();
}

// Cuts where a record straddles the end of the first read-ahead buffer.
TEST(Prefixes, CutsAtTheEndOfTheReadBuffer) {
    Slide big(Header{.highy = 479});
    for (int i = 0; i < 40000; ++i)
        big.vector(static_cast<std::uint16_t>(i % 640), static_cast<std::uint16_t>(i % 480), 5, 5);
    const std::string full = big.end();
    sweep::Pages unused(0);
    cuts(full, (1 << 18) - 12, (1 << 18) + 12, unused, 5);
}

// ------------------------------------------------------------- byte changes

// Every byte of a small slide changed to a sample of other values (each
// single-bit flip, the extremes, and a spread), the positions dealt out over
// a few shards that run side by side.
class ByteChanges : public ::testing::TestWithParam<int> {};
constexpr int shards = 4;

TEST_P(ByteChanges, OfASmallSlide) {
    Slide s(Header{.highy = 479});
    s.colour(1).vector(10, 10, 200, 10).common(-20, 30).offset(5, 5, -40, 9).colour(4);
    s.fill(0, -1).fill(20, 20).fill(180, 20).fill(100, 140).fill(0, -1).code(0x90);
    const std::string small = s.end();
    sweep::Pages pages(25);
    for (std::size_t at = static_cast<std::size_t>(GetParam()); at < small.size(); at += shards) {
        const auto was = static_cast<unsigned char>(small[at]);
        for (int to : sweep::changes(was, false, at)) {
            std::string sld = small;
            sld[at] = static_cast<char>(to);
            const std::string what = sweep::changed(at, was, to);
            auto r = orbisk_within_a_second(sld);
            if (r.files.size() == 1) {
                // Refused before the page began, and no page left: a header
                // that is no slide's, or a screen or aspect ratio that fits
                // no page.
                EXPECT_EQ(r.status, 1) << what;
                EXPECT_EQ(r.err, ends(r.out, invalid) ? notslide : zerogeometry) << what << "\n" << r.out;
                continue;
            }
            // A closed page, and success only for a slide that reached its
            // end record.
            EXPECT_EQ(r.files.size(), 2u) << what;
            const std::string& p = r.files["plan.ps"];
            EXPECT_TRUE(starts(p, pagestart) && !trailer_of(p).empty() && ends(p, "showpage\n")) << what;
            EXPECT_TRUE(starts(r.out, started) && ends(r.out, done)) << what;
            const bool cut = r.out.find("BOOM") != std::string::npos;
            EXPECT_EQ(r.err, cut ? endsearly : "") << what;
            EXPECT_EQ(r.status, cut ? 1 : 0) << what << "\n" << r.out;
            pages.add(p, what);
        }
    }
    pages.render();
}

INSTANTIATE_TEST_SUITE_P(Shards, ByteChanges, ::testing::Range(0, shards));

// ----------------------------------------------------------------- full disk

// A full disk anywhere in the page: the write-error message instead of the
// final report, exit status 1, and the page that was there before stays as
// it was.
TEST(FullDisk, AtEveryPointOfThePage) {
    Slide big(Header{.highy = 479});  // a page past several output buffers
    for (int i = 0; i < 50000; ++i)
        big.vector(static_cast<std::uint16_t>(i % 640), static_cast<std::uint16_t>(i % 480), 639, 479);
    big.end();
    for (const std::string& sld : {std::string(slide::sample()), std::string(big)}) {
        auto whole = orbisk(sld);
        ASSERT_EQ(whole.status, 0);
        ASSERT_TRUE(ends(whole.out, done));
        const std::string page = whole.files["plan.ps"];
        const std::string failed =
            whole.out.substr(0, whole.out.size() - done.size()) + "\nError writing plot file PLAN.PS .\n";
        for (long long limit : sweep::limits(static_cast<long long>(page.size()))) {
            harness::Options o;
            o.fsize_limit = limit;
            const harness::Files before{{"plan.sld", sld}, {"plan.ps", "an earlier page\n"}};
            auto r = harness::run(ORBISK_BIN, {"-C", "plan"}, before, "", o);
            EXPECT_EQ(r.status, 1) << limit;
            EXPECT_EQ(r.out, failed) << limit;
            EXPECT_TRUE(r.files == before) << limit;
        }
        harness::Options fits;
        fits.fsize_limit = static_cast<long long>(page.size());
        auto r = orbisk(sld, fits);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, whole.out);
    }
}

}  // namespace
