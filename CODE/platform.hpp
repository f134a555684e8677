// The small platform layer the three converters stand on: buffered file and
// console streams in text or binary mode, little-endian field access, number
// formatting that matches the C library's printf conversions byte for byte,
// and the console input of the pen dialogue (formatted number reads and the
// single key read without Enter).
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

namespace plat {

// A large buffer, aligned to a page: the kernel copies into one much faster
// than into one that lies off the alignment of a cache line.
struct Unbuffer {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using Buffer = std::unique_ptr<T[], Unbuffer>;
template <class T>
Buffer<T> buffer(std::size_t n) {
    void* p = std::aligned_alloc(4096, (n * sizeof(T) + 4095) / 4096 * 4096);
    if (!p) throw std::bad_alloc();
    return Buffer<T>(static_cast<T*>(p));
}

// Text mode: every "\n" written is stored as CR LF; on reading, every CR is
// dropped and a Ctrl-Z byte ends the input. Binary mode: bytes pass unchanged.
enum class Mode { binary, text };

// A buffered output stream. Formatting goes straight into a large buffer;
// the buffer reaches the file in big writes. A failed write or close is
// remembered (failed()); after one, further output is dropped.
class Writer {
 public:
    static constexpr std::size_t capacity = std::size_t{1} << 18;

    Writer();
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Creates (or empties) the named file. False when it cannot be created.
    bool create(const std::string& name, Mode mode);
    // Writes to an already open descriptor that this stream does not own.
    void attach(int fd, Mode mode);
    bool is_open() const { return fd_ >= 0; }

    [[gnu::always_inline]] void put(char c) {
        if (c == '\n' && text_) {
            room(2);
            buf_[len_++] = '\r';
        } else {
            room(1);
        }
        buf_[len_++] = c;
    }
    [[gnu::always_inline]] void str(std::string_view s) {
        // Short texts, the usual case, are copied here; long ones in blocks.
        if (s.size() > 32 || capacity - len_ < 2 * s.size()) return block(s);
        char* b = buf_.get();
        if (!text_) {
            std::memcpy(b + len_, s.data(), s.size());
            len_ += s.size();
            return;
        }
        len_ = static_cast<std::size_t>(text(b + len_, s, text_) - b);
    }
    // "%u" / "%lu" of an unsigned value.
    [[gnu::always_inline]] void u(std::uint64_t v) {
        room(20);
        char* b = buf_.get();
        len_ = static_cast<std::size_t>(digits(b + len_, v) - b);
    }
    // "%d" of a signed value.
    void d(std::int64_t v) {
        if (v < 0) {
            put('-');
            u(0 - static_cast<std::uint64_t>(v));
        } else {
            u(static_cast<std::uint64_t>(v));
        }
    }
    // A line of two unsigned numbers and a short text: "%u %u<tail>".
    [[gnu::always_inline]] void pair(std::uint32_t x, std::uint32_t y, std::string_view tail) {
        room(22 + 2 * tail.size());
        // Formatted through a local pointer, which nothing else can alias.
        char* b = buf_.get();
        char* p = digits(b + len_, x);
        *p++ = ' ';
        p = digits(p, y);
        len_ = static_cast<std::size_t>(text(p, tail, text_) - b);
    }
    // "%W.Pf": fixed notation with prec decimals, right-aligned in width.
    void fixed(double v, int prec, int width = 0);
    // The text s as this stream would store it, line ends made ready.
    std::string ready(std::string_view s) const;
    // Bytes stored as they are, made ready before.
    void raw(std::string_view s);
    // Text as a text-mode file stores it (see Reader::read_stored), stored
    // as this stream stores that text: without its CRs, and in text mode
    // with each line feed as CR LF.
    void transcribe(std::string_view stored);

    // Direct formatting, for record loops: room for n bytes (n at most half
    // the capacity) from the pointer returned up to limit(); what was
    // formatted there is taken with commit(end of it). The pointer is valid
    // until the next call of anything else.
    [[gnu::always_inline]] char* reserve(std::size_t n) {
        room(n);
        return buf_.get() + len_;
    }
    char* limit() const { return buf_.get() + capacity; }
    void commit(const char* end) { len_ = static_cast<std::size_t>(end - buf_.get()); }
    // With op where such formatting stands: room for n bytes from there;
    // returns where formatting goes on.
    [[gnu::always_inline]] char* room_from(char* op, std::size_t n) {
        if (static_cast<std::size_t>(limit() - op) >= n) return op;
        commit(op);
        return reserve(n);
    }

    // A short text of at most four characters made ready for this stream
    // (its line ends as the mode wants them), to be stored at once.
    struct Snip {
        char bytes[8];
        unsigned size;
    };
    static constexpr Snip snip(std::string_view s, Mode mode) {
        Snip t{};
        t.size = static_cast<unsigned>(text(t.bytes, s.substr(0, 4), mode == Mode::text) - t.bytes);
        return t;
    }
    // Stores at p; each writes at most 8 bytes past its end, and returns it.
    [[gnu::always_inline]] static char* at(char* p, const Snip& t) {
        std::memcpy(p, t.bytes, 8);
        return p + t.size;
    }
    // "%u".
    [[gnu::always_inline]] static char* number(char* p, std::uint64_t v) { return digits(p, v); }
    // "%u %u" and a snip.
    [[gnu::always_inline]] static char* at(char* p, std::uint32_t x, std::uint32_t y, const Snip& t) {
        p = digits(p, x);
        *p++ = ' ';
        return at(digits(p, y), t);
    }

    // Writes out what is buffered and waits until it is written.
    void flush();
    // Flushes, but no more often than a few times a second: for a progress
    // line that must reach a watching terminal without slowing the work.
    void pace() {
        // The clock is read at every 16th call only: progress lines come
        // much more often than a few times a second.
        if ((paced_++ & 15) == 0) pace_now();
    }
    // Flushes and closes. True when every write and the close succeeded.
    bool close();
    bool failed() const { return bad_; }

 private:
    void room(std::size_t n) {
        if (capacity - len_ < n) spill();
    }
    // The buffer is full: a file created by this stream gets it written
    // behind, by a thread of its own, while the next one is filled; any
    // other stream writes it at once.
    void spill();
    void write_out(const char* p, std::size_t n);
    void block(std::string_view s);
    // Writes v's decimal digits at p; returns their end. Up to 20 bytes
    // past p may be overwritten.
    [[gnu::always_inline]] static char* digits(char* p, std::uint64_t v) {
        // Numbers below 100000, nearly all of them in a drawing, take a short
        // way: all their digits at once from a table.
        if (v < 10000) {
            const Short& e = shorts[v];
            std::memcpy(p, e.digits, 4);
            return p + e.size;
        }
        if (v < 100000) {
            auto w = static_cast<std::uint32_t>(v);
            const Short& e = shorts[w % 10000];
            *p = static_cast<char>('0' + w / 10000);
            // The last four digits, zeros in front.
            constexpr char zeros[4] = {'0', '0', '0', '0'};
            std::memcpy(p + 1, zeros, 4);
            std::memcpy(p + 5 - e.size, e.digits, 4);
            return p + 5;
        }
        unsigned n = 1;
        for (std::uint64_t t = 10; n < 20 && v >= t; t *= 10) ++n;
        char* end = p + n;
        p = end;
        while (v >= 100) {
            p -= 2;
            std::memcpy(p, pairs + 2 * (v % 100), 2);
            v /= 100;
        }
        if (v >= 10) {
            p -= 2;
            std::memcpy(p, pairs + 2 * v, 2);
        } else {
            *--p = static_cast<char>('0' + v);
        }
        return end;
    }
    // Copies s to p, each "\n" as CR LF in text mode; returns the end.
    [[gnu::always_inline]] static constexpr char* text(char* p, std::string_view s, bool crlf) {
        for (char c : s) {
            if (c == '\n' && crlf) *p++ = '\r';
            *p++ = c;
        }
        return p;
    }
    // The digits of 0 to 9999 and their count.
    struct Short {
        char digits[4];
        std::uint32_t size;
    };
    static constexpr std::array<Short, 10000> shorts = [] {
        std::array<Short, 10000> t{};
        for (std::uint32_t v = 0; v < 10000; ++v) {
            Short& e = t[v];
            e.size = 1 + (v >= 10) + (v >= 100) + (v >= 1000);
            for (std::uint32_t i = 0, d = v; i < e.size; ++i, d /= 10)
                e.digits[e.size - 1 - i] = static_cast<char>('0' + d % 10);
        }
        return t;
    }();
    static constexpr char pairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";

    struct Behind;
    Buffer<char> buf_;
    std::size_t len_ = 0;
    std::unique_ptr<Behind> behind_;
    int fd_ = -1;
    bool owned_ = false;
    bool text_ = false;
    bool bad_ = false;
    long long last_ms_ = 0;
    unsigned paced_ = 0;
    void pace_now();
};

// A buffered input stream. A read error ends the input as its end does.
class Reader {
 public:
    static constexpr std::size_t capacity = std::size_t{1} << 18;

    Reader();
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool open(const std::string& name, Mode mode);
    void attach(int fd, Mode mode);
    bool is_open() const { return fd_ >= 0; }

    // The next byte (0 to 255), or -1 at the end of the input.
    [[gnu::always_inline]] int get() {
        for (;;) {
            if (pos_ == len_ && !fill()) return -1;
            unsigned char c = buf_[pos_++];
            if (!text_) return c;
            if (c == '\r') continue;
            if (c == 0x1A) {
                ended_ = true;
                pos_ = len_;
                return -1;
            }
            return c;
        }
    }
    // The next byte without taking it, or -1 at the end of the input.
    int peek() {
        int c = get();
        if (c >= 0) --pos_;
        return c;
    }
    // Reads up to n bytes; fewer only at the end of the input.
    std::size_t read(void* dst, std::size_t n);
    // Text mode: reads up to n bytes as the file stores them, CRs and all,
    // for a reader that drops the CRs itself; a Ctrl-Z still ends the
    // input. Fewer only at the end of the input.
    std::size_t read_stored(void* dst, std::size_t n);
    // The next n bytes (n at most 16), taken; null when the input ends
    // before n bytes (what there was is taken too).
    [[gnu::always_inline]] const unsigned char* take(std::size_t n) {
        if (len_ - pos_ >= n && !text_) {
            const unsigned char* p = buf_.get() + pos_;
            pos_ += n;
            return p;
        }
        return read(scratch_, n) == n ? scratch_ : nullptr;
    }
    // The next line with its "\n" (none on a last line without one) into s.
    // False when the input has no more characters.
    bool line(std::string& s);
    // Binary mode, for record loops: the bytes read ahead and not yet
    // taken, from ahead() for buffered() bytes; skip_to(p) takes those
    // before p.
    const unsigned char* ahead() const { return buf_.get() + pos_; }
    std::size_t buffered() const { return len_ - pos_; }
    void skip_to(const unsigned char* p) { pos_ = static_cast<std::size_t>(p - buf_.get()); }
    // Binary mode: reads on until at least n bytes (n at most 4096) are read
    // ahead, unless the input ends first; the number read ahead.
    std::size_t ensure(std::size_t n);
    // For record loops that read from the read-ahead from ip up to end:
    // makes at least n bytes (n at most 4096) lie there, reading on with
    // ensure() if need be. False when the input ends first.
    [[gnu::always_inline]] bool at_least(const unsigned char*& ip, const unsigned char*& end, std::size_t n) {
        if (static_cast<std::size_t>(end - ip) >= n) return true;
        skip_to(ip);
        ensure(n);
        ip = ahead();
        end = ip + buffered();
        return buffered() >= n;
    }
    // Back to the first byte of the file.
    bool rewind();
    void close();

 private:
    bool fill();
    // Takes the next buffer read ahead, the last `keep` bytes of this one
    // moved in front of it. False when there is no thread to read ahead.
    bool take_ahead(std::size_t keep);

    // Room before the read-ahead for what is left of the last: ensure()
    // moves it there, and each read still fills whole pages.
    static constexpr std::size_t headroom = 4096;
    unsigned char scratch_[16];
    Buffer<unsigned char> buf_;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    int fd_ = -1;
    bool owned_ = false;
    bool text_ = false;
    bool ended_ = false;
    // A large file is read ahead by a thread of its own.
    struct Ahead;
    std::unique_ptr<Ahead> ahead_;
    bool large_ = false;
};

// Copies n bytes without their CRs, as a text-mode read drops them; dst may
// be src itself, or lie before it. Returns the bytes copied.
std::size_t drop_crs(void* dst, const void* src, std::size_t n);

// "%.Pf": v in fixed notation with prec decimals.
std::string fixed_text(double v, int prec);

// The console: standard output and standard error, binary.
Writer& out();
Writer& err();

// Called first by every program.
void start();

// Ends the program: flushes the console, closes what is open, restores the
// terminal, and exits with the status given.
[[noreturn]] void quit(int status);

// Replaces the named file whole with the bytes given, atomically: they go
// to a new file beside it, which then takes the name, so that a failed save
// leaves the old file as it was. The file gets the permissions of a newly
// created one. A name that is a symbolic link saves to the file it leads to.
enum class Saved { ok, not_created, not_written };
Saved save_whole(const std::string& name, const void* bytes, std::size_t n);

// Turns the letters a to z into A to Z, in place.
void upcase(std::string& s);

// Little-endian fields.
inline std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
inline std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline std::uint64_t le64(const unsigned char* p) {
    return static_cast<std::uint64_t>(le32(p)) | static_cast<std::uint64_t>(le32(p + 4)) << 32;
}
inline float lefloat(const unsigned char* p) {
    std::uint32_t b = le32(p);
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}
inline double ledouble(const unsigned char* p) {
    std::uint64_t b = le64(p);
    double f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}
inline void putle16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
inline void putle32(unsigned char* p, std::uint32_t v) {
    putle16(p, static_cast<std::uint16_t>(v));
    putle16(p + 2, static_cast<std::uint16_t>(v >> 16));
}
inline void putlefloat(unsigned char* p, float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    putle32(p, b);
}

// Console input from standard input, as the formatted reads of the C
// library do it: white space (line ends included) before a number is
// skipped, and what follows the number stays for the next read.
namespace keyboard {
// number: read; other: no number here, nothing taken; refused: a number was
// taken but cannot be used; end: the input has ended.
enum class Got { number, other, refused, end };
// "%d": a decimal integer. The value is kept whole (no 16-bit wrap), so a
// huge number is simply out of any range the caller accepts.
Got integer(long long& v);
// "%f": a decimal real into a 32-bit float. A number too large for a float
// is refused (it would print as "inf").
Got real(float& v);
// "%*s": skips white space and then one word. False at the end of input.
bool skipword();
// One key, echoed to standard output. From a terminal: read raw, without
// waiting for Enter. Otherwise: the rest of the current line is passed over
// and the key is the first character of the next line ('\n' for an empty
// line). -1 at the end of input.
int key();
}  // namespace keyboard

}  // namespace plat
