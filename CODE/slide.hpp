// Slide files: the identification that begins one, its header at either
// level, and the end record that ends it.
//
// The header: 17 bytes of identification (the mark, then CR, LF, ^Z and a
// NUL), a type byte, a level byte, and the largest x and y of the screen,
// 2 bytes each. At level 1, the old header, the aspect ratio follows as a
// double (8 bytes, low byte first), then 2 bytes and a filler byte: 34
// bytes. At every other level, the new header, the aspect ratio times ten
// million as a 32-bit number (low byte first in both byte orders), then 2
// bytes and the test number 0x1234, which reads back as 0x3412 from a slide
// written high byte first: 31 bytes. The records follow it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "stream.hpp"

namespace plat::slide {

// Every slide begins with these characters.
inline constexpr std::string_view mark = "AutoCAD Slide";
// Whether the n bytes at first begin with the mark.
bool begins_as_slide(const void* first, std::size_t n);

inline constexpr std::size_t old_header_size = 34, new_header_size = 31;

// What the first bytes of a file are: the whole header of a slide, a slide
// library (which begins with the mark too), or no slide (no mark, or a
// header cut short).
enum class Is { slide, library, not_slide };

struct Header {
    Is is = Is::not_slide;
    int level = 0;     // the level byte; 0 when the file ends before it
    bool old = false;  // level 1: the aspect ratio is a double
    // The largest coordinates of the slide's screen, in the records' byte
    // order.
    std::uint16_t highx = 0, highy = 0;
    std::int32_t aspect = 0;  // new level: the aspect ratio times ten million
    double oldaspect = 0;     // old level: the aspect ratio itself
    bool highfirst = false;   // the records' 2-byte values are stored high byte first
};

// The header at the n bytes at first (those of the file from its start, as
// far as it goes).
Header parse_header(const unsigned char* first, std::size_t n);
// The header read from the reader, which stands at the slide's first byte;
// it is left after the header, at the first record. A reader that ends
// before the header does is read to its end.
Header read_header(Reader& in);

// Whether the two bytes a, b (in the file's order) are an end record, in
// either byte order.
constexpr bool is_end_record(unsigned char a, unsigned char b) {
    return (a == 0x00 && b == 0xFC) || (a == 0xFC && b == 0x00);
}

}  // namespace plat::slide
