// The name lookup: the input of a run looked for under the names people
// type. A base name is given without extension, and the program appends
// its own; old media carry upper-case names; and people type the extension
// all the same.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace plat {

// Where the input of a run was found.
struct Found {
    // The base name that the run's names are made of: the word as typed,
    // or without its typed extension when the input was found that way.
    std::string base;
    // The name the input was opened under, its last part as its folder
    // stores it (file::stored_name): base and the extension, in the case of
    // the letters it was found in. When it was not found: the first name
    // tried that is there but did not open (a folder, links in a loop),
    // else the last name tried of the word's own.
    std::string name;
    bool opened = false;
    // When it was not found: why that name could not be opened (an errno
    // value).
    int error = 0;
};

// Looks for the input named by word, whose extension is ext (lower case,
// with its dot), trying each name with open until one opens:
//   1. word + ext, and then its upper-case name (the word's own names);
//   when neither opens and word already ends in ext, in any case, the word
//   without it (once) is the base:
//   2. base + ext, and then its upper-case name;
//   3. the word itself, as typed.
// No name is tried twice. The name that opens is taken as its folder stores
// it (Found::name). When nothing opens, the run is the one of the word's
// own names: the base is the word.
Found find_input(const std::string& word, std::string_view ext, const std::function<bool(const std::string&)>& open);

// The input of a run found in a folder: opened under its own name only,
// which ends in one of the input's extensions (in any case); the base is
// the name without that extension.
Found exact_input(const std::string& name, const std::function<bool(const std::string&)>& open);

// The page's name, base + ext: the base in the case of the name the input
// was opened under (found in upper case, its page is too), and ext in upper
// case when that name's last part is, in all its letters, whatever its
// folder part. Not opened: base + ext as given.
std::string page_name(const Found& found, std::string_view ext);

}  // namespace plat
