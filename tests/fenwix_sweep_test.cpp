// fenwix on damaged input: every prefix of a PostScript plot, and a full
// disk at every point of the EPSF file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.hpp"
#include "sweep.hpp"
#include "texts.hpp"

namespace {

using harness::crlf;

const std::string& banner = texts::fenwix::banner;
const std::string working = "\n\nWorking....";
const std::string aborting = "\nIncomplete or incorrect PostScript file. Aborting.\n\n";
const std::string nobox = "\nWarning: no %%BoundingBox: line found, the EPSF header has none.";
const std::string created = "\n\nOutput file plan.eps created \n";

harness::Result fenwix(const std::string& plt, const harness::Options& o = {}) {
    return harness::run(FENWIX_BIN, {"plan"}, {{"plan.plt", plt}}, "", o);
}

// A plot as the CAD program's PostScript plotting writes it, with DOS line
// ends.
std::string representative() {
    std::string ps =
        "%!PS-Adobe-1.0\n%%Creator: AutoCAD\n%%Title: plan\n%%BoundingBox: 18 18 594 774\n%%Pages: 1\n"
        "%%EndComments\n/m {moveto} def\n/l {lineto} def\n/s {stroke} def\n1 setlinejoin\n"
        "20 20 translate\n0.24 0.24 scale\nn\n";
    for (int i = 0; i < 16; ++i) ps += std::to_string(100 + 53 * i) + " " + std::to_string(900 - 31 * i) + " l\n";
    ps += "s\n%%Trailer\nshowpage\n";
    return crlf(ps);
}

struct Expected {
    std::string out;  // the console after the banner
    std::string eps;
    int status;
};

// What the two passes make of an input: read as text (carriage returns
// dropped, Ctrl-Z ends it) line by line; the last bounding-box line moves
// into the header that replaces each version line, and the lines equal to
// it and every end-of-comments line go.
Expected passes(const std::string& plt) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : plt) {
        if (c == '\x1a') break;
        if (c == '\r') continue;
        line += c;
        if (c == '\n') lines.push_back(std::move(line)), line.clear();
    }
    if (!line.empty()) lines.push_back(line);
    std::string box;
    bool version = false;
    for (const auto& l : lines) {
        if (l.starts_with("%%BoundingBox:"))
            box = l;
        else if (l == "%!PS-Adobe-1.0\n")
            version = true;
    }
    if (!version) return {working + aborting, "", 1};
    std::string eps;
    for (const auto& l : lines) {
        if (l == "%!PS-Adobe-1.0\n") {
            eps += "%!PS-Adobe-2.0 EPSF-1.2\n";
            if (!box.empty()) eps += box.back() == '\n' ? box : box + "\n";
            eps += "%%Creator: AutoCAD\n%%Title: AutoCAD Graphic\n%%EndComments\n";
        } else if (l != box && l != "%%EndComments\n") {
            eps += l;
        }
    }
    return {working + (box.empty() ? nobox : "") + created, crlf(eps), box.empty() ? 1 : 0};
}

TEST(Prefixes, EveryCutOfAPostScriptPlot) {
    const std::string full = representative();
    for (std::size_t n = 0; n <= full.size(); ++n) {
        const std::string what = sweep::cut_at(n);
        harness::Options o;
        o.timeout = 1;
        auto r = fenwix(full.substr(0, n), o);
        const Expected e = passes(full.substr(0, n));
        EXPECT_EQ(r.status, e.status) << what;
        EXPECT_EQ(r.out, banner + e.out) << what;
        EXPECT_EQ(r.files["plan.eps"], e.eps) << what;
        EXPECT_EQ(r.files.size(), 2u) << what;
    }
    // The whole file converts.
    EXPECT_EQ(passes(full).status, 0);
}

// A full disk anywhere in the EPSF file: the write-error message instead of
// the final report, exit status 1, and the file that was there before stays
// as it was.
TEST(FullDisk, AtEveryPointOfTheFile) {
    std::string big = representative();  // a file past several output buffers
    for (int i = 0; big.size() < 900000; ++i) big += std::to_string(i) + " " + std::to_string(i * 7 % 1000) + " l\r\n";
    for (const std::string& plt : {representative(), big}) {
        auto whole = fenwix(plt);
        ASSERT_EQ(whole.status, 0);
        ASSERT_EQ(whole.out, banner + working + created);
        const std::string eps = whole.files["plan.eps"];
        for (long long limit : sweep::limits(static_cast<long long>(eps.size()))) {
            harness::Options o;
            o.fsize_limit = limit;
            const harness::Files before{{"plan.plt", plt}, {"plan.eps", "an earlier page\n"}};
            auto r = harness::run(FENWIX_BIN, {"plan"}, before, "", o);
            EXPECT_EQ(r.status, 1) << limit;
            EXPECT_EQ(r.out, banner + working + "\nError writing output file plan.eps") << limit;
            EXPECT_TRUE(r.files == before) << limit;
        }
        harness::Options fits;
        fits.fsize_limit = static_cast<long long>(eps.size());
        EXPECT_EQ(fenwix(plt, fits).status, 0);
    }
}

}  // namespace
