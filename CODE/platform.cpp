#include "platform.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace plat {

// ---------------------------------------------------------------- output

namespace {

// Writes all n bytes; false on an error.
bool write_all(int fd, const char* p, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        ssize_t k = ::write(fd, p + done, n - done);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        done += static_cast<std::size_t>(k);
    }
    return true;
}

}  // namespace

// What a stream and a thread of its own share: the buffers handed over, in
// order, with the bytes in each, the buffers free to be filled, and the
// thread. finish() stops and joins the thread; the stream's side calls it
// before anything the thread uses goes.
template <class T>
struct Relay {
    using Filled = std::pair<Buffer<T>, std::size_t>;
    std::mutex m;
    std::condition_variable cv;
    std::deque<Filled> queue;
    std::vector<Buffer<T>> spare;
    bool stop = false;
    std::thread worker;

    Relay() = default;
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    template <class Run>
    void start(std::size_t buffers, std::size_t size, Run run) {
        for (std::size_t i = 0; i < buffers; ++i) spare.push_back(buffer<T>(size));
        worker = std::thread(run);
    }
    void finish() {
        {
            std::lock_guard<std::mutex> lock(m);
            stop = true;
        }
        cv.notify_all();
        worker.join();
    }
    // Under the lock: wait for the first buffer handed over, or for a free
    // one, and take it.
    Filled next(std::unique_lock<std::mutex>& lock) {
        cv.wait(lock, [this] { return !queue.empty(); });
        Filled f = std::move(queue.front());
        queue.pop_front();
        return f;
    }
    Buffer<T> free_one(std::unique_lock<std::mutex>& lock) {
        cv.wait(lock, [this] { return !spare.empty(); });
        Buffer<T> b = std::move(spare.back());
        spare.pop_back();
        return b;
    }
};

// The thread that writes full buffers while the stream fills the next. A
// few buffers go round, so that neither side waits for the other at every
// turn.
struct Writer::Behind : Relay<char> {
    static constexpr std::size_t ring = 4;  // buffers, the one being filled among them
    bool writing = false;
    bool bad = false;  // a write failed
    int fd;

    Behind(int f, std::size_t size) : fd(f) {
        start(ring - 1, size, [this] { run(); });
    }
    ~Behind() { finish(); }

    void run() {
        std::unique_lock<std::mutex> lock(m);
        for (;;) {
            cv.wait(lock, [this] { return !queue.empty() || stop; });
            if (queue.empty()) return;
            auto [b, n] = next(lock);
            writing = true;
            lock.unlock();
            const bool ok = bad || write_all(fd, b.get(), n);
            lock.lock();
            if (!ok) bad = true;
            writing = false;
            spare.push_back(std::move(b));
            cv.notify_all();
        }
    }
    // Waits until every buffer handed over is written; true when every
    // write so far succeeded.
    bool idle() {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [this] { return queue.empty() && !writing; });
        return !bad;
    }
    // Hands over n bytes of b; returns a buffer to fill next.
    Buffer<char> hand(Buffer<char> b, std::size_t n) {
        std::unique_lock<std::mutex> lock(m);
        queue.emplace_back(std::move(b), n);
        cv.notify_all();
        return free_one(lock);
    }
    bool failed() {
        std::lock_guard<std::mutex> lock(m);
        return bad;
    }
};

Writer::Writer() = default;
Writer::~Writer() { close(); }

bool Writer::create(const std::string& name, Mode mode) {
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    attach(fd, mode);
    owned_ = true;
    return true;
}

void Writer::attach(int fd, Mode mode) {
    if (!buf_) buf_ = buffer<char>(capacity);
    fd_ = fd;
    owned_ = false;
    text_ = mode == Mode::text;
    bad_ = false;
    len_ = 0;
}

void Writer::block(std::string_view s) {
    if (!text_) return raw(s);
    // Byte by byte: lines are short, and a call per line costs more than
    // the copy.
    while (!s.empty()) {
        if (capacity - len_ < 2) spill();
        std::size_t n = std::min(s.size(), (capacity - len_) / 2);
        char* p = buf_.get() + len_;
        for (char c : s.substr(0, n)) {
            if (c == '\n') *p++ = '\r';
            *p++ = c;
        }
        len_ = static_cast<std::size_t>(p - buf_.get());
        s.remove_prefix(n);
    }
}

std::string fixed_text(double v, int prec) {
    char tmp[400];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, v, std::chars_format::fixed, prec);
    return std::string(tmp, r.ec == std::errc{} ? static_cast<std::size_t>(r.ptr - tmp) : 0);
}

void Writer::fixed(double v, int prec, int width) {
    std::string t = fixed_text(v, prec);
    for (std::size_t i = t.size(); i < static_cast<std::size_t>(width < 0 ? 0 : width); ++i) put(' ');
    str(t);
}

std::string Writer::ready(std::string_view s) const {
    std::string t(2 * s.size(), '\0');
    t.resize(static_cast<std::size_t>(text(t.data(), s, text_) - t.data()));
    return t;
}

void Writer::raw(std::string_view s) {
    while (!s.empty()) {
        if (len_ == capacity) spill();
        std::size_t n = std::min(s.size(), capacity - len_);
        std::memcpy(buf_.get() + len_, s.data(), n);
        len_ += n;
        s.remove_prefix(n);
    }
}

namespace {

// The length of the longest run from p (up to e) in which every CR comes
// right before a line feed and every line feed right after a CR: such a
// run, read in text mode and written in text mode, comes out as it went in.
std::size_t unchanged(const char* p, const char* e) {
    const char* q = p;
    if (q < e && *q == '\n') return 0;  // its CR, if any, is not in the run
    // Sixteen bytes at a time, each compared with the one after it.
    using block = char __attribute__((vector_size(16)));
    while (e - q > 16) {
        block v, w;
        std::memcpy(&v, q, 16);
        std::memcpy(&w, q + 1, 16);
        block bad = (v == '\r') ^ (w == '\n');
        std::uint64_t h[2];
        std::memcpy(h, &bad, 16);
        if ((h[0] | h[1]) != 0) break;
        q += 16;
    }
    // A CR that ended the last block has its line feed next.
    if (q > p && q[-1] == '\r') ++q;
    for (; q < e; ++q) {
        if (*q == '\r') {
            if (e - q < 2 || q[1] != '\n') break;
            ++q;  // and its line feed
        } else if (*q == '\n') {
            break;
        }
    }
    return static_cast<std::size_t>(q - p);
}

}  // namespace

void Writer::transcribe(std::string_view stored) {
    const char* p = stored.data();
    const char* const e = p + stored.size();
    while (p < e) {
        if (text_) {
            std::size_t n = unchanged(p, e);
            if (n > 0) {
                raw(std::string_view(p, n));
                p += n;
                continue;
            }
        }
        // One byte the ordinary way.
        if (*p != '\r') put(*p);
        ++p;
    }
}

void Writer::write_out(const char* p, std::size_t n) {
    if (!bad_ && n > 0 && !write_all(fd_, p, n)) bad_ = true;
}

void Writer::spill() {
    if (fd_ < 0 || bad_) {
        len_ = 0;
        return;
    }
    if (owned_) {
        try {
            if (!behind_) {
                behind_ = std::make_unique<Behind>(fd_, capacity);
            } else if (behind_->failed()) {
                bad_ = true;
                len_ = 0;
                return;
            }
            buf_ = behind_->hand(std::move(buf_), len_);
            len_ = 0;
            return;
        } catch (const std::exception&) {
            // No thread to be had: the buffer is written here.
            behind_.reset();
        }
    }
    write_out(buf_.get(), len_);
    len_ = 0;
}

void Writer::flush() {
    if (fd_ < 0) {
        len_ = 0;
        return;
    }
    if (behind_ && !behind_->idle()) bad_ = true;
    write_out(buf_.get(), len_);
    len_ = 0;
}

static long long now_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void Writer::pace_now() {
    long long t = now_ms();
    if (t - last_ms_ >= 200) {
        last_ms_ = t;
        flush();
    }
}

bool Writer::close() {
    if (fd_ < 0) return !bad_;
    flush();
    behind_.reset();
    if (owned_ && ::close(fd_) != 0) bad_ = true;
    fd_ = -1;
    owned_ = false;
    return !bad_;
}

// ----------------------------------------------------------------- input

std::size_t drop_crs(void* dst, const void* src, std::size_t n) {
    auto* o = static_cast<unsigned char*>(dst);
    const auto* b = static_cast<const unsigned char*>(src);
    unsigned char* const start = o;
    // Eight bytes without a CR are copied at once.
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, b + i, 8);
        std::uint64_t x = w ^ 0x0D0D0D0D0D0D0D0DULL;
        if (((x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL) == 0) {
            std::memcpy(o, &w, 8);
            o += 8;
            continue;
        }
        for (std::size_t j = i; j < i + 8; ++j) {
            *o = b[j];
            o += b[j] != '\r';
        }
    }
    for (; i < n; ++i) {
        *o = b[i];
        o += b[i] != '\r';
    }
    return static_cast<std::size_t>(o - start);
}

Reader::~Reader() { close(); }

// The thread that reads a large file ahead, a few buffers at a time, while
// the stream takes what was read before. It reads at offsets of its own, so
// the file's own position stays where it was.
struct Reader::Ahead : Relay<unsigned char> {
    static constexpr std::size_t ring = 3;
    bool ended = false;  // the thread read the end, or failed
    int fd;
    off_t offset;

    Ahead(int f, off_t from) : fd(f), offset(from) {
        start(ring, headroom + capacity, [this] { run(); });
    }
    ~Ahead() { finish(); }

    void run() {
        std::unique_lock<std::mutex> lock(m);
        for (;;) {
            cv.wait(lock, [this] { return stop || (!ended && !spare.empty()); });
            if (stop) return;
            Buffer<unsigned char> b = free_one(lock);
            lock.unlock();
            ssize_t n;
            do n = ::pread(fd, b.get() + headroom, capacity, offset);
            while (n < 0 && errno == EINTR);
            lock.lock();
            if (n <= 0) {
                ended = true;
                n = 0;
            }
            offset += n;
            queue.emplace_back(std::move(b), static_cast<std::size_t>(n));
            cv.notify_all();
        }
    }
    // The next buffer read, with the number of bytes in it after its
    // headroom (0 at the end).
    Filled next() {
        std::unique_lock<std::mutex> lock(m);
        return Relay::next(lock);
    }
    // A buffer taken before, to be filled again.
    void give_back(Buffer<unsigned char> b) {
        {
            std::lock_guard<std::mutex> lock(m);
            spare.push_back(std::move(b));
        }
        cv.notify_all();
    }
};

Reader::Reader() = default;

bool Reader::open(const std::string& name, Mode mode) {
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return false;
    }
    attach(fd, mode);
    owned_ = true;
    large_ = !text_ && S_ISREG(st.st_mode) && st.st_size > static_cast<off_t>(capacity);
    return true;
}

void Reader::attach(int fd, Mode mode) {
    if (!buf_) buf_ = buffer<unsigned char>(headroom + capacity);
    fd_ = fd;
    owned_ = false;
    text_ = mode == Mode::text;
    ended_ = false;
    large_ = false;
    ahead_.reset();
    pos_ = len_ = 0;
}

bool Reader::take_ahead(std::size_t keep) {
    try {
        if (!ahead_) ahead_ = std::make_unique<Ahead>(fd_, ::lseek(fd_, 0, SEEK_CUR));
    } catch (const std::exception&) {
        large_ = false;  // no thread to be had: read here
        return false;
    }
    auto [b, n] = ahead_->next();
    // What is left goes just before what was read.
    std::memcpy(b.get() + headroom - keep, buf_.get() + len_ - keep, keep);
    ahead_->give_back(std::move(buf_));
    buf_ = std::move(b);
    pos_ = headroom - keep;
    len_ = headroom + n;
    if (n == 0) ended_ = true;
    return true;
}

std::size_t Reader::ensure(std::size_t n) {
    if (len_ - pos_ >= n || ended_ || fd_ < 0) return len_ - pos_;
    // What is left goes just before the page the next read fills.
    const std::size_t left = len_ - pos_;
    if (large_ && take_ahead(left)) return len_ - pos_;
    std::memmove(buf_.get() + headroom - left, buf_.get() + pos_, left);
    pos_ = headroom - left;
    len_ = headroom;
    while (len_ - pos_ < n) {
        ssize_t k = ::read(fd_, buf_.get() + len_, headroom + capacity - len_);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) {
            ended_ = true;
            break;
        }
        len_ += static_cast<std::size_t>(k);
    }
    return len_ - pos_;
}

bool Reader::fill() {
    if (ended_ || fd_ < 0) return false;
    if (large_ && take_ahead(0)) {
        if (len_ > pos_) return true;
        pos_ = len_ = 0;
        return false;
    }
    for (;;) {
        ssize_t n = ::read(fd_, buf_.get() + headroom, capacity);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ended_ = true;
            pos_ = len_ = 0;
            return false;
        }
        pos_ = headroom;
        len_ = headroom + static_cast<std::size_t>(n);
        return true;
    }
}

std::size_t Reader::read(void* dst, std::size_t n) {
    auto* d = static_cast<unsigned char*>(dst);
    std::size_t got = 0;
    if (text_) {
        // Up to a Ctrl-Z, if there is one.
        while (got < n) {
            if (pos_ == len_ && !fill()) break;
            const unsigned char* b = buf_.get() + pos_;
            std::size_t k = std::min(n - got, len_ - pos_);
            const void* z = std::memchr(b, 0x1A, k);
            std::size_t m = z ? static_cast<std::size_t>(static_cast<const unsigned char*>(z) - b) : k;
            got += drop_crs(d + got, b, m);
            pos_ += m;
            if (z) {
                ended_ = true;
                pos_ = len_;
                break;
            }
        }
        return got;
    }
    while (got < n) {
        if (pos_ == len_ && !fill()) break;
        std::size_t k = std::min(n - got, len_ - pos_);
        std::memcpy(d + got, buf_.get() + pos_, k);
        pos_ += k;
        got += k;
    }
    return got;
}

std::size_t Reader::read_stored(void* dst, std::size_t n) {
    auto* d = static_cast<unsigned char*>(dst);
    std::size_t got = 0;
    while (got < n) {
        if (pos_ == len_ && n - got >= capacity / 2 && !large_) {
            // Nothing read ahead and much wanted: read straight into place.
            if (ended_ || fd_ < 0) break;
            ssize_t k = ::read(fd_, d + got, n - got);
            if (k < 0 && errno == EINTR) continue;
            if (k <= 0) {
                ended_ = true;
                break;
            }
            const void* z = text_ ? std::memchr(d + got, 0x1A, static_cast<std::size_t>(k)) : nullptr;
            if (z) {
                got = static_cast<std::size_t>(static_cast<const unsigned char*>(z) - d);
                ended_ = true;
                break;
            }
            got += static_cast<std::size_t>(k);
            continue;
        }
        if (pos_ == len_ && !fill()) break;
        const unsigned char* b = buf_.get() + pos_;
        std::size_t k = std::min(n - got, len_ - pos_);
        const void* z = text_ ? std::memchr(b, 0x1A, k) : nullptr;
        std::size_t m = z ? static_cast<std::size_t>(static_cast<const unsigned char*>(z) - b) : k;
        std::memcpy(d + got, b, m);
        got += m;
        pos_ += m;
        if (z) {
            ended_ = true;
            pos_ = len_;
            break;
        }
    }
    return got;
}

bool Reader::line(std::string& s) {
    s.clear();
    for (;;) {
        if (pos_ == len_ && !fill()) return !s.empty();
        const unsigned char* b = buf_.get() + pos_;
        std::size_t avail = len_ - pos_;
        const void* nl = std::memchr(b, '\n', avail);
        std::size_t seg = nl ? static_cast<std::size_t>(static_cast<const unsigned char*>(nl) - b) + 1 : avail;
        if (!text_) {
            s.append(reinterpret_cast<const char*>(b), seg);
            pos_ += seg;
        } else {
            for (std::size_t i = 0; i < seg; ++i) {
                unsigned char c = b[i];
                if (c == '\r') continue;
                if (c == 0x1A) {
                    ended_ = true;
                    pos_ = len_;
                    return !s.empty();
                }
                s.push_back(static_cast<char>(c));
            }
            pos_ += seg;
        }
        if (nl) return true;
    }
}

bool Reader::rewind() {
    if (fd_ < 0) return false;
    ahead_.reset();
    ended_ = false;
    pos_ = len_ = 0;
    return ::lseek(fd_, 0, SEEK_SET) == 0;
}

void Reader::close() {
    ahead_.reset();
    if (fd_ >= 0 && owned_) ::close(fd_);
    fd_ = -1;
    owned_ = false;
    pos_ = len_ = 0;
}

// --------------------------------------------------------------- console

Writer& out() {
    static Writer w;
    if (!w.is_open()) w.attach(1, Mode::binary);
    return w;
}

Writer& err() {
    static Writer w;
    if (!w.is_open()) w.attach(2, Mode::binary);
    return w;
}

void start() {
    // With a file-size limit in force, a write past it is then an ordinary
    // write error, reported as such, rather than the end of the process.
    std::signal(SIGXFSZ, SIG_IGN);
}

Saved save_whole(const std::string& name, const void* bytes, std::size_t n) {
    // A name that is a symbolic link: the file it leads to is replaced, so
    // that a table shared through the link stays shared.
    std::string target = name;
    struct stat st {};
    if (lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = realpath(name.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    std::string tmp = target + ".XXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) return Saved::not_created;
    mode_t mask = umask(0);
    umask(mask);
    bool ok = fchmod(fd, 0666 & ~mask) == 0;
    const char* p = static_cast<const char*>(bytes);
    for (std::size_t done = 0; ok && done < n;) {
        ssize_t k = ::write(fd, p + done, n - done);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0)
            ok = false;
        else
            done += static_cast<std::size_t>(k);
    }
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(tmp.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    return ok ? Saved::ok : Saved::not_written;
}

void upcase(std::string& s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

// -------------------------------------------------------------- keyboard

namespace {

Reader& stdinput() {
    static Reader r;
    if (!r.is_open()) r.attach(0, Mode::binary);
    return r;
}

bool space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool digit(int c) { return c >= '0' && c <= '9'; }

// Skips white space; false at the end of input.
bool skipspace() {
    Reader& in = stdinput();
    for (;;) {
        int c = in.peek();
        if (c < 0) return false;
        if (!space(c)) return true;
        in.get();
    }
}

// The terminal state to put back, saved while a raw key is read, and the
// raw state itself, to take up again after a stop.
termios saved_tty;
termios raw_tty;
volatile std::sig_atomic_t tty_raw = 0;

void restore_tty() {
    if (tty_raw) {
        tcsetattr(0, TCSANOW, &saved_tty);
        tty_raw = 0;
    }
}

void on_signal(int sig) {
    int saved_errno = errno;
    bool raw = tty_raw != 0;
    restore_tty();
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

int rawkey() {
    if (tcgetattr(0, &saved_tty) != 0) return -1;
    raw_tty = saved_tty;
    raw_tty.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw_tty.c_cc[VMIN] = 1;
    raw_tty.c_cc[VTIME] = 0;
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        std::atexit(restore_tty);
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP}) std::signal(sig, on_signal);
    }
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
    restore_tty();
    return n == 1 ? c : -1;
}

}  // namespace

namespace keyboard {

Got integer(long long& v) {
    out().flush();
    Reader& in = stdinput();
    if (!skipspace()) return Got::end;
    int c = in.peek();
    bool neg = false;
    if (c == '+' || c == '-') {
        // A sign without a digit after it is taken, as the C library's
        // single character of push-back leaves it taken.
        neg = c == '-';
        in.get();
        c = in.peek();
    }
    if (!digit(c)) return c < 0 ? Got::end : Got::other;
    long long x = 0;
    constexpr long long big = 1LL << 40;
    while (digit(c = in.peek())) {
        in.get();
        if (x < big) x = x * 10 + (c - '0');
    }
    v = neg ? -x : x;
    return Got::number;
}

Got real(float& v) {
    out().flush();
    Reader& in = stdinput();
    if (!skipspace()) return Got::end;
    std::string t;
    auto take = [&] {
        t.push_back(static_cast<char>(in.get()));
        return in.peek();
    };
    int c = in.peek();
    if (c == '+' || c == '-') c = take();
    bool digits = false;
    while (digit(c)) c = take(), digits = true;
    if (c == '.') {
        c = take();
        while (digit(c)) c = take(), digits = true;
    }
    if (!digits) return c < 0 && t.empty() ? Got::end : Got::other;
    if (c == 'e' || c == 'E') {
        std::string mark(1, static_cast<char>(c));
        in.get();
        c = in.peek();
        if (c == '+' || c == '-') {
            mark.push_back(static_cast<char>(c));
            in.get();
            c = in.peek();
        }
        // An exponent mark without digits is taken and ignored, as the C
        // library's reads do.
        if (digit(c)) {
            t += mark;
            while (digit(c)) c = take();
        }
    }
    errno = 0;
    float f = std::strtof(t.c_str(), nullptr);
    if (errno == ERANGE && (f > 1.0f || f < -1.0f)) return Got::refused;
    v = f;
    return Got::number;
}

bool skipword() {
    Reader& in = stdinput();
    if (!skipspace()) return false;
    while (in.peek() >= 0 && !space(in.peek())) in.get();
    return true;
}

int key() {
    Writer& con = out();
    con.flush();
    int c;
    if (isatty(0)) {
        c = rawkey();
    } else {
        Reader& in = stdinput();
        do c = in.get();
        while (c >= 0 && c != '\n');
        if (c >= 0) c = in.get();
    }
    if (c >= 0) {
        con.put(static_cast<char>(c));
        con.flush();
    }
    return c;
}

}  // namespace keyboard

[[noreturn]] void quit(int status) {
    restore_tty();
    out().flush();
    err().flush();
    std::exit(status);
}

}  // namespace plat
