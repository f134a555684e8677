/*
 * Reads command-line words against one table of long options and prints the same table as help
 * text. read() takes the words in order, looks up those with two dashes through find(), and gives
 * one Word for each, so an option and its separate value become two neighbours. It applies no
 * setting: a Word only points to its row, which holds the function that does. The table is static,
 * so those pointers stay valid after read() returns.
 */
#include "longopts.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include "pagesetup.hpp"
#include "runs.hpp"

namespace plat::longopts {

namespace {

using runs::Settings;

// min_width() both judges and converts the value of --min-width, so one that would be stored as 0
// has already been marked no_value by read().
const std::array<Option, 12> options{{
    {"--svg", "", "", "an SVG page (NAME.svg)", Role::setting,
     [](Settings& s, std::string_view) { s.kind = page::Kind::svg; }},
    {"--pdf", "", "", "a PDF page (NAME.pdf)", Role::setting,
     [](Settings& s, std::string_view) { s.kind = page::Kind::pdf; }},
    {"--dxf", "", "", "a DXF drawing for CAD programs (NAME.dxf)", Role::setting,
     [](Settings& s, std::string_view) { s.kind = page::Kind::dxf; }},
    {"--min-width", "PT", "a width in points above 0 and at most 72, such as 0.5", "every line at least PT points wide",
     Role::setting, [](Settings& s, std::string_view pt) { s.min_width = min_width(pt); },
     [](std::string_view pt) { return min_width(pt) > 0; }},
    {"--tight", "", "", "the page's box around the drawing, not the sheet", Role::setting,
     [](Settings& s, std::string_view) { s.tight = true; }},
    {"--each", "", "", "convert every name given; a folder: every file below it", Role::setting,
     [](Settings& s, std::string_view) { s.each = true; }},
    {"--dir", "DIR", "a folder", "write the pages into DIR", Role::setting,
     [](Settings& s, std::string_view dir) { s.outdir = dir; }},
    {"--book", "FILE", "a file name", "every page into one PDF document FILE", Role::setting,
     [](Settings& s, std::string_view file) {
         s.book = file;
         s.each = true;
     }},
    {"--quiet", "", "", "nothing on standard output", Role::setting,
     [](Settings& s, std::string_view) { s.quiet = true; }},
    {"--", "", "", "the words after it are names", Role::end, nullptr},
    {"--help", "", "", "this text", Role::help, nullptr},
    {"--version", "", "", "the version", Role::version, nullptr},
}};

// The word and the name of its value, as the first column shows them.
std::string column(const Option& o) {
    std::string c(o.word);
    if (!o.value.empty()) {
        c.push_back(' ');
        c.append(o.value);
    }
    return c;
}

// The row of a word of two dashes, and its value where the word holds one
// ("--dir=pages"); none for a word the table does not know.
const Option* find(std::string_view word, std::string_view& value, bool& joined) {
    for (const Option& o : options) {
        if (word == o.word) {
            joined = false;
            return &o;
        }
        // The "=" must follow the word directly: "--dir=pages" gives "pages", while "--dirx"
        // matches nothing. A row without a value never gets here, which leaves "--svg=" unknown.
        if (!o.value.empty() && word.size() > o.word.size() && word.starts_with(o.word) && word[o.word.size()] == '=') {
            value = word.substr(o.word.size() + 1);
            joined = true;
            return &o;
        }
    }
    return nullptr;
}

}  // namespace

std::span<const Option> table() { return options; }

double min_width(std::string_view value) {
    double v = 0;
    const char* end = value.data() + value.size();
    const auto r = std::from_chars(value.data(), end, v, std::chars_format::fixed);
    // Text left over counts as no number, so "1e1" fails at its "e" in fixed notation. The range
    // test is negated as a whole to turn away NaN too.
    if (r.ec != std::errc() || r.ptr != end || !(v > 0 && v <= 72)) return 0;
    return v;
}

std::string help_block() {
    std::size_t width = 0;
    // The widest entry is "--min-width PT" with 14 characters, so "--svg" is followed by 9 spaces
    // of padding and the 2 between the columns.
    for (const Option& o : options) width = std::max(width, column(o).size());
    std::string block;
    for (const Option& o : options) {
        const std::string c = column(o);
        block += "  " + c + std::string(width - c.size(), ' ') + "  " + std::string(o.text) + "\n";
    }
    return block;
}

std::vector<Word> read(std::span<const std::string_view> words, bool (*matched)(int)) {
    std::vector<Word> read;
    bool options_end = false;  // after "--"
    const int count = static_cast<int>(words.size());
    for (int i = 1; i < count; ++i) {
        Word w;
        w.index = i;
        w.text = words[static_cast<std::size_t>(i)];
        if (options_end || matched(i) || !w.text.starts_with('-')) {
            read.push_back(w);
            continue;
        }
        if (!w.text.starts_with("--")) {
            w.is = Word::Is::letter;
            read.push_back(w);
            continue;
        }
        bool joined = false;
        w.option = find(w.text, w.value, joined);
        w.is = w.option == nullptr ? Word::Is::unknown : Word::Is::option;
        Word taken;  // the next word, when it is the value
        if (w.option != nullptr && !w.option->value.empty() && !joined && i + 1 < count) {
            taken.is = Word::Is::value;
            taken.index = i + 1;
            // The next word is the value whatever it looks like: in "--dir -- -R" the "--" is the
            // folder, and -R is still read as an option.
            taken.text = w.value = words[static_cast<std::size_t>(i + 1)];
        }
        // A separate word that takes() turns down is still consumed: "--min-width 100" gives
        // no_value and then value, not a name.
        if (w.option != nullptr && !w.option->value.empty() &&
            (w.value.empty() || (w.option->takes != nullptr && !w.option->takes(w.value))))
            w.is = Word::Is::no_value;
        if (w.option != nullptr && w.option->role == Role::end) options_end = true;
        read.push_back(w);
        // Index 0 is the program's name, so it can stand for no value taken.
        if (taken.index != 0) {
            read.push_back(taken);
            ++i;
        }
    }
    return read;
}

std::vector<Word> read(int argc, const char* const* argv, bool (*matched)(int)) {
    // This vector ends with the call, but the views in the result point into the strings of argv,
    // which must outlive them.
    std::vector<std::string_view> words(argv, argv + argc);
    return read(words, matched);
}

}  // namespace plat::longopts
