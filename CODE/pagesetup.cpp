#include "pagesetup.hpp"

#include <cmath>

#include "format.hpp"

namespace page {

std::string_view extension(Kind kind, bool eps) {
    switch (kind) {
        case Kind::svg:
            return ".svg";
        case Kind::pdf:
            return ".pdf";
        case Kind::dxf:
            return ".dxf";
        case Kind::postscript:
            break;
    }
    return eps ? ".eps" : ".ps";
}

std::string padded(std::string t, std::size_t n) {
    if (t.size() < n) t.append(n - t.size(), ' ');
    return t;
}

std::string number(double v) {
    if (!std::isfinite(v)) return "0";
    std::string t = plat::format::fixed(v, 6);
    if (t.find('.') != std::string::npos) {
        while (t.back() == '0') t.pop_back();
        if (t.back() == '.') t.pop_back();
    }
    if (t == "-0") t = "0";
    return t;
}

std::string text(const Number& n, bool postscript) {
    const int places = postscript ? n.psplaces : n.places;
    return places < 0 ? number(n.value) : plat::format::fixed(n.value, places);
}

std::u32string characters(std::string_view s) {
    std::u32string out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int more = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        char32_t c = more == 0 ? b : more == 1 ? b & 0x1F : more == 2 ? b & 0x0F : b & 0x07;
        bool ok = more >= 0 && i + static_cast<std::size_t>(more) < s.size();
        for (int k = 1; ok && k <= more; ++k) {
            const auto n = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((n >> 6) != 2) ok = false;
            c = c << 6 | (n & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode are no characters.
        if (ok && ((more == 1 && c < 0x80) || (more == 2 && c < 0x800) || (more == 3 && c < 0x10000) ||
                   (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF))
            ok = false;
        if (ok) {
            out.push_back(c);
            i += static_cast<std::size_t>(more) + 1;
        } else {
            out.push_back(0xFFFD);
            ++i;
        }
    }
    return out;
}

void append_utf8(std::string& s, char32_t c) {
    if (c < 0x80) {
        s.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        s.push_back(static_cast<char>(0xC0 | c >> 6));
        s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        s.push_back(static_cast<char>(0xE0 | c >> 12));
        s.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        s.push_back(static_cast<char>(0xF0 | c >> 18));
        s.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace page
