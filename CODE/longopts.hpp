// The reader of the long options: the words of a command line read against
// a program's table of its long options, each word, whether it takes a
// value (the next word, or the text after "=" in the same word), its line
// in the block that --help prints, and what it sets. The reader knows no
// program's options: each program gives it its own table (the converters'
// in words.hpp), and sets what its words say.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat::longopts {

// What a long option is besides a setting: the word that ends the options,
// or one of the two words every program knows.
enum class Role { setting, end, help, version };

// A row of a table, as the reader reads it.
struct Item {
    std::string_view word;   // "--dir"; or "-d", a letter that takes a value
    std::string_view value;  // its value as --help names it ("DIR"); empty: it takes none
    std::string_view what;   // what its value is, for the line when it has none ("a folder")
    std::string_view text;   // its line in --help's block, after the word
    Role role = Role::setting;
    // Whether a value is one the option takes; none: any value but "".
    // A value it does not take is as none (Word::Is::no_value).
    bool (*takes)(std::string_view value) = nullptr;
};

// A row of a program's table: what the reader reads, and the option's
// effect on the program's settings, given its value.
template <class Settings>
struct Option : Item {
    void (*set)(Settings& s, std::string_view value) = nullptr;
};

// A table as the reader is given it: the rows of a program's own table,
// whatever its settings are.
class Table {
 public:
    Table() = default;
    template <class Row>
    Table(std::span<const Row> rows) : rows_(rows.data()), size_(rows.size()), at_(&at<Row>) {}
    template <class Row, std::size_t N>
    Table(const std::array<Row, N>& rows) : Table(std::span<const Row>(rows)) {}

    std::size_t size() const { return size_; }
    const Item& operator[](std::size_t i) const { return at_(rows_, i); }

 private:
    template <class Row>
    static const Item& at(const void* rows, std::size_t i) {
        return std::span<const Row>(static_cast<const Row*>(rows), i + 1)[i];
    }
    const void* rows_ = nullptr;
    std::size_t size_ = 0;
    const Item& (*at_)(const void* rows, std::size_t i) = nullptr;
};

// The block --help prints after the usage text: a line for each long
// option of the table, in its order, its word (and the name of its value)
// in a column as wide as the widest.
std::string help_block(const Table& table);

// What one word of a command line is.
struct Word {
    enum class Is {
        name,      // a name: no "-" first, after "--", a lone "" or one a wildcard matched
        option,    // a long option of the table, with its value
        value,     // the word after an option (or a letter) that takes it as its value
        letter,    // one dash: one-letter options (a lone "-" too)
        unknown,   // two dashes, and no word of the table
        no_value,  // an option that takes a value, without one it takes (last, "--dir=", an empty word)
    };
    Is is = Is::name;
    int index = 0;          // its place among the words, the program's name at 0
    std::string_view text;  // the word
    // option, no_value: its row, and the row's place in the table; letter:
    // the row of its first letter that takes a value, if any.
    const Item* option{};
    std::size_t row = 0;
    // option: its value; letter: the value of that letter, the rest of the
    // word after it or else the next word.
    std::string_view value;
};

// Reads the words after the program's name (words[0]), in order. matched
// tells whether word i is a name a wildcard matched: such a word is a name
// whatever it begins with. A word of one dash is one word of letters; the
// first of them that the table has a row for ("-d") with a value takes the
// rest of the word, or when it is the last letter the next word, which is
// then read as its value.
std::vector<Word> read(const Table& table, std::span<const std::string_view> words, bool (*matched)(int));

// The same for a command line as the program is given it.
std::vector<Word> read(const Table& table, int argc, const char* const* argv, bool (*matched)(int));

// What the word of an option sets in the program's settings, from the row
// of the table it was read by.
template <class Settings>
void set(std::span<const Option<Settings>> table, const Word& w, Settings& s) {
    if (w.is != Word::Is::option) return;
    const Option<Settings>& o = table[w.row];
    if (o.set != nullptr) o.set(s, w.value);
}

}  // namespace plat::longopts
