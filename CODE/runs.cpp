#include "runs.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "bytes.hpp"
#include "file.hpp"
#include "longopts.hpp"
#include "paths.hpp"
#include "tree.hpp"
#include "wildcards.hpp"
#include "words.hpp"

namespace plat::runs {

Command read(int argc, const char* const* argv) {
    Command c;
    c.asked = asked(options(), argc, argv, false);
    for (const longopts::Word& w : longopts::read(options(), argc, argv, wildcards::matched)) {
        using Is = longopts::Word::Is;
        switch (w.is) {
            case Is::name:
                c.names.emplace_back(w.text);
                break;
            case Is::option:
                longopts::set(options(), w, c.settings);
                break;
            case Is::value:
                break;
            case Is::letter: {
                char letter = w.text.size() > 1 ? w.text[1] : '-';
                if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
                c.letters.push_back(letter);
                break;
            }
            case Is::unknown:
                if (c.wrong.empty())
                    c.wrong = "unknown option " + std::string(w.text) + "; " + std::string(long_options_pointer);
                break;
            case Is::no_value:
                if (c.wrong.empty()) c.wrong = std::string(w.option->word) + " needs " + std::string(w.option->what);
                break;
        }
    }
    // A book is one PDF document: it takes no other kind of page, and no
    // folder of pages.
    if (!c.settings.book.empty() && c.wrong.empty()) {
        const bool eps = std::find(c.letters.begin(), c.letters.end(), 'E') != c.letters.end();
        if (c.settings.kind == page::Kind::svg || eps || !c.settings.outdir.empty())
            c.wrong = "--book writes one PDF document; it takes no --svg, -E or --dir";
        else if (c.settings.kind == page::Kind::dxf)
            c.wrong = "--book writes one PDF document; it takes no --dxf";
        c.settings.kind = page::Kind::pdf;
    }
    return c;
}

void refuse_wrong(const Command& c) {
    if (c.wrong.empty()) return;
    say(c.wrong);
    quit(status::nothing);
}

std::string page_place(const Settings& s, const Input& input, const std::string& page) {
    if (s.outdir.empty()) return page;
    return in_folder(tree::join(s.outdir, input.below), page);
}

void make_place(const Settings& s, const Input& input) {
    if (!s.outdir.empty() && !input.below.empty() && tree::is_folder(s.outdir))
        tree::make_folders(tree::join(s.outdir, input.below));
}

std::vector<std::string> outline(const Input& input) {
    if (!input.exact) return {input.name};
    std::vector<std::string> path{input.folder};
    std::string_view below = input.below;
    while (!below.empty()) {
        const std::size_t slash = below.find('/');
        path.emplace_back(below.substr(0, slash));
        below.remove_prefix(slash == std::string_view::npos ? below.size() : slash + 1);
    }
    path.emplace_back(last_part(input.name));
    return path;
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

void line(std::string_view name, std::string_view what) { say(std::string(name) + ": " + std::string(what)); }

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

void note(std::string_view name, std::string_view what) { line(name, what); }

int convert(const Settings& s, const std::vector<std::string>& names, const Inputs& inputs, Run run) {
    if (!s.each || names.empty()) {
        // The last name counts; the others are said to be left out.
        if (names.size() > 1 && !names.back().empty()) {
            say(std::to_string(names.size()) + " names given; only the last (" + names.back() +
                ") is converted; --each converts every one");
        }
        return run({names.empty() ? "" : names.back(), false, "", ""}).status;
    }
    int runs = 0, failed = 0, result = status::done;
    auto tally = [&](const Outcome& o) {
        runs += o.runs;
        failed += o.failed;
        if (o.status != status::done) result = status::failed;
    };
    for (const std::string& name : names) {
        if (!tree::is_folder(name)) {
            tally(run({name, false, "", ""}));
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
            tally(run({name, false, "", ""}));
            continue;
        }
        if (found.empty()) {
            line(name, "no " + std::string(inputs.called) + " in it");
            tally(one(status::failed));
            continue;
        }
        for (const std::string& rel : found)
            tally(run({tree::join(name, rel), true, std::string(rel.substr(0, folder_length(rel, "/"))), name}));
    }
    if (failed > 0) {
        say(std::to_string(failed) + " of " + std::to_string(runs) + " failed");
    }
    return result;
}

}  // namespace plat::runs
