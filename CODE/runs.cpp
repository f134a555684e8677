#include "runs.hpp"

#include "console.hpp"

namespace plat::runs {

bool take(Settings& s, std::string_view word, int& i, int argc, char** argv) {
    if (word == "--each") {
        s.each = true;
    } else if (word == "--quiet") {
        s.quiet = true;
    } else if (word == "--dir" || word.starts_with("--dir=")) {
        s.outdir = word == "--dir" ? (i + 1 < argc ? argv[++i] : "") : word.substr(6);
        if (s.outdir.empty()) {
            out().flush();
            err().str(program());
            err().str(": --dir needs a folder\n");
            quit(status::nothing);
        }
    } else {
        return false;
    }
    return true;
}

int convert(const Settings& s, const std::vector<std::string>& names, int (*run)(const std::string& name)) {
    if (!s.each || names.empty()) {
        // The last name counts; the others are said to be left out.
        if (names.size() > 1 && !names.back().empty()) {
            out().flush();
            err().str(std::string(program()) + ": " + std::to_string(names.size()) + " names given; only the last (" +
                      names.back() + ") is converted; --each converts every one\n");
            err().flush();
        }
        return run(names.empty() ? "" : names.back());
    }
    int result = status::done;
    for (const std::string& name : names)
        if (run(name) != status::done) result = status::failed;
    return result;
}

}  // namespace plat::runs
