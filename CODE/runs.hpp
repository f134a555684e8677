// The runs of a converter's command line: the words of two dashes that set
// how its names are converted, and the conversion of the names, the last
// one or, with --each, every one, each as a run of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

// Converts the names given: without --each the last one, after a line on
// standard error that says the others are left out; with it every one in
// turn. The exit status: done when every run was.
int convert(const Settings& s, const std::vector<std::string>& names, int (*run)(const std::string& name));

}  // namespace plat::runs
