// Runs a program the way a user would: in a fresh temporary folder that
// holds the given files, with the given words and standard input, and gives
// back what it printed, how it ended, and every file it left behind.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace harness {

using Files = std::map<std::string, std::string>;  // name (may hold '/') -> bytes

struct Options {
    long long fsize_limit = -1;                // RLIMIT_FSIZE in bytes, SIGXFSZ ignored; -1: none
    double timeout = 20;                       // seconds before the run is killed
    std::map<std::string, std::string> links;  // symbolic links: name -> target
    std::map<std::string, std::string> hard;   // hard links: name -> a file given
    std::vector<std::string> dirs;             // extra empty folders to make
    std::vector<std::string> readonly;         // names to chmod 0444 (folders 0555) before the run
    std::map<std::string, unsigned> modes;     // files to chmod before the run: name -> permission bits
    bool native = false;                       // a tool of this machine: started without the runner (Wine)
    // Character devices made in the folder (mknod: root only, see
    // can_make_devices()): name -> device number (makedev(major, minor)).
    std::map<std::string, unsigned long> devices;
    std::vector<int> closed;  // standard descriptors (0, 1, 2) closed when the program starts
    // A file whose bytes are the standard input, in place of the text given:
    // for an input too large to hold, which would count in the peak memory
    // of the run (a run starts as a copy of the test).
    std::string input_file;
    // Run as the user nobody where the tests run as root, who may write any
    // file and into any folder: the run's folder and all it holds then
    // belong to nobody, so that their modes (readonly, modes) count as
    // they do for a user in a folder of their own. Where the tests run as
    // another user, the program runs as that user. The program starts in
    // its folder, so nobody needs no way down to it or to the program (a
    // build folder may have none): give it names inside the folder. For
    // run() and the native programs only (not through a runner: Wine wants
    // its prefix to be the user's own), e.g.
    //     harness::Options o;
    //     o.as_nobody = true;
    //     o.readonly = {".", "plan.ps"};  // no new file, and a page nobody may write
    bool as_nobody = false;
    // Signals the program starts with ignored. Every other starts at its
    // default action, as a shell starts a program in the foreground.
    std::vector<int> ignored;
    // Bytes of standard output read before its reader goes away, so that
    // the program's writes to it fail; -1: all of it.
    long long out_read = -1;
    // FIFOs made in the folder and held open by the harness from before
    // the program starts, so that the program finds a reader or a writer
    // at them: one read while the program runs (what came through it is
    // Result::came), and one fed by Live::feed() that is kept open, and
    // so does not end, until the feed ends (for Live runs only: run()
    // feeds it nothing).
    std::string fifo_read;
    std::string fifo_feed;
    // A folder below the run's folder, that the files given make, where the
    // program starts in place of the run's folder; "": the run's folder.
    std::string start_in;
};

// Whether runs can have devices made in their folders.
bool can_make_devices();

struct Result {
    std::string out;  // standard output
    std::string err;  // standard error
    int status = -1;  // exit status; 128 + signal number when killed by a signal
    bool timed_out = false;
    Files files;                            // every regular file left in the folder afterwards
    std::map<std::string, unsigned> modes;  // their permission bits
    std::vector<std::string> devices;       // the character devices left in the folder
    long long peak_kb = 0;                  // the program's peak resident memory, in KiB
    std::string came;                       // what came through Options::fifo_read
};

// Whether the programs run are the Windows ones (under Wine). A test of
// what Windows does otherwise (letter case in names, links, permission
// bits, a pseudo-terminal, the C library's reasons) skips itself then:
//     if (harness::windows()) GTEST_SKIP() << "on Windows ...";
bool windows();

// Runs program with words in a fresh folder; standard input is the text
// given (a pipe, closed after it). Fails the current test on a sanitizer
// report or a hang.
Result run(const std::string& program, const std::vector<std::string>& words, const Files& files = {},
           const std::string& input = "", const Options& options = {});

// A run as run() makes one, steered by the test while it goes: to send
// a signal half way, or feed a FIFO (Options::fifo_feed) in turns. The
// program starts at once; each step() moves the run on by up to 10 ms
// (standard output and error read, the input and the feed written) and is
// false once the program has ended or its time is up; wait() takes it to
// its end and gives what run() gives. A run ended by the signal the test
// sent is no failure; one the test leaves unwaited is killed. E.g.
//     harness::Live live(ORBISK_BIN, {"plan"}, files, "", o);
//     live.feed(body);
//     while (live.step() && !(live.fed() && ready(live.folder()))) {}
//     live.signal(SIGINT);
//     const harness::Result r = live.wait();
class Live {
 public:
    Live(const std::string& program, const std::vector<std::string>& words, const Files& files = {},
         const std::string& input = "", const Options& options = {});
    ~Live();
    Live(const Live&) = delete;
    Live& operator=(const Live&) = delete;

    // The run's folder, where the program runs.
    const std::string& folder() const;
    bool step();
    // Adds bytes to what the FIFO is fed, and ends it (the harness closes
    // its end) after them where then_end says so.
    void feed(const std::string& bytes, bool then_end = false);
    // Whether all that was given to feed() went in.
    bool fed() const;
    void signal(int sig);
    Result wait();

 private:
    struct State;
    std::unique_ptr<State> s_;
};

// The same under a pseudo-terminal: the program's standard input, output
// and error are the terminal. Each step waits until the output so far ends
// with `after` (empty: no wait), then types `keys`. `out` holds all the
// terminal showed. `restored` tells whether the terminal's modes were the
// same after the run as before it.
struct Step {
    std::string after;
    std::string keys;
    int signal = 0;  // sent (and then SIGCONT) before the keys are typed
};
struct TtyResult {
    std::string out;
    int status = -1;
    bool timed_out = false;
    bool restored = false;
    Files files;
};
TtyResult run_tty(const std::string& program, const std::vector<std::string>& words, const Files& files,
                  const std::vector<Step>& steps, double timeout = 20);

// A tool of this machine (xmllint, qpdf, pdftoppm, rsvg-convert), where it
// is on the PATH, and a run of it in a fresh folder with the files given:
// the file that the PATH's folders find first, the one that have_tool()
// found.
// Every SVG and PDF page that run() collects from a converter is checked
// with xmllint and qpdf where they are present.
bool have_tool(const std::string& name);
Result tool(const std::string& name, const std::vector<std::string>& words, const Files& files);

// Ghostscript, where it is on the PATH.
bool have_gs();
// Renders a page with Ghostscript (extra arguments before the file, e.g.
// "-sPAPERSIZE=11x17" or "-dEPSCrop"). Empty when it rendered cleanly; else
// what went wrong.
std::string gs_problem(const std::string& page, const std::vector<std::string>& extra = {},
                       const std::string& name = "page.ps");
// The marks' bounding box that Ghostscript's bbox device reports
// ("%%BoundingBox: ..." line without its line end); empty on failure.
std::string gs_bbox(const std::string& page, const std::vector<std::string>& extra = {},
                    const std::string& name = "page.eps");

// Text with every "\n" turned into CR LF.
std::string crlf(const std::string& text);

// Empty when got and want are the same bytes; else where they first differ,
// with a little of each around it: for outputs too large to be shown whole
// when they differ.
std::string difference(const std::string& got, const std::string& want);

}  // namespace harness
