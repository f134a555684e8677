#include "words.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "../tests/texts.hpp"

namespace {

// The block --help prints is made from the converters' table, byte for byte
// the text the programs have always printed.
TEST(ConverterWords, HelpBlockFromTheTable) {
    EXPECT_EQ(plat::longopts::help_block(plat::runs::options(plat::runs::Tool::orbisk)), texts::long_options);
    EXPECT_EQ(plat::longopts::help_block(plat::runs::options(plat::runs::Tool::kalvane)), texts::kalvane_long_options);
}

// What the words set in the settings of the runs.
TEST(ConverterWords, WhatTheOptionsSet) {
    const std::vector<std::string_view> words{"prog",     "--pdf", "--dir",           "out",    "--each", "--quiet",
                                              "--tight",  "--svg", "--min-width=0.5", "--book", "b.pdf",  "--dxf",
                                              "--caption"};
    plat::runs::Settings s;
    for (const plat::longopts::Word& w :
         plat::longopts::read(plat::runs::options(plat::runs::Tool::orbisk), words, [](int) { return false; }))
        plat::longopts::set(plat::runs::options(plat::runs::Tool::orbisk), w, s);
    EXPECT_EQ(s.kind, page::Kind::dxf);
    EXPECT_EQ(s.outdir, "out");
    EXPECT_EQ(s.book, "b.pdf");
    EXPECT_TRUE(s.each && s.quiet && s.tight && s.caption);
    EXPECT_EQ(s.min_width, 0.5);
}

// --min-width's value is compared with 0 and 72 as the decimal it is
// written as, not as the double it rounds to; then it is that double.
TEST(ConverterWords, MinimumWidthComparedAsWritten) {
    const std::string zeros(400, '0');
    struct Case {
        std::string value;
        double width;  // 0: refused
    };
    const Case cases[] = {
        {"72", 72},
        {"72.", 72},
        {"72.0", 72},
        {"72." + zeros, 72},
        {"0072.00", 72},
        {"71." + std::string(40, '9'), 72},
        {"0.5", 0.5},
        {".5", 0.5},
        {"1.", 1},
        {"0.001", 0.001},
        {"9", 9},
        {"72." + zeros + "1", 0},
        {"72.0000000000000001", 0},
        {"72.5", 0},
        {"73", 0},
        {"100", 0},
        {"0", 0},
        {"0.0", 0},
        {"0." + zeros, 0},
        {"00", 0},
        {".", 0},
        {"", 0},
        {"-1", 0},
        {"-0.5", 0},
        {"+5", 0},
        {"1e1", 0},
        {"1E-1", 0},
        {"0x10", 0},
        {"inf", 0},
        {"nan", 0},
        {"0.5pt", 0},
        {"1.2.3", 0},
        {" 5", 0},
        {"5 ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.size() > 30 ? c.value.substr(0, 10) + "... (" + std::to_string(c.value.size()) + ")"
                                         : c.value);
        EXPECT_EQ(plat::runs::takes_min_width(c.value), c.width > 0);
        EXPECT_EQ(plat::runs::min_width(c.value), c.width);
    }
    // Above 0 by less than any double is taken, as the least double.
    const std::string tiny = "0." + zeros + "1";
    EXPECT_TRUE(plat::runs::takes_min_width(tiny));
    EXPECT_EQ(plat::runs::min_width(tiny), std::numeric_limits<double>::denorm_min());
}

}  // namespace
