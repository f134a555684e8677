/*
 * Turns a setup's numbers and names into the text that pages hold, and works out widths, the
 * transformation and the caption's place from the same setup. The geometry uses numbers that
 * text() has written and value() has read back, so it agrees with the decimals on the page and not
 * with the unrounded values. Names go through characters() first, and latin1() and literal() then
 * make a page's string of them. No function here keeps state between calls.
 */
#include "pagesetup.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "format.hpp"

namespace page {

std::string_view extension(Kind kind, bool eps) { return kind == Kind::postscript && eps ? ".eps" : row(kind).ext; }

// The rounding comes from the text: with places at 2, 0.126 is written "0.13" and comes back as
// 0.13. The PostScript page's own decimals (psplaces) play no part.
double value(const Number& n) {
    const std::string t = text(n, false);
    double v = 0;
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
}

Affine transformation(const Geometry& setup, std::size_t from) {
    Affine m;
    for (std::size_t k = std::min(from, setup.steps.size()); k < setup.steps.size(); ++k) {
        const Step& s = setup.steps[k];
        if (s.kind == Step::translate) {
            const double p = value(s.x), q = value(s.y);
            // An offset goes through the steps composed so far: after a scale by 2, a translation
            // by (3, 0) adds 6 to e.
            m.e += m.a * p + m.c * q;
            m.f += m.b * p + m.d * q;
        } else if (s.kind == Step::scale) {
            const double p = value(s.x), q = value(s.y);
            m.a *= p, m.b *= p, m.c *= q, m.d *= q;
        } else {
            // The turn takes (u, v) to (-v, u), so the old second column comes first and the old
            // first column, negated, second.
            m = {m.c, m.d, -m.a, -m.b, m.e, m.f};
        }
    }
    return m;
}

double width_scale(const Geometry& setup) {
    double scaled = 1;
    for (const Step& s : setup.steps)
        if (s.kind == Step::scale) scaled *= std::fmin(std::fabs(value(s.x)), std::fabs(value(s.y)));
    return scaled;
}

double thinnest(const Geometry& setup) {
    if (!(setup.min_width > 0)) return 0;
    // With min_width 0.5 and one scale step of 0.24 this is 2.08333..., which leaves as 2.083334;
    // rounding down would make the stroke thinner than the least.
    double w = setup.min_width / width_scale(setup);
    // A page scaled to nothing draws nothing wide: the width as points.
    if (!std::isfinite(w)) w = setup.min_width;
    // Up to the next millionth, as the pages write widths; a hair above one
    // (a quotient's last bit) is that millionth.
    return std::ceil(w * 1e6 - 1e-6) / 1e6;
}

// The test is negated so that a w that is no number fails it and becomes least. A negative width
// large enough keeps its sign: -3 against 2 stays -3.
double raised(double w, double least) { return least > 0 && !(std::fabs(w) >= least) ? least : w; }

std::optional<double> first_width(const Geometry& setup) {
    const double least = thinnest(setup);
    if (setup.linewidth) return raised(*setup.linewidth, least);
    // A least of 1 or below is already met by the default width, so nothing needs setting.
    if (least > 1) return least;
    return std::nullopt;
}

namespace {

// v + d, held within std::int64_t.
std::int64_t moved(std::int64_t v, std::int64_t d) {
    // The limit is compared before adding, because overflow of a signed sum is undefined.
    if (d < 0 && v < std::numeric_limits<std::int64_t>::min() - d) return std::numeric_limits<std::int64_t>::min();
    if (d > 0 && v > std::numeric_limits<std::int64_t>::max() - d) return std::numeric_limits<std::int64_t>::max();
    return v + d;
}

}  // namespace

std::int64_t bottom(std::int64_t loy, std::string_view caption) {
    // The parameter hides the namespace of the same name, but a name before "::" is looked up only
    // among namespaces, types and templates, so caption::room still finds the constant.
    return caption.empty() ? loy : moved(loy, -caption::room);
}
std::int64_t caption_x(std::int64_t lox) { return moved(lox, caption::margin); }
std::int64_t caption_y(std::int64_t loy) { return moved(loy, -caption::drop); }

std::string latin1(std::string_view name) {
    std::string t;
    for (const char32_t c : characters(name))
        t += (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF) ? static_cast<char>(c) : '?';
    return t;
}

std::string literal(std::string_view bytes) {
    std::string t = "(";
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == '(' || b == ')' || b == '\\') {
            t += '\\';
            t += c;
        } else if (b < 0x20 || b > 0x7E) {
            t += '\\';
            // Three octal digits in every case, so that a digit following in the text is not read
            // as part of the escape: 0xE9 gives \351.
            for (const int shift : {6, 3, 0}) t += static_cast<char>('0' + (b >> shift & 7));
        } else {
            t += c;
        }
    }
    return t + ")";
}

std::string padded(std::string t, std::size_t n) {
    if (t.size() < n) t.append(n - t.size(), ' ');
    return t;
}

std::string number(double v) {
    if (!std::isfinite(v)) return "0";
    std::string t = plat::format::fixed(v, 6);
    // Without a point the zeros belong to the whole number: "100" must not shrink to "1".
    if (t.find('.') != std::string::npos) {
        while (t.back() == '0') t.pop_back();
        if (t.back() == '.') t.pop_back();
    }
    // A tiny negative value such as -0.0000001 rounds to "-0.000000", which the trimming leaves as
    // "-0".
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
        // The lead byte's high bits tell how many bytes follow; -1 marks a byte that cannot lead.
        // For C3 A9, C3 gives one more byte and the bits 3, and A9 then makes 3 << 6 | 0x29 =
        // 0xE9.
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
            // Only one byte is passed over, so a valid character right after a bad byte is still
            // found; a cut sequence of two bytes gives two U+FFFD.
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
