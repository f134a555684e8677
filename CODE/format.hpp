// Number formatting that gives the C library's printf conversions byte for
// byte, straight into a buffer: "%u" and "%d" from a table of digits, "%f"
// and "%W.Pf" through the shortest exact conversion. No input or output.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace plat::format {

namespace detail {
// The digits of 0 to 9999 and their count.
struct Short {
    char digits[4];
    std::uint32_t size;
};
inline constexpr std::array<Short, 10000> shorts = [] {
    std::array<Short, 10000> t{};
    for (std::uint32_t v = 0; v < 10000; ++v) {
        Short& e = t[v];
        e.size = 1 + (v >= 10) + (v >= 100) + (v >= 1000);
        for (std::uint32_t i = 0, d = v; i < e.size; ++i, d /= 10)
            e.digits[e.size - 1 - i] = static_cast<char>('0' + d % 10);
    }
    return t;
}();
inline constexpr char pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";
}  // namespace detail

// The most bytes that number() and signed_number() write.
constexpr std::size_t number_room = 21;

// "%u": the decimal digits of v at p; returns their end. Up to 20 bytes past
// p may be overwritten.
[[gnu::always_inline]] inline char* number(char* p, std::uint64_t v) {
    using detail::shorts;
    // Numbers below 100000, nearly all of them in a drawing, take a short
    // way: all their digits at once from the table.
    if (v < 10000) {
        const detail::Short& e = shorts[v];
        std::memcpy(p, e.digits, 4);
        return p + e.size;
    }
    if (v < 100000) {
        auto w = static_cast<std::uint32_t>(v);
        const detail::Short& e = shorts[w % 10000];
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
        std::memcpy(p, detail::pairs + 2 * (v % 100), 2);
        v /= 100;
    }
    if (v >= 10) {
        p -= 2;
        std::memcpy(p, detail::pairs + 2 * v, 2);
    } else {
        *--p = static_cast<char>('0' + v);
    }
    return end;
}

// "%d".
[[gnu::always_inline]] inline char* signed_number(char* p, std::int64_t v) {
    if (v < 0) *p++ = '-';
    return number(p, v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v));
}

// "%.Pf": v in fixed notation with prec decimals.
std::string fixed(double v, int prec);
// "%W.Pf": the same, right-aligned in a field of width characters.
std::string fixed(double v, int prec, int width);

}  // namespace plat::format
