// The long options of the drawing converters, in one table: each word,
// whether it takes a value (the next word, or the text after "=" in the
// same word), its line in the block that --help prints, and what it sets.
// The words of a command line are read against it here, and only here: by
// the converters' reading of their words (runs.hpp), by --help and
// --version (console.hpp), and by the rule of which words are names that
// wildcards may stand for (wildcards.hpp).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

namespace runs {
struct Settings;
}

namespace longopts {

// What a long option is besides a setting: the word that ends the options,
// or one of the two words every program knows.
enum class Role { setting, end, help, version };

struct Option {
    std::string_view word;   // "--dir"
    std::string_view value;  // its value as --help names it ("DIR"); empty: it takes none
    std::string_view what;   // what its value is, for the line when it has none ("a folder")
    std::string_view text;   // its line in --help's block, after the word
    Role role = Role::setting;
    // A setting's effect on the run's settings, given its value.
    void (*set)(runs::Settings& s, std::string_view value) = nullptr;
    // Whether a value is one the option takes; none: any value but "".
    // A value it does not take is as none (Word::Is::no_value).
    bool (*takes)(std::string_view value) = nullptr;
};

// The value of --min-width, a decimal number of points above 0 and at
// most 72; 0 for any other word.
double min_width(std::string_view value);

// Every long option, in the order --help lists them.
std::span<const Option> table();

// The block --help prints after the usage text: a line for each option,
// its word (and the name of its value) in a column as wide as the widest.
std::string help_block();

// What one word of a command line is.
struct Word {
    enum class Is {
        name,      // a name: no "-" first, after "--", a lone "" or one a wildcard matched
        option,    // a long option of the table, with its value
        value,     // the word after an option that takes it as its value
        letter,    // one dash: a one-letter option (a lone "-" too)
        unknown,   // two dashes, and no word of the table
        no_value,  // an option that takes a value, without one it takes (last, "--dir=", an empty word)
    };
    Is is = Is::name;
    int index = 0;           // its place among the words, the program's name at 0
    std::string_view text;   // the word
    const Option* option{};  // option, no_value: its row
    std::string_view value;  // option: its value
};

// Reads the words after the program's name (words[0]), in order. matched
// tells whether word i is a name a wildcard matched: such a word is a name
// whatever it begins with.
std::vector<Word> read(std::span<const std::string_view> words, bool (*matched)(int));

// The same for a command line as the program is given it.
std::vector<Word> read(int argc, const char* const* argv, bool (*matched)(int));

}  // namespace longopts

}  // namespace plat
