#include "savefile.hpp"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "pending.hpp"
#include "scratch_test.hpp"
#include "stream.hpp"
#include "terminal.hpp"

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

struct Folder {
    fs::path dir;
    Folder() {
        std::string t = scratch::pattern("savefile-test");
        dir = mkdtemp(t.data());
    }
    ~Folder() { fs::remove_all(dir); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    std::size_t entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {})); }
    // The names in the folder, links and all.
    std::set<std::string> names() const {
        std::set<std::string> n;
        for (const auto& e : fs::directory_iterator(dir)) n.insert(e.path().filename().string());
        return n;
    }
};

// Root writes into any folder and any file. Where the suite runs as root,
// a test that needs an ordinary user begins with
//
//     if (ran_as_nobody()) return;
//
// which runs the test again as the user nobody, in a fresh process of this
// test program, and fails it here when it does not pass there. Anywhere
// else it returns false and the test goes on as the user it runs as. The
// test's folders are then made by nobody, in a folder given to nobody
// under the tests' own (scratch::base(), which nobody must be able to
// reach), that is removed after it.
bool ran_as_nobody() {
    if (geteuid() != 0) return false;
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    uid_t uid = 65534;
    gid_t gid = 65534;
    if (const passwd* pw = getpwnam("nobody")) {
        uid = pw->pw_uid;
        gid = pw->pw_gid;
    }
    // Everything the child needs is made here: between fork and exec it
    // only drops to nobody and starts this program again, which is safe
    // in a process with threads.
    const int self = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    EXPECT_GE(self, 0) << std::strerror(errno);
    int p[2] = {-1, -1};
    EXPECT_EQ(pipe2(p, O_CLOEXEC), 0) << std::strerror(errno);
    std::string own = scratch::pattern("savefile-nobody");
    const bool made = mkdtemp(own.data()) != nullptr;
    EXPECT_TRUE(made && ::chown(own.c_str(), uid, gid) == 0) << own << ": " << std::strerror(errno);
    if (self < 0 || p[0] < 0 || !made) return true;
    std::vector<std::string> vars;
    for (char** e = environ; *e != nullptr; ++e) {
        if (!std::string_view(*e).starts_with("TMPDIR=")) vars.emplace_back(*e);
    }
    vars.push_back("TMPDIR=" + own);
    std::vector<char*> env;
    for (std::string& v : vars) env.push_back(v.data());
    env.push_back(nullptr);
    std::string program = "savefile_test", filter = "--gtest_filter=" + name, colour = "--gtest_color=no";
    char* argv[] = {program.data(), filter.data(), colour.data(), nullptr};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(p[1], 1);
        dup2(p[1], 2);
        if (chdir("/") != 0 || setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(126);
        fexecve(self, argv, env.data());
        _exit(127);
    }
    ::close(p[1]);
    ::close(self);
    std::string said;
    char buf[4096];
    for (ssize_t n; (n = ::read(p[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
    ::close(p[0]);
    int status = -1;
    EXPECT_GE(pid, 0) << std::strerror(errno);
    if (pid > 0) waitpid(pid, &status, 0);
    fs::remove_all(own);
    const bool passed =
        WIFEXITED(status) && WEXITSTATUS(status) == 0 && said.find("[       OK ] " + name) != std::string::npos;
    EXPECT_TRUE(passed) << "as nobody (wait status " << status << "):\n" << said;
    return true;
}

// Saves the bytes as a program saves its pen table; true when saved.
bool save(const fs::path& name, const std::string& bytes) {
    plat::Writer w;
    plat::WholeFile file(w);
    if (!file.create(name.string(), plat::Mode::binary)) return false;
    w.raw(bytes);
    return file.finish();
}

TEST(WholeFile, ReplacesTheFileWholeAndKeepsItsMode) {
    Folder f;
    const fs::path name = f.dir / "pen.cfg";
    std::ofstream(name) << "an older and longer table";
    fs::permissions(name, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(save(name, "new"));
    EXPECT_EQ(contents(name), "new");
    EXPECT_EQ(fs::status(name).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(f.entries(), 1u);
}

TEST(WholeFile, ALinkKeepsLeadingToTheSavedFile) {
    Folder f;
    fs::create_directory(f.dir / "shared");
    std::ofstream(f.dir / "shared" / "pen.cfg") << "old";
    fs::create_symlink("shared/pen.cfg", f.dir / "pen.cfg");
    ASSERT_TRUE(save(f.dir / "pen.cfg", "new"));
    EXPECT_TRUE(fs::is_symlink(f.dir / "pen.cfg"));
    EXPECT_EQ(contents(f.dir / "shared" / "pen.cfg"), "new");
}

// The files a run reads are not replaced, by whatever name leads to them;
// any other file is, and a link that is replaced itself leads nowhere but
// to the file it is.
TEST(WholeFile, TheFilesTheRunReadsAreKept) {
    using Links = plat::Replacement::Links;
    Folder f;
    const fs::path input = f.dir / "plan.plt", pens = f.dir / "pen.cfg";
    std::ofstream(input) << "the plot read";
    std::ofstream(pens) << "the pens read";
    std::ofstream(f.dir / "other.ps") << "an older page";
    fs::create_symlink("plan.plt", f.dir / "link.ps");
    fs::create_symlink("link.ps", f.dir / "chain.ps");
    fs::create_hard_link(input, f.dir / "hard.ps");
    fs::create_directory_symlink(".", f.dir / "here");
    plat::Reader plot, table;
    ASSERT_TRUE(plot.open(input.string(), plat::Mode::binary));
    ASSERT_TRUE(table.open(pens.string(), plat::Mode::binary));
    ASSERT_TRUE(plot.identity() && table.identity());
    EXPECT_EQ(plot.identity(), plat::file::identity((f.dir / "link.ps").string(), true));
    EXPECT_NE(plot.identity(), table.identity());
    const plat::file::Identity keep[] = {*table.identity(), *plot.identity()};
    struct Case {
        const char* name;
        Links links;
        bool kept;  // refused as a file the run reads
    };
    const Case cases[] = {
        {"plan.plt", Links::follow, true},  {"plan.plt", Links::replace, true},
        {"pen.cfg", Links::follow, true},   {"link.ps", Links::follow, true},
        {"chain.ps", Links::follow, true},  {"hard.ps", Links::follow, true},
        {"hard.ps", Links::replace, true},  {"here/plan.plt", Links::replace, true},
        {"link.ps", Links::replace, false},  // the link gives way, the plot stays
        {"other.ps", Links::follow, false}, {"new.ps", Links::follow, false},
    };
    plat::Writer w;
    plat::WholeFile file(w);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.links == Links::follow ? ", followed" : ", replaced"));
        const fs::path name = f.dir / c.name;
        const std::set<std::string> before = f.names();
        const std::string was = fs::exists(name) ? contents(name) : "";
        const bool created = file.create(name.string(), plat::Mode::binary, c.links, keep);
        EXPECT_EQ(created, !c.kept);
        EXPECT_EQ(file.is_input(), c.kept);
        if (created) {
            w.raw("a new page");
            EXPECT_TRUE(file.finish());
            EXPECT_EQ(contents(name), "a new page");
        } else {
            EXPECT_EQ(errno, EINVAL);
            EXPECT_EQ(contents(name), was);
            EXPECT_EQ(f.names(), before);
        }
        EXPECT_EQ(contents(input), "the plot read");
        EXPECT_EQ(contents(pens), "the pens read");
    }
    EXPECT_FALSE(fs::is_symlink(f.dir / "link.ps"));
    plot.close();
    EXPECT_FALSE(plot.identity());
}

// The name swapped between a file and a link to the input while pages are
// written at it: the file checked is the one replaced, so no swap between
// the check and the rename reaches the input.
TEST(WholeFile, NoSwapAtTheNameReachesTheInput) {
    Folder f;
    const fs::path input = f.dir / "a.sld", page = f.dir / "a.ps";
    std::ofstream(input) << "the slide read";
    plat::Reader slide;
    ASSERT_TRUE(slide.open(input.string(), plat::Mode::binary));
    const plat::file::Identity keep[] = {*slide.identity()};
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        const fs::path file = f.dir / "file", link = f.dir / "link";
        std::ofstream(file) << "a page";
        fs::create_symlink("a.sld", link);
        for (int i = 0; !stop; ++i) {
            std::error_code e;
            fs::rename(i % 2 == 0 ? link : file, page, e);
            fs::remove(link, e);
            fs::remove(file, e);
            if (i % 2 == 0) {
                std::ofstream(file) << "a page";
            } else {
                fs::create_symlink("a.sld", link, e);
            }
        }
    });
    plat::Writer w;
    plat::WholeFile out(w);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (int run = 0; run < 20000 && std::chrono::steady_clock::now() < until; ++run) {
        if (!out.create(page.string(), plat::Mode::binary, plat::Replacement::Links::follow, keep)) continue;
        w.raw("a new page");
        static_cast<void>(out.finish());
    }
    stop = true;
    swapper.join();
    EXPECT_EQ(contents(input), "the slide read");
}

// ------------------------------------------------------------ replacement

// Writes the bytes through a writer that owns the replacement's descriptor;
// true when every write and the close succeeded.
bool write_through(plat::Replacement& r, const std::string& bytes) {
    plat::Writer w;
    w.adopt(r.handle(), plat::Mode::binary);
    w.raw(bytes);
    return w.close();
}

unsigned mode_of(const fs::path& p) {
    struct stat st {};
    return lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

unsigned new_file_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Whether name is one that a temporary file beside the file `of` may
// have: hidden, no longer than `of` (but for a name of one byte), a start
// of ".OF", then letters and digits.
bool hidden_temporary(const std::string& name, const std::string& of) {
    const std::string hidden = "." + of;
    if (name.size() < 2 || name.size() > std::max<std::size_t>(of.size(), 2) || name[0] != '.') return false;
    const std::size_t same = std::mismatch(name.begin(), name.end(), hidden.begin(), hidden.end()).first - name.begin();
    const std::string drawn = name.substr(std::min(same, name.size() - 1));
    return std::all_of(drawn.begin(), drawn.end(), [](char c) { return std::isalnum(c) != 0; });
}

// The temporary's name, with a draw of 0 (whose letters are all A): as
// much of the name as fits, never more than the name's own length.
TEST(TemporaryName, KeepsAsMuchOfTheNameAsFits) {
    const std::string longest(255, 'x');
    struct Case {
        std::string last, temp;
    };
    const Case cases[] = {
        {"a", ".A"},  // the one name no hidden name of its length can match
        {"ab", ".A"},
        {"abc", ".aA"},
        {"a.ps", ".aAA"},
        {"plan.ps", ".plaAAA"},
        {"child3.sld", ".chilAAAAA"},
        {"drawing-one.ps", ".drawingAAAAAA"},
        {longest, std::string(1, '.').append(longest, 0, 248).append("AAAAAA")},
        {"\xC3\xA9\xC3\xA9\xC3\xA9.ps",
         ".\xC3\xA9\xC3\xA9"
         "AAAA"},                     // whole characters fit
        {"ab\xC3\xA9.ps", ".abAAA"},  // not half a character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        EXPECT_EQ(plat::temporary::name_part<char>(c.last, 0), c.temp);
    }
    // UTF-16, where a character beyond the first plane takes two units,
    // which stay together.
    const std::wstring pair = {L'a', L'b', wchar_t(0xD83D), wchar_t(0xDE00), L'c', L'd', L'e'};
    EXPECT_EQ(plat::temporary::name_part<wchar_t>(pair, 0), L".abAAA");
    // Every length up to the longest a folder takes.
    for (std::size_t n = 1; n <= longest.size(); ++n) {
        const std::string last = longest.substr(0, n), temp = plat::temporary::name_part<char>(last, 12345);
        EXPECT_TRUE(hidden_temporary(temp, last)) << n << ": " << temp;
    }
    EXPECT_NE(plat::temporary::name_part<char>("plan.ps", 0), plat::temporary::name_part<char>("plan.ps", 1));
    EXPECT_NE(plat::temporary::draw(), plat::temporary::draw());
}

// A name as long as a folder takes, and the shortest, are written and
// replaced whole through a temporary that fits.
TEST(Replacement, EveryNameALengthAFolderTakesIsReplaced) {
    const std::string big(2 * plat::Writer::capacity + 5, 'n');
    for (const std::size_t n : {1, 2, 3, 4, 255}) {
        SCOPED_TRACE(n);
        Folder f;
        const std::string last(n, 'p');
        const fs::path name = f.dir / last;
        std::ofstream(name) << "old";
        plat::Replacement r;
        ASSERT_TRUE(r.open(name.string())) << std::strerror(errno);
        std::set<std::string> names = f.names();
        names.erase(last);
        ASSERT_EQ(names.size(), 1u);
        EXPECT_TRUE(hidden_temporary(*names.begin(), last)) << *names.begin();
        ASSERT_TRUE(write_through(r, big));
        EXPECT_EQ(contents(name), "old");
        ASSERT_TRUE(r.commit());
        EXPECT_EQ(contents(name), big);
        EXPECT_EQ(f.names(), std::set<std::string>{last});
    }
}

// A two-letter name leaves room for few temporaries: the one of them still
// free is found, and the files that have the others are untouched.
TEST(Replacement, AShortNameFindsTheTemporaryNameLeft) {
    Folder f;
    const std::string drawn = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (const char c : drawn.substr(1)) std::ofstream(f.dir / (std::string(".") + c)) << c;
    std::ofstream(f.dir / "ab") << "old";
    ASSERT_TRUE(save(f.dir / "ab", "new"));
    EXPECT_EQ(contents(f.dir / "ab"), "new");
    EXPECT_EQ(f.entries(), drawn.size());
    for (const char c : drawn.substr(1)) EXPECT_EQ(contents(f.dir / (std::string(".") + c)), std::string(1, c));
}

TEST(Replacement, TheNameChangesOnlyAtTheCommitAndThenWhole) {
    Folder f;
    const fs::path name = f.dir / "child3.sld";
    const std::string big(3 * plat::Writer::capacity + 17, 's');  // written behind, in several buffers
    struct Case {
        const char* what;
        unsigned mode;  // the permission bits of the file there already
        bool before;    // whether there is one
        bool commit;
    };
    const Case cases[] = {
        {"a new file, committed", 0, false, true},
        {"a new file, abandoned", 0, false, false},
        {"a file replaced", 0640, true, true},
        {"a file kept", 0604, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(name);
        if (c.before) {
            std::ofstream(name) << "the old slide";
            fs::permissions(name, static_cast<fs::perms>(c.mode));
        }
        {
            plat::Replacement r;
            ASSERT_TRUE(r.open(name.string(), plat::Replacement::Links::replace));
            EXPECT_FALSE(r.direct());
            // The temporary lies hidden beside the name, which is untouched.
            std::set<std::string> names = f.names();
            names.erase("child3.sld");
            ASSERT_EQ(names.size(), 1u);
            EXPECT_TRUE(hidden_temporary(*names.begin(), "child3.sld")) << *names.begin();
            EXPECT_EQ(fs::exists(name), c.before);
            ASSERT_TRUE(write_through(r, big));
            if (c.before) {
                EXPECT_EQ(contents(name), "the old slide");
            }
            if (c.commit) {
                EXPECT_TRUE(r.commit());
            }
        }
        if (c.commit) {
            EXPECT_EQ(contents(name), big);
            EXPECT_EQ(mode_of(name), c.before ? c.mode : new_file_mode());
        } else if (c.before) {
            EXPECT_EQ(contents(name), "the old slide");
            EXPECT_EQ(mode_of(name), c.mode);
        }
        EXPECT_EQ(f.names(), (c.before || c.commit ? std::set<std::string>{"child3.sld"} : std::set<std::string>{}));
    }
}

// A link at the name: followed, the file it leads to is replaced (also one
// that is not there yet) and the link stays; replaced, the link itself
// gives way and what it led to is untouched.
TEST(Replacement, ALinkIsFollowedOrReplaced) {
    using Links = plat::Replacement::Links;
    struct Case {
        const char* what;
        Links links;
        bool target;  // the link leads to a file
    };
    const Case cases[] = {
        {"followed", Links::follow, true},
        {"followed, leading nowhere yet", Links::follow, false},
        {"replaced", Links::replace, true},
        {"replaced, leading nowhere", Links::replace, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder f;
        fs::create_directory(f.dir / "shared");
        const fs::path target = f.dir / "shared" / "pen.cfg";
        if (c.target) std::ofstream(target) << "old";
        fs::create_symlink("shared/pen.cfg", f.dir / "pen.cfg");
        plat::Replacement r;
        ASSERT_TRUE(r.open((f.dir / "pen.cfg").string(), c.links));
        // A followed link gets its temporary beside the file it leads to.
        EXPECT_EQ(f.entries(), c.links == Links::follow ? 2u : 3u);
        ASSERT_TRUE(write_through(r, "new"));
        ASSERT_TRUE(r.commit());
        if (c.links == Links::follow) {
            EXPECT_TRUE(fs::is_symlink(f.dir / "pen.cfg"));
            EXPECT_EQ(contents(target), "new");
        } else {
            EXPECT_FALSE(fs::is_symlink(f.dir / "pen.cfg"));
            EXPECT_EQ(contents(f.dir / "pen.cfg"), "new");
            EXPECT_EQ(fs::exists(target), c.target);
            if (c.target) {
                EXPECT_EQ(contents(target), "old");
            }
        }
        EXPECT_EQ(f.entries(), 2u);
        EXPECT_EQ(std::distance(fs::directory_iterator(f.dir / "shared"), {}), c.target || c.links == Links::follow);
    }
}

// Names that are no regular file are written as they are, unless the name
// is to be replaced: then a regular file takes its place. (Only files of
// the test's own folder: a fault here must not replace a device.)
TEST(Replacement, FifosAndDescriptorsAreWrittenDirectly) {
    Folder f;
    const fs::path fifo = f.dir / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    plat::Replacement r;
    ASSERT_TRUE(r.open(fifo.string()));
    EXPECT_TRUE(r.direct());
    EXPECT_TRUE(write_through(r, "through the pipe"));
    EXPECT_TRUE(r.commit());
    char got[64] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 16);
    EXPECT_EQ(std::string(got), "through the pipe");
    ::close(reader);

    // A link to an open descriptor, as /dev/stdout is, even of a regular
    // file: the file is emptied and written, and keeps its place.
    const fs::path log = f.dir / "log";
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "first ", 6), 6);
    fs::create_symlink("/proc/self/fd/" + std::to_string(fd), f.dir / "stdout");
    ASSERT_TRUE(r.open((f.dir / "stdout").string()));
    EXPECT_TRUE(r.direct());
    EXPECT_TRUE(write_through(r, "second"));
    EXPECT_TRUE(r.commit());
    ASSERT_EQ(::write(fd, " third", 6), 6);
    ::close(fd);
    EXPECT_EQ(contents(log), "second third");

    ASSERT_TRUE(r.open(fifo.string(), plat::Replacement::Links::replace));
    EXPECT_FALSE(r.direct());
    EXPECT_TRUE(write_through(r, "a file now"));
    EXPECT_TRUE(r.commit());
    EXPECT_TRUE(fs::is_regular_file(fifo));
    EXPECT_EQ(contents(fifo), "a file now");
    EXPECT_EQ(f.names(), (std::set<std::string>{"log", "pipe", "stdout"}));
}

TEST(Replacement, AFolderThatTakesNoFileHasItsFileWrittenDirectly) {
    if (ran_as_nobody()) return;
    Folder f;
    const fs::path name = f.dir / "child1.sld", locked = f.dir / "locked.sld";
    std::ofstream(name) << "old";
    std::ofstream(locked) << "old";
    fs::permissions(name, static_cast<fs::perms>(0666));
    fs::permissions(locked, static_cast<fs::perms>(0444));
    fs::permissions(f.dir, static_cast<fs::perms>(0555));
    plat::Replacement r;
    const bool opened = r.open(name.string(), plat::Replacement::Links::replace);
    EXPECT_TRUE(opened) << std::strerror(errno);
    if (opened) {
        EXPECT_TRUE(r.direct());
        EXPECT_TRUE(write_through(r, "new") && r.commit());
    }
    EXPECT_EQ(contents(name), "new");
    EXPECT_FALSE(r.open((f.dir / "new.sld").string())) << "a new file made";
    EXPECT_FALSE(r.open(locked.string())) << "a read-only file opened";
    fs::permissions(f.dir, fs::perms::owner_all);
    EXPECT_EQ(f.names(), (std::set<std::string>{"child1.sld", "locked.sld"}));
    EXPECT_EQ(contents(locked), "old");
}

TEST(Replacement, AFileThatMayNotBeWrittenIsNotReplaced) {
    if (ran_as_nobody()) return;
    Folder f;
    const fs::path name = f.dir / "plan.ps";
    std::ofstream(name) << "kept read-only";
    fs::permissions(name, fs::perms::owner_read);
    plat::Replacement r;
    EXPECT_FALSE(r.open(name.string()));
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(contents(name), "kept read-only");
    EXPECT_EQ(f.entries(), 1u);
}

TEST(Replacement, ThePendingTemporaryIsRemovedOnRequest) {
    Folder f;
    const fs::path name = f.dir / "child2.sld";
    std::ofstream(name) << "old";
    plat::Replacement r;
    ASSERT_TRUE(r.open(name.string()));
    ASSERT_TRUE(write_through(r, "new"));
    EXPECT_EQ(f.entries(), 2u);
    plat::pending::remove();
    EXPECT_EQ(f.names(), std::set<std::string>{"child2.sld"});
    EXPECT_FALSE(r.commit());
    EXPECT_EQ(contents(name), "old");
    // Once committed, nothing is pending any more.
    ASSERT_TRUE(r.open(name.string()));
    ASSERT_TRUE(write_through(r, "newer"));
    ASSERT_TRUE(r.commit());
    plat::pending::remove();
    EXPECT_EQ(contents(name), "newer");
}

// A program ended by a signal while it writes leaves the old file and no
// temporary: a page written through its descriptor, or a table saved as
// kalvane saves its pen table, through a writer.
TEST(Replacement, ASignalThatEndsTheProgramLeavesNoTemporary) {
    struct Case {
        int sig;
        bool table;
    };
    std::vector<Case> cases;
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGVTALRM, SIGPROF, SIGUSR1, SIGUSR2, SIGXCPU})
        cases.push_back({sig, false});
    cases.push_back({SIGINT, true});
    cases.push_back({SIGTERM, true});
    for (const auto [sig, table] : cases) {
        SCOPED_TRACE(std::string(strsignal(sig)) + (table ? " during a table's save" : ""));
        Folder f;
        const fs::path name = f.dir / "child1.sld";
        std::ofstream(name) << "old";
        int p[2];
        ASSERT_EQ(pipe(p), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(p[0]);
            // A quit or the CPU limit leaves no core file behind.
            const rlimit no_core{0, 0};
            setrlimit(RLIMIT_CORE, &no_core);
            plat::terminal::start();
            plat::Replacement r;
            plat::Writer w;
            plat::WholeFile file(w);
            if (table) {
                if (!file.create(name.string(), plat::Mode::binary)) _exit(1);
                w.raw(std::string(96, 'p'));
                w.flush();
            } else if (!r.open(name.string()) || ::write(r.handle(), "new", 3) != 3) {
                _exit(1);
            }
            if (::write(p[1], "w", 1) != 1) _exit(1);
            for (;;) pause();
        }
        ::close(p[1]);
        char c = 0;
        ASSERT_EQ(::read(p[0], &c, 1), 1);
        ::close(p[0]);
        EXPECT_EQ(f.entries(), 2u);
        kill(pid, sig);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_EQ(f.names(), std::set<std::string>{"child1.sld"});
        EXPECT_EQ(contents(name), "old");
    }
}

}  // namespace
