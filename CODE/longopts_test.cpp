#include "longopts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../tests/texts.hpp"

namespace {

using plat::longopts::Word;
using Is = Word::Is;

// The block --help prints is made from the table, byte for byte the text
// the programs have always printed.
TEST(LongOptions, HelpBlockFromTheTable) { EXPECT_EQ(plat::longopts::help_block(), texts::long_options); }

// Each word as read: what it is, and the option's value.
TEST(LongOptions, WordsAsRead) {
    struct Case {
        std::vector<std::string_view> words;
        std::string is;  // a letter a word: n name, o option, v value, l letter, u unknown, m no value
        std::vector<std::string_view> values;  // of the options, in order
    };
    const Case cases[] = {
        {{"--svg", "plan", "--dir", "pages", "-E", "--dir=out", "--quiet"}, "onovloo", {"", "pages", "out", ""}},
        {{"--dir", "--svg", "--dir", "--", "-R"}, "ovovl", {"--svg", "--"}},
        {{"--", "--svg", "-E", "--"}, "onnn", {""}},
        {{"-", "", "--sv", "--svg=", "--=x", "--DIR", "--dirx", "--each"}, "lnuuuuuo", {""}},
        {{"--dir="}, "m", {}},
        {{"plan", "--dir"}, "nm", {}},
        {{"--dir", ""}, "mv", {}},
        {{"--dir=--svg", "--help", "--version"}, "ooo", {"--svg", "", ""}},
    };
    auto letter = [](Is is) {
        switch (is) {
            case Is::name:
                return 'n';
            case Is::option:
                return 'o';
            case Is::value:
                return 'v';
            case Is::letter:
                return 'l';
            case Is::unknown:
                return 'u';
            case Is::no_value:
                return 'm';
        }
        return '?';
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.front());
        std::vector<std::string_view> words{"prog"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        std::string is;
        std::vector<std::string_view> values;
        int index = 0;
        for (const Word& w : plat::longopts::read(words, [](int) { return false; })) {
            EXPECT_EQ(w.index, ++index);
            EXPECT_EQ(w.text, words[static_cast<std::size_t>(w.index)]);
            is.push_back(letter(w.is));
            if (w.is == Is::option) values.push_back(w.value);
        }
        EXPECT_EQ(is, c.is);
        EXPECT_EQ(values, c.values);
    }
    // A word a wildcard matched is a name, whatever it begins with ("*"
    // may match a file named --dir), and the word after it is read as it
    // stands.
    const std::vector<std::string_view> words{"prog", "--x.sld", "--dir", "-R.sld", "--y"};
    std::string is;
    for (const Word& w : plat::longopts::read(words, [](int i) { return i == 1 || i == 2; }))
        is.push_back(letter(w.is));
    EXPECT_EQ(is, "nnlu");
}

}  // namespace
