// Buffered streams over files, in text or binary mode (textmode.hpp), with
// the formatting of format.hpp going straight into their buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bytes.hpp"
#include "file.hpp"
#include "format.hpp"
#include "textmode.hpp"

namespace plat {

class WriteBehind;

// A buffered output stream. Formatting goes straight into a large buffer;
// the buffer reaches the file in big writes, for a file created by name by
// a thread of its own (writebehind.hpp). A failed write or close is
// remembered and reported by close(); after one, further output is dropped.
class Writer {
 public:
    static constexpr std::size_t capacity = std::size_t{1} << 18;

    Writer();
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Creates (or empties) the named file. False when it cannot be created.
    bool create(const std::string& name, Mode mode);
    // Writes to an already open file that this stream does not own.
    void attach(file::Handle h, Mode mode);
    // Writes to an already open file that this stream owns from now on: it
    // is written behind as a created one, and closed by close().
    void adopt(file::Handle h, Mode mode);
    bool is_open() const { return h_ != file::none; }
    // Writes to memory instead of a file: what is written is kept until
    // taken() takes it. For the tests of what is formatted into a stream.
    void to_memory(Mode mode);
    // What was written to memory since the last call, the buffer flushed
    // first.
    std::string taken();

    [[gnu::always_inline]] void str(std::string_view s) {
        // Short texts, the usual case, are copied here; long ones in blocks.
        if (s.size() > 32 || capacity - len_ < 2 * s.size()) return block(s);
        char* b = buf_.get();
        len_ = static_cast<std::size_t>(textmode::store(b + len_, s, mode_) - b);
    }
    void put(char c) { str(std::string_view(&c, 1)); }
    // "%u" / "%lu" of an unsigned value.
    void u(std::uint64_t v) { commit(format::number(reserve(format::number_room), v)); }
    // "%d" of a signed value.
    void d(std::int64_t v) { commit(format::signed_number(reserve(format::number_room), v)); }
    // "%W.Pf": fixed notation with prec decimals, right-aligned in width.
    void fixed(double v, int prec, int width = 0) { str(format::fixed(v, prec, width)); }
    // The text s as this stream stores it, line ends made ready.
    std::string ready(std::string_view s) const;
    // Bytes stored as they are: text made ready before, or binary data.
    void raw(std::string_view s);
    // Text as a text-mode file stores it (Reader::read_stored), written as
    // a text-mode read of it gives it: without its CRs, and stored as this
    // stream stores that text.
    void transcribe(std::string_view stored);

    // Direct formatting, for record loops: room for n bytes (n at most half
    // the capacity) from the pointer returned up to limit(); what was
    // formatted there is taken with commit(end of it). The pointer is valid
    // until the next call of anything else.
    [[gnu::always_inline]] char* reserve(std::size_t n) {
        if (capacity - len_ < n) spill();
        return buf_.get() + len_;
    }
    void commit(const char* end) { len_ = static_cast<std::size_t>(end - buf_.get()); }
    // Whether room_from(op, n) keeps to the buffer that op is in.
    [[gnu::always_inline]] bool has_room(const char* op, std::size_t n) const {
        return static_cast<std::size_t>(limit() - op) >= n;
    }
    // With op where such formatting stands: room for n bytes from there;
    // returns where formatting goes on.
    [[gnu::always_inline]] char* room_from(char* op, std::size_t n) {
        if (has_room(op, n)) return op;
        commit(op);
        return reserve(n);
    }

    // A short text of at most four characters made ready for a stream of
    // the given mode, to be stored at once.
    struct Snip {
        char bytes[8];
        unsigned size;
    };
    static constexpr Snip snip(std::string_view s, Mode mode) {
        Snip t{};
        t.size = static_cast<unsigned>(textmode::store(t.bytes, s.substr(0, 4), mode) - t.bytes);
        return t;
    }
    // Stores at p; each writes at most 8 bytes past its end, and returns it.
    [[gnu::always_inline]] static char* at(char* p, const Snip& t) {
        std::memcpy(p, t.bytes, 8);
        return p + t.size;
    }
    // "%u %u" and a snip.
    [[gnu::always_inline]] static char* at(char* p, std::uint32_t x, std::uint32_t y, const Snip& t) {
        p = format::number(p, x);
        *p++ = ' ';
        return at(format::number(p, y), t);
    }
    // "%d %d" and a snip.
    [[gnu::always_inline]] static char* at_signed(char* p, std::int32_t x, std::int32_t y, const Snip& t) {
        p = format::signed_number(p, x);
        *p++ = ' ';
        return at(format::signed_number(p, y), t);
    }

    // The bytes this stream has stored since it was created or attached,
    // as the file holds them: what is buffered counted.
    std::uint64_t tell() const { return stored_ + len_; }
    // Stores bytes (as the file holds them: ready() for text) at offset,
    // over bytes written before, all of them before tell(): for a head
    // that is known only at the end. What is buffered is written first.
    // False when the file cannot be written there (a device, a pipe) or a
    // write failed before.
    bool patch(std::uint64_t offset, std::string_view stored);
    // Writes out what is buffered and waits until it is written.
    void flush();
    // From now on, what is written goes nowhere (on) or is written again
    // (off); what was written before is flushed first.
    void mute(bool on) {
        flush();
        muted_ = on;
    }
    // Flushes, but no more often than a few times a second: for a progress
    // line that must reach a watching terminal without slowing the work.
    void pace() {
        // The clock is read at every 16th call only: progress lines come
        // much more often than a few times a second.
        if ((paced_++ & 15) == 0) pace_now();
    }
    // Flushes and closes. True when every write and the close succeeded.
    bool close();
    // Why the first write or close failed (an errno value); 0 while none
    // has.
    int error() const { return error_; }

 private:
    char* limit() const { return buf_.get() + capacity; }
    // The buffer is full: a file created by this stream gets it written
    // behind while the next one is filled; any other stream writes it at
    // once.
    void spill();
    void write_out(const char* p, std::size_t n);
    void block(std::string_view s);
    void pace_now();
    // A write or the close failed for the reason given: the first reason
    // is kept.
    void fail(int why);

    Buffer<char> buf_;
    std::size_t len_ = 0;
    std::uint64_t stored_ = 0;  // bytes that left the buffer
    std::uint64_t taken_ = 0;   // bytes taken() took from memory
    std::unique_ptr<WriteBehind> behind_;
    file::Handle h_ = file::none;
    bool owned_ = false;
    Mode mode_ = Mode::binary;
    bool bad_ = false;
    bool muted_ = false;
    int error_ = 0;
    long long last_ms_ = 0;
    unsigned paced_ = 0;
    std::unique_ptr<std::string> memory_;  // where output goes in memory mode
};

// A buffered input stream. A read error ends the input as its end does.
class Reader {
 public:
    static constexpr std::size_t capacity = std::size_t{1} << 18;

    Reader();
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Opens the named file; found: one found in a folder, read only while
    // it is an ordinary file (file::open_found).
    bool open(const std::string& name, Mode mode, bool found = false);
    void attach(file::Handle h, Mode mode);
    bool is_open() const { return h_ != file::none; }
    // The file being read (file::identity); none while none is open.
    std::optional<file::Identity> identity() const { return file::identity(h_); }

    // The next byte (0 to 255), or -1 at the end of the input.
    [[gnu::always_inline]] int get() {
        if (mode_ == Mode::text) {
            unsigned char c = 0;
            return read(&c, 1) == 1 ? c : -1;
        }
        if (pos_ == len_ && !fill()) return -1;
        return buf_[pos_++];
    }
    // Binary mode: the next byte without taking it, or -1 at the end.
    int peek() {
        int c = get();
        if (c >= 0) --pos_;
        return c;
    }
    // Reads up to n bytes; fewer only at the end of the input.
    std::size_t read(void* dst, std::size_t n);
    // Text mode: reads up to n bytes as the file stores them, CRs and all,
    // for a reader that drops the CRs itself; the end mark still ends the
    // input. Fewer only at the end of the input.
    std::size_t read_stored(void* dst, std::size_t n);
    // Binary mode, for record loops: the bytes read and not yet taken,
    // from ahead() for buffered() bytes; skip_to(p) takes those before p.
    const unsigned char* ahead() const { return buf_.get() + pos_; }
    std::size_t buffered() const { return len_ - pos_; }
    void skip_to(const unsigned char* p) { pos_ = static_cast<std::size_t>(p - buf_.get()); }
    // Binary mode: reads on until at least n bytes (n at most 4096) are
    // buffered, unless the input ends first; the number buffered.
    std::size_t ensure(std::size_t n);
    // For record loops that read the buffer from ip up to end: makes at
    // least n bytes (n at most 4096) lie there, reading on with ensure() if
    // need be. False when the input ends first; all that is left of it then
    // lies there.
    [[gnu::always_inline]] bool at_least(const unsigned char*& ip, const unsigned char*& end, std::size_t n) {
        if (static_cast<std::size_t>(end - ip) >= n) return true;
        skip_to(ip);
        ensure(n);
        ip = ahead();
        end = ip + buffered();
        return buffered() >= n;
    }
    // The input from here on is the size bytes of the file from offset (from
    // its start), as if the file ended after them: fewer when it ends first.
    // What was buffered is dropped. False, and the input as it was, when the
    // file cannot be positioned there (a pipe).
    bool window(std::uint64_t offset, std::uint64_t size);
    // The bytes of the window the file did not hold, once the input has
    // ended: 0 where the file held them all (or there is no window).
    std::uint64_t short_by() const { return left_ == whole ? 0 : left_; }
    // Back to the first byte of the file, the whole of it the input again.
    bool rewind();
    void close();

 private:
    static constexpr std::uint64_t whole = ~std::uint64_t{0};

    bool fill();
    // Reads up to n bytes of the file to dst, none past the window's end:
    // as file::read_some.
    long long read_file(unsigned char* dst, std::size_t n);
    // k bytes have just been read to p: those before a text file's end
    // mark count, and the mark ends the input.
    std::size_t arrived(const unsigned char* p, std::size_t k);

    Buffer<unsigned char> buf_;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    file::Handle h_ = file::none;
    bool owned_ = false;
    Mode mode_ = Mode::binary;
    bool ended_ = false;
    std::uint64_t left_ = whole;  // bytes of the window not yet read from the file
};

// A reader that a run borrows: closed when the run starts and when it
// ends, whatever way it ends, so that no run reads what another opened;
// its buffer is made once.
class Closing {
 public:
    explicit Closing(Reader& in) : in_(in) { in_.close(); }
    ~Closing() { in_.close(); }
    Closing(const Closing&) = delete;
    Closing& operator=(const Closing&) = delete;

 private:
    Reader& in_;
};

}  // namespace plat
