// Every number the formatting writes must be what printf writes.
#include "format.hpp"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <limits>
#include <string>

namespace {

std::string printed(const char* fmt, double v) {
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

TEST(Format, IntegersMatchPrintf) {
    // 9999 to 10000 and 99999 to 100000 are the steps where number() changes from one way of
    // writing to the next.
    std::vector<std::uint64_t> values = {0,     9,     10,     99,          100,
                                         999,   1000,  9999,   10000,       10001,
                                         65535, 99999, 100000, 4294967295u, std::numeric_limits<std::uint64_t>::max()};
    // Each power of ten and its neighbours cross a change in the count of digits. The last p used
    // is 10^18: the bound stops the loop at 10^19, whose next multiple would wrap.
    for (std::uint64_t p = 1; p < 10000000000000000000u; p *= 10) values.insert(values.end(), {p - 1, p, p + 1});
    for (std::uint64_t v : values) {
        char want[32], got[64];
        std::snprintf(want, sizeof want, "%" PRIu64, v);
        EXPECT_EQ(std::string(got, plat::format::number(got, v)), want);
        // Values above the signed range turn negative here; the largest unsigned one becomes -1.
        const auto s = static_cast<std::int64_t>(v);
        std::snprintf(want, sizeof want, "%" PRId64, s);
        EXPECT_EQ(std::string(got, plat::format::signed_number(got, s)), want);
        // The mask leaves 24 bits, so the negation cannot overflow.
        std::snprintf(want, sizeof want, "%" PRId64, -(s & 0xFFFFFF));
        EXPECT_EQ(std::string(got, plat::format::signed_number(got, -(s & 0xFFFFFF))), want);
    }
}

TEST(Format, FixedMatchesPrintf) {
    // 0.4375 and 2.4375 are exact in binary and lie halfway between two values of three decimals,
    // so they test the rounding of ties.
    static const float values[] = {0.0f,   -0.0f, 0.1f,          2.5f,   0.0005f, 0.0015f, 1.0995f, 123456.789f,
                                   -3.25f, 1e-7f, 3.4028235e38f, 1.099f, 1.5085f, 0.4375f, 2.4375f};
    for (float v : values) {
        const double d = v;
        EXPECT_EQ(plat::format::fixed(d, 6), printed("%f", d)) << d;
        EXPECT_EQ(plat::format::fixed(d, 3, 5), printed("%5.3f", d)) << d;
        EXPECT_EQ(plat::format::fixed(d, 3, 10), printed("%10.3f", d)) << d;
    }
}

}  // namespace
