// The PostScript page's paths: the one-letter lines of the abbreviation
// prologue ("x y m", "x y l", "s", "f") and the width and colour lines,
// formatted straight into the page's stream buffer. The record loops take
// their writer as a template parameter; this is the writer of the
// PostScript and EPS pages, and the other kinds of page (svgpage.hpp,
// pdfpage.hpp) have the same members.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "stream.hpp"

namespace page {

// The settings a page's paths are painted with: a pen's width or a colour,
// made into the page's text once, as drawings change them often.
constexpr unsigned settings = 256;

template <plat::Mode M>
class Ps {
 public:
    static constexpr bool postscript = true;
    // The page text of one record, at most, a path break included.
    static constexpr std::size_t most = 128;

    explicit Ps(plat::Writer& out) : out_(&out), op_(out.reserve(most)) {}

    // Room for n bytes of page text (n at most half the stream's buffer).
    [[gnu::always_inline]] void room(std::size_t n) { op_ = out_->room_from(op_, n); }
    // Hands what was formatted to the stream.
    void commit() { out_->commit(op_); }

    [[gnu::always_inline]] void move(std::uint32_t x, std::uint32_t y) { op_ = plat::Writer::at(op_, x, y, m_); }
    [[gnu::always_inline]] void line(std::uint32_t x, std::uint32_t y) { op_ = plat::Writer::at(op_, x, y, l_); }
    [[gnu::always_inline]] void move_signed(std::int32_t x, std::int32_t y) {
        op_ = plat::Writer::at_signed(op_, x, y, m_);
    }
    [[gnu::always_inline]] void line_signed(std::int32_t x, std::int32_t y) {
        op_ = plat::Writer::at_signed(op_, x, y, l_);
    }
    [[gnu::always_inline]] void stroke() { op_ = plat::Writer::at(op_, s_); }
    [[gnu::always_inline]] void fill() { op_ = plat::Writer::at(op_, f_); }
    // Sets setting i, made before with width() or colour().
    [[gnu::always_inline]] void use(unsigned i) {
        const Text& t = texts_[i];
        std::memcpy(op_, t.text, sizeof t.text);
        op_ += t.size;
    }

    // Setting i: a pen of width w ("%f setlinewidth"), or a colour, whose
    // line the PostScript page writes as given.
    static void width(unsigned i, float w) {
        std::string line = plat::format::fixed(w, 6);
        line += " setlinewidth\n";
        make(i, line);
    }
    static void colour(unsigned i, float /*r*/, float /*g*/, float /*b*/, std::string_view psline) { make(i, psline); }

 private:
    struct Text {
        char text[64];
        std::uint32_t size;
    };
    // The line as the page stores it; a longer one is cut (a width of 39
    // digits, six decimals and a sign still fits).
    static void make(unsigned i, std::string_view line) {
        char stored[2 * sizeof(Text::text)];
        char* end = plat::textmode::store(stored, line.substr(0, sizeof(Text::text)), M);
        Text& t = texts_[i];
        t.size =
            static_cast<std::uint32_t>(std::min<std::size_t>(static_cast<std::size_t>(end - stored), sizeof t.text));
        std::memcpy(t.text, stored, t.size);
    }

    static constexpr plat::Writer::Snip m_ = plat::Writer::snip(" m\n", M), l_ = plat::Writer::snip(" l\n", M),
                                        s_ = plat::Writer::snip("s\n", M), f_ = plat::Writer::snip("f\n", M);
    static inline Text texts_[settings] = {};

    plat::Writer* out_;
    char* op_;
};

}  // namespace page
