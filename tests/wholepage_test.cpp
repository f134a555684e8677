// Pages written whole, in all three converters: a run that ends without a
// page leaves the named file as it was, one that ends with a page replaces
// it and keeps its permission bits; pages written to devices, to a FIFO and
// through links; a console whose reader goes away; and the signals that end
// a run half way.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "harness.hpp"
#include "plot_builder.hpp"
#include "slide_builder.hpp"
#include "texts.hpp"

namespace {

namespace fs = std::filesystem;
using harness::crlf;
using harness::Files;
using Modes = std::map<std::string, unsigned>;

// The umask of every run here: one that no default has, so that a page
// made with fixed permission bits, rather than those of a new file, shows.
constexpr mode_t mask = 027;
constexpr unsigned fresh = 0666 & ~mask;  // the bits of a newly created file
constexpr unsigned kept = 0600;           // those of the earlier page
const std::string earlier = "%!PS-Adobe-1.0\n% the page of an earlier run\nshowpage\n";

class Whole : public ::testing::Test {
 protected:
    void SetUp() override { was_ = umask(mask); }
    void TearDown() override { umask(was_); }

 private:
    mode_t was_ = 0;
};

std::string reason(const std::string& program, const std::string& name, int error) {
    return program + ": " + name + ": " + std::strerror(error) + "\n";
}
// The line of a run of kalvane or orbisk that failed: its input and what
// was wrong with it.
std::string failed(const std::string& program, const std::string& what) {
    return program + ": plan." + (program == "kalvane" ? "plt" : "sld") + ": " + what + "\n";
}

// ------------------------------------------------------ inputs and consoles

const std::string pens = plot::pencfg({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});

const std::string& kbanner = texts::kalvane::banner;
const std::string kstart = kbanner + "\nUsing ADI Plot File Level: 2\n\nProcessing file PLAN.PLT\n";
const std::string kdone = "\nPlot complete. File PLAN.PS created\n\n";
const std::string kps = crlf(
    "%!PS-Adobe-1.0\n%%Creator: Quarlo's KALVANE\n%%EndComments\n"
    "/m {moveto} def\n/l {lineto} def\n/s {stroke} def\n/f {fill} def\n/n {newpath} def\n"
    "1 setlinejoin\n20 20 translate\n0.24 0.24 scale\nn\n"
    "1 2 m\n3 4 l\ns\n%%BoundingBox: 0 0 612 792\nshowpage\n");

const std::string onames = texts::orbisk::banner +
                           std::string("\nInput slide file PLAN.SLD, Output PostScript file PLAN.PS.\n") +
                           "\nMonochrome output assumed.";
const std::string oscreen =
    "\n\nSlide file was written in Release 9 format."
    "\nSlide file was created at a screen size of 640 x 350 pixels.\n\n";
const std::string odone = "\n\nDone ! Output file PLAN.PS created!\n";
const std::string ops =
    "%!PS-Adobe-1.0\n%%Creator: File from Ostrel's ORBISK\n%%EndComments\n"
    "/m {moveto} def\n/l {lineto} def\n/s {stroke} def\n/f {fill} def\n/n {newpath} def\n"
    "1 setlinejoin\n0.5 setlinewidth\n36.000000 36.000000 translate\n1.099 1.509 scale\nn\n"
    "0 0 m\n639 0 l\n639 349 l\n0 349 l\n0 0 l\ns\n1 2 m\n3 4 l\ns\n%%BoundingBox: 35 35 740 564\nshowpage\n";

const std::string& fbanner = texts::fenwix::banner;
const std::string fstart = fbanner + "\n\nWorking....";
const std::string fdone = "\n\nOutput file plan.eps created \n";
const std::string fheader = "%!PS-Adobe-2.0 EPSF-1.2\n";
const std::string fcomments = "%%Creator: AutoCAD\n%%Title: AutoCAD Graphic\n%%EndComments\n";
const std::string box = "%%BoundingBox: 0 0 612 792\n";

// What each converter is run on here.
struct Program {
    const char* name;  // as its reason lines name it
    const char* bin;
    std::string input;  // the input's name
    std::string page;   // the page's name
    Files others;       // what a run needs besides its input
    std::string small;  // a small input, its page, and the console of its conversion
    std::string small_page;
    std::string converts;
    std::string unwritable;   // the console of that run when its page cannot be written
    std::string uncreatable;  // ... when its page cannot be created
    std::string body;         // an input well past the programs' 256 KB buffers, without its end
    std::string end;          // what ends it
};

const std::vector<Program>& programs() {
    static const std::vector<Program> all = [] {
        const int records = 200000;
        plot::Plot plt;
        slide::Slide sld;
        std::string ps = "%!PS-Adobe-1.0\n" + box;
        for (int i = 0; i < records; ++i) {
            const auto x = static_cast<std::uint16_t>(i % 30000), y = static_cast<std::uint16_t>(i % 700);
            plt.draw(x, y);
            sld.vector(x, y, static_cast<std::uint16_t>(x + 9), static_cast<std::uint16_t>(y + 5));
            ps += std::to_string(x) + " " + std::to_string(y) + " l\n";
        }
        std::string kbody = plt.end().bytes(), obody = sld.end().bytes();
        const std::string kend = kbody.substr(kbody.size() - 1), oend = obody.substr(obody.size() - 2);
        kbody.resize(kbody.size() - kend.size());
        obody.resize(obody.size() - oend.size());
        return std::vector<Program>{
            {"kalvane",
             KALVANE_BIN,
             "plan.plt",
             "plan.ps",
             {{"pen.cfg", pens}},
             plot::Plot().move(1, 2).draw(3, 4).end(),
             kps,
             kstart + kdone,
             kstart + "\nBOOM! Error writing file PLAN.PS\n\n",
             kbanner + "\nBOOM! Error creating file PLAN.PS\n\n",
             kbody,
             kend},
            {"orbisk",
             ORBISK_BIN,
             "plan.sld",
             "plan.ps",
             {},
             slide::Slide().vector(1, 2, 3, 4).end(),
             ops,
             onames + oscreen + odone,
             onames + oscreen + "\nError writing plot file PLAN.PS .\n",
             onames + "\nError opening plot file PLAN.PS .\n",
             obody,
             oend},
            {"fenwix",
             FENWIX_BIN,
             "plan.plt",
             "plan.eps",
             {},
             "%!PS-Adobe-1.0\n" + box + "1 2 m\n3 4 l\ns\n",
             crlf(fheader + box + fcomments + "1 2 m\n3 4 l\ns\n"),
             fstart + fdone,
             fstart + "\nError writing output file plan.eps",
             fbanner + "\nError opening output file plan.eps",
             ps,
             ""},
        };
    }();
    return all;
}

Files with(Files files, const Files& more) {
    files.insert(more.begin(), more.end());
    return files;
}

// The modes of files all newly made, but for those given.
Modes modes_of(const Files& files, const Modes& others = {}) {
    Modes m = others;
    for (const auto& entry : files) m.emplace(entry.first, fresh);
    return m;
}

// ---------------------------------------------------------- every end

// One end of a run on an input of its own: the console, and the page it
// leaves (none when it ends without one).
struct End {
    const char* what;
    const Program* p;
    std::string input;
    std::string out, err;
    int status;
    std::string page;
    long long fsize_limit = -1;
};

// Each end, once over an earlier page of mode 0600 and once where there is
// none: the earlier page is replaced by the new one, keeping its mode, or
// is left as it was; and no other file is left.
void check(const End& e) {
    for (const bool before : {true, false}) {
        SCOPED_TRACE(std::string(e.what) + (before ? ", over an earlier page" : ", with no page before"));
        const Files inputs = with(e.p->others, {{e.p->input, e.input}});
        harness::Options o;
        o.fsize_limit = e.fsize_limit;
        Files disk = inputs;
        if (before) {
            disk[e.p->page] = earlier;
            o.modes[e.p->page] = kept;
        }
        const harness::Result r = harness::run(e.p->bin, {"plan"}, disk, "", o);
        EXPECT_EQ(r.out, e.out);
        EXPECT_EQ(r.err, e.err);
        EXPECT_EQ(r.status, e.status);
        Files left = inputs;
        Modes modes = modes_of(inputs);
        if (!e.page.empty() || before) {
            left[e.p->page] = e.page.empty() ? earlier : e.page;
            modes[e.p->page] = before ? kept : fresh;
        }
        EXPECT_EQ(r.files, left);
        EXPECT_EQ(r.modes, modes);
    }
}

TEST_F(Whole, ARunWithoutAPageLeavesTheNamedFileAsItWas) {
    const Program& kalvane = programs()[0];
    const Program& orbisk = programs()[1];
    const Program& fenwix = programs()[2];
    const End ends[] = {
        {"kalvane: an invalid header", &kalvane, std::string("\x02\x02\x03\x01\x00\x02\x00", 7),
         kbanner + "\nBOOM! Invalid file header. May not be binary ADI file\n\n",
         failed("kalvane", "not a binary ADI plot file"), 1, ""},
        {"kalvane: a write error", &kalvane, kalvane.small, kalvane.unwritable, reason("kalvane", "plan.ps", EFBIG), 1,
         "", 10},
        {"orbisk: an invalid header", &orbisk, slide::Slide({.id = "AutoCAD slide\r\n\x1a"}).vector(1, 2, 3, 4).end(),
         onames + "\n\nBOOM: Invalid file header! Aborting.\n", failed("orbisk", "not a slide file"), 1, ""},
        {"orbisk: a zero aspect ratio", &orbisk, slide::Slide({.aspect = 0}).vector(1, 2, 3, 4).end(), onames + oscreen,
         "\nBOOM: Slide has a zero screen size or aspect ratio! Aborting.\n" +
             failed("orbisk", "a zero screen size or aspect ratio"),
         1, ""},
        {"orbisk: a slide library", &orbisk, slide::library({{"one", orbisk.small}}),
         onames + "\n\nBOOM: This is a slide library, not a slide! Take its slides out with slbsplit first.\n",
         failed("orbisk", "a slide library: --each converts every slide it holds"), 1, ""},
        {"orbisk: a write error", &orbisk, orbisk.small, orbisk.unwritable, reason("orbisk", "plan.ps", EFBIG), 1, "",
         10},
        {"fenwix: no version line", &fenwix, box + "1 2 m\n3 4 l\ns\n",
         fstart + "\nIncomplete or incorrect PostScript file. Aborting.\n\n", "", 1, ""},
        {"fenwix: a write error", &fenwix, fenwix.small, fenwix.unwritable, reason("fenwix", "plan.eps", EFBIG), 1, "",
         10},
    };
    for (const End& e : ends) check(e);
}

TEST_F(Whole, ARunWithAPageReplacesTheNamedFileAndKeepsItsMode) {
    const Program& kalvane = programs()[0];
    const Program& orbisk = programs()[1];
    const Program& fenwix = programs()[2];
    const std::string kplot = plot::Plot().move(1, 2).draw(3, 4);
    const std::string oslide = slide::Slide().vector(1, 2, 3, 4);
    const End ends[] = {
        {"kalvane: a whole plot", &kalvane, kalvane.small, kalvane.converts, "", 0, kps},
        {"kalvane: a plot cut short", &kalvane, kplot,
         kstart + "\nBOOM! Plot file ends before its end record .. aborting plot" + kdone,
         failed("kalvane", "the plot file ends before its end record"), 1, kps},
        {"kalvane: code 9", &kalvane, kplot + "\x09", kstart + "\nUnexpected end of plot ! Aborting.\n\n" + kdone,
         failed("kalvane", "the plot file ends with an unexpected-end record"), 1, kps},
        {"kalvane: an unknown code", &kalvane, kplot + "\xf0",
         kstart + "\nBOOM! Unknown code -16 .. aborting plot" + kdone,
         failed("kalvane", "unknown code -16 in the plot file"), 1, kps},
        {"orbisk: a whole slide", &orbisk, orbisk.small, orbisk.converts, "", 0, ops},
        {"orbisk: a slide cut short", &orbisk, oslide,
         onames + oscreen + "\nBOOM: Slide file ends before its end record!\n" + odone,
         failed("orbisk", "the slide file ends before its end record"), 1, ops},
        {"fenwix: a whole plot", &fenwix, fenwix.small, fenwix.converts, "", 0, fenwix.small_page},
        {"fenwix: no bounding-box line", &fenwix, "%!PS-Adobe-1.0\n1 2 m\n3 4 l\ns\n",
         fstart + "\nWarning: no %%BoundingBox: line found, the EPSF header has none." + fdone, "", 1,
         crlf(fheader + fcomments + "1 2 m\n3 4 l\ns\n")},
    };
    for (const End& e : ends) check(e);
}

// ------------------------------------------------------ devices and links

TEST_F(Whole, DevicesAreWrittenAsTheyAreAndLinksLeadToThePage) {
    struct Layout {
        const char* what;
        std::map<std::string, std::string> links;  // the page's name and any further links
        Files before;                              // earlier pages (mode 0600)
        std::string at;                            // the file that gets the page; empty: none in the folder
        int error = 0;  // why the page cannot be created (EISDIR, ELOOP) or written (ENOSPC); 0: it is written
    };
    for (const Program& p : programs()) {
        const Layout layouts[] = {
            {"a link to /dev/null", {{p.page, "/dev/null"}}, {}, ""},
            {"a link to /dev/full", {{p.page, "/dev/full"}}, {}, "", ENOSPC},
            {"a link to a page beside it", {{p.page, "old.ps"}}, {{"old.ps", earlier}}, "old.ps"},
            {"a link to a page in another folder",
             {{p.page, "pages/old.ps"}},
             {{"pages/old.ps", earlier}},
             "pages/old.ps"},
            {"a link to no file yet in another folder", {{p.page, "pages/new.ps"}}, {}, "pages/new.ps"},
            {"a chain of links, each relative to its folder",
             {{p.page, "pages/link.ps"}, {"pages/link.ps", "old.ps"}},
             {{"pages/old.ps", earlier}},
             "pages/old.ps"},
            // Links that lead to no file: the page is not made, and the
            // links stay.
            {"a link to a folder", {{p.page, "pages"}}, {}, "", EISDIR},
            {"links in a loop", {{p.page, "pages/loop.ps"}, {"pages/loop.ps", "../" + p.page}}, {}, "", ELOOP},
        };
        for (const Layout& l : layouts) {
            SCOPED_TRACE(std::string(p.name) + ": " + l.what);
            const Files inputs = with(p.others, {{p.input, p.small}});
            harness::Options o;
            o.links = l.links;
            o.dirs = {"pages"};
            Modes modes = modes_of(inputs);
            for (const auto& entry : l.before) o.modes[entry.first] = modes[entry.first] = kept;
            const harness::Result r = harness::run(p.bin, {"plan"}, with(inputs, l.before), "", o);
            EXPECT_EQ(r.out, l.error == 0 ? p.converts : l.error == ENOSPC ? p.unwritable : p.uncreatable);
            EXPECT_EQ(r.err, l.error == 0 ? "" : reason(p.name, p.page, l.error));
            EXPECT_EQ(r.status, l.error == 0 ? 0 : 1);
            Files left = with(inputs, l.before);
            if (!l.at.empty()) {
                left[l.at] = p.small_page;
                modes.emplace(l.at, fresh);
            }
            EXPECT_EQ(r.files, left);
            EXPECT_EQ(r.modes, modes);
            // A device replaced rather than written to would break every
            // later run on this machine: that shows here.
            for (const auto& link : l.links) {
                struct stat st {};
                if (link.second.starts_with("/dev/")) {
                    EXPECT_TRUE(stat(link.second.c_str(), &st) == 0 && S_ISCHR(st.st_mode))
                        << link.second << " is no device any more";
                }
            }
        }
    }
}

// ------------------------------------------------------ permission bits

// As a user, not root: a page its user may not write is refused, as opening
// it would be, and kept; in a folder that takes no new file, a page that may
// be written is written as it is, and none is made where there was none.
TEST_F(Whole, APageItsUserMayNotWriteIsRefused) {
    struct Layout {
        const char* what;
        unsigned mode;  // the earlier page's permission bits; 0: there is none
        bool folder_readonly;
        bool written;
    };
    const Layout layouts[] = {
        {"a read-only page", 0444, false, false},
        {"a read-only page in a read-only folder", 0444, true, false},
        {"no page, in a read-only folder", 0, true, false},
        {"a page that may be written, in a read-only folder", kept, true, true},
    };
    for (const Program& p : programs()) {
        for (const Layout& l : layouts) {
            SCOPED_TRACE(std::string(p.name) + ": " + l.what);
            const Files inputs = with(p.others, {{p.input, p.small}});
            Files disk = inputs;
            harness::Options o;
            o.as_nobody = true;
            if (l.folder_readonly) o.readonly = {"."};
            if (l.mode != 0) {
                disk[p.page] = earlier;
                o.modes[p.page] = l.mode;
            }
            const harness::Result r = harness::run(p.bin, {"plan"}, disk, "", o);
            EXPECT_EQ(r.out, l.written ? p.converts : p.uncreatable);
            EXPECT_EQ(r.err, l.written ? "" : reason(p.name, p.page, EACCES));
            EXPECT_EQ(r.status, l.written ? 0 : 1);
            Files left = disk;
            Modes modes = modes_of(inputs);
            if (l.mode != 0) modes[p.page] = l.mode;
            if (l.written) left[p.page] = p.small_page;
            EXPECT_EQ(r.files, left);
            EXPECT_EQ(r.modes, modes);
        }
    }
}

// ------------------------------------------- runs steered while they go

// The signals that end a program and can be caught, and the two that the
// programs ignore (a console gone, a file past the size limit), which they
// survive.
const int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGVTALRM, SIGPROF, SIGUSR1, SIGUSR2, SIGXCPU};
const int ignored_signals[] = {SIGPIPE, SIGXFSZ};

// A hidden regular file in a folder (the page's temporary file), named
// from it; empty when there is none. Files that go while it looks are
// passed over.
std::string hidden_file(const fs::path& dir) {
    std::string found;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->symlink_status(ec).type() == fs::file_type::regular && it->path().filename().string().starts_with("."))
            found = it->path().lexically_relative(dir).generic_string();
    }
    return found;
}

// Waits up to a second for the program running in a folder to stop;
// whether it stopped.
bool stopped_at(const fs::path& dir) {
    std::error_code ec;
    const fs::path folder = fs::canonical(dir, ec);
    for (int tries = 0; tries < 100; ++tries) {
        for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
            const std::string pid = it->path().filename().string();
            if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
            std::error_code gone;
            if (fs::read_symlink(it->path() / "cwd", gone) != folder || gone) continue;
            std::ifstream stat(it->path() / "stat");
            std::string line;
            std::getline(stat, line);
            // The state follows the name, which is in brackets.
            const auto at = line.rfind(") ");
            if (at != std::string::npos && at + 2 < line.size() && line[at + 2] == 'T') return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// What a run does while it goes.
struct Live {
    std::string feed{};  // fed to the FIFO of Options::fifo_feed, which then does not end
    int signal = 0;      // sent once the feed is in and the page's temporary file is there
    // Fed once the feed is in and the temporary file is there, after the
    // signal if one is sent (which then did not end the program); the
    // input then ends.
    std::optional<std::string> then{};
    // Sent after the signal, once the program is seen stopped (or a second
    // on), before the input ends.
    int resume = 0;
};

struct LiveResult {
    harness::Result r;
    std::string temp;      // the temporary file seen before the signal, named from the folder
    bool stopped = false;  // the program was seen stopped before Live::resume was sent
};

// Runs a program on "plan", with an empty standard input, as the options
// say, and does what live says while it goes.
LiveResult run_live(const Program& p, const Files& files, const harness::Options& o, const Live& live = {}) {
    harness::Live run(p.bin, {"plan"}, files, "", o);
    LiveResult lr;
    if (!live.feed.empty()) run.feed(live.feed);
    bool sent = live.signal == 0 && !live.then;
    while (run.step()) {
        if (sent || !run.fed()) continue;
        lr.temp = hidden_file(run.folder());
        if (lr.temp.empty()) continue;
        if (live.signal != 0) run.signal(live.signal);
        if (live.resume != 0) {
            lr.stopped = stopped_at(run.folder());
            run.signal(live.resume);
        }
        sent = true;
        if (live.then) {
            // Time for the signal to arrive before the input ends.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            run.feed(*live.then, true);
        }
    }
    lr.r = run.wait();
    if (!sent) ADD_FAILURE() << p.name << " ended before its temporary file was seen";
    return lr;
}

// A run stopped (as by a terminal's suspend key) and continued goes on to
// its end: its page replaces the earlier one, and its temporary file, kept
// while it was stopped, is gone.
TEST_F(Whole, AStoppedRunGoesOnToItsPage) {
    for (const Program& p : programs()) {
        SCOPED_TRACE(p.name);
        harness::Options o;
        o.modes = {{p.page, kept}};
        o.fifo_feed = p.input;
        const Files files = with(p.others, {{p.page, earlier}});
        const harness::Result normal = run_live(p, files, o, {.feed = p.body, .then = p.end}).r;
        ASSERT_EQ(normal.status, 0);
        const LiveResult run =
            run_live(p, files, o, {.feed = p.body, .signal = SIGTSTP, .then = p.end, .resume = SIGCONT});
        EXPECT_TRUE(run.stopped);
        EXPECT_EQ(run.r.status, 0);
        EXPECT_EQ(harness::difference(run.r.out, normal.out), "");
        EXPECT_EQ(run.r.err, normal.err);
        EXPECT_TRUE(run.r.files == normal.files);
        EXPECT_EQ(run.r.modes, normal.modes);
        EXPECT_NE(run.r.files.count(p.page) ? run.r.files.at(p.page) : earlier, earlier);
    }
}

TEST_F(Whole, AFifoGetsThePageAsItIsWritten) {
    for (const Program& p : programs()) {
        SCOPED_TRACE(p.name);
        const Files inputs = with(p.others, {{p.input, p.small}});
        harness::Options o;
        o.links = {{p.page, "pipe"}};
        o.fifo_read = "pipe";
        const harness::Result r = run_live(p, inputs, o).r;
        EXPECT_EQ(r.came, p.small_page);
        EXPECT_EQ(r.out, p.converts);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.files, inputs);
        EXPECT_EQ(r.modes, modes_of(inputs));
    }
}

// A console whose reader has gone, at once or after the first bytes: the
// run goes on as it would have, to the same page and exit status.
TEST_F(Whole, AClosedConsoleCostsNoPage) {
    for (const Program& p : programs()) {
        const Files inputs = with(p.others, {{p.input, p.body + p.end}});
        const harness::Result normal = harness::run(p.bin, {"plan"}, inputs);
        ASSERT_EQ(normal.status, 0) << p.name;
        ASSERT_GT(normal.files.at(p.page).size(), std::size_t{1} << 20) << p.name;
        for (const long long console : {0LL, 20LL}) {
            SCOPED_TRACE(std::string(p.name) + ", " + std::to_string(console) + " bytes of the console read");
            harness::Options o;
            o.out_read = console;
            const harness::Result r = run_live(p, inputs, o).r;
            EXPECT_EQ(r.out, normal.out.substr(0, static_cast<std::size_t>(console)));
            EXPECT_EQ(r.err, normal.err);
            EXPECT_EQ(r.status, normal.status);
            EXPECT_TRUE(r.files == normal.files);
            EXPECT_EQ(r.modes, normal.modes);
        }
    }
}

// A signal in the middle of a conversion: the input is a FIFO that holds
// more than the programs' buffers and does not end, so that the run is
// still going when the signal comes. Each signal that ends the program
// ends it as that signal does, and leaves the earlier page and no
// temporary file; one it ignores, or was started to ignore, costs no page:
// the run goes on to its end once the input ends.
TEST_F(Whole, ASignalLeavesTheEarlierPage) {
    struct Case {
        int signal;
        std::string folder;    // where the page the name leads to lies ("": beside it, through no link)
        bool ignored = false;  // ignored when the program starts
    };
    std::vector<Case> cases;
    for (const int sig : ending_signals) cases.push_back({sig, ""});
    for (const int sig : ignored_signals) cases.push_back({sig, ""});
    cases.push_back({SIGINT, "pages/"});
    cases.push_back({SIGTERM, "", true});
    cases.push_back({SIGUSR1, "", true});
    for (const Program& p : programs()) {
        // The same run without a signal (fenwix reads its input twice, and
        // a FIFO only once).
        harness::Options plain;
        plain.modes = {{p.page, kept}};
        plain.fifo_feed = p.input;
        const harness::Result normal =
            run_live(p, with(p.others, {{p.page, earlier}}), plain, {.feed = p.body, .then = p.end}).r;
        ASSERT_EQ(normal.status, 0) << p.name;
        for (const Case& c : cases) {
            const bool survives = c.ignored || std::find(std::begin(ignored_signals), std::end(ignored_signals),
                                                         c.signal) != std::end(ignored_signals);
            SCOPED_TRACE(std::string(p.name) + ": " + strsignal(c.signal) +
                         (c.folder.empty() ? "" : ", through a link") + (c.ignored ? ", ignored from the start" : ""));
            const std::string at = c.folder + p.page;
            harness::Options o;
            if (!c.folder.empty()) o.links = {{p.page, at}};
            o.modes = {{at, kept}};
            o.fifo_feed = p.input;
            if (c.ignored) o.ignored = {c.signal};
            Live live{.feed = p.body, .signal = c.signal};
            if (survives) live.then = p.end;
            const LiveResult run = run_live(p, with(p.others, {{at, earlier}}), o, live);
            const harness::Result& r = run.r;
            // The temporary is hidden beside the page, its name no longer
            // than the page's and beginning as it does.
            EXPECT_EQ(run.temp.substr(0, c.folder.size()), c.folder);
            const std::string temp = run.temp.substr(c.folder.size());
            EXPECT_TRUE(temp.find('/') == std::string::npos && temp.starts_with("." + p.page.substr(0, 3)) &&
                        temp.size() == p.page.size())
                << run.temp;
            if (survives) {
                EXPECT_EQ(r.status, 0);
                EXPECT_EQ(r.out, normal.out);
                EXPECT_EQ(r.err, normal.err);
                EXPECT_TRUE(r.files == normal.files);
                EXPECT_EQ(r.modes, modes_of(p.others, {{at, kept}}));
                continue;
            }
            EXPECT_EQ(r.status, 128 + c.signal);
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.files, with(p.others, {{at, earlier}}));
            EXPECT_EQ(r.modes, modes_of(p.others, {{at, kept}}));
        }
    }
}

}  // namespace
