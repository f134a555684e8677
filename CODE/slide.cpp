#include "slide.hpp"

#include <cstring>

#include "bytes.hpp"
#include "slidelib.hpp"

namespace plat::slide {

namespace {

// The bytes up to the level byte's reach: identification, type, level, and
// the largest x and y.
constexpr std::size_t front_size = 17 + 1 + 1 + 2 + 2;
constexpr std::size_t level_at = 18;

std::uint16_t swap16(std::uint16_t v) { return static_cast<std::uint16_t>(v >> 8 | v << 8); }

}  // namespace

bool begins_as_slide(const void* first, std::size_t n) {
    return n >= mark.size() && std::memcmp(first, mark.data(), mark.size()) == 0;
}

Header parse_header(const unsigned char* first, std::size_t n) {
    Header h;
    // A slide library begins with the mark too: its own mark tells it,
    // however short the file is after it.
    if (slidelib::is_library(first, n)) {
        h.is = Is::library;
        return h;
    }
    h.level = n > level_at ? first[level_at] : 0;
    h.old = h.level == 1;
    if (n < (h.old ? old_header_size : new_header_size) || !begins_as_slide(first, n)) return h;
    h.is = Is::slide;
    h.highx = le16(first + 19);
    h.highy = le16(first + 21);
    if (h.old) {
        h.oldaspect = ledouble(first + 23);
    } else {
        h.aspect = static_cast<std::int32_t>(le32(first + 23));
        // A slide written on a machine of the other byte order: its test
        // number 0x1234 reads back as 0x3412.
        if (le16(first + 29) == 0x3412) {
            h.highfirst = true;
            h.highx = swap16(h.highx);
            h.highy = swap16(h.highy);
        }
    }
    return h;
}

Header read_header(Reader& in) {
    unsigned char bytes[old_header_size] = {};
    std::size_t n = in.read(bytes, front_size);
    if (n == front_size) {
        const std::size_t rest = (bytes[level_at] == 1 ? old_header_size : new_header_size) - front_size;
        n += in.read(bytes + front_size, rest);
    }
    return parse_header(bytes, n);
}

}  // namespace plat::slide
