// The texts the writers share, and the words that choose a kind of page.
#include "pagesetup.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(PageSetup, Numbers) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double v;
        const char* text;
    } cases[] = {{0.5, "0.5"},
                 {2, "2"},
                 {0, "0"},
                 {-0.0000001, "0"},
                 {0.024, "0.024"},
                 {1.0999999, "1.1"},
                 {-792, "-792"},
                 {inf, "0"},
                 {std::numeric_limits<double>::quiet_NaN(), "0"},
                 {1234567.25, "1234567.25"}};
    for (const auto& c : cases) EXPECT_EQ(page::number(c.v), c.text) << c.v;
}

TEST(PageSetup, CharactersOfUtf8) {
    EXPECT_EQ(page::characters("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), (std::u32string{U'a', 0xE9, 0x20AC, 0x1F600}));
    // Bytes of no character: a lone continuation, a cut sequence, an
    // overlong form, a surrogate.
    EXPECT_EQ(page::characters("\x80x\xE2\x82"), (std::u32string{0xFFFD, U'x', 0xFFFD, 0xFFFD}));
    EXPECT_EQ(page::characters("\xC0\xAF\xED\xA0\x80"), (std::u32string(5, 0xFFFD)));
    std::string back;
    for (char32_t c : page::characters("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80")) page::append_utf8(back, c);
    EXPECT_EQ(back, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

// The caption's text as the PostScript and PDF pages show it: Latin-1 in
// octal, the string's delimiters escaped, any other character (a control
// character, one beyond Latin-1, a byte of no character) as '?'.
TEST(PageSetup, CaptionText) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"sub/plan.plt", "(sub/plan.plt)"},
        {"lib.slb(A)", R"((lib.slb\(A\)))"},
        {"a\\b", R"((a\\b))"},
        {"caf\xC3\xA9 \xC3\xBF\xC2\xA0", R"((caf\351 \377\240))"},
        {"\xE2\x82\xAC\t\x7F\xC2\x85", R"((????))"},
        {"\xE9", "(?)"},
        {"", "()"},
    };
    for (const auto& c : cases) EXPECT_EQ(page::literal(page::latin1(c.name)), c.shown) << c.name;
}

}  // namespace
