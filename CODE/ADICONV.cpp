// ADICONV: converts a whole archive in one command: every plot, slide,
// slide library and PostScript plot named, or found below a folder named,
// each told by its content, into one PDF book or a folder of pages (PDF,
// SVG, DXF or EPS), with an index page and a report of every input.
//
// The run: the words; the plan of every name, each folder walked; the pen
// tables of the plots; each input opened, told by its first bytes, and
// converted as its own program converts it, with a line for each run on
// standard output; the closing count; the report and the index.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bytes.hpp"
#include "console.hpp"
#include "conversions.hpp"
#include "htmlindex.hpp"
#include "longopts.hpp"
#include "names.hpp"
#include "output.hpp"
#include "paths.hpp"
#include "report.hpp"
#include "runs.hpp"
#include "savefile.hpp"
#include "slidelib.hpp"
#include "terminal.hpp"
#include "tree.hpp"
#include "wildcards.hpp"
#include "words.hpp"

namespace {

using plat::status::done, plat::status::failed, plat::status::nothing;
namespace runs = plat::runs;

constexpr std::string_view program = "adiconv";

plat::Writer& con = plat::out();

void help() {
    con.str(
        "Usage: adiconv [OPTIONS] NAME...\n"
        "Converts binary plots, slides, slide libraries and PostScript plots, each file\n"
        "told by its content, and every file below each folder named, into PDF pages\n"
        "(or SVG, DXF or EPS): one book, or a folder of pages.\n"
        "\n"
        "  -C              slides in colour\n"
        "  -R              slides turned to landscape\n");
    con.str(plat::longopts::help_block(runs::options(runs::Tool::adiconv)));
}

// ================================================================ the command

// What an input is, told by its first bytes.
enum class What { plot, slide, library, psplot, other };

// What a run ended as, for the report.
enum class Status { converted, cut_short, failed, passed_over };

// One row of the report: a run of the command, or a file passed over.
struct Row {
    std::string path;  // the input's name as it was read (a member: LIBRARY(MEMBER))
    What what = What::other;
    std::string page;          // the page written; empty: none
    std::uint32_t number = 0;  // its number in the book, from 1; 0: no book
    Status status = Status::failed;
    std::string reason;
    std::string thumb;  // with --index: the page's SVG copy for its thumbnail, or the SVG page itself
};

// What every run of the command shares: its words, and what it keeps of
// every run for the report and the index.
struct Command {
    runs::Settings runs;
    bool colour = false;     // -C
    bool landscape = false;  // -R
    bool keep_rows = false;  // --report or --index: a row for every input
    std::vector<Row> rows;
    What what = What::other;    // what the input being converted is
    bool thumbs = false;        // the runs write the thumbnails' SVG copies: nothing is shown
    std::size_t first_row = 0;  // the first row of the input being converted
    int ran = 0, failed = 0;

    // A line for a run on standard output.
    void say(const std::string& line) const {
        if (runs.quiet || thumbs) return;
        con.mute(false);
        plat::show(line);
        con.mute(true);
    }
    void row(Row r) {
        if (keep_rows && !thumbs) rows.push_back(std::move(r));
    }
};

// ================================================================ the pen tables

// The pen table of each plot: the one --pens names; or the PEN.CFG (in any
// case) of the plot's own folder, or of the nearest folder above it within
// the folder named; else the current folder's.
class PenTables {
 public:
    explicit PenTables(const runs::Settings& s) : named_(s.pens) {}

    // Loads the table that --pens names: false, errno telling why, when it
    // cannot be read.
    bool load_named() { return named_.empty() || conversions::plot::load_pens(named_pens_, named_); }

    // The file of the input's pen table: empty when there is none.
    std::string file_of(const runs::Input& input) {
        if (!named_.empty()) return named_;
        for (const std::string& folder : folders_of(input)) {
            const std::string& file = in_folder(folder);
            if (!file.empty()) return file;
        }
        return {};
    }

    // The input's pen table, or none.
    const conversions::plot::Pens* of(const runs::Input& input) {
        if (!named_.empty()) return &named_pens_;
        const std::string file = file_of(input);
        if (file.empty()) return nullptr;
        auto at = loaded_.find(file);
        if (at == loaded_.end()) {
            conversions::plot::Pens pens{};
            if (!conversions::plot::load_pens(pens, file)) return nullptr;
            at = loaded_.emplace(file, pens).first;
        }
        return &at->second;
    }

 private:
    // The folders whose table an input takes, nearest first.
    static std::vector<std::string> folders_of(const runs::Input& input) {
        std::vector<std::string> folders;
        if (input.exact) {
            std::string below = input.below;
            for (;;) {
                folders.push_back(below.empty() ? input.folder : plat::tree::join(input.folder, below));
                if (below.empty()) break;
                below.pop_back();  // its "/"
                below.resize(plat::folder_length(below, "/"));
            }
        } else {
            const std::size_t n = plat::folder_length(input.name);
            folders.push_back(n == 0 ? "." : input.name.substr(0, n));
        }
        folders.emplace_back(".");
        return folders;
    }

    // The pen table's file in the folder, or empty.
    const std::string& in_folder(const std::string& folder) {
        auto at = files_.find(folder);
        if (at != files_.end()) return at->second;
        std::string file;
        for (const plat::tree::Entry& e : plat::tree::list(folder)) {
            std::string lower = e.name;
            plat::downcase(lower);
            if (e.kind == plat::tree::Entry::file && lower == "pen.cfg") {
                file = folder == "." ? e.name : plat::tree::join(folder, e.name);
                break;
            }
        }
        return files_.emplace(folder, std::move(file)).first->second;
    }

    std::string named_;
    conversions::plot::Pens named_pens_{};
    std::map<std::string, std::string> files_;  // each folder looked in, and its table's file
    std::map<std::string, conversions::plot::Pens> loaded_;
};

// ================================================================ the runs

// The input's name less its last extension, as the page's name takes it.
plat::Found found_as(const std::string& name) {
    plat::Found f;
    f.name = name;
    f.opened = true;
    const std::string_view last = plat::last_part(name);
    const std::size_t dot = last.rfind('.');
    f.base = dot == std::string_view::npos || dot == 0 ? name : name.substr(0, name.size() - last.size() + dot);
    return f;
}

// What the input open in `in` is, by its first bytes.
What tell(plat::Reader& in, const std::string& name) {
    const std::size_t n = in.ensure(512);
    const unsigned char* first = in.ahead();
    if (conversions::slide::is(first, n)) return plat::slidelib::is_library(first, n) ? What::library : What::slide;
    if (conversions::plot::is(first, n)) return What::plot;
    if (plat::ends_in(name, ".plt") && conversions::psplot::is(first, n)) return What::psplot;
    return What::other;
}

// A PostScript plot into its EPS file, beside it (with a book) or in its
// place below --dir.
runs::Outcome psplot(Command& cmd, page::Output& output, plat::Reader& in, const runs::Input& input,
                     const plat::Found& found) {
    if (output.ledger().repeated(input.name, found.name)) return {0, 0, done};
    output.mark(input);
    const std::string file = plat::page_name(found, ".eps");
    const std::string eps = output.book() ? file : output.place(input, file);
    if (!output.book() && output.ledger().written_before(found.name, eps)) return runs::one(failed);
    if (!output.book()) output.make_place(input);
    if (!in.open(found.name, plat::Mode::text, input.exact)) {
        runs::failure(found.name, plat::reason_text(errno));
        return runs::one(failed);
    }
    std::vector<plat::file::Identity> keep = output.reads();
    if (const std::optional<plat::file::Identity> own = in.identity();
        own && !std::binary_search(keep.begin(), keep.end(), *own))
        keep.insert(std::lower_bound(keep.begin(), keep.end(), *own), *own);
    plat::Writer out;
    plat::WholeFile page(out);
    if (!page.create(eps, plat::Mode::text, plat::Replacement::Links::follow, keep)) {
        if (page.is_input())
            runs::failure(eps, "is an input of this command; not replaced");
        else
            runs::failure(eps, plat::reason_text(errno));
        return runs::one(failed);
    }
    std::string why;
    bool whole = false;
    const int status = conversions::psplot::convert(in, out, why, whole);
    in.close();
    if (!whole) {
        page.abandon();
        runs::failure(found.name, why);
        return runs::one(failed);
    }
    if (!page.finish()) {
        runs::failure(eps, plat::reason_text(page.error()));
        return runs::one(failed);
    }
    output.ledger().wrote(eps, found.name);
    // In a book, a page of text says where its EPS is.
    output.text_page(found.name, "a PostScript plot: its EPS is " + eps);
    cmd.say(found.name + " -> " + eps);
    cmd.row({found.name, What::psplot, eps, 0, Status::converted, "", ""});
    if (status != done) runs::failure(found.name, why);
    return runs::one(status);
}

// The run of one input: opened as named, told by its content, converted as
// its own program converts it.
runs::Outcome convert(Command& cmd, PenTables& pens, page::Output& output, plat::Reader& in, const runs::Input& input) {
    const plat::Closing closing(in);
    // A failure of adiconv's own stands where the input's page would.
    if (!in.open(input.name, plat::Mode::binary, input.exact)) {
        cmd.what = What::other;
        output.mark(input);
        runs::failure(input.name, plat::reason_text(errno));
        return runs::one(failed);
    }
    const plat::Found found = found_as(input.name);
    cmd.what = tell(in, input.name);
    switch (cmd.what) {
        case What::slide:
        case What::library:
            return conversions::slide::convert(output.settings(), cmd.colour, cmd.landscape, output, in, input, found);
        case What::plot: {
            const conversions::plot::Pens* table = pens.of(input);
            if (table == nullptr) {
                output.mark(input);
                runs::failure(input.name, "no pen table; --pens FILE names one");
                return runs::one(failed);
            }
            return conversions::plot::convert(output.settings(), *table, output, in, input, found);
        }
        case What::psplot:
            return psplot(cmd, output, in, input, found);
        case What::other:
            break;
    }
    // A file found in a folder that is none of these is passed over; one
    // named is a run that failed.
    if (input.exact) {
        cmd.row({input.name, What::other, "", 0, Status::passed_over, "not a plot, slide or slide library", ""});
        return {0, 0, done};
    }
    output.mark(input);
    runs::failure(input.name, "not a plot, slide or slide library");
    return runs::one(failed);
}

// ================================================================ the report and the index

namespace archive = page::archive;

archive::What kind_of(What what) {
    switch (what) {
        case What::plot:
            return archive::What::plot;
        case What::slide:
            return archive::What::slide;
        case What::library:
            return archive::What::member;
        case What::psplot:
            return archive::What::psplot;
        case What::other:
            break;
    }
    return archive::What::other;
}

archive::Status status_of(Status status) {
    switch (status) {
        case Status::converted:
            return archive::Status::converted;
        case Status::cut_short:
            return archive::Status::cut_short;
        case Status::failed:
            return archive::Status::failed;
        case Status::passed_over:
            break;
    }
    return archive::Status::passed_over;
}

// Where a name stands that failed to be written: its line on standard
// error. False then.
bool written(const std::string& name, const archive::Written& w) {
    if (w.ok) return true;
    if (w.input)
        runs::failure(name, "is an input of this command; not replaced");
    else
        runs::failure(name, plat::reason_text(w.error));
    return false;
}

// The report: a row for every input, in the command's order.
bool report(const Command& cmd, std::span<const plat::file::Identity> keep) {
    archive::Report r;
    for (const Row& row : cmd.rows)
        r.add({row.path, kind_of(row.what), row.number != 0 ? archive::in_book(row.page, row.number) : row.page,
               status_of(row.status), row.reason});
    return written(cmd.runs.report, r.write(cmd.runs.report, keep));
}

// The index at the top of the folder of pages: each input under the
// headings of its folders, a library's slides under the library's.
bool index(const Command& cmd, const std::string& title, std::span<const plat::file::Identity> keep) {
    const std::string& dir = cmd.runs.outdir;
    // A page's path below the folder of pages.
    auto below = [&dir](const std::string& page) {
        const std::string top = plat::tree::join(dir, "");
        return page.starts_with(top) ? page.substr(top.size()) : std::string();
    };
    archive::Index x(title);
    for (const Row& row : cmd.rows) {
        archive::Entry e;
        std::string path = row.path;
        if (path.ends_with(")") && path.find('(') != std::string::npos) {
            // LIBRARY(MEMBER): the member under the library's heading.
            const std::size_t open = path.rfind('(');
            e.name = path.substr(open + 1, path.size() - open - 2);
            path = path.substr(0, open) + "/";
        } else {
            e.name = plat::last_part(path);
            path.resize(plat::folder_length(path));
        }
        for (std::string_view rest = path; !rest.empty();) {
            const std::size_t slash = rest.find_first_of(plat::separators);
            if (slash != 0) e.folder.emplace_back(rest.substr(0, slash));
            rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
        }
        if (row.what == What::psplot)
            e.eps = below(row.page);
        else
            e.page = below(row.page);
        e.thumbnail = below(row.thumb);
        e.status = status_of(row.status);
        e.reason = row.reason;
        x.add(e);
    }
    return written(plat::tree::join(dir, "index.html"), x.write(dir, keep));
}

}  // namespace

#ifndef ADICONV_NO_MAIN
int main(int argc, char** argv) {
    plat::wildcards::expand_names({plat::wildcards::Names::options, runs::options(runs::Tool::adiconv)});
    plat::start(argc, argv, program);
    runs::Command words = runs::read(argc, argv, runs::Tool::adiconv);
    if (words.asked == plat::Asked::version) plat::show_version(program, ADICONV_VERSION);
    if (words.asked == plat::Asked::help) {
        help();
        plat::quit(done);
    }
    Command cmd;
    cmd.runs = words.settings;
    for (const char letter : words.letters) {
        if (letter == 'C')
            cmd.colour = true;
        else if (letter == 'R')
            cmd.landscape = true;
        else if (words.wrong.empty())
            words.wrong = std::string("unknown option -") + letter + "; " + std::string(plat::long_options_pointer);
    }
    runs::refuse_wrong(words);
    PenTables pens(cmd.runs);
    if (!pens.load_named()) {
        plat::reason(cmd.runs.pens, errno);
        plat::quit(nothing);
    }
    cmd.keep_rows = !cmd.runs.report.empty() || cmd.runs.index;
    // The programs' own console is not shown: a line for each run is.
    con.mute(true);

    // Every input is found before the first run: no page replaces any, nor
    // any pen table.
    // A file found in a folder that is no input (a page written earlier)
    // is passed over, and may be replaced.
    plat::Reader look;
    auto read = [&look](const std::string& name) {
        const plat::Closing closing(look);
        return look.open(name, plat::Mode::binary, true) && tell(look, name) != What::other;
    };
    runs::Plan plan = runs::plan(cmd.runs, words.names, {{}, "files", read});
    if (!cmd.runs.pens.empty()) plan.read(cmd.runs.pens);
    for (const runs::Step& step : plan.steps)
        if (step.kind == runs::Step::convert) {
            const std::string file = pens.file_of(plan.input(step));
            if (!file.empty()) plan.read(file);
        }

    // The folder of the pages is made where it is missing.
    if (!cmd.runs.outdir.empty() && !plat::tree::is_folder(cmd.runs.outdir) &&
        !plat::tree::make_folders(cmd.runs.outdir)) {
        plat::reason(cmd.runs.outdir, errno);
        plat::quit(failed);
    }

    // Where standard error is a terminal, the run at work is shown there.
    const bool progress = !cmd.runs.quiet && plat::terminal::error_shown() && plan.steps.size() > 1;
    std::size_t at = 0;
    const std::size_t steps = plan.steps.size();
    const std::string total = std::to_string(steps);

    // Every failure line, and every page, has its line on standard output
    // and its row.
    const runs::Listener before = runs::listen([&cmd](std::string_view name, std::string_view what) {
        if (cmd.thumbs) return;
        cmd.say(std::string(name) + ": " + std::string(what));
        // A run whose page was written and that failed: a file cut short,
        // or a PostScript plot's EPS without its box.
        if (!cmd.rows.empty() && cmd.rows.back().path == name && cmd.rows.back().status == Status::converted) {
            cmd.rows.back().status = cmd.rows.back().what == What::psplot ? Status::failed : Status::cut_short;
            cmd.rows.back().reason = what;
            return;
        }
        cmd.row({std::string(name), cmd.what, "", 0, Status::failed, std::string(what), ""});
    });
    // A folder that could not be read, or holds no file, is a run that
    // failed.
    for (const runs::Step& step : plan.steps)
        if (step.kind == runs::Step::failure) ++cmd.ran, ++cmd.failed;
    // With --index and pages of another kind, each page has an SVG copy
    // beside it for its thumbnail, written by a run of its own.
    const bool copies = cmd.runs.index && cmd.runs.kind != page::Kind::svg;
    runs::Settings svg = cmd.runs;
    svg.kind = page::Kind::svg;
    svg.eps = false;
    page::Output thumbnails(svg, plan.reads);
    thumbnails.on_page([&cmd](const std::string& readname, const std::string& page, std::uint32_t) {
        for (std::size_t i = cmd.first_row; i < cmd.rows.size(); ++i)
            if (cmd.rows[i].path == readname) cmd.rows[i].thumb = page;
    });
    const int status = page::run_command(
        cmd.runs, plan, !words.names.empty(), [&](page::Output& output, plat::Reader& in, const runs::Input& input) {
            output.on_page([&cmd, &output](const std::string& readname, const std::string& page, std::uint32_t k) {
                if (output.book())
                    cmd.say(readname + " -> " + page + ", page " + std::to_string(k));
                else
                    cmd.say(readname + " -> " + page);
                cmd.row({readname, cmd.what, page, k, Status::converted, "", cmd.runs.index ? page : ""});
            });
            if (progress) plat::keep_line(std::to_string(++at) + " of " + total + ": " + input.name);
            cmd.first_row = cmd.rows.size();
            const runs::Outcome o = convert(cmd, pens, output, in, input);
            cmd.ran += o.runs;
            cmd.failed += o.failed;
            const bool drawn = std::any_of(cmd.rows.begin() + static_cast<std::ptrdiff_t>(cmd.first_row),
                                           cmd.rows.end(), [](const Row& r) { return !r.page.empty(); });
            if (copies && drawn && cmd.what != What::psplot) {
                // Nothing of the copies' runs is shown.
                cmd.thumbs = true;
                plat::err().mute(true);
                for (std::size_t i = cmd.first_row; i < cmd.rows.size(); ++i) cmd.rows[i].thumb.clear();
                convert(cmd, pens, thumbnails, in, input);
                plat::err().mute(false);
                cmd.thumbs = false;
            }
            cmd.what = What::other;
            return o;
        });
    if (progress) plat::keep_line("");
    runs::listen(before);
    cmd.say(std::to_string(cmd.ran - cmd.failed) + " of " + std::to_string(cmd.ran) + " converted, " +
            std::to_string(cmd.failed) + " failed");
    // Written whole at the end, as a page is, never over an input.
    int end = status;
    if (!cmd.runs.report.empty() && !report(cmd, plan.reads)) end = failed;
    if (cmd.runs.index) {
        std::string title;
        for (const std::string& name : words.names) title += (title.empty() ? "" : " ") + name;
        if (!index(cmd, title, plan.reads)) end = failed;
    }
    plat::quit(end);
}
#endif
