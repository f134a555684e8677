// The PDF page: a PDF 1.4 document of one page, the page's box as its
// MediaBox, one uncompressed content stream with the PostScript page's
// operators one to one, and a cross-reference table.
//
// PDF sets a path's colour and width only outside the path, and the
// PostScript page may change them inside one, to apply to the whole path
// when it is painted. So the path being built is held in a bounded buffer
// and written, after the settings it is painted with, when it is painted.
// A path that outgrows the buffer (real paths are broken long before) is
// written on with the settings current when the buffer filled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "pagesetup.hpp"
#include "pspage.hpp"
#include "stream.hpp"

namespace page {

class Pdf {
 public:
    static constexpr bool postscript = false;
    static constexpr std::size_t most = 128;
    // The bytes of a path held before it is painted.
    static constexpr std::size_t held = std::size_t{1} << 16;

    explicit Pdf(plat::Writer& out) : out_(&out), op_(path_) {}

    // The document up to the content stream's drawing. The stream is binary.
    static void begin(plat::Writer& out, const Setup& setup);
    // The rest of the document, after the last path has been painted.
    static void end(plat::Writer& out);

    // Room for n bytes (at most held / 2) of path text.
    [[gnu::always_inline]] void room(std::size_t n) {
        if (static_cast<std::size_t>(path_ + held - op_) < n && op_ != path_) {
            put(*out_, op_, spilled_, colour_, width_);
            op_ = path_;
            spilled_ = true;
        }
    }
    void commit() {}

    // The path's operators as the PostScript page has them (a line always
    // follows a move there). A path of moves alone, which paints nothing,
    // is dropped when it is painted.
    [[gnu::always_inline]] void move(std::uint32_t x, std::uint32_t y) { op_ = plat::Writer::at(op_, x, y, m_); }
    [[gnu::always_inline]] void move_signed(std::int32_t x, std::int32_t y) {
        op_ = plat::Writer::at_signed(op_, x, y, m_);
    }
    [[gnu::always_inline]] void line(std::uint32_t x, std::uint32_t y) {
        op_ = plat::Writer::at(op_, x, y, l_);
        open_ = true;
    }
    [[gnu::always_inline]] void line_signed(std::int32_t x, std::int32_t y) {
        op_ = plat::Writer::at_signed(op_, x, y, l_);
        open_ = true;
    }
    [[gnu::always_inline]] void stroke() {
        if (open_ || spilled_) paint(s_);
        op_ = path_;
        open_ = false;
    }
    [[gnu::always_inline]] void fill() {
        if (open_ || spilled_) paint(f_);
        op_ = path_;
        open_ = false;
    }
    [[gnu::always_inline]] void use(unsigned i) {
        if (texts_[i].colour)
            colour_ = static_cast<std::uint16_t>(i);
        else
            width_ = static_cast<std::uint16_t>(i);
    }

    static void width(unsigned i, float w);
    static void colour(unsigned i, float r, float g, float b, std::string_view psline);

 private:
    // Writes the settings the path is painted with, unless it was spilled
    // with them already, the path, and the operator that paints it.
    [[gnu::always_inline]] void paint(const plat::Writer::Snip& op) {
        put(*out_, plat::Writer::at(op_, op), spilled_, colour_, width_);
        op_ = path_;
        spilled_ = false;
    }
    // Writes the path held up to end, after the settings given where they
    // differ from those last written, unless settled. The writer's state
    // is handed over as values, so that it can stay in registers.
    [[gnu::noinline]] static void put(plat::Writer& out, const char* end, bool settled, std::uint16_t colour,
                                      std::uint16_t width);

    struct Text {
        char text[64];  // the longest, a colour of six-decimal parts, has 61 bytes
        std::uint32_t size;
        bool colour;
    };
    static void make(unsigned i, std::string_view text, bool colour);
    static constexpr std::uint16_t black = settings, initial = settings + 1;
    static inline Text texts_[settings + 2] = {};
    static inline char path_[held + 16] = {};                     // 8 bytes past a line may be overwritten
    static inline std::uint16_t wrotecolour = 0, wrotewidth = 0;  // the settings last written

    static constexpr plat::Writer::Snip m_ = plat::Writer::snip(" m\n", plat::Mode::binary),
                                        l_ = plat::Writer::snip(" l\n", plat::Mode::binary),
                                        s_ = plat::Writer::snip("S\n", plat::Mode::binary),
                                        f_ = plat::Writer::snip("f\n", plat::Mode::binary);

    plat::Writer* out_;
    char* op_;
    bool open_ = false;     // the path held has a line
    bool spilled_ = false;  // the path has outgrown the buffer
    std::uint16_t colour_ = black, width_ = initial;
};

}  // namespace page
