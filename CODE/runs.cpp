/*
 * Turns a converter's command line into a list of steps, then runs them and adds up how they
 * ended. read() fills a Command, and refuse_wrong() ends the program if a word was wrong; plan()
 * then settles the steps and the files they read before convert() hands the first input to the
 * program's own Run. The Ledger lets a Run ask whether its input or its page has come up before in
 * the command. Files are compared by identity, not by name, so two spellings of one file count as
 * one. The listener is shared by the whole process and hears failures from here and the reasons
 * said by the console.
 */
#include "runs.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "bytes.hpp"
#include "file.hpp"
#include "longopts.hpp"
#include "names.hpp"
#include "paths.hpp"
#include "tree.hpp"
#include "wildcards.hpp"
#include "words.hpp"

namespace plat::runs {

// Says nothing and ends nothing: the first fault found is kept as text in wrong, and the words
// after it are still read, so the settings and names are complete either way.
Command read(int argc, const char* const* argv, Tool tool) {
    const std::span<const Option> table = options(tool);
    Command c;
    // The archive converter converts every name, into PDF unless asked.
    if (tool == Tool::adiconv) {
        c.settings.kind = page::Kind::pdf;
        c.settings.each = true;
    }
    c.asked = asked(table, argc, argv, false);
    for (const longopts::Word& w : longopts::read(table, argc, argv, wildcards::matched)) {
        using Is = longopts::Word::Is;
        switch (w.is) {
            case Is::name:
                c.names.emplace_back(w.text);
                break;
            case Is::option:
                // Set in the order typed, so a later word replaces an earlier one: "--dir pages
                // --dir=out" leaves "out".
                longopts::set(table, w, c.settings);
                break;
            // The value of the option before it, not a name: in "--dir --svg" the folder is
            // "--svg".
            case Is::value:
                break;
            case Is::letter: {
                // Just the first character after the dash counts, so "-?x" gives "?". A lone "-"
                // has no second character to read and stands for itself.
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
    // The line of a wrong word comes first; the checks below would put their own in its place.
    if (!c.wrong.empty()) return c;
    if (tool == Tool::adiconv) {
        // A book is one PDF document, and an index is a page of the folder
        // of pages.
        if (!c.settings.book.empty() &&
            (c.settings.kind != page::Kind::pdf || c.settings.eps || !c.settings.outdir.empty()))
            c.wrong = "--book writes one PDF document; it takes no --svg, --dxf, --eps or --dir";
        else if (c.settings.index && c.settings.outdir.empty())
            c.wrong = "--index needs --dir DIR";
        else if (c.names.empty() && c.asked == Asked::nothing)
            c.wrong = "no file or folder named; --help lists the words";
        // The archive converter stops here: the one-letter -E looked for below is not its word for
        // EPS.
        return c;
    }
    // A book is one PDF document: it takes no other kind of page, and no
    // folder of pages.
    if (!c.settings.book.empty()) {
        const char eps = 'E';
        // The letters are in upper case by now, so a typed -e is found as well.
        const bool asked_eps = std::find(c.letters.begin(), c.letters.end(), eps) != c.letters.end();
        if (c.settings.kind == page::Kind::svg || asked_eps || !c.settings.outdir.empty())
            c.wrong = "--book writes one PDF document; it takes no --svg, -" + std::string(1, eps) + " or --dir";
        else if (c.settings.kind == page::Kind::dxf)
            c.wrong = "--book writes one PDF document; it takes no --dxf";
        // Without a word for the kind it is still PostScript here, so --book alone has to turn it
        // into PDF.
        c.settings.kind = page::Kind::pdf;
    }
    return c;
}

void refuse_wrong(const Command& c) {
    if (c.wrong.empty()) return;
    say(c.wrong);
    quit(status::nothing);
}

std::vector<std::string> outline(const Input& input) {
    if (!input.exact) return {input.name};
    // The current folder, named "." (and any slashes after it), by its own
    // name, as it is known beside its neighbours.
    std::vector<std::string> path{input.folder};
    // True of ".", "./" and ".//", which hold nothing but separators after the dot; "..",
    // "./archive" and ".archive" stay as typed. So does "." when the current folder's name comes
    // back empty.
    if (input.folder.starts_with('.') && input.folder.find_first_not_of(separators, 1) == std::string::npos) {
        if (std::string here = file::current_folder_name(); !here.empty()) path.front() = std::move(here);
    }
    std::string_view below = input.below;
    while (!below.empty()) {
        const std::size_t slash = below.find('/');
        path.emplace_back(below.substr(0, slash));
        // The slash goes with the part before it: "disk1/sub/" gives "disk1" and "sub", and its
        // last slash leaves nothing, so no empty item is added.
        below.remove_prefix(slash == std::string_view::npos ? below.size() : slash + 1);
    }
    path.emplace_back(last_part(input.name));
    return path;
}

// A status other than done counts as a failure, nothing included: one(status::nothing) is one run,
// one failed.
Outcome one(int status) { return {1, status == status::done ? 0 : 1, status}; }

namespace {

// Says the line and tells no listener. What must be heard goes through failure() instead.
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

// The files a run of the input may read: the one it is found under, with
// each of the extensions.
void reads_of(const Input& input, const Inputs& inputs, std::vector<file::Identity>& reads) {
    // Keeps the file's identity and tells whether there was one. The answer is for find_input(),
    // which is given this as its test of a name; the direct call has no use for it.
    auto take = [&reads](const std::string& name) {
        const std::optional<file::Identity> id = file::regular_identity(name);
        if (id) reads.push_back(*id);
        return id.has_value();
    };
    // Asked only of a file found in a folder; a typed name is kept without looking at its content.
    if (input.exact && inputs.reads && !inputs.reads(input.name)) return;
    if (input.exact || inputs.exts.empty()) {
        take(input.name);
        return;
    }
    // Goes through all the extensions without stopping at the first file found: with ".sld" and
    // ".slb", both plan.sld and plan.slb are kept from being replaced when "plan" is typed.
    for (std::string_view ext : inputs.exts) find_input(input.name, ext, take);
}

}  // namespace

bool Ledger::repeated(const std::string& typed, const std::string& opened) {
    const std::optional<file::Identity> id = file::regular_identity(opened);
    if (!id) return false;
    // One step looks and records: insert gives false when the file was already in the set. The
    // first call for a file therefore returns false, and a second one true.
    if (read_.insert(*id).second) return false;
    line(typed, "given twice; converted once");
    return true;
}

// To be asked before the page is written. A page that is not there yet has no identity and cannot
// have been written before. Unlike a repeated input this is a failure, so the listener hears it.
bool Ledger::written_before(const std::string& name, const std::string& page) {
    const std::optional<file::Identity> id = file::regular_identity(page);
    if (!id) return false;
    const auto at = written_.find(*id);
    if (at == written_.end()) return false;
    failure(name, "its page " + page + " was written earlier in this command, from " + at->second + "; not replaced");
    return true;
}

// To be called once the page is in place, as the identity is that of the file now under the name.
void Ledger::wrote(const std::string& page, const std::string& name) {
    if (const std::optional<file::Identity> id = file::regular_identity(page)) written_[*id] = name;
}

namespace {

// Made at its first use, so a listen() during the start of the program finds it ready.
Listener& listener() {
    static Listener l;
    return l;
}

// The listener called as it was when the line was said, whatever it
// changes.
void hear(std::string_view name, std::string_view what) {
    // The copy also keeps the function alive through its own call, should it make another the
    // listener while it runs.
    if (const Listener l = listener()) l(name, what);
}

}  // namespace

void failure(std::string_view name, std::string_view what) {
    line(name, what);
    hear(name, what);
}

Listener listen(Listener l) {
    // Sends the console's reasons to the same listener. Setting it again at each call changes
    // nothing.
    on_reason(&hear);
    std::swap(listener(), l);
    return l;
}

void note(std::string_view name, std::string_view what) { line(name, what); }

bool folder_hint(const Settings& s, const std::string& name) {
    if (s.each || name.empty() || !tree::is_folder(name)) return false;
    say(name + " is a folder; --each converts the files below it");
    return true;
}

// Put in at its place, so that reads stays sorted as plan() left it. A name that is no regular
// file adds nothing.
void Plan::read(const std::string& name) {
    if (const std::optional<file::Identity> id = file::regular_identity(name)) {
        reads.insert(std::lower_bound(reads.begin(), reads.end(), *id), *id);
    }
}

// For the folder "archive" and the step "disk1/plan.sld" the input is "archive/disk1/plan.sld",
// exact, with "disk1/" below. A note or a failure needs just a name for its line, and an empty one
// there means the folder itself.
Input Plan::input(const Step& step) const {
    if (step.folder == 0) return {step.name, false, "", ""};
    const std::string& named = folders[step.folder - 1];
    if (step.kind != Step::convert) return {step.name.empty() ? named : tree::join(named, step.name), false, "", ""};
    return {tree::join(named, step.name), true, step.name.substr(0, folder_length(step.name, "/")), named};
}

Plan plan(const Settings& s, const std::vector<std::string>& names, const Inputs& inputs) {
    Plan p;
    p.called = inputs.called;
    // The files are taken before the step is moved away, and through input(), so the step's folder
    // must already be in folders.
    auto convert = [&](Step step) {
        reads_of(p.input(step), inputs, p.reads);
        p.steps.push_back(std::move(step));
    };
    // --each with no names comes here too: one run with an empty name, whose status is the
    // command's.
    if (!s.each || names.empty()) {
        // The last name counts; the others are said to be left out.
        if (names.size() > 1 && !names.back().empty()) {
            say(std::to_string(names.size()) + " names given; only the last (" + names.back() +
                ") is converted; --each converts every one");
        }
        convert({Step::convert, 0, 0, names.empty() ? "" : names.back()});
        p.single = true;
    } else {
        for (const std::string& name : names) {
            // A name that is not there is no folder either; it becomes a step, and its run tells
            // how it ended.
            if (!tree::is_folder(name)) {
                convert({Step::convert, 0, 0, name});
                continue;
            }
            // A folder stands for the files below it, in the order of their
            // paths there.
            std::vector<std::string> passed;
            std::vector<tree::Path> found =
                tree::files(name, inputs.exts, [&](const std::string& rel) { passed.push_back(rel); });
            // Entries with an error are not files: a folder that gave nothing else counts as
            // holding none, as an empty one does.
            const bool no_file =
                std::none_of(found.begin(), found.end(), [](const tree::Path& f) { return f.error == 0; });
            p.folders.push_back(name);
            // Taken after the folder is added, so the first is 1 and 0 is left to mean a typed
            // name.
            const auto folder = static_cast<std::uint32_t>(p.folders.size());
            for (std::string& rel : passed) p.steps.push_back({Step::note, 0, folder, std::move(rel)});
            if (no_file && beside_a_file(name, inputs)) {
                // Not the folder, which holds none of them, but the file of
                // that base name beside it (the folder of a library's pages,
                // beside the library).
                convert({Step::convert, 0, 0, name});
                continue;
            }
            if (found.empty()) {
                p.steps.push_back({Step::failure, 0, folder, ""});
                continue;
            }
            for (auto& [rel, error] : found) {
                // A folder that could not be read, or a file whose name is
                // past the system's limit: a run that failed.
                if (error != 0)
                    p.steps.push_back({Step::failure, error, folder, std::move(rel)});
                else
                    convert({Step::convert, 0, folder, std::move(rel)});
            }
        }
    }
    // A file named twice is held once here, while both its steps stay: dropping the second run is
    // the Ledger's part.
    std::sort(p.reads.begin(), p.reads.end());
    p.reads.erase(std::unique(p.reads.begin(), p.reads.end()), p.reads.end());
    return p;
}

int convert(const Plan& plan, const Run& run) {
    // The status is passed on as it is, so nothing stays nothing; with several steps the result is
    // either done or failed.
    if (plan.single) return run(plan.input(plan.steps.front())).status;
    int runs = 0, failed = 0, result = status::done;
    auto tally = [&](const Outcome& o) {
        runs += o.runs;
        failed += o.failed;
        if (o.status != status::done) result = status::failed;
    };
    for (const Step& step : plan.steps) {
        const Input input = plan.input(step);
        switch (step.kind) {
            case Step::convert:
                tally(run(input));
                break;
            case Step::note:
                line(input.name, "a device's name on Windows; passed over");
                break;
            case Step::failure:
                if (step.error != 0)
                    reason(input.name, step.error);
                else
                    failure(input.name, "no " + plan.called + " in it");
                // A folder that failed counts as a run: beside two files that converted, the
                // closing line says "1 of 3 failed". A note is not counted.
                tally(one(status::failed));
                break;
        }
    }
    if (failed > 0) {
        say(std::to_string(failed) + " of " + std::to_string(runs) + " failed");
    }
    return result;
}

}  // namespace plat::runs
