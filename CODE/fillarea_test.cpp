#include "fillarea.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using page::fillarea::Corner;
using page::fillarea::largest;
using Path = std::vector<std::vector<Corner>>;
using Loop = std::vector<std::pair<double, double>>;
__extension__ using wide = __int128;

std::vector<Loop> loopsOf(const Path& parts) {
    std::vector<Loop> out;
    for (const std::vector<page::fillarea::Point>& loop : page::fillarea::loops(parts)) {
        Loop& l = out.emplace_back();
        for (const page::fillarea::Point& p : loop) l.emplace_back(p.x, p.y);
    }
    return out;
}

struct Case {
    std::string name;
    Path parts;
    std::vector<Loop> want;
};

// Loops that are already simple come back as given; the others start at
// their lowest corner (the leftmost of the lowest), the painted side on
// their left, in the order of those corners.
TEST(FillArea, SmallPathsGiveTheirWholeLoops) {
    const std::vector<Case> cases = {
        {"triangle", {{{0, 0}, {4, 0}, {0, 3}}}, {{{0, 0}, {4, 0}, {0, 3}}}},
        {"clockwise triangle", {{{0, 0}, {0, 3}, {4, 0}}}, {{{0, 0}, {0, 3}, {4, 0}}}},
        {"square from its far corner", {{{2, 2}, {0, 2}, {0, 0}, {2, 0}}}, {{{2, 2}, {0, 2}, {0, 0}, {2, 0}}}},
        {"concave, with a corner in the middle of a side",
         {{{0, 0}, {0, 4}, {2, 4}, {2, 2}, {4, 2}, {4, 1}, {4, 0}}},
         {{{0, 0}, {0, 4}, {2, 4}, {2, 2}, {4, 2}, {4, 1}, {4, 0}}}},
        {"repeated corners",
         {{{0, 0}, {0, 0}, {4, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}},
         {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}}},
        {"bow tie", {{{0, 0}, {4, 4}, {4, 0}, {0, 4}}}, {{{0, 0}, {2, 2}, {0, 4}}, {{4, 0}, {4, 4}, {2, 2}}}},
        {"pentagram, its centre wound twice",
         {{{3, 0}, {9, 6}, {3, 6}, {7, 2}, {7, 8}}},
         {{{3, 0}, {6, 3}, {7, 2}, {7, 4}, {9, 6}, {7, 6}, {7, 8}, {6, 6}, {3, 6}, {5, 4}}}},
        {"clockwise twice round", {{{0, 0}, {0, 3}, {4, 0}, {0, 0}, {0, 3}, {4, 0}}}, {{{0, 0}, {4, 0}, {0, 3}}}},
        {"hole wound the other way",
         {{{0, 0}, {6, 0}, {6, 6}, {0, 6}}, {{2, 2}, {2, 4}, {4, 4}, {4, 2}}},
         {{{0, 0}, {6, 0}, {6, 6}, {0, 6}}, {{2, 2}, {2, 4}, {4, 4}, {4, 2}}}},
        {"inner part wound the same way",
         {{{0, 0}, {6, 0}, {6, 6}, {0, 6}}, {{2, 2}, {4, 2}, {4, 4}, {2, 4}}},
         {{{0, 0}, {6, 0}, {6, 6}, {0, 6}}}},
        {"squares crossing, wound the same way",
         {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{2, 2}, {6, 2}, {6, 6}, {2, 6}}},
         {{{0, 0}, {4, 0}, {4, 2}, {6, 2}, {6, 6}, {2, 6}, {2, 4}, {0, 4}}}},
        {"squares crossing, wound opposite ways: apart where they overlap, touching at two points",
         {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{2, 2}, {2, 6}, {6, 6}, {6, 2}}},
         {{{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}}, {{4, 2}, {6, 2}, {6, 6}, {2, 6}, {2, 4}, {4, 4}}}},
        {"triangles touching at a corner",
         {{{0, 0}, {2, 0}, {2, 2}}, {{2, 2}, {4, 2}, {4, 4}}},
         {{{0, 0}, {2, 0}, {2, 2}}, {{2, 2}, {4, 2}, {4, 4}}}},
        {"sides overlapping the opposite way",
         {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{4, 1}, {8, 1}, {8, 3}, {4, 3}}},
         {{{0, 0}, {4, 0}, {4, 1}, {8, 1}, {8, 3}, {4, 3}, {4, 4}, {0, 4}}}},
        {"sides overlapping the same way",
         {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{2, 0}, {6, 0}, {6, 2}, {2, 2}}},
         {{{0, 0}, {6, 0}, {6, 2}, {4, 2}, {4, 4}, {0, 4}}}},
        {"side folding back over the first",
         {{{0, 0}, {6, 0}, {6, 3}, {3, 3}, {3, 0}}},
         {{{3, 0}, {6, 0}, {6, 3}, {3, 3}}}},
        {"parts of fewer than three corners", {{{0, 0}, {5, 5}}, {{1, 1}}, {}, {{2, 2}, {2, 2}, {2, 2}}}, {}},
        {"a part of two corners across a triangle",
         {{{0, 0}, {4, 0}, {0, 3}}, {{-1, 1}, {9, 1}}},
         {{{0, 0}, {4, 0}, {0, 3}}}},
        {"corners on a line", {{{0, 0}, {2, 0}, {5, 0}}}, {}},
        {"a square and the same square backwards",
         {{{0, 0}, {3, 0}, {3, 3}, {0, 3}}, {{0, 3}, {3, 3}, {3, 0}, {0, 0}}},
         {}},
    };
    for (const Case& c : cases) EXPECT_EQ(loopsOf(c.parts), c.want) << c.name;
}

// The winding number of the path about a point, the point given in
// 1/2^20ths of a unit.
constexpr std::int64_t fine = std::int64_t{1} << 20;

int winding(const Path& parts, std::int64_t px, std::int64_t py) {
    int w = 0;
    for (const std::vector<Corner>& part : parts) {
        for (std::size_t i = 0; i < part.size(); ++i) {
            const Corner a = part[i], b = part[(i + 1) % part.size()];
            const std::int64_t ay = a.y * fine, by = b.y * fine;
            const wide side =
                static_cast<wide>(b.x - a.x) * (py - ay) - static_cast<wide>(b.y - a.y) * (px - a.x * fine);
            if (ay <= py && py < by && side > 0) ++w;
            if (by <= py && py < ay && side < 0) --w;
        }
    }
    return w;
}

// Whether the point lies within a millionth of a unit of the line of a
// side: too near for the loops' rounded points to be tested there.
bool nearASide(const Path& parts, std::int64_t px, std::int64_t py) {
    for (const std::vector<Corner>& part : parts) {
        for (std::size_t i = 0; i < part.size(); ++i) {
            const Corner a = part[i], b = part[(i + 1) % part.size()];
            if (a == b) continue;
            const wide side =
                static_cast<wide>(b.x - a.x) * (py - a.y * fine) - static_cast<wide>(b.y - a.y) * (px - a.x * fine);
            const double far =
                std::abs(static_cast<double>(side)) / std::hypot(b.x - a.x, b.y - a.y) / static_cast<double>(fine);
            if (far < 1e-6) return true;
        }
    }
    return false;
}

// Whether the point is inside the loops by the even-odd rule: a ray to the
// right crosses them an odd number of times.
bool insideEvenOdd(const std::vector<Loop>& loops, double x, double y) {
    bool inside = false;
    for (const Loop& loop : loops) {
        for (std::size_t i = 0; i < loop.size(); ++i) {
            const auto [ax, ay] = loop[i];
            const auto [bx, by] = loop[(i + 1) % loop.size()];
            if ((ay <= y) == (by <= y)) continue;
            bool right = false;
            if (std::min(ax, bx) > x) {
                right = true;
            } else if (std::max(ax, bx) > x) {
                const double side = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
                right = by > ay ? side > 0 : side < 0;
            }
            inside ^= right;
        }
    }
    return inside;
}

// Every sample point of the grid away from the sides is painted by the
// non-zero rule on the path where the loops paint it by the even-odd rule.
// The grid: from lo to hi each way in steps, a point in each step at a
// little over its middle.
void expectSameArea(const Path& parts, std::int64_t lo, std::int64_t hi, std::int64_t steps, const std::string& what) {
    const std::vector<Loop> loops = loopsOf(parts);
    for (const Loop& loop : loops) EXPECT_GE(loop.size(), 3u) << what;
    EXPECT_EQ(loopsOf(parts), loops) << what;
    int wrong = 0;
    for (std::int64_t i = 0; i < steps; ++i) {
        for (std::int64_t j = 0; j < steps; ++j) {
            const std::int64_t step = (hi - lo) * fine / steps;
            const std::int64_t px = lo * fine + step * i + step / 2 + 1237, py = lo * fine + step * j + step / 2 + 2791;
            if (nearASide(parts, px, py)) continue;
            const double x = static_cast<double>(px) / static_cast<double>(fine);
            const double y = static_cast<double>(py) / static_cast<double>(fine);
            if ((winding(parts, px, py) != 0) != insideEvenOdd(loops, x, y) && ++wrong <= 3)
                ADD_FAILURE() << what << ": at " << x << ", " << y << " the path winds " << winding(parts, px, py);
        }
    }
}

std::string describe(const Path& parts) {
    std::string s;
    for (const std::vector<Corner>& part : parts) {
        s += "{";
        for (const Corner& c : part) {
            s += '{';
            s += std::to_string(c.x);
            s += ',';
            s += std::to_string(c.y);
            s += '}';
        }
        s += "}";
    }
    return s;
}

// Random paths of a few parts, on small grids where corners, crossings and
// overlaps coincide often, and over the whole range of coordinates.
TEST(FillArea, EvenOddOfTheLoopsIsNonZeroOfThePath) {
    std::mt19937 random(20241);
    const auto below = [&](std::uint32_t n) { return static_cast<std::int32_t>(random() % n); };
    const std::int32_t edge[] = {-largest, -largest + 1, 0, largest - 1, largest};
    for (int round = 0; round < 3000; ++round) {
        const int kind = round % 5;
        Path parts(1 + below(3));
        int corners = 0;
        for (std::vector<Corner>& part : parts) {
            const int n = below(15);
            for (int k = 0; k < n && corners < 40; ++k, ++corners) {
                switch (kind) {
                    case 0:
                        part.push_back({below(4), below(4)});
                        break;
                    case 1:
                        part.push_back({below(9) - 4, below(9) - 4});
                        break;
                    case 2:
                        part.push_back({below(9), below(9)});
                        break;
                    case 3:
                        part.push_back({below(2 * largest + 1) - largest, below(2 * largest + 1) - largest});
                        break;
                    default:
                        part.push_back({edge[below(5)], edge[below(5)]});
                        break;
                }
            }
        }
        const std::string what = describe(parts);
        if (kind == 0) expectSameArea(parts, -1, 4, 5, what);
        if (kind == 1) expectSameArea(parts, -5, 5, 10, what);
        if (kind == 2) expectSameArea(parts, -1, 9, 10, what);
        if (kind >= 3) expectSameArea(parts, -largest, largest, 48, what);
        if (HasFailure()) break;
    }
}

// Coordinates beyond the largest are clamped to it.
TEST(FillArea, BeyondTheBoundsIsClampedNotAFault) {
    const std::int32_t big = INT32_MAX, small = INT32_MIN;
    EXPECT_EQ(loopsOf({{{small, small}, {big, small}, {0, big}}}),
              (std::vector<Loop>{{{-largest, -largest}, {largest, -largest}, {0, largest}}}));
    std::vector<Corner> round;
    for (int i = 0; i < 300; ++i) {
        const double a = 2 * std::numbers::pi * i / 300;
        round.push_back({static_cast<std::int32_t>(std::lround(100000 * std::cos(a))),
                         static_cast<std::int32_t>(std::lround(100000 * std::sin(a)))});
    }
    const std::vector<Loop> got = loopsOf({round, {{0, 0}, {5, 0}, {0, 5}}});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].size(), 300u);

    // Any corners at all: the loops are those of the path clamped, and
    // paint what it paints, all their points within bounds.
    std::mt19937 random(7);
    for (int round = 0; round < 100; ++round) {
        Path wild(1 + random() % 5), tame;
        for (std::vector<Corner>& part : wild) {
            std::vector<Corner>& t = tame.emplace_back();
            for (std::uint32_t n = random() % 120; n > 0; --n) {
                const auto any = [&] {
                    const std::uint32_t r = random();
                    const std::int32_t rim = largest - 2 + static_cast<std::int32_t>(r % 5);
                    return r % 4 == 0 ? static_cast<std::int32_t>(r) : (r & 256) != 0 ? rim : -rim;
                };
                part.push_back({any(), any()});
                t.push_back(
                    {std::clamp(part.back().x, -largest, largest), std::clamp(part.back().y, -largest, largest)});
            }
        }
        const std::vector<Loop> loops = loopsOf(wild);
        EXPECT_EQ(loops, loopsOf(tame));
        expectSameArea(tame, -largest, largest, 32, describe(tame));
        for (const Loop& loop : loops) {
            for (const auto& [x, y] : loop) {
                EXPECT_LE(std::abs(x), largest);
                EXPECT_LE(std::abs(y), largest);
            }
        }
    }
}

// Every side crossing nearly every other: a star of 256
// points, each joined to the one nearly opposite, wound up to 127 times in
// its middle, which fills one outline of its points and the notches
// between; and a zig-zag up and down across the whole width, then one to
// and fro down the whole height, whose crossings leave a checkerboard of
// thousands of loops.
TEST(FillArea, ManyCrossingsAreQuick) {
    std::vector<Corner> star, zigzag;
    for (std::size_t i = 0; i < 256; ++i) {
        const double a = 2 * std::numbers::pi * static_cast<double>(i * 127 % 256) / 256;
        star.push_back({static_cast<std::int32_t>(std::lround((largest - 1) * std::cos(a))),
                        static_cast<std::int32_t>(std::lround((largest - 1) * std::sin(a)))});
    }
    for (std::int32_t i = 0; i < 128; ++i) zigzag.push_back({-largest + i * 2048, i % 2 != 0 ? largest : -largest});
    for (std::int32_t i = 0; i < 128; ++i) zigzag.push_back({i % 2 != 0 ? largest : -largest, largest - i * 2048});
    for (const Path& parts : {Path{star}, Path{zigzag}}) {
        const auto start = std::chrono::steady_clock::now();
        const std::vector<Loop> loops = loopsOf(parts);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took, std::chrono::seconds(2));
        if (parts[0] == star) {
            ASSERT_EQ(loops.size(), 1u);
            EXPECT_EQ(loops[0].size(), 512u);
        }
        expectSameArea(parts, -largest, largest, 40, describe(parts));
    }
}

// Paths of any size: a U of 258 corners and a disc of a million, simple,
// come back as they are; a star of 100,000 corners, each side a chord
// across three of its points, crossing four others, fills the disc its
// points lie on. Each is quick, the time growing as n log n.
TEST(FillArea, LargePathsWhole) {
    // Its notch, x 1000 to 2000 and y 1000 to 3000, floored by a line of
    // 252 corners.
    std::vector<Corner> u = {{0, 0}, {3000, 0}, {3000, 3000}, {2000, 3000}};
    for (std::int32_t i = 0; i < 252; ++i) u.push_back({2000 - i * 4, 1000 + i % 2});
    u.insert(u.end(), {{1000, 3000}, {0, 3000}});
    ASSERT_EQ(u.size(), 258u);
    std::vector<Loop> as_given(1);
    for (const Corner& c : u) as_given[0].emplace_back(c.x, c.y);
    EXPECT_EQ(loopsOf({u}), as_given);
    expectSameArea({u}, 0, 3000, 30, "U");

    const auto disc = [](std::size_t n, std::size_t step) {
        std::vector<Corner> d;
        for (std::size_t i = 0; i < n; ++i) {
            const double a = 2 * std::numbers::pi * static_cast<double>(i * step % n) / static_cast<double>(n);
            d.push_back({static_cast<std::int32_t>(std::lround((largest - 1) * std::cos(a))),
                         static_cast<std::int32_t>(std::lround((largest - 1) * std::sin(a)))});
        }
        return d;
    };
    const auto timed = [](const Path& parts) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<Loop> loops = loopsOf(parts);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        return loops;
    };
    const std::vector<Corner> round = disc(1000000, 1);
    const std::vector<Loop> whole = timed({round});
    ASSERT_EQ(whole.size(), 1u);
    std::size_t kept = 0;  // less the corners that round to the one before
    for (std::size_t i = 0; i < round.size(); ++i) kept += round[i] == round[(i + 1) % round.size()] ? 0 : 1;
    EXPECT_EQ(whole[0].size(), kept);

    const Path star = {disc(100000, 3)};
    const std::vector<Loop> filled = timed(star);
    ASSERT_EQ(filled.size(), 1u);
    for (const auto& [x, y] : filled[0]) EXPECT_GE(std::hypot(x, y), largest - 10);
    expectSameArea(star, -largest, largest, 6, "star");
}

}  // namespace
