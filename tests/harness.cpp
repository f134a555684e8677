#include "harness.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "scratch_test.hpp"

namespace harness {
namespace {

std::string lowercase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Exit statuses that the sanitizers are told to use, so that a report
// cannot pass for an ordinary end.
constexpr int asan_status = 86;
constexpr int ubsan_status = 87;
constexpr int tsan_status = 88;

void must(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error(what + ": " + std::strerror(errno));
}

std::string make_dir() {
    const std::string tmpl = scratch::pattern("conv-test");
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    must(mkdtemp(buf.data()) != nullptr, "mkdtemp");
    return buf.data();
}

void make_parents(const std::string& dir, const std::string& name) {
    for (std::size_t p = name.find('/'); p != std::string::npos; p = name.find('/', p + 1))
        mkdir((dir + "/" + name.substr(0, p)).c_str(), 0777);
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    must(static_cast<bool>(f), "write " + path);
}

std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void prepare(const std::string& dir, const Files& files, const Options& o) {
    for (const auto& d : o.dirs) {
        make_parents(dir, d + "/");
    }
    for (const auto& [name, bytes] : files) {
        make_parents(dir, name);
        write_file(dir + "/" + name, bytes);
    }
    for (const auto& [name, target] : o.links) {
        make_parents(dir, name);
        must(symlink(target.c_str(), (dir + "/" + name).c_str()) == 0, "symlink " + name);
    }
    for (const auto& [name, file] : o.hard) {
        make_parents(dir, name);
        must(link((dir + "/" + file).c_str(), (dir + "/" + name).c_str()) == 0, "link " + name);
    }
    for (const auto& [name, number] : o.devices) {
        make_parents(dir, name);
        must(mknod((dir + "/" + name).c_str(), S_IFCHR | 0666, static_cast<dev_t>(number)) == 0, "mknod " + name);
    }
    for (const auto& [name, mode] : o.modes) {
        must(chmod((dir + "/" + name).c_str(), static_cast<mode_t>(mode)) == 0, "chmod " + name);
    }
    for (const auto& name : o.readonly) {
        std::string p = dir + "/" + name;
        struct stat st {};
        must(lstat(p.c_str(), &st) == 0, "stat " + name);
        chmod(p.c_str(), S_ISDIR(st.st_mode) ? 0555 : 0444);
    }
}

void collect(const std::string& dir, const std::string& prefix, Files& files,
             std::map<std::string, unsigned>* modes = nullptr, std::vector<std::string>* devices = nullptr) {
    DIR* d = opendir((dir + "/" + prefix).c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        std::string rel = prefix.empty() ? n : prefix + "/" + n;
        std::string p = dir + "/" + rel;
        struct stat st {};
        if (lstat(p.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            collect(dir, rel, files, modes, devices);
        } else if (S_ISREG(st.st_mode)) {
            files[rel] = read_file(p);
            if (modes) (*modes)[rel] = st.st_mode & 07777;
        } else if (S_ISCHR(st.st_mode) && devices) {
            devices->push_back(rel);
        }
    }
    closedir(d);
}

void remove_tree(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        chmod(path.c_str(), 0700);
        if (DIR* d = opendir(path.c_str())) {
            while (dirent* e = readdir(d)) {
                std::string n = e->d_name;
                if (n != "." && n != "..") remove_tree(path + "/" + n);
            }
            closedir(d);
        }
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

// The user nobody, whom a run as_nobody runs as.
struct User {
    uid_t uid = 65534;
    gid_t gid = 65534;
};
User nobody() {
    User u;
    if (const passwd* pw = getpwnam("nobody")) {
        u.uid = pw->pw_uid;
        u.gid = pw->pw_gid;
    }
    return u;
}

// Gives a file, or a folder and all it holds, to the user (links
// themselves, not what they lead to).
void give(const std::string& path, User u) {
    must(lchown(path.c_str(), u.uid, u.gid) == 0, "chown " + path);
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    DIR* d = opendir(path.c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") give(path + "/" + n, u);
    }
    closedir(d);
}

// The programs are started through a runner where the build names one (the
// Windows programs through Wine, say).
#ifndef PROGRAM_RUNNER
#define PROGRAM_RUNNER ""
#endif
std::string_view runner() { return PROGRAM_RUNNER; }

std::vector<char*> argv_of(const std::string& program, const std::vector<std::string>& words,
                           std::vector<std::string>& store, bool native = false) {
    store.clear();
    if (!native && !runner().empty()) store.emplace_back(runner());
    store.push_back(program);
    store.insert(store.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (auto& s : store) argv.push_back(s.data());
    argv.push_back(nullptr);
    return argv;
}

void child_env() {
    setenv("ASAN_OPTIONS", "exitcode=86:detect_leaks=1:abort_on_error=0", 1);
    setenv("UBSAN_OPTIONS", "halt_on_error=1:exitcode=87:print_stacktrace=1", 1);
    setenv("TSAN_OPTIONS", "halt_on_error=1:exitcode=88", 1);
#ifdef WINE_PREFIX
    // Wine: the build's own prefix, no debugging chatter on standard error,
    // and a UTF-8 locale, in which it hands names beyond ASCII to the program.
    setenv("WINEPREFIX", WINE_PREFIX, 1);
    setenv("WINEDEBUG", "-all", 1);
    setenv("LANG", "C.UTF-8", 1);
#endif
}

int decode(int ws) {
    if (WIFEXITED(ws)) return WEXITSTATUS(ws);
    if (WIFSIGNALED(ws)) return 128 + WTERMSIG(ws);
    return -1;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A run that a signal the test sent ended (signalled) is no failure.
void check_clean(const std::string& program, int status, const std::string& err, bool timed_out, int signalled = 0) {
    if (timed_out) ADD_FAILURE() << program << " did not end in time";
    if (status == asan_status || status == ubsan_status || status == tsan_status ||
        err.find("Sanitizer") != std::string::npos || err.find("runtime error:") != std::string::npos)
        ADD_FAILURE() << program << " made a sanitizer report:\n" << err;
    if (status >= 128 && !(signalled != 0 && status == 128 + signalled))
        ADD_FAILURE() << program << " was killed by signal " << status - 128;
}

// Reads what is left in a pipe or terminal whose writer has ended, without
// waiting for it to close: until nothing more comes within wait_ms.
void drain(int fd, bool& open, std::string& to, int wait_ms = 0) {
    while (open) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, wait_ms) <= 0) return;
        char buf[65536];
        ssize_t k = read(fd, buf, sizeof buf);
        if (k <= 0) {
            open = false;
            return;
        }
        to.append(buf, static_cast<std::size_t>(k));
    }
}

// Every SVG and PDF page a converter wrote is checked by the validators
// that are present: xmllint for SVG, qpdf for PDF.
void check_documents(const Files& files) {
    for (const auto& [name, bytes] : files) {
        const std::string ext = name.size() > 4 ? lowercase(name.substr(name.size() - 4)) : "";
        if (ext == ".svg" && have_tool("xmllint")) {
            Result r = tool("xmllint", {"--noout", "page.svg"}, {{"page.svg", bytes}});
            if (r.status != 0 || !r.out.empty() || !r.err.empty())
                ADD_FAILURE() << name << " is no well-formed document:\n" << r.out << r.err;
        } else if (ext == ".pdf" && have_tool("qpdf")) {
            Result r = tool("qpdf", {"--check", "page.pdf"}, {{"page.pdf", bytes}});
            if (r.status != 0 || r.out.find("WARNING") != std::string::npos || !r.err.empty())
                ADD_FAILURE() << name << " does not pass qpdf --check:\n" << r.out << r.err;
        }
    }
}

// Where a tool of this machine is: the first executable file of the name
// in the folders of the PATH, as a shell finds it; empty when there is
// none.
const std::string& tool_path(const std::string& name) {
    static std::map<std::string, std::string> found;
    auto it = found.find(name);
    if (it != found.end()) return it->second;
    std::string at;
    const char* path = std::getenv("PATH");
    const std::string folders = path != nullptr ? path : "";
    for (std::size_t from = 0; at.empty() && from <= folders.size();) {
        std::size_t to = folders.find(':', from);
        if (to == std::string::npos) to = folders.size();
        // An empty entry is the current folder. The tool starts in a
        // folder of its own: a folder named from this one is named whole.
        std::string folder = folders.substr(from, to - from);
        if (folder.empty() || folder[0] != '/') {
            char here[4096];
            folder =
                getcwd(here, sizeof here) != nullptr ? std::string(here) + (folder.empty() ? "" : "/" + folder) : "";
        }
        const std::string candidate = folder + "/" + name;
        struct stat st {};
        if (!folder.empty() && name.find('/') == std::string::npos && stat(candidate.c_str(), &st) == 0 &&
            S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            at = candidate;
        from = to + 1;
    }
    return found.emplace(name, at).first->second;
}

}  // namespace

bool have_tool(const std::string& name) { return !tool_path(name).empty(); }

Result tool(const std::string& name, const std::vector<std::string>& words, const Files& files) {
    Options o;
    o.timeout = 120;
    o.native = true;
    const std::string& path = tool_path(name);
    if (path.empty()) throw std::runtime_error(name + " is not on the PATH");
    return run(path, words, files, "", o);
}

// The state of a run that goes on: the program, its folder, and the ends of
// its pipes and FIFOs that the harness holds.
struct Live::State {
    std::string program;
    Options options;
    std::string dir;
    pid_t pid = -1;
    std::string input;
    std::size_t sent = 0;  // bytes of the input written
    int in = -1, out = -1, err = -1;
    int reading = -1;  // Options::fifo_read
    int feeding = -1;  // Options::fifo_feed
    std::string feed;  // what is still to be fed
    bool feed_ends = false;
    int signalled = 0;  // the signal sent last
    bool ended = false, waited = false;
    int ws = 0;
    rusage usage{};
    std::chrono::steady_clock::time_point t0;
    Result r;

    static void close_fd(int& fd) {
        if (fd >= 0) close(fd);
        fd = -1;
    }

    // Reads what a descriptor holds now into to; false once it has ended.
    static bool take(int fd, std::string& to, std::size_t most = std::string::npos) {
        char buf[65536];
        const ssize_t k = read(fd, buf, std::min(sizeof buf, most));
        if (k > 0) to.append(buf, static_cast<std::size_t>(k));
        return k > 0 || (k < 0 && (errno == EAGAIN || errno == EINTR));
    }

    // Standard output is read up to Options::out_read bytes, and then its
    // reader goes.
    void read_out() {
        const auto limit = static_cast<std::size_t>(options.out_read);
        const std::size_t most = options.out_read < 0 ? std::string::npos : limit - r.out.size();
        if (!take(out, r.out, most) || (options.out_read >= 0 && r.out.size() >= limit)) close_fd(out);
    }

    void write_input() {
        const ssize_t k = write(in, input.data() + sent, input.size() - sent);
        if (k > 0) sent += static_cast<std::size_t>(k);
        if (k < 0 && errno != EAGAIN) sent = input.size();
        if (sent == input.size()) close_fd(in);
    }

    void write_feed() {
        const ssize_t k = write(feeding, feed.data(), feed.size());
        if (k > 0) feed.erase(0, static_cast<std::size_t>(k));
        if (k < 0 && errno != EAGAIN && errno != EINTR) {
            ADD_FAILURE() << "the FIFO " << options.fifo_feed << " not fed: " << std::strerror(errno);
            feed.clear();
            feed_ends = true;
        }
        if (feed.empty() && feed_ends) close_fd(feeding);
    }

    // Once the program has ended, what it wrote is in the pipes and the
    // FIFO: that is taken without waiting for them to close, which a
    // process the program started (a Wine server) may hold open.
    void drain_all() {
        bool open_out = out >= 0, open_err = err >= 0;
        if (open_out) drain(out, open_out, r.out);
        if (open_err) drain(err, open_err, r.err);
        char buf[65536];
        for (ssize_t k; reading >= 0 && (k = read(reading, buf, sizeof buf)) > 0;)
            r.came.append(buf, static_cast<std::size_t>(k));
    }
};

Live::Live(const std::string& program, const std::vector<std::string>& words, const Files& files,
           const std::string& input, const Options& options)
    : s_(std::make_unique<State>()) {
    State& s = *s_;
    if (options.as_nobody && !options.native && !runner().empty())
        throw std::runtime_error("as_nobody runs the native programs only");
    s.program = program;
    s.options = options;
    s.input = input;
    s.dir = make_dir();
    prepare(s.dir, files, options);
    // The FIFOs are open here before the program starts: it finds a reader
    // for what it writes to one, and a writer that keeps its input from
    // ending in the other.
    for (const std::string& name : {options.fifo_read, options.fifo_feed}) {
        if (name.empty()) continue;
        make_parents(s.dir, name);
        must(mkfifo((s.dir + "/" + name).c_str(), 0600) == 0, "mkfifo " + name);
    }
    if (!options.fifo_read.empty()) {
        s.reading = open((s.dir + "/" + options.fifo_read).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        must(s.reading >= 0, "open " + options.fifo_read);
    }
    if (!options.fifo_feed.empty()) {
        s.feeding = open((s.dir + "/" + options.fifo_feed).c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        must(s.feeding >= 0, "open " + options.fifo_feed);
    }

    int in[2], out[2], err[2];
    must(pipe2(in, O_CLOEXEC) == 0 && pipe2(out, O_CLOEXEC) == 0 && pipe2(err, O_CLOEXEC) == 0, "pipe");
    std::vector<std::string> store;
    auto argv = argv_of(program, words, store, options.native);
    // As nobody: the folder is given away, and the program opened here, so
    // that nobody needs no way down to it (a build folder may have none).
    const bool drop = options.as_nobody && geteuid() == 0;
    const User user = drop ? nobody() : User{};
    int exe = -1;
    if (drop) {
        give(s.dir, user);
        exe = open(argv[0], O_RDONLY | O_CLOEXEC);
        must(exe >= 0, "open " + program);
    }

    s.pid = fork();
    must(s.pid >= 0, "fork");
    if (s.pid == 0) {
        if (options.input_file.empty()) {
            dup2(in[0], 0);
        } else {
            const int fd = open(options.input_file.c_str(), O_RDONLY);
            if (fd < 0) _exit(126);
            dup2(fd, 0);
            close(fd);
        }
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : options.closed) close(fd);
        const std::string start = options.start_in.empty() ? s.dir : s.dir + "/" + options.start_in;
        if (chdir(start.c_str()) != 0) _exit(126);
        child_env();
        // Every signal at its default action, as a shell starts a program
        // in the foreground (a test started in the background may have
        // SIGINT and SIGQUIT ignored, and the harness ignores SIGPIPE), and
        // none blocked; but for those the options ignore.
        for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);
        for (const int sig : options.ignored) ::signal(sig, SIG_IGN);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // A quit or the CPU limit leaves no core file among the run's files.
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        if (options.fsize_limit >= 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit r{static_cast<rlim_t>(options.fsize_limit), static_cast<rlim_t>(options.fsize_limit)};
            setrlimit(RLIMIT_FSIZE, &r);
        }
        if (drop) {
            if (setgroups(0, nullptr) != 0 || setgid(user.gid) != 0 || setuid(user.uid) != 0) {
                static const char said[] = "harness: cannot become nobody\n";
                const ssize_t told = write(2, said, sizeof said - 1);
                _exit(told < 0 ? 125 : 126);
            }
            fexecve(exe, argv.data(), environ);
            _exit(127);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (exe >= 0) close(exe);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    s.in = in[1];
    s.out = out[0];
    s.err = err[0];
    fcntl(s.in, F_SETFL, O_NONBLOCK);
    ::signal(SIGPIPE, SIG_IGN);
    if (input.empty()) State::close_fd(s.in);
    if (options.out_read == 0) State::close_fd(s.out);
    s.t0 = std::chrono::steady_clock::now();
}

Live::~Live() {
    if (!s_) return;
    State& s = *s_;
    if (!s.ended && s.pid > 0) {
        kill(s.pid, SIGKILL);
        while (waitpid(s.pid, &s.ws, 0) < 0 && errno == EINTR) {
        }
    }
    for (int* fd : {&s.in, &s.out, &s.err, &s.reading, &s.feeding}) State::close_fd(*fd);
    if (!s.dir.empty()) remove_tree(s.dir);
}

const std::string& Live::folder() const { return s_->dir; }

bool Live::step() {
    State& s = *s_;
    if (s.ended) return false;
    const bool feed_more = s.feeding >= 0 && (!s.feed.empty() || s.feed_ends);
    pollfd p[5] = {{s.out, POLLIN, 0},
                   {s.err, POLLIN, 0},
                   {s.reading, POLLIN, 0},
                   {s.in, POLLOUT, 0},
                   {feed_more ? s.feeding : -1, POLLOUT, 0}};
    if (poll(p, 5, 10) < 0 && errno != EINTR) must(false, "poll");
    if (s.out >= 0 && p[0].revents != 0) s.read_out();
    if (s.err >= 0 && p[1].revents != 0 && !State::take(s.err, s.r.err)) State::close_fd(s.err);
    // The FIFO ends once the program has opened it and closed it again.
    if (s.reading >= 0 && p[2].revents != 0 && !State::take(s.reading, s.r.came)) State::close_fd(s.reading);
    if (s.in >= 0 && p[3].revents != 0) s.write_input();
    if (p[4].fd >= 0 && p[4].revents != 0) s.write_feed();
    if (wait4(s.pid, &s.ws, WNOHANG, &s.usage) == s.pid) {
        s.ended = true;
        s.drain_all();
        return false;
    }
    if (seconds_since(s.t0) > s.options.timeout) {
        s.r.timed_out = true;
        kill(s.pid, SIGKILL);
        while (wait4(s.pid, &s.ws, 0, &s.usage) < 0 && errno == EINTR) {
        }
        s.ended = true;
        return false;
    }
    return true;
}

bool Live::fed() const { return s_->feed.empty(); }

void Live::feed(const std::string& bytes, bool then_end) {
    State& s = *s_;
    if (s.feeding < 0) throw std::runtime_error("no FIFO to feed (Options::fifo_feed)");
    s.feed += bytes;
    s.feed_ends = s.feed_ends || then_end;
}

void Live::signal(int sig) {
    State& s = *s_;
    if (s.ended) return;
    s.signalled = sig;
    kill(s.pid, sig);
}

Result Live::wait() {
    State& s = *s_;
    if (s.waited) throw std::logic_error("a run waited for twice");
    while (step()) {
    }
    s.waited = true;
    for (int* fd : {&s.in, &s.out, &s.err, &s.reading, &s.feeding}) State::close_fd(*fd);
    Result r = std::move(s.r);
    r.status = r.timed_out ? -1 : decode(s.ws);
    r.peak_kb = s.usage.ru_maxrss;
    collect(s.dir, "", r.files, &r.modes, &r.devices);
    remove_tree(s.dir);
    s.dir.clear();
    check_clean(s.program, r.status, r.err, r.timed_out, s.signalled);
    if (!s.options.native) check_documents(r.files);
    return r;
}

Result run(const std::string& program, const std::vector<std::string>& words, const Files& files,
           const std::string& input, const Options& options) {
    for (int attempt = 1;; ++attempt) {
        Result r = Live(program, words, files, input, options).wait();
        // Every program prints before it can fail, so a run through Wine
        // that failed without a word on either stream never started: on a
        // loaded machine Wine now and then gives up starting one. It is
        // started again, twice at the most.
        const bool unstarted =
            !runner().empty() && !options.native && r.status != 0 && !r.timed_out && r.out.empty() && r.err.empty();
        if (!unstarted || attempt == 3) return r;
    }
}

TtyResult run_tty(const std::string& program, const std::vector<std::string>& words, const Files& files,
                  const std::vector<Step>& steps, double timeout) {
    std::string dir = make_dir();
    prepare(dir, files, {});
    int master = -1, slave = -1;
    must(openpty(&master, &slave, nullptr, nullptr, nullptr) == 0, "openpty");
    termios before{};
    tcgetattr(slave, &before);
    std::vector<std::string> store;
    auto argv = argv_of(program, words, store);

    pid_t pid = fork();
    must(pid >= 0, "fork");
    if (pid == 0) {
        close(master);
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        if (slave > 2) close(slave);
        if (chdir(dir.c_str()) != 0) _exit(126);
        child_env();
        execvp(argv[0], argv.data());
        _exit(127);
    }
    TtyResult r;
    auto t0 = std::chrono::steady_clock::now();
    std::size_t step = 0;
    bool done = false;
    while (!done) {
        if (step < steps.size()) {
            const std::string& a = steps[step].after;
            if (a.empty() || (r.out.size() >= a.size() && r.out.compare(r.out.size() - a.size(), a.size(), a) == 0)) {
                // Let the program reach its read before the keys come.
                if (!a.empty()) usleep(150000);
                if (steps[step].signal != 0) {
                    kill(pid, steps[step].signal);
                    usleep(100000);
                    kill(pid, SIGCONT);
                    usleep(100000);
                }
                const std::string& k = steps[step].keys;
                if (write(master, k.data(), k.size()) != static_cast<ssize_t>(k.size())) break;
                ++step;
                continue;
            }
        }
        pollfd p{master, POLLIN, 0};
        int n = poll(&p, 1, 50);
        if (n > 0) {
            char buf[4096];
            ssize_t k = read(master, buf, sizeof buf);
            if (k > 0)
                r.out.append(buf, static_cast<std::size_t>(k));
            else
                done = true;  // EIO once the program has gone
        }
        int ws = 0;
        if (waitpid(pid, &ws, WNOHANG) == pid) {
            r.status = decode(ws);
            pid = -1;
            bool open = true;
            drain(master, open, r.out, 20);
            break;
        }
        if (seconds_since(t0) > timeout) {
            r.timed_out = true;
            break;
        }
    }
    if (pid > 0) {
        if (r.timed_out || done) {
            if (r.timed_out) kill(pid, SIGKILL);
            int ws = 0;
            waitpid(pid, &ws, 0);
            r.status = r.timed_out ? -1 : decode(ws);
        }
    }
    termios after{};
    tcgetattr(slave, &after);
    r.restored = after.c_lflag == before.c_lflag && after.c_iflag == before.c_iflag &&
                 after.c_oflag == before.c_oflag && std::memcmp(after.c_cc, before.c_cc, sizeof after.c_cc) == 0;
    close(master);
    close(slave);
    collect(dir, "", r.files);
    remove_tree(dir);
    check_clean(program, r.status, r.out, r.timed_out);
    return r;
}

bool windows() { return std::string_view(KALVANE_BIN).ends_with(".exe"); }

bool have_gs() { return have_tool("gs"); }

namespace {
Result gs_run(const std::string& page, const std::vector<std::string>& args, const std::string& name) {
    std::vector<std::string> words = {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE"};
    words.insert(words.end(), args.begin(), args.end());
    words.push_back(name);
    return tool("gs", words, {{name, page}});
}
}  // namespace

std::string gs_problem(const std::string& page, const std::vector<std::string>& extra, const std::string& name) {
    std::vector<std::string> args = {"-sDEVICE=nullpage"};
    args.insert(args.end(), extra.begin(), extra.end());
    Result r = gs_run(page, args, name);
    std::string all = r.out + r.err;
    if (r.status != 0 || all.find("Error") != std::string::npos || all.find("error") != std::string::npos)
        return "gs status " + std::to_string(r.status) + ":\n" + all;
    return "";
}

std::string gs_bbox(const std::string& page, const std::vector<std::string>& extra, const std::string& name) {
    std::vector<std::string> args = {"-sDEVICE=bbox"};
    args.insert(args.end(), extra.begin(), extra.end());
    Result r = gs_run(page, args, name);
    std::string all = r.out + r.err;
    auto p = all.find("%%BoundingBox:");
    if (r.status != 0 || p == std::string::npos) return "";
    auto e = all.find('\n', p);
    return all.substr(p, e == std::string::npos ? std::string::npos : e - p);
}

bool can_make_devices() { return geteuid() == 0; }

std::string crlf(const std::string& text) {
    std::string s;
    s.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (c == '\n') s.push_back('\r');
        s.push_back(c);
    }
    return s;
}

std::string difference(const std::string& got, const std::string& want) {
    if (got == want) return "";
    const auto at =
        static_cast<std::size_t>(std::mismatch(got.begin(), got.end(), want.begin(), want.end()).first - got.begin());
    const std::size_t from = at < 40 ? 0 : at - 40;
    auto around = [from](const std::string& s) { return testing::PrintToString(s.substr(from, 80)); };
    return "the " + std::to_string(got.size()) + " bytes differ from the " + std::to_string(want.size()) +
           " wanted at byte " + std::to_string(at) + ": from byte " + std::to_string(from) + ", " + around(got) +
           " where " + around(want) + " is wanted";
}

}  // namespace harness
