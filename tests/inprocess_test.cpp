// Runs of both converters in one process: each input a run of its own, so
// that two runs share nothing. The programs' own files are compiled here,
// each in a namespace of its own, with their entry renamed; every header
// they include is included here first, outside those namespaces.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "console.hpp"
#include "harness.hpp"
#include "keyboard.hpp"
#include "longopts.hpp"
#include "names.hpp"
#include "output.hpp"
#include "paths.hpp"
#include "plot_builder.hpp"
#include "runs.hpp"
#include "savefile.hpp"
#include "scratch_test.hpp"
#include "slide.hpp"
#include "slide_builder.hpp"
#include "slidelib.hpp"
#include "tree.hpp"
#include "wildcards.hpp"
#include "words.hpp"

#define main kalvane_main
namespace kalvane_program {
#include "../CODE/KALVANE.cpp"  // NOLINT(bugprone-suspicious-include): the program itself
}  // namespace kalvane_program
#undef main
#define main orbisk_main
namespace orbisk_program {
#include "../CODE/ORBISK.cpp"  // NOLINT(bugprone-suspicious-include): the program itself
}  // namespace orbisk_program
#undef main

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The page of each run: a plot as kalvane converts it, then a slide as
// orbisk does in colour, and in monochrome, into pages of the kind given.
std::vector<std::string> pages(page::Kind kind) {
    namespace k = kalvane_program;
    namespace o = orbisk_program;
    std::vector<std::string> made;
    plat::runs::Settings s;
    s.kind = kind;
    s.quiet = true;
    plat::out().mute(true);

    k::Command kc;
    kc.runs = s;
    for (int i = 0; i < 16; ++i)
        kc.peninfo[static_cast<std::size_t>(i)] = {static_cast<std::int16_t>(i + 1), 0.5F * static_cast<float>(i + 1)};
    o::Command colour;
    colour.runs = s;
    colour.fullcolor = 1;
    o::Command mono;
    mono.runs = s;
    mono.landscape = 1;

    const std::string ext(page::extension(kind, false));
    plat::Reader in;  // one reader for every run, as the programs have
    for (int twice = 0; twice < 2; ++twice) {
        {
            page::Output out(s, {});
            k::convert(kc, out, in, {"plan", false, "", ""});
            made.push_back(contents("plan" + ext));
        }
        for (const o::Command* c : {&colour, &mono}) {
            page::Output out(s, {});
            o::convert(*c, out, in, {"slide", false, "", ""});
            made.push_back(contents("slide" + ext));
        }
    }
    plat::out().mute(false);
    return made;
}

TEST(InProcess, TwoRunsShareNothing) {
    std::string t = scratch::pattern("inprocess-test");
    const fs::path dir = mkdtemp(t.data());
    const fs::path was = fs::current_path();
    fs::current_path(dir);
    std::ofstream("plan.plt", std::ios::binary)
        << plot::Plot().pen(2).move(10, 10).draw(300, 200).pen(5).draw(40, 700).end().bytes();
    std::ofstream("slide.sld", std::ios::binary)
        << slide::Slide().colour(1).vector(10, 10, 200, 100).colour(3).vector(0, 0, 300, 300).end().bytes();
    for (page::Kind kind : {page::Kind::postscript, page::Kind::svg, page::Kind::pdf, page::Kind::dxf}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const std::vector<std::string> p = pages(kind);
        ASSERT_EQ(p.size(), 6U);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_FALSE(p[i].empty());
            EXPECT_EQ(p[i], p[i + 3]);  // the second round as the first
        }
        EXPECT_NE(p[1], p[2]);  // colour and monochrome each their own
    }
    fs::current_path(was);
    fs::remove_all(dir);
}

}  // namespace
