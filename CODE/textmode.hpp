// The text-mode rule of the files and the console of the old system, the
// one place it is written: a line feed is stored as CR LF; on reading, every
// CR is dropped and a Ctrl-Z byte ends the input. Binary mode passes bytes
// as they are.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace plat {

enum class Mode { binary, text };

namespace textmode {

// The byte that ends a text file.
constexpr unsigned char end_mark = 0x1A;

// Stores s at p as a file of the given mode stores it; returns the end. At
// most 2 * s.size() bytes.
constexpr char* store(char* p, std::string_view s, Mode mode) {
    if (mode == Mode::binary) return std::copy(s.begin(), s.end(), p);
    for (char c : s) {
        if (c == '\n' && mode == Mode::text) *p++ = '\r';
        *p++ = c;
    }
    return p;
}

// The bytes of a text file before its end mark: n when it has none.
std::size_t before_end(const void* p, std::size_t n);

// Copies n stored bytes as a text-mode read gives them, without their CRs;
// dst may be src itself, or lie before it. Returns the bytes copied.
std::size_t drop_crs(void* dst, const void* src, std::size_t n);

// The length of the longest run of stored text from p (up to e) that a
// text-mode read and write give back unchanged: every CR in it comes right
// before a line feed, and every line feed right after a CR.
std::size_t unchanged(const char* p, const char* e);

}  // namespace textmode
}  // namespace plat
