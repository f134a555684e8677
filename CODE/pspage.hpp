// The PostScript and EPS page: the program's header, the abbreviation
// prologue, the transformation and the trailer, and between them the paths
// as the prologue's one-letter lines ("x y m", "x y l", "s", "f") and the
// width and colour lines, formatted straight into the page's stream buffer.
//
// Every kind of page is a document of this shape (svgpage.hpp,
// pdfpage.hpp): told the setup once, then its settings, then drawn through
// a Cursor, a small object that a record loop keeps in registers, whose
// members are inline; the record loops take the cursor's type as a
// template parameter.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "pagesetup.hpp"
#include "stream.hpp"

namespace page {

// The settings a page's paths are painted with: a pen's width or a colour,
// made into the page's text once, as drawings change them often.
constexpr unsigned settings = 256;

// The PostScript page's texts around its paths: the header up to the first
// path, and the trailer.
std::string ps_prologue(const Setup& setup);
std::string ps_trailer(const Setup& setup);
// An EPS page whose box is set at its end: where the box's numbers begin
// in the header, and the numbers as the header holds them, with the room of
// any box.
std::size_t ps_box_at(const Setup& setup);
std::string ps_box_field(const Setup& setup);
// A colour's line ("r g b setrgbcolor", each part with six decimals; black
// as whole-number zeros).
std::string ps_colour(float r, float g, float b);

template <plat::Mode M>
class Ps {
    struct Text {
        char text[64];
        std::uint32_t size;
    };

 public:
    // The stream is in mode M.
    explicit Ps(plat::Writer& out) : out_(&out), texts_(settings) {}

    // The page up to its first path.
    void begin(const Setup& setup) {
        setup_ = setup;
        least_ = thinnest(setup);
        const std::string head = ps_prologue(setup);
        if (boxed()) field_ = out_->tell() + out_->ready(std::string_view(head).substr(0, ps_box_at(setup))).size();
        out_->str(head);
    }
    // The box of what the page draws, for an EPS page that takes it at its
    // end (Setup::tight); any other keeps the setup's.
    void box(std::int64_t lox, std::int64_t loy, std::int64_t hix, std::int64_t hiy) {
        if (!boxed()) return;
        setup_.lox = lox;
        setup_.loy = loy;
        setup_.hix = hix;
        setup_.hiy = hiy;
    }
    // The rest of the page, after the last path has been painted; the box
    // stored in the header where it is set at the end.
    void end() {
        out_->str(ps_trailer(setup_));
        if (boxed()) out_->patch(field_, ps_box_field(setup_));
    }

    // Setting i: pen i + 1 and its width w ("%f setlinewidth"), raised to
    // the thinnest the setup allows; or colour number i and its colour.
    void pen(unsigned i, float w) {
        make(i, plat::format::fixed(raised(static_cast<double>(w), least_), 6) + " setlinewidth\n");
    }
    void colour(unsigned i, float r, float g, float b) { make(i, ps_colour(r, g, b)); }

    class Cursor {
     public:
        // The page text of one record, at most, a path break included.
        static constexpr std::size_t most = 128;

        explicit Cursor(Ps& doc) : out_(doc.out_), texts_(doc.texts_.data()), op_(out_->reserve(most)) {}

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
        // Sets setting i, made before with pen() or colour().
        [[gnu::always_inline]] void use(unsigned i) {
            const Text& t = texts_[i];
            std::memcpy(op_, t.text, sizeof t.text);
            op_ += t.size;
        }

     private:
        static constexpr plat::Writer::Snip m_ = plat::Writer::snip(" m\n", M), l_ = plat::Writer::snip(" l\n", M),
                                            s_ = plat::Writer::snip("s\n", M), f_ = plat::Writer::snip("f\n", M);
        plat::Writer* out_;
        const Text* texts_;
        char* op_;
    };

 private:
    // The line as the page stores it; a longer one is cut (a width of 39
    // digits, six decimals and a sign still fits).
    void make(unsigned i, std::string_view line) {
        char stored[2 * sizeof(Text::text)];
        char* end = plat::textmode::store(stored, line.substr(0, sizeof(Text::text)), M);
        Text& t = texts_[i];
        t.size =
            static_cast<std::uint32_t>(std::min<std::size_t>(static_cast<std::size_t>(end - stored), sizeof t.text));
        std::memcpy(t.text, stored, t.size);
    }

    bool boxed() const { return setup_.eps && box_at_end(setup_); }

    plat::Writer* out_;
    std::vector<Text> texts_;
    Setup setup_;
    double least_ = 0;         // the thinnest width, in user space; 0: any
    std::uint64_t field_ = 0;  // where the header's box numbers are stored
};

}  // namespace page
