#include "longopts.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using plat::longopts::Role;
using plat::longopts::Word;
using Is = Word::Is;

// A table of its own: what the reader reads of it, and what it sets.
struct Settings {
    int count = 0;
    std::string dir;
};
using Option = plat::longopts::Option<Settings>;

Option row(std::string_view word, std::string_view value, std::string_view text, Role role,
           bool (*takes)(std::string_view), void (*set)(Settings&, std::string_view)) {
    Option o;
    o.word = word;
    o.value = value;
    o.what = "a folder";
    o.text = text;
    o.role = role;
    o.takes = takes;
    o.set = set;
    return o;
}

const std::array<Option, 7> table{{
    row("--count", "", "one more", Role::setting, nullptr, [](Settings& s, std::string_view) { ++s.count; }),
    row("--dir", "DIR", "into DIR", Role::setting, nullptr, [](Settings& s, std::string_view dir) { s.dir = dir; }),
    row(
        "--digit", "N", "a digit", Role::setting,
        [](std::string_view v) { return v.size() == 1 && v[0] >= '0' && v[0] <= '9'; }, nullptr),
    row("-d", "DIR", "into DIR", Role::setting, nullptr, nullptr),
    row("--", "", "names after it", Role::end, nullptr, nullptr),
    row("--help", "", "this text", Role::help, nullptr, nullptr),
    row("--version", "", "the version", Role::version, nullptr, nullptr),
}};

char letter(Is is) {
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
}

// The block --help prints: each row's word and value's name in a column as
// wide as the widest, then its text, in the table's order.
TEST(LongOptions, HelpBlockFromTheTable) {
    EXPECT_EQ(plat::longopts::help_block(table),
              "  --count    one more\n"
              "  --dir DIR  into DIR\n"
              "  --digit N  a digit\n"
              "  -d DIR     into DIR\n"
              "  --         names after it\n"
              "  --help     this text\n"
              "  --version  the version\n");
    EXPECT_EQ(plat::longopts::help_block({}), "");
}

// Each word as read: what it is, and the value of an option or a letter.
TEST(LongOptions, WordsAsRead) {
    struct Case {
        std::vector<std::string_view> words;
        std::string is;  // a letter a word: n name, o option, v value, l letter, u unknown, m no value
        std::vector<std::string_view> values;  // of the options and letters, in order
    };
    const Case cases[] = {
        {{"--count", "plan", "--dir", "pages", "-E", "--dir=out", "--help"}, "onovloo", {"", "pages", "", "out", ""}},
        {{"--dir", "--count", "--dir", "--", "-R"}, "ovovl", {"--count", "--", ""}},
        {{"--", "--count", "-E", "--"}, "onnn", {""}},
        {{"-", "", "--coun", "--count=", "--=x", "--DIR", "--dirx", "--version"}, "lnuuuuuo", {"", ""}},
        {{"--dir="}, "m", {}},
        {{"plan", "--dir"}, "nm", {}},
        {{"--dir", ""}, "mv", {}},
        {{"--dir=--count", "--help", "--version"}, "ooo", {"--count", "", ""}},
        // A value the option does not take is as none, and is still its word.
        {{"--digit", "7", "--digit=x", "--digit", "12", "--digit=3"}, "ovmmvo", {"7", "3"}},
        // A letter that takes a value: the rest of its word, or the next word.
        {{"-d", "--count", "-ld", "out", "-dpages", "-xdy", "-l", "-d"},
         "lvlvllll",
         {"--count", "out", "pages", "y", "", ""}},
        {{"-d", "--", "-l"}, "lvl", {"--", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.front());
        std::vector<std::string_view> words{"prog"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        std::string is;
        std::vector<std::string_view> values;
        int index = 0;
        for (const Word& w : plat::longopts::read(table, words, [](int) { return false; })) {
            EXPECT_EQ(w.index, ++index);
            EXPECT_EQ(w.text, words[static_cast<std::size_t>(w.index)]);
            is.push_back(letter(w.is));
            if (w.is == Is::option || w.is == Is::letter) values.push_back(w.value);
            if (w.is == Is::option || w.is == Is::no_value) {
                EXPECT_EQ(w.option, &table[w.row]);
            }
        }
        EXPECT_EQ(is, c.is);
        EXPECT_EQ(values, c.values);
    }
    // A word a wildcard matched is a name, whatever it begins with ("*"
    // may match a file named --dir), and the word after it is read as it
    // stands.
    const std::vector<std::string_view> words{"prog", "--x.sld", "--dir", "-R.plt", "--y"};
    std::string is;
    for (const Word& w : plat::longopts::read(table, words, [](int i) { return i == 1 || i == 2; }))
        is.push_back(letter(w.is));
    EXPECT_EQ(is, "nnlu");
    // No table: every word of two dashes is unknown, and takes no value.
    is.clear();
    const std::vector<std::string_view> bare{"prog", "--help", "x", "-d", "y"};
    for (const Word& w : plat::longopts::read({}, bare, [](int) { return false; })) is.push_back(letter(w.is));
    EXPECT_EQ(is, "unln");
}

// What the options set, from the rows they were read by; the words that
// are no option set nothing.
TEST(LongOptions, SettersOfTheRows) {
    const std::vector<std::string_view> words{"prog",  "--count", "--dir", "a",       "--count", "--dir=b",
                                              "--dir", "-d",      "c",     "--digit", "5",       "--count=x"};
    Settings s;
    for (const Word& w : plat::longopts::read(table, words, [](int) { return false; }))
        plat::longopts::set(std::span<const Option>(table), w, s);
    EXPECT_EQ(s.count, 2);
    EXPECT_EQ(s.dir, "-d");
}

}  // namespace
