#include "longopts.hpp"

#include <algorithm>

namespace plat::longopts {

namespace {

// The word and the name of its value, as the first column shows them.
std::string column(const Item& o) {
    std::string c(o.word);
    if (!o.value.empty()) {
        c.push_back(' ');
        c.append(o.value);
    }
    return c;
}

bool long_word(const Item& o) { return o.word.starts_with("--"); }

// The row of a word of two dashes, and its value where the word holds one
// ("--dir=pages"); none (the table's size) for a word the table does not
// know.
std::size_t find(const Table& table, std::string_view word, std::string_view& value, bool& joined) {
    for (std::size_t r = 0; r < table.size(); ++r) {
        const Item& o = table[r];
        if (!long_word(o)) continue;
        if (word == o.word) {
            joined = false;
            return r;
        }
        if (!o.value.empty() && word.size() > o.word.size() && word.starts_with(o.word) && word[o.word.size()] == '=') {
            value = word.substr(o.word.size() + 1);
            joined = true;
            return r;
        }
    }
    return table.size();
}

// The row of the first letter of a word of one dash that takes a value, and
// where that letter stands in the word; none (the table's size) when no
// letter of the word does.
std::size_t find_letter(const Table& table, std::string_view word, std::size_t& at) {
    for (at = 1; at < word.size(); ++at) {
        for (std::size_t r = 0; r < table.size(); ++r) {
            const Item& o = table[r];
            if (o.word.size() == 2 && o.word[0] == '-' && o.word[1] == word[at] && !o.value.empty()) return r;
        }
    }
    return table.size();
}

}  // namespace

std::string help_block(const Table& table) {
    std::size_t width = 0;
    for (std::size_t r = 0; r < table.size(); ++r) width = std::max(width, column(table[r]).size());
    std::string block;
    for (std::size_t r = 0; r < table.size(); ++r) {
        const std::string c = column(table[r]);
        block += "  " + c + std::string(width - c.size(), ' ') + "  " + std::string(table[r].text) + "\n";
    }
    return block;
}

std::vector<Word> read(const Table& table, std::span<const std::string_view> words, bool (*matched)(int)) {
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
        Word taken;  // the next word, when it is the value
        auto take_next = [&] {
            if (i + 1 >= count) return;
            taken.is = Word::Is::value;
            taken.index = i + 1;
            taken.text = w.value = words[static_cast<std::size_t>(i + 1)];
        };
        if (!w.text.starts_with("--")) {
            w.is = Word::Is::letter;
            std::size_t at = 0;
            w.row = find_letter(table, w.text, at);
            if (w.row < table.size()) {
                w.option = &table[w.row];
                if (at + 1 < w.text.size())
                    w.value = w.text.substr(at + 1);
                else
                    take_next();
            }
        } else {
            bool joined = false;
            w.row = find(table, w.text, w.value, joined);
            if (w.row < table.size()) w.option = &table[w.row];
            w.is = w.option == nullptr ? Word::Is::unknown : Word::Is::option;
            if (w.option != nullptr && !w.option->value.empty() && !joined) take_next();
            if (w.option != nullptr && !w.option->value.empty() &&
                (w.value.empty() || (w.option->takes != nullptr && !w.option->takes(w.value))))
                w.is = Word::Is::no_value;
            if (w.option != nullptr && w.option->role == Role::end) options_end = true;
        }
        read.push_back(w);
        if (taken.index != 0) {
            read.push_back(taken);
            ++i;
        }
    }
    return read;
}

std::vector<Word> read(const Table& table, int argc, const char* const* argv, bool (*matched)(int)) {
    std::vector<std::string_view> words(argv, argv + argc);
    return read(table, words, matched);
}

}  // namespace plat::longopts
