// Builds binary ADI plot files and PEN.CFG images record by record.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

namespace plot {

class Plot {
 public:
    // The two header bytes: the mark 1 and the file level.
    explicit Plot(int level = 2) : bytes_{'\x01', static_cast<char>(level)} {}

    Plot& move(std::uint16_t x, std::uint16_t y) { return point(3, x, y); }
    Plot& draw(std::uint16_t x, std::uint16_t y) { return point(4, x, y); }
    Plot& pen(std::uint8_t n) { return code(5).byte(n); }
    Plot& speed(std::uint8_t n) { return code(6).byte(n); }
    Plot& ltype(std::uint8_t n) { return code(7).byte(n); }
    Plot& raise() { return code(8); }
    Plot& end() { return code(2); }
    Plot& abort() { return code(9); }
    Plot& code(std::uint8_t c) { return byte(c); }
    Plot& byte(std::uint8_t b) {
        bytes_.push_back(static_cast<char>(b));
        return *this;
    }

    const std::string& bytes() const { return bytes_; }
    // Forgets what was built so far, so that a large plot can be written out
    // piece by piece.
    void clear() { bytes_.clear(); }
    operator const std::string&() const { return bytes_; }

 private:
    Plot& point(std::uint8_t c, std::uint16_t x, std::uint16_t y) {
        return code(c).byte(x & 0xFF).byte(x >> 8).byte(y & 0xFF).byte(y >> 8);
    }
    std::string bytes_;
};

// The 96-byte pen table image: pen k + 1 gets number k + 1 and the k-th
// width given (0 for the rest).
inline std::string pencfg(std::initializer_list<float> widths) {
    std::string s(96, '\0');
    int k = 0;
    for (int i = 0; i < 16; ++i) s[static_cast<std::size_t>(6 * i)] = static_cast<char>(i + 1);
    for (float w : widths) {
        std::uint32_t b;
        std::memcpy(&b, &w, 4);
        for (int j = 0; j < 4; ++j) s[static_cast<std::size_t>(6 * k + 2 + j)] = static_cast<char>(b >> (8 * j));
        if (++k == 16) break;
    }
    return s;
}

}  // namespace plot
