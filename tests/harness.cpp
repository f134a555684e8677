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

void check_clean(const std::string& program, int status, const std::string& err, bool timed_out) {
    if (timed_out) ADD_FAILURE() << program << " did not end in time";
    if (status == asan_status || status == ubsan_status || status == tsan_status ||
        err.find("Sanitizer") != std::string::npos || err.find("runtime error:") != std::string::npos)
        ADD_FAILURE() << program << " made a sanitizer report:\n" << err;
    if (status >= 128) ADD_FAILURE() << program << " was killed by signal " << status - 128;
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

namespace {

// One run of run(): the program started once.
Result run_once(const std::string& program, const std::vector<std::string>& words, const Files& files,
                const std::string& input, const Options& options) {
    if (options.as_nobody && !options.native && !runner().empty())
        throw std::runtime_error("as_nobody runs the native programs only");
    std::string dir = make_dir();
    prepare(dir, files, options);

    int in[2], out[2], err[2];
    must(pipe(in) == 0 && pipe(out) == 0 && pipe(err) == 0, "pipe");
    std::vector<std::string> store;
    auto argv = argv_of(program, words, store, options.native);
    // As nobody: the folder is given away, and the program opened here, so
    // that nobody needs no way down to it (a build folder may have none).
    const bool drop = options.as_nobody && geteuid() == 0;
    const User user = drop ? nobody() : User{};
    int exe = -1;
    if (drop) {
        give(dir, user);
        exe = open(argv[0], O_RDONLY | O_CLOEXEC);
        must(exe >= 0, "open " + program);
    }

    pid_t pid = fork();
    must(pid >= 0, "fork");
    if (pid == 0) {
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
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        for (int fd : options.closed) close(fd);
        if (chdir(dir.c_str()) != 0) _exit(126);
        child_env();
        if (options.fsize_limit >= 0) {
            signal(SIGXFSZ, SIG_IGN);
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
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    signal(SIGPIPE, SIG_IGN);

    Result r;
    rusage usage{};
    std::size_t sent = 0;
    if (input.empty()) {
        close(in[1]);
        in[1] = -1;
    }
    auto t0 = std::chrono::steady_clock::now();
    bool open_out = true, open_err = true, ended = false;
    int ws = 0;
    while (open_out || open_err) {
        pollfd p[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
        if (!open_out) p[0].fd = -1;
        if (!open_err) p[1].fd = -1;
        int n = poll(p, in[1] >= 0 ? 3 : 2, 100);
        if (n < 0 && errno != EINTR) break;
        char buf[65536];
        for (int i = 0; i < 2; ++i) {
            if (p[i].fd >= 0 && (p[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                ssize_t k = read(p[i].fd, buf, sizeof buf);
                if (k > 0)
                    (i == 0 ? r.out : r.err).append(buf, static_cast<std::size_t>(k));
                else
                    (i == 0 ? open_out : open_err) = false;
            }
        }
        if (in[1] >= 0 && (p[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t k = write(in[1], input.data() + sent, input.size() - sent);
            if (k > 0) sent += static_cast<std::size_t>(k);
            if (k < 0 && errno != EAGAIN) sent = input.size();
            if (sent == input.size()) {
                close(in[1]);
                in[1] = -1;
            }
        }
        // Once the program has ended, what it wrote is in the pipes: take
        // that and stop, without waiting for the pipes to close, which a
        // process the program started (a Wine server) may hold open.
        if (wait4(pid, &ws, WNOHANG, &usage) == pid) {
            ended = true;
            drain(out[0], open_out, r.out);
            drain(err[0], open_err, r.err);
            break;
        }
        if (seconds_since(t0) > options.timeout) {
            r.timed_out = true;
            kill(pid, SIGKILL);
            break;
        }
    }
    if (in[1] >= 0) close(in[1]);
    close(out[0]);
    close(err[0]);
    while (!ended && wait4(pid, &ws, 0, &usage) < 0 && errno == EINTR) {
    }
    r.status = decode(ws);
    if (r.timed_out) r.status = -1;
    r.peak_kb = usage.ru_maxrss;
    collect(dir, "", r.files, &r.modes, &r.devices);
    remove_tree(dir);
    check_clean(program, r.status, r.err, r.timed_out);
    if (!options.native) check_documents(r.files);
    return r;
}

}  // namespace

Result run(const std::string& program, const std::vector<std::string>& words, const Files& files,
           const std::string& input, const Options& options) {
    for (int attempt = 1;; ++attempt) {
        Result r = run_once(program, words, files, input, options);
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
