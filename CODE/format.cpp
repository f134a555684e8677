/*
 * Turns doubles into decimal text with std::to_chars, the padded form building on the plain one.
 */
#include "format.hpp"

#include <charconv>

namespace plat::format {

std::string fixed(double v, int prec) {
    // The largest double has 309 integer digits, leaving room for 89 decimals after sign and
    // point.
    char tmp[400];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, v, std::chars_format::fixed, prec);
    return std::string(tmp, r.ec == std::errc{} ? static_cast<std::size_t>(r.ptr - tmp) : 0);
}

std::string fixed(double v, int prec, int width) {
    std::string t = fixed(v, prec);
    if (width > 0 && t.size() < static_cast<std::size_t>(width))
        t.insert(0, static_cast<std::size_t>(width) - t.size(), ' ');
    return t;
}

}  // namespace plat::format
