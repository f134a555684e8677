#include "textmode.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using plat::Mode;
namespace textmode = plat::textmode;

std::string stored(const std::string& s, Mode mode) {
    std::string t(2 * s.size(), '\0');
    t.resize(static_cast<std::size_t>(textmode::store(t.data(), s, mode) - t.data()));
    return t;
}

TEST(TextMode, LineFeedsAreStoredAsCrLf) {
    EXPECT_EQ(stored("a\nb\n\n", Mode::text), "a\r\nb\r\n\r\n");
    EXPECT_EQ(stored("a\r\nb\n", Mode::binary), "a\r\nb\n");
    EXPECT_EQ(stored("", Mode::text), "");
}

TEST(TextMode, ReadingDropsEveryCr) {
    // Long enough for the eight-at-a-time copy, with CRs at every place.
    for (std::size_t at = 0; at < 40; ++at) {
        std::string s(40, 'x');
        s[at] = '\r';
        if (at + 3 < s.size()) s[at + 3] = '\r';
        std::string want = s;
        std::erase(want, '\r');
        std::string got(s.size(), '\0');
        got.resize(textmode::drop_crs(got.data(), s.data(), s.size()));
        EXPECT_EQ(got, want) << at;
        // In place, too.
        std::string inplace = s;
        inplace.resize(textmode::drop_crs(inplace.data(), inplace.data(), inplace.size()));
        EXPECT_EQ(inplace, want) << at;
    }
}

TEST(TextMode, TheEndMarkEndsTheText) {
    EXPECT_EQ(textmode::before_end("ab\x1a"
                                   "cd",
                                   5),
              2u);
    EXPECT_EQ(textmode::before_end("abcd", 4), 4u);
    EXPECT_EQ(textmode::before_end("\x1a", 1), 0u);
}

// An unchanged run is exactly the stored text that a read (CRs dropped) and
// a write (line feeds as CR LF) give back as it was.
TEST(TextMode, UnchangedRunsComeBackAsTheyWere) {
    std::uint32_t seed = 99;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int n = 0; n < 2000; ++n) {
        std::string t;
        const bool lines = n % 2 == 0;
        for (int len = static_cast<int>(next() % 70); len > 0; --len)
            t += lines && next() % 8 ? std::string("ab\r\n") : std::string(1, "ab\r\n"[next() % 4]);
        const std::size_t k = textmode::unchanged(t.data(), t.data() + t.size());
        const std::string run = t.substr(0, k);
        std::string read = run;
        std::erase(read, '\r');
        EXPECT_EQ(stored(read, Mode::text), run) << testing::PrintToString(t);
        // And it is the longest such run: one byte more would change.
        if (k < t.size() && t[k] != '\r') {
            std::string more = t.substr(0, k + 1);
            std::string r2 = more;
            std::erase(r2, '\r');
            EXPECT_NE(stored(r2, Mode::text), more) << testing::PrintToString(t);
        }
    }
}

}  // namespace
