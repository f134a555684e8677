#include "words.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../tests/texts.hpp"

namespace {

// The block --help prints is made from the converters' table, byte for byte
// the text the programs have always printed.
TEST(ConverterWords, HelpBlockFromTheTable) {
    EXPECT_EQ(plat::longopts::help_block(plat::runs::options()), texts::long_options);
}

// What the words set in the settings of the runs.
TEST(ConverterWords, WhatTheOptionsSet) {
    const std::vector<std::string_view> words{"prog",    "--pdf", "--dir",           "out",    "--each", "--quiet",
                                              "--tight", "--svg", "--min-width=0.5", "--book", "b.pdf",  "--dxf"};
    plat::runs::Settings s;
    for (const plat::longopts::Word& w : plat::longopts::read(plat::runs::options(), words, [](int) { return false; }))
        plat::longopts::set(plat::runs::options(), w, s);
    EXPECT_EQ(s.kind, page::Kind::dxf);
    EXPECT_EQ(s.outdir, "out");
    EXPECT_EQ(s.book, "b.pdf");
    EXPECT_TRUE(s.each && s.quiet && s.tight);
    EXPECT_EQ(s.min_width, 0.5);
}

}  // namespace
