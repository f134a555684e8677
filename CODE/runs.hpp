// The runs of a converter's command line: its words, read once, and the
// conversion of the names, the last one or, with --each, every one, each as
// a run of its own: a folder for the files below it, a name given twice
// once, no page written twice, and every failure with its line on standard
// error.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console.hpp"
#include "file.hpp"
#include "pagesetup.hpp"

namespace plat::runs {

// The programs that read the table of long options (words.hpp): each takes
// the rows that are its own.
enum class Tool { kalvane, orbisk, adiconv };

struct Settings {
    page::Kind kind = page::Kind::postscript;  // --svg, --pdf, --dxf: the kind of page, the last one counting
    bool each = false;                         // --each: every name converts
    bool quiet = false;                        // --quiet: nothing on standard output
    std::string outdir;                        // --dir: the folder the pages go to; empty: beside the input
    std::string book;                          // --book: the one PDF document of every page; empty: none
    double min_width = 0;                      // --min-width: the thinnest stroke, in points; 0: none
    bool tight = false;                        // --tight: the page's box around what is drawn
    bool eps = false;                          // --eps: a PostScript page is EPS (the archive's word)
    bool caption = false;                      // --caption: each page carries its input's name
    std::string pens;                          // --pens: the pen table of every plot; empty: PEN.CFG
    bool index = false;                        // --index: an index page of the pages in --dir
    std::string report;                        // --report: the file of a row for every input; empty: none
};

// A converter's command line, read once, as the long options' table
// (words.hpp) says, before anything is shown.
struct Command {
    Asked asked = Asked::nothing;  // --help or --version, wherever it stands; the first one counts
    Settings settings;             // the long options
    // The one-letter options, in order: the letter after the "-", in upper
    // case; "-" for a lone "-".
    std::vector<char> letters;
    // The names, in order: the words that are no option, every word after
    // "--", and every name a wildcard matched.
    std::vector<std::string> names;
    // The line on standard error for the first word of two dashes that is
    // wrong (no option of the table, or one without its value), after the
    // program's name; empty when there is none.
    std::string wrong;
};
// The words of the program's command line, as its table reads them. A
// book takes no other kind of page (the converters' -E asks for an EPS
// page, the archive converter's --eps); the archive converter's index
// needs its folder of pages.
Command read(int argc, const char* const* argv, Tool tool);

// Where a word of two dashes was wrong: its line on standard error, and the
// end of the program with status nothing. Called after the banner, before
// anything is opened.
void refuse_wrong(const Command& c);

// One input of a command: a name as typed, or a file found below a folder
// that was named.
struct Input {
    std::string name;    // as typed, or the folder as typed joined to the path below it
    bool exact = false;  // found in a folder: opened under its own name only
    std::string below;   // the folder part of the path below the named folder ("disk1/"), or ""
    std::string folder;  // the named folder, as typed, or ""
};

// Where the page of the input stands in a book's outline: its name as
// typed; or the folder named, each folder below it, and the file's own name.
// The folder is named as typed, but "." (and "./") by the current folder's
// own name (file::current_folder_name).
std::vector<std::string> outline(const Input& input);

// How the runs of one input ended: how many there were (a library's slides
// are a run each; a name given twice is none), how many failed, and the
// exit status they give.
struct Outcome {
    int runs = 1;
    int failed = 0;
    int status = status::done;
};
// The outcome of one run that ended with the status given.
Outcome one(int status);

// What the program's run of an input is: it is given the input and tells
// how its runs ended.
using Run = std::function<Outcome(const Input& input)>;

// What the extensions of the inputs are (lower case, with the dot) that a
// folder stands for, and how the line of a folder without them names them
// (".sld or .slb files").
// No extensions: every file of a folder, and a name is a file's whole name.
struct Inputs {
    std::vector<std::string_view> exts;
    std::string_view called;
    // Whether a file found in a folder is one the command reads, by its
    // content (none: every one is): a file it passes over is no input, and
    // a page may replace it.
    std::function<bool(const std::string& name)> reads = nullptr;
};

// What a command does, worked out before its first run: each step an input
// to convert, or a line to say (a file passed over in a folder, a folder
// that holds nothing to convert or could not be read, which fails as a run
// of its own); and every file its inputs are read from, sorted, that no
// page of the command may replace. Held compactly, as a walk of a large
// archive has many steps: a file found in a folder is its path below it.
struct Step {
    // A note is a file passed over as a device's name on Windows; a failure
    // without an error, a folder that holds nothing to convert.
    enum Kind : unsigned char { convert, note, failure } kind = convert;
    int error = 0;             // failure: the system's reason (an errno value)
    std::uint32_t folder = 0;  // the named folder the name is below (1 for the first), or 0
    std::string name;          // the name as typed, or the path below the folder
};
struct Plan {
    std::vector<std::string> folders;  // the folders named, walked
    std::vector<Step> steps;
    std::vector<file::Identity> reads;
    std::string called;   // the files a folder stands for (".sld or .slb files")
    bool single = false;  // one run, whose status is the command's, with no closing line
    // One more file the command reads (the pen table, say).
    void read(const std::string& name);
    // The input of a step.
    Input input(const Step& step) const;
};
// The plan of the names given: without --each the last one, after a line on
// standard error that says the others are left out; with it every one in
// turn, each folder walked for the files below it. Each input's files are
// those that a run would find under its name with one of the extensions,
// looked for as find_input() looks.
Plan plan(const Settings& s, const std::vector<std::string>& names, const Inputs& inputs);

// Converts the inputs of the plan in turn, with a closing line on standard
// error when any run failed (with --each). The exit status: done when every
// run was.
int convert(const Plan& plan, const Run& run);

// What one command has read and written so far, for the runs of its
// inputs, called by the run of an input once it knows what it reads and
// writes, before it writes anything on standard output.
class Ledger {
 public:
    // True when the file opened under name is one an earlier name of the
    // command was converted from: standard error then says it was given
    // twice, and the run converts nothing. Else the file is kept as
    // converted.
    bool repeated(const std::string& typed, const std::string& opened);
    // True when the page is one that an earlier run of the command wrote:
    // standard error then says so, and the run writes nothing and fails.
    bool written_before(const std::string& name, const std::string& page);
    // The page was written, from the input of that name.
    void wrote(const std::string& page, const std::string& name);

 private:
    std::set<file::Identity> read_;                  // each input converted
    std::map<file::Identity, std::string> written_;  // each page, with the name of its input
};

// The line of a run that failed, on standard error: "PROGRAM: NAME: WHAT";
// the listener, where there is one, told after it.
void failure(std::string_view name, std::string_view what);

// Who hears of every run that failed, once its line is on standard error:
// the line's name and what failed, as the line gives them. A line of a
// failure's reason (plat::reason, plat::report) is heard too, its what the
// reason's text.
using Listener = std::function<void(std::string_view name, std::string_view what)>;
// Makes l the listener (empty: none) and gives back the one before it, for
// l to tell in turn, so that each hears, and to be made the listener again
// when l stops listening.
Listener listen(Listener l);
// Where a name not found is a folder and the command converts one name
// only: the line that says --each converts the files below it, and true.
bool folder_hint(const Settings& s, const std::string& name);
// The same line for a run that goes on: what it does otherwise than asked.
void note(std::string_view name, std::string_view what);

}  // namespace plat::runs
