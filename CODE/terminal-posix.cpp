#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <initializer_list>

#include "pending.hpp"
#include "terminal.hpp"

namespace plat::terminal {

namespace {

// The terminal state to put back, saved while a raw key is read, and the
// raw state itself, to take up again after a stop.
termios saved_tty;
termios raw_tty;
volatile std::sig_atomic_t tty_raw = 0;

void on_signal(int sig) {
    int saved_errno = errno;
    bool raw = tty_raw != 0;
    restore();
    // A file being written whole leaves no temporary behind when the
    // program ends; a stop keeps it.
    if (sig != SIGTSTP) pending::remove();
    std::signal(sig, SIG_DFL);
    // The signal is blocked while its handler runs: let it through now, so
    // that its own action (the end, or a stop) comes at once.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(sig);
    // Only a stop comes back here, once the program is continued: the key
    // is still awaited, without Enter.
    std::signal(sig, on_signal);
    if (raw && tcsetattr(0, TCSANOW, &raw_tty) == 0) tty_raw = 1;
    errno = saved_errno;
}

}  // namespace

void start() {
    // A standard descriptor that is closed gets the null device, before
    // anything else is opened: no file of the program's own may take one
    // of them, and the console text meant for it is then dropped.
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) ::close(null);  // not the lowest free one: leave it
    }
    // With a file-size limit in force, a write past it is then an ordinary
    // write error, reported as such, rather than the end of the process.
    std::signal(SIGXFSZ, SIG_IGN);
    // A console whose reader has gone (a pager quit early, head) costs no
    // page: its writes fail, and are dropped.
    std::signal(SIGPIPE, SIG_IGN);
    // Every signal that ends the program and can be caught, and the stop,
    // passes through the handler, which removes a pending temporary file
    // first (or, for a stop, puts the terminal back while the program
    // waits); those that the program was started to ignore stay ignored,
    // as do the two ignored above. This is the one place they are
    // installed.
    for (int sig :
         {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGVTALRM, SIGPROF, SIGUSR1, SIGUSR2, SIGXCPU, SIGTSTP}) {
        struct sigaction was {};
        if (sigaction(sig, nullptr, &was) == 0 && was.sa_handler != SIG_IGN) std::signal(sig, on_signal);
    }
    std::atexit(restore);
}

// The words come as they were typed: names in the bytes the file system
// keeps.
void arguments(int& /*argc*/, char**& /*argv*/) {}

bool keyboard() { return isatty(0) != 0; }

bool error_shown() { return isatty(2) != 0; }

void restore() {
    if (tty_raw) {
        tcsetattr(0, TCSANOW, &saved_tty);
        tty_raw = 0;
    }
}

int rawkey() {
    if (tcgetattr(0, &saved_tty) != 0) return -1;
    raw_tty = saved_tty;
    raw_tty.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw_tty.c_cc[VMIN] = 1;
    raw_tty.c_cc[VTIME] = 0;
    // TCSANOW: keys typed ahead stay in the input.
    tty_raw = 1;
    if (tcsetattr(0, TCSANOW, &raw_tty) != 0) {
        tty_raw = 0;
        return -1;
    }
    unsigned char c = 0;
    ssize_t n;
    do n = ::read(0, &c, 1);
    while (n < 0 && errno == EINTR);
    restore();
    return n == 1 ? c : -1;
}

}  // namespace plat::terminal
