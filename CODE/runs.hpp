// The runs of a converter's command line: the words of two dashes that set
// how its names are converted, and the conversion of the names, the last
// one or, with --each, every one, each as a run of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pagesetup.hpp"

namespace plat::runs {

struct Settings {
    bool each = false;   // --each: every name converts
    bool quiet = false;  // --quiet: no progress lines
    std::string outdir;  // --dir: the folder the pages go to; empty: beside the input
};

// Takes the word into s when it is one of those words, and the folder word
// after "--dir" too; false for any other word. "--dir" without a folder
// ends the program with status nothing, after a line on standard error.
bool take(Settings& s, std::string_view word, int& i, int argc, char** argv);

// Reads the words after the program's name, in order: the words that
// choose the kind of page are passed over (page::asked() reads them), the
// words of two dashes above are taken into s, and a word that begins with
// "-" is an option, whose one letter after the "-" (in upper case) option
// is given. The other words are the names, given back in order.
template <class Option>
std::vector<std::string> scan(Settings& s, int argc, char** argv, Option option) {
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (page::kind_word(word)) continue;
        if (word[0] != '-') {
            names.emplace_back(word);
            continue;
        }
        if (take(s, word, i, argc, argv)) continue;
        char letter = word[1];
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
        option(letter);
    }
    return names;
}

// Converts the names given: without --each the last one, after a line on
// standard error that says the others are left out; with it every one in
// turn. The exit status: done when every run was.
int convert(const Settings& s, const std::vector<std::string>& names, int (*run)(const std::string& name));

}  // namespace plat::runs
