/*
 * Buffers bytes on their way to and from file handles, converting line ends in text mode. Writer
 * collects output in one buffer; a full one goes to memory_, to a WriteBehind when the handle is
 * owned, or straight to the handle, and flush() puts out a part-filled one after those handed
 * over. The first failure sticks: later bytes are counted but dropped, and close() returns false.
 * Reader refills its buffer through read_file(), which keeps within the current window, and
 * arrived(), which stops at a text file's end mark. Both close a handle only when they own it.
 */
#include "stream.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>

#include "writebehind.hpp"

namespace plat {

// ---------------------------------------------------------------- output

Writer::Writer() = default;
// The result of close() is lost here, so a caller who must know that the last bytes were written
// calls close() first.
Writer::~Writer() { close(); }

bool Writer::create(const std::string& name, Mode mode) {
    file::Handle h = file::create(name);
    if (h == file::none) return false;
    attach(h, mode);
    owned_ = true;
    return true;
}

// The handle stays the caller's; create() and adopt() set owned_ afterwards, because this clears
// it.
void Writer::attach(file::Handle h, Mode mode) {
    if (!buf_) buf_ = buffer<char>(capacity);
    memory_.reset();
    h_ = h;
    owned_ = false;
    mode_ = mode;
    bad_ = false;
    error_ = 0;
    len_ = 0;
    stored_ = taken_ = 0;
}

void Writer::adopt(file::Handle h, Mode mode) {
    attach(h, mode);
    owned_ = true;
}

void Writer::to_memory(Mode mode) {
    close();
    attach(file::none, mode);
    // Made after attach(), which drops any memory_ there is.
    memory_ = std::make_unique<std::string>();
}

std::string Writer::taken() {
    flush();
    std::string t;
    if (memory_) t.swap(*memory_);
    // Bytes handed out still count as written, so patch() can turn an offset in the whole output
    // into an index in what is left.
    taken_ += t.size();
    return t;
}

void Writer::fail(int why) {
    if (!bad_) error_ = why;
    bad_ = true;
}

void Writer::block(std::string_view s) {
    while (!s.empty()) {
        if (capacity - len_ < 2) spill();
        // A character may take two bytes once stored, so only half the free room is filled: with
        // 10 bytes free, 5 characters go in. The spill above leaves room for at least one, so each
        // turn makes progress.
        std::string_view part = s.substr(0, (capacity - len_) / 2);
        char* b = buf_.get();
        len_ = static_cast<std::size_t>(textmode::store(b + len_, part, mode_) - b);
        s.remove_prefix(part.size());
    }
}

std::string Writer::ready(std::string_view s) const {
    std::string t(2 * s.size(), '\0');
    t.resize(static_cast<std::size_t>(textmode::store(t.data(), s, mode_) - t.data()));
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

void Writer::transcribe(std::string_view stored) {
    const char* p = stored.data();
    const char* const e = p + stored.size();
    while (p < e) {
        // Runs that the read and the write give back unchanged are copied
        // whole; anything else goes one byte at a time.
        const std::size_t n = mode_ == Mode::text ? textmode::unchanged(p, e) : 0;
        if (n > 0) {
            raw(std::string_view(p, n));
            p += n;
            continue;
        }
        char c = 0;
        if (textmode::drop_crs(&c, p, 1) == 1) put(c);
        ++p;
    }
}

void Writer::write_out(const char* p, std::size_t n) {
    if (!bad_ && !muted_ && n > 0 && !file::write_all(h_, p, n)) fail(errno);
}

void Writer::spill() {
    stored_ += len_;
    if (memory_) {
        memory_->append(buf_.get(), len_);
        len_ = 0;
        return;
    }
    // The bytes are dropped but the buffer is still emptied, or the loops in block() and raw()
    // would never find room.
    if (h_ == file::none || bad_) {
        len_ = 0;
        return;
    }
    if (owned_) {
        try {
            // Started at the first full buffer, so output that never fills one is written by
            // flush() alone.
            if (!behind_) {
                behind_ = std::make_unique<WriteBehind>(h_, capacity);
            } else if (behind_->failed()) {
                fail(behind_->error());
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
    if (memory_) return spill();
    if (h_ == file::none) {
        stored_ += len_;
        len_ = 0;
        return;
    }
    // Buffers handed over earlier belong before this one in the file, so they are settled before
    // the direct write.
    if (behind_ && !behind_->idle()) fail(behind_->error());
    write_out(buf_.get(), len_);
    stored_ += len_;
    len_ = 0;
}

bool Writer::patch(std::uint64_t offset, std::string_view stored) {
    // Subtracting avoids the overflow that offset + size could have. With 100 bytes written, 10
    // bytes at offset 90 pass and 11 do not.
    if (offset > tell() || stored.size() > tell() - offset) return false;
    flush();
    if (memory_) {
        // What taken() gave away can no longer be changed. With 50 bytes taken, offset 60 is index
        // 10 in memory_ and offset 49 is refused.
        if (offset < taken_) return false;
        memory_->replace(static_cast<std::size_t>(offset - taken_), stored.size(), stored);
        return true;
    }
    if (bad_ || h_ == file::none) return false;
    if (!file::write_at(h_, offset, stored.data(), stored.size())) {
        fail(errno);
        return false;
    }
    return true;
}

void Writer::pace_now() {
    using namespace std::chrono;
    const long long t = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    if (t - last_ms_ >= 200) {
        last_ms_ = t;
        flush();
    }
}

bool Writer::close() {
    // A memory writer has no handle and leaves here, its text still there for taken().
    if (h_ == file::none) return !bad_;
    flush();
    // Ended before the handle it writes to is closed.
    behind_.reset();
    if (owned_ && !file::close(h_)) fail(errno);
    h_ = file::none;
    owned_ = false;
    return !bad_;
}

// ----------------------------------------------------------------- input

Reader::Reader() = default;
Reader::~Reader() { close(); }

bool Reader::open(const std::string& name, Mode mode, bool found) {
    file::Handle h = found ? file::open_found(name) : file::open_read(name);
    if (h == file::none) return false;
    attach(h, mode);
    owned_ = true;
    return true;
}

void Reader::attach(file::Handle h, Mode mode) {
    if (!buf_) buf_ = buffer<unsigned char>(capacity);
    h_ = h;
    owned_ = false;
    mode_ = mode;
    ended_ = false;
    left_ = whole;
    pos_ = len_ = 0;
}

long long Reader::read_file(unsigned char* dst, std::size_t n) {
    // The end of a window looks like the end of the file: 0 bytes.
    if (left_ < n) n = static_cast<std::size_t>(left_);
    if (n == 0) return 0;
    const long long k = file::read_some(h_, dst, n);
    if (k > 0) left_ -= static_cast<std::uint64_t>(k);
    return k;
}

std::size_t Reader::arrived(const unsigned char* p, std::size_t k) {
    if (mode_ != Mode::text) return k;
    const std::size_t n = textmode::before_end(p, k);
    // Bytes from the end mark on are dropped, and ended_ stops further reads until window(),
    // rewind() or attach() clears it.
    if (n < k) ended_ = true;
    return n;
}

bool Reader::fill() {
    pos_ = len_ = 0;
    while (!ended_ && h_ != file::none) {
        const long long k = read_file(buf_.get(), capacity);
        if (k <= 0) {
            ended_ = true;
            break;
        }
        len_ = arrived(buf_.get(), static_cast<std::size_t>(k));
        if (len_ > 0) return true;
    }
    return false;
}

// Returns how many stored bytes are buffered from pos_, fewer than n only at the end. n must not
// exceed capacity: a full buffer leaves room for a read of 0 bytes, which counts as the end. Bytes
// may move, so earlier pointers into the buffer no longer hold.
std::size_t Reader::ensure(std::size_t n) {
    const std::size_t left = len_ - pos_;
    if (left >= n || ended_ || h_ == file::none) return left;
    // What is left goes to the front, and the next reads follow it.
    std::memmove(buf_.get(), buf_.get() + pos_, left);
    pos_ = 0;
    len_ = left;
    while (len_ < n && !ended_) {
        const long long k = read_file(buf_.get() + len_, capacity - len_);
        if (k <= 0) {
            ended_ = true;
            break;
        }
        len_ += arrived(buf_.get() + len_, static_cast<std::size_t>(k));
    }
    return len_;
}

std::size_t Reader::read(void* dst, std::size_t n) {
    auto* d = static_cast<unsigned char*>(dst);
    std::size_t got = 0;
    while (got < n) {
        if (pos_ == len_ && !fill()) break;
        const std::size_t k = std::min(n - got, len_ - pos_);
        const unsigned char* b = buf_.get() + pos_;
        if (mode_ == Mode::text) {
            // Fewer bytes may be kept than are used up. If 4 are wanted and one of 4 is dropped,
            // got is 3 and the loop goes on for one more, while pos_ moves by all 4.
            got += textmode::drop_crs(d + got, b, k);
        } else {
            std::memcpy(d + got, b, k);
            got += k;
        }
        pos_ += k;
    }
    return got;
}

std::size_t Reader::read_stored(void* dst, std::size_t n) {
    auto* d = static_cast<unsigned char*>(dst);
    std::size_t got = 0;
    while (got < n) {
        if (pos_ == len_ && n - got >= capacity / 2) {
            // Nothing buffered and much wanted: read straight into place.
            if (ended_ || h_ == file::none) break;
            const long long k = read_file(d + got, n - got);
            if (k <= 0) {
                ended_ = true;
                break;
            }
            got += arrived(d + got, static_cast<std::size_t>(k));
            continue;
        }
        if (pos_ == len_ && !fill()) break;
        const std::size_t k = std::min(n - got, len_ - pos_);
        std::memcpy(d + got, buf_.get() + pos_, k);
        got += k;
        pos_ += k;
    }
    return got;
}

bool Reader::window(std::uint64_t offset, std::uint64_t size) {
    if (h_ == file::none || !file::seek(h_, offset)) return false;
    ended_ = false;
    left_ = size;
    // The buffer holds bytes from the old position, so it is emptied along with the move.
    pos_ = len_ = 0;
    return true;
}

bool Reader::rewind() {
    if (h_ == file::none) return false;
    ended_ = false;
    // Lifts the limit an earlier window() set.
    left_ = whole;
    pos_ = len_ = 0;
    return file::rewind(h_);
}

void Reader::close() {
    if (h_ != file::none && owned_) file::close(h_);
    h_ = file::none;
    owned_ = false;
    pos_ = len_ = 0;
}

}  // namespace plat
