#include "runs.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "bytes.hpp"
#include "file.hpp"
#include "tree.hpp"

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

bool quiet_asked(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--") break;
        if (word == "--quiet" && !wildcards::matched(i)) return true;
        if (word == "--dir") ++i;
    }
    return false;
}

std::string page_place(const Settings& s, const Input& input, const std::string& page) {
    if (s.outdir.empty()) return page;
    return in_folder(tree::join(s.outdir, input.below), page);
}

void make_place(const Settings& s, const Input& input) {
    if (!s.outdir.empty() && !input.below.empty() && tree::is_folder(s.outdir))
        tree::make_folders(tree::join(s.outdir, input.below));
}

Outcome one(int status) { return {1, status == status::done ? 0 : 1, status}; }

namespace {

// An ordinary file as the system tells it apart from every other; none
// for a device, which may be written any number of times.
using Identity = std::pair<std::uint64_t, std::uint64_t>;
std::optional<Identity> identity(const std::string& name) {
    if (!file::regular(name)) return std::nullopt;
    const std::optional<file::Identity> id = file::identity(name, true);
    if (!id) return std::nullopt;
    return Identity{id->device, id->number};
}

// What the command has read and written so far.
std::map<Identity, std::string> inputs_read;    // each input, with the name it was read under
std::map<Identity, std::string> pages_written;  // each page, with the name of its input

void line(std::string_view name, std::string_view what) {
    out().flush();
    Writer& w = err();
    w.str(program());
    w.str(": ");
    w.str(name);
    w.str(": ");
    w.str(what);
    w.put('\n');
    w.flush();
}

// Whether a file of the name with one of the extensions is there, as typed
// or in upper case.
bool beside_a_file(const std::string& name, const Inputs& inputs) {
    for (std::string_view ext : inputs.exts) {
        std::string upper = name + std::string(ext);
        upcase(upper);
        if (file::regular(name + std::string(ext)) || file::regular(upper)) return true;
    }
    return false;
}

}  // namespace

bool repeated(const std::string& typed, const std::string& opened) {
    const std::optional<Identity> id = identity(opened);
    if (!id) return false;
    if (inputs_read.emplace(*id, opened).second) return false;
    line(typed, "given twice; converted once");
    return true;
}

bool written_before(const std::string& name, const std::string& page) {
    const std::optional<Identity> id = identity(page);
    if (!id) return false;
    const auto at = pages_written.find(*id);
    if (at == pages_written.end()) return false;
    line(name, "its page " + page + " was written earlier in this command, from " + at->second + "; not replaced");
    return true;
}

void wrote(const std::string& page, const std::string& name) {
    if (const std::optional<Identity> id = identity(page)) pages_written[*id] = name;
}

void failure(std::string_view name, std::string_view what) { line(name, what); }

int convert(const Settings& s, const std::vector<std::string>& names, const Inputs& inputs, Run run) {
    if (!s.each || names.empty()) {
        // The last name counts; the others are said to be left out.
        if (names.size() > 1 && !names.back().empty()) {
            out().flush();
            err().str(std::string(program()) + ": " + std::to_string(names.size()) + " names given; only the last (" +
                      names.back() + ") is converted; --each converts every one\n");
            err().flush();
        }
        return run({names.empty() ? "" : names.back(), false, ""}).status;
    }
    int runs = 0, failed = 0, result = status::done;
    auto tally = [&](const Outcome& o) {
        runs += o.runs;
        failed += o.failed;
        if (o.status != status::done) result = status::failed;
    };
    for (const std::string& name : names) {
        if (!tree::is_folder(name)) {
            tally(run({name, false, ""}));
            continue;
        }
        // A folder stands for the files below it, in the order of their
        // paths there.
        const std::vector<std::string> found = tree::files(name, inputs.exts, [&](const std::string& rel) {
            line(tree::join(name, rel), "a device's name on Windows; passed over");
        });
        if (found.empty() && beside_a_file(name, inputs)) {
            // Not the folder, which holds none of them, but the file of
            // that base name beside it (the folder of a library's pages,
            // beside the library).
            tally(run({name, false, ""}));
            continue;
        }
        if (found.empty()) {
            line(name, "no " + std::string(inputs.called) + " in it");
            tally(one(status::failed));
            continue;
        }
        for (const std::string& rel : found)
            tally(run({tree::join(name, rel), true, std::string(rel.substr(0, folder_length(rel, "/")))}));
    }
    if (failed > 0) {
        out().flush();
        err().str(std::string(program()) + ": " + std::to_string(failed) + " of " + std::to_string(runs) + " failed\n");
        err().flush();
    }
    return result;
}

}  // namespace plat::runs
