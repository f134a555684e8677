#include "words.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <limits>
#include <utility>

#include "pagesetup.hpp"

namespace plat::runs {

namespace {

using longopts::Role;

// Each row: the word, the name of its value and what it is, its line in
// --help's block, its role, the values it takes, and what it sets.
Option row(std::string_view word, std::string_view value, std::string_view what, std::string_view text, Role role,
           bool (*takes)(std::string_view), void (*set)(Settings&, std::string_view)) {
    Option o;
    o.word = word;
    o.value = value;
    o.what = what;
    o.text = text;
    o.role = role;
    o.takes = takes;
    o.set = set;
    return o;
}

Option setting(std::string_view word, std::string_view text, void (*set)(Settings&, std::string_view)) {
    return row(word, "", "", text, Role::setting, nullptr, set);
}

// The word of a kind of page, from its row in the table of kinds.
template <page::Kind K>
Option kind() {
    return setting(page::row(K).word, page::row(K).help, [](Settings& s, std::string_view) { s.kind = K; });
}

// The words of every kind but the first, the default, which needs none.
template <std::size_t... K>
std::array<Option, sizeof...(K)> kind_words(std::index_sequence<K...> /*kinds*/) {
    return {kind<page::kinds[K + 1].kind>()...};
}

// The words of the kinds, then the others.
template <std::size_t N, std::size_t M>
std::array<Option, N + M> joined(const std::array<Option, N>& a, const std::array<Option, M>& b) {
    std::array<Option, N + M> t;
    std::copy(a.begin(), a.end(), t.begin());
    std::copy(b.begin(), b.end(), t.begin() + N);
    return t;
}

const auto table =
    joined(kind_words(std::make_index_sequence<std::size(page::kinds) - 1>()),
           std::array<Option, 10>{{
               row("--min-width", "PT", "a width in points above 0 and at most 72, such as 0.5",
                   "every line at least PT points wide", Role::setting, takes_min_width,
                   [](Settings& s, std::string_view pt) { s.min_width = min_width(pt); }),
               setting("--tight", "the page's box around the drawing, not the sheet",
                       [](Settings& s, std::string_view) { s.tight = true; }),
               setting("--caption", "each page carries its input's name below the drawing",
                       [](Settings& s, std::string_view) { s.caption = true; }),
               setting("--each", "convert every name given; a folder: every file below it",
                       [](Settings& s, std::string_view) { s.each = true; }),
               row("--dir", "DIR", "a folder", "write the pages into DIR", Role::setting, nullptr,
                   [](Settings& s, std::string_view dir) { s.outdir = dir; }),
               row("--book", "FILE", "a file name", "every page into one PDF document FILE", Role::setting, nullptr,
                   [](Settings& s, std::string_view file) {
                       s.book = file;
                       s.each = true;
                   }),
               setting("--quiet", "nothing on standard output", [](Settings& s, std::string_view) { s.quiet = true; }),
               row("--", "", "", "the words after it are names", Role::end, nullptr, nullptr),
               row("--help", "", "", "this text", Role::help, nullptr, nullptr),
               row("--version", "", "", "the version", Role::version, nullptr, nullptr),
           }});

bool digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::span<const Option> options() { return table; }

bool takes_min_width(std::string_view value) {
    // Digits, a point and digits, one side of the point at least: no sign,
    // no exponent.
    const std::size_t point = value.find('.');
    std::string_view whole = value.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view() : value.substr(point + 1);
    if (whole.empty() && fraction.empty()) return false;
    for (const std::string_view part : {whole, fraction})
        for (const char c : part)
            if (!digit(c)) return false;
    // Compared as written: the whole part without the zeros it starts
    // with, the fraction without the zeros it ends in.
    while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
    while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
    if (whole.size() > 2) return false;
    int units = 0;
    for (const char c : whole) units = units * 10 + (c - '0');
    if (units == 72) return fraction.empty();
    return units < 72 && (units > 0 || !fraction.empty());
}

double min_width(std::string_view value) {
    if (!takes_min_width(value)) return 0;
    double v = 0;
    const auto r = std::from_chars(value.data(), value.data() + value.size(), v, std::chars_format::fixed);
    // Beneath every double above 0: the least of them.
    if (r.ec == std::errc::result_out_of_range || !(v > 0)) return std::numeric_limits<double>::denorm_min();
    return v;
}

}  // namespace plat::runs
