#include "keyboard.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "scratch_test.hpp"

namespace {

using plat::keyboard::Got;

// A reader over the text given, through a file of its own.
class Typed {
 public:
    explicit Typed(const std::string& text) {
        std::string name = scratch::pattern("keyboard-test");
        const int fd = mkstemp(name.data());
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(fd);
        name_ = name;
        EXPECT_TRUE(in.open(name_, plat::Mode::binary));
    }
    ~Typed() { std::remove(name_.c_str()); }
    Typed(const Typed&) = delete;
    Typed& operator=(const Typed&) = delete;
    // What is left to read.
    std::string rest() {
        std::string s;
        for (int c = in.get(); c >= 0; c = in.get()) s.push_back(static_cast<char>(c));
        return s;
    }
    plat::Reader in;

 private:
    std::string name_;
};

// One read of each kind on the text given: what it got, the value, and
// what it left for the next read, as the C library's formatted reads do.
TEST(Keyboard, ReadsAsTheFormattedReadsDo) {
    struct Integer {
        const char* text;
        Got got;
        long long value;
        const char* rest;
    };
    const Integer integers[] = {
        {"42\n", Got::number, 42, "\n"},
        {" \t\v\f\r\n 7 8", Got::number, 7, " 8"},
        {"-13x", Got::number, -13, "x"},
        {"+5", Got::number, 5, ""},
        {"007", Got::number, 7, ""},
        {"x1", Got::other, 0, "x1"},
        {"-x", Got::other, 0, "x"},  // the sign is taken
        {"-", Got::end, 0, ""},
        {"   ", Got::end, 0, ""},
        {"", Got::end, 0, ""},
        {"99999999999999999999999", Got::number, -1, ""},  // out of every range, not wrapped
        {"2.5", Got::number, 2, ".5"},
    };
    for (const Integer& c : integers) {
        SCOPED_TRACE(c.text);
        Typed t(c.text);
        long long v = 0;
        EXPECT_EQ(plat::keyboard::integer(t.in, v), c.got);
        if (c.got == Got::number && c.value < 0 && c.text[0] != '-') {
            EXPECT_GE(v, 1LL << 40);
        } else if (c.got == Got::number) {
            EXPECT_EQ(v, c.value);
        }
        EXPECT_EQ(t.rest(), c.rest);
    }

    struct Real {
        const char* text;
        Got got;
        float value;
        const char* rest;
    };
    const Real reals[] = {
        {"2.5\n", Got::number, 2.5F, "\n"},
        {"\t\t0.7 1", Got::number, 0.7F, " 1"},
        {".5", Got::number, 0.5F, ""},
        {"5.", Got::number, 5.0F, ""},
        {"-1.25e2x", Got::number, -125.0F, "x"},
        {"1E-2", Got::number, 0.01F, ""},
        {"3e", Got::number, 3.0F, ""},     // a mark without digits is taken
        {"3e+x", Got::number, 3.0F, "x"},  // and so is its sign
        {"000000.000100", Got::number, 0.0001F, ""},
        {"1e-60", Got::number, 0.0F, ""},  // too small: 0
        {"1e39", Got::refused, 0.0F, ""},  // too large: taken, and refused
        {"-1e39", Got::refused, 0.0F, ""},
        {".", Got::other, 0.0F, ""},  // taken, no number
        {"-.x", Got::other, 0.0F, "x"},
        {"abc", Got::other, 0.0F, "abc"},
        {"nan", Got::other, 0.0F, "nan"},
        {"", Got::end, 0.0F, ""},
        {" \n", Got::end, 0.0F, ""},
    };
    for (const Real& c : reals) {
        SCOPED_TRACE(c.text);
        Typed t(c.text);
        float v = 0;
        EXPECT_EQ(plat::keyboard::real(t.in, v), c.got);
        if (c.got == Got::number) {
            EXPECT_EQ(v, c.value);
        }
        EXPECT_EQ(t.rest(), c.rest);
    }

    Typed words(" \tone\ttwo\n");
    EXPECT_TRUE(plat::keyboard::skipword(words.in));
    EXPECT_EQ(words.rest(), "\ttwo\n");
    Typed blank(" \n\t");
    EXPECT_FALSE(plat::keyboard::skipword(blank.in));

    // A key: the rest of the line is passed over, and the key is the first
    // character of the next one, its line end for an empty line.
    Typed keys("9 9\ny\n\nq");
    EXPECT_EQ(plat::keyboard::linekey(keys.in), 'y');
    EXPECT_EQ(plat::keyboard::linekey(keys.in), '\n');
    EXPECT_EQ(plat::keyboard::linekey(keys.in), -1);  // q has no line after it
}

// A real of any length rounds as the C library rounds it: the numbers that
// tell are those that lie on, or a hair beside, the point halfway between
// two floats, written out with all their digits and more.
TEST(Keyboard, ARealOfAnyLengthRoundsAsTheLibraryDoes) {
    std::mt19937 random(1988);
    std::vector<std::string> texts;
    auto halfway = [&](float f) {
        const float g = std::nextafter(f, std::numeric_limits<float>::infinity());
        const double mid = (static_cast<double>(f) + static_cast<double>(g)) / 2;  // exact
        char exact[1200];
        std::snprintf(exact, sizeof exact, "%.1100f", mid);
        std::string s = exact;
        s.erase(s.find_last_not_of('0') + 1);
        texts.push_back(s);                                // on it: to the even one
        texts.push_back(s + std::string(300, '0') + "1");  // a hair above, past the digits kept
        texts.push_back(s.substr(0, s.size() - 1) + std::string(1, static_cast<char>(s.back() - 1)) +
                        std::string(250, '9'));  // a hair below
        texts.push_back(std::string(500, '0') + s + std::string(500, '0'));
    };
    for (int i = 0; i < 300; ++i) {
        std::uint32_t bits = random();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (!std::isfinite(f) || std::fabs(f) > 1e30F) continue;
        halfway(std::fabs(f));
    }
    for (float f :
         {0.1F, 1.0F, 2.5F, 16777216.0F, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min()})
        halfway(f);
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 60));
        Typed t(text);
        float v = -1;
        ASSERT_EQ(plat::keyboard::real(t.in, v), Got::number);
        const float want = std::strtof(text.c_str(), nullptr);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(v), std::bit_cast<std::uint32_t>(want)) << v << " against " << want;
    }
}

}  // namespace
