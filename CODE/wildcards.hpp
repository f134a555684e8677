// The words of a command line that hold wildcards replaced by the names of
// the files they match, as a Windows user expects of a command-line
// program: the shells there leave wildcards to the program.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "longopts.hpp"
#include "paths.hpp"

namespace plat::wildcards {

// Whether the last part of a name holds a wildcard: "*" stands for any run
// of characters, "?" for any one.
bool wild(std::string_view name, std::string_view seps = separators);

// Whether a file's name matches pattern, letters compared without regard
// to case (A to Z as a to z). A pattern that ends in ".*" also matches the
// names without that dot, so that "*.*" matches every name.
bool matches(std::string_view pattern, std::string_view name);

// An entry of a folder.
struct Entry {
    std::string name;
    bool folder = false;
};
using Listing = std::function<std::vector<Entry>(const std::string& folder)>;

// The names a word stands for: when its last part holds a wildcard, the
// files in its folder (its folder part as typed; empty: the current folder)
// whose names match that part, in name order regardless of case, each with
// the folder part as typed. Folders are not matched, and a match whose name
// is a device's on Windows (device_name in paths.hpp) is left out, as
// opening it would open the device: added to passed_over, where given. A
// word that matches nothing, or holds no wildcard, stands for itself; one
// whose matches are all devices' names stands for none.
std::vector<std::string> expand(const std::string& word, const Listing& list, std::string_view seps = separators,
                                std::vector<std::string>* passed_over = nullptr);

// Which words of a program's command line are names that wildcards may
// stand for.
enum class Names {
    none,     // none (fenwix: its second name is its output)
    options,  // the names as the rule's table of long options reads them: no option word, nor an option's value
    library,  // slbsplit's library word only; with "--each", every word but the options and the folder of -d
};
struct Rule {
    Names names = Names::none;
    longopts::Table options{};  // Names::options: the program's table of long options (longopts.hpp)
};
// For each word (the program's own name first, never a name): whether the
// rule takes it as a name. A word "--" ends the options: it is no name.
std::vector<bool> names(const Rule& rule, const std::vector<std::string>& words);

// What an expansion of a command line found besides the names.
struct Expanded {
    // For each word as replaced: whether it is a name a wildcard matched.
    std::vector<bool> matched;
    // The matches left out as devices' names, as expand() gives them.
    std::vector<std::string> passed_over;
};
// Every word the rule takes as a name replaced by the names it stands for.
Expanded expand_words(std::vector<std::string>& words, const Rule& rule, const Listing& list,
                      std::string_view seps = separators);

// Whether word i of the command line, as the program sees it after the
// expansion, is a name that a wildcard matched: such a word is a name,
// whatever it begins with ("-R.sld"). Always false where the words are not
// expanded.
bool matched(int i);
// The flags that matched() answers from: those of the expansion of the
// program's own words (Expanded::matched), kept where they are expanded.
void keep_matched(std::vector<bool> flags);

// The program's rule, given before plat::start(), which expands its words
// where the system's shells do not (terminal.hpp). none until given.
void expand_names(const Rule& rule);
Rule expanded_names();

// A folder's entries as the system lists them; only where the words are
// expanded (wildcards-win32.cpp).
std::vector<Entry> listing(const std::string& folder);

}  // namespace plat::wildcards
