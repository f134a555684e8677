// Builds slide files record by record, in either byte order and at either
// header level, the sample slide of the demo, and slide libraries.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace slide {

// Low byte first is how slides are normally stored; high byte first is how
// machines of the other byte order write them.
enum class Order { low_first, high_first };

struct Header {
    // The 17 bytes of the identification: 16 characters and the NUL that
    // ends them, or 17 characters.
    const char* id = "AutoCAD Slide\r\n\x1a";
    std::uint8_t type = 0x56;
    std::uint8_t level = 2;  // 1: the old layout
    std::uint16_t highx = 639;
    std::uint16_t highy = 349;
    std::int32_t aspect = 13333333;  // new layout: the aspect ratio times ten million
    double ratio = 4.0 / 3;          // old layout: the aspect ratio itself
    Order order = Order::low_first;
};

class Slide {
 public:
    explicit Slide(const Header& h = {}) : order_(h.order) {
        bytes_.assign(h.id, 17);
        byte(h.type).byte(h.level).word(h.highx).word(h.highy);
        if (h.level == 1) {
            std::uint64_t b;
            std::memcpy(&b, &h.ratio, 8);
            for (int i = 0; i < 8; ++i) byte(static_cast<std::uint8_t>(b >> (8 * i)));
            word(2).byte(0);
        } else {
            // The aspect ratio stays low byte first in both orders.
            auto a = static_cast<std::uint32_t>(h.aspect);
            for (int i = 0; i < 4; ++i) byte(static_cast<std::uint8_t>(a >> (8 * i)));
            word(2).word(0x1234);
        }
    }

    // A vector from (x1, y1) to (x2, y2); x1 must be below 32768.
    Slide& vector(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2) {
        return word(x1).word(y1).word(x2).word(y2);
    }
    // A vector whose ends are offsets from the saved last point.
    Slide& offset(int dx1, int dy1, int dx2, int dy2) { return head(0xFB, dx1).byte(dy1).byte(dx2).byte(dy2); }
    // A vector from the saved last point to that point plus the offsets.
    Slide& common(int dx2, int dy2) { return head(0xFE, dx2).byte(dy2); }
    // A solid-fill record: a negative y opens or closes a polygon.
    Slide& fill(std::int16_t x, std::int16_t y) {
        return head(0xFD, 0).word(static_cast<std::uint16_t>(x)).word(static_cast<std::uint16_t>(y));
    }
    Slide& colour(std::uint8_t n) { return head(0xFF, n); }
    Slide& end() { return head(0xFC, 0); }
    // A two-byte record of any code.
    Slide& code(std::uint8_t rectype, std::uint8_t lowbyte = 0) { return head(rectype, lowbyte); }
    Slide& byte(int b) {
        bytes_.push_back(static_cast<char>(static_cast<std::uint8_t>(b)));
        return *this;
    }
    Slide& word(std::uint16_t v) {
        if (order_ == Order::low_first) return byte(v & 0xFF).byte(v >> 8);
        return byte(v >> 8).byte(v & 0xFF);
    }

    const std::string& bytes() const { return bytes_; }
    operator const std::string&() const { return bytes_; }

 private:
    // The record's code and its first data byte, as one 2-byte value.
    Slide& head(std::uint8_t rectype, int lowbyte) {
        return word(static_cast<std::uint16_t>(rectype << 8 | static_cast<std::uint8_t>(lowbyte)));
    }

    Order order_;
    std::string bytes_;
};

// The demo's sample: a colour wheel of filled cells in every computed
// colour, six boxes in the primary colours, a zigzag of common-endpoint
// vectors, a ladder of offset vectors and a border, on a 640 by 480 screen.
inline Slide sample(Order order = Order::low_first) {
    Slide s(Header{.highy = 479, .order = order});
    const double pi = 3.14159265358979323846;
    auto at = [](double v) { return static_cast<std::int16_t>(std::lround(v)); };
    // The wheel: hue around the circle, the colour's last digit outward.
    for (int hue = 0; hue < 24; ++hue) {
        const double a0 = hue * pi / 12, a1 = (hue + 1) * pi / 12;
        for (int digit = 0; digit < 10; ++digit) {
            const double r0 = 40 + 18 * digit, r1 = r0 + 18;
            s.colour(static_cast<std::uint8_t>(10 + 10 * hue + digit));
            s.fill(0, -1);
            s.fill(at(330 + r0 * std::cos(a0)), at(245 + r0 * std::sin(a0)));
            s.fill(at(330 + r1 * std::cos(a0)), at(245 + r1 * std::sin(a0)));
            s.fill(at(330 + r1 * std::cos(a1)), at(245 + r1 * std::sin(a1)));
            s.fill(at(330 + r0 * std::cos(a1)), at(245 + r0 * std::sin(a1)));
            s.fill(0, -1);
        }
    }
    // The primaries, boxed.
    for (int k = 1; k <= 6; ++k) {
        const auto y = static_cast<std::int16_t>(20 + 70 * (k - 1));
        s.colour(static_cast<std::uint8_t>(k));
        s.fill(0, -1).fill(10, y).fill(60, y).fill(60, static_cast<std::int16_t>(y + 50));
        s.fill(10, static_cast<std::int16_t>(y + 50)).fill(0, -1);
        s.colour(7);
        s.vector(10, static_cast<std::uint16_t>(y), 60, static_cast<std::uint16_t>(y));
        // The saved point of a vector is its from point: the outline goes on from there.
        s.common(0, 50).common(50, 0).common(0, -50);
    }
    // A zigzag along the bottom right and a ladder above it.
    s.colour(5).vector(560, 20, 560, 20);
    for (int k = 0; k < 6; ++k) s.common(12, k % 2 == 0 ? 30 : -30);
    s.colour(1).vector(560, 80, 630, 80);
    for (int k = 0; k < 8; ++k) s.offset(0, 8, 70, 8);
    // The border.
    s.colour(7).vector(2, 2, 637, 2).vector(637, 2, 637, 477).vector(637, 477, 2, 477).vector(2, 477, 2, 2);
    return s.end();
}

// ------------------------------------------------------------ libraries

// A slide library: a 32-byte header, a directory of 36-byte entries (a
// name NUL-padded to 32 bytes, then the offset of the member's first byte,
// low byte first), an entry of zeros that ends it, and the members, each a
// whole slide file.
inline std::string library_header() {
    std::string h("AutoCAD Slide Library 1.0\r\n\x1a", 28);
    h.resize(32, '\0');
    return h;
}

// One directory entry: the name's bytes as given, NUL-padded or cut to 32.
inline std::string library_entry(const std::string& name, std::uint32_t offset) {
    std::string e = name.substr(0, 32);
    e.resize(32, '\0');
    for (int i = 0; i < 4; ++i) e.push_back(static_cast<char>(static_cast<std::uint8_t>(offset >> (8 * i))));
    return e;
}

struct Member {
    std::string name;
    std::string bytes;
};

// The members packed in the order given, the directory in the same order.
inline std::string library(const std::vector<Member>& members) {
    std::string lib = library_header();
    auto offset = static_cast<std::uint32_t>(32 + 36 * (members.size() + 1));
    for (const Member& m : members) {
        lib += library_entry(m.name, offset);
        offset += static_cast<std::uint32_t>(m.bytes.size());
    }
    lib += library_entry("", 0);
    for (const Member& m : members) lib += m.bytes;
    return lib;
}

}  // namespace slide
