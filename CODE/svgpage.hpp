// The SVG page: one standalone SVG 1.1 document in UTF-8, the page's box as
// its canvas in points, the PostScript page's transformation on groups and
// its own coordinates in one <path> per painted path. A path's colour and
// width are attributes after its data, so each path is written as its
// records are read, and painted as the PostScript page paints it: in the
// colour and width current when it is stroked or filled.
//
// A path's data is bounded (at most a megabyte, which XML readers take as
// one attribute; real paths are broken long before). A path whose data
// would pass the bound is written in pieces: the piece so far is ended as
// a <path id="sN"> of no paint of its own (the page's groups give none),
// and the path goes on in a new piece from its current point. When the
// path is painted, a group of the colour and width current then paints
// every piece with a <use>: each piece is stroked as the whole would be
// (only the joins where it was cut are ends of their own). A path of
// pieces that is filled is written again whole, as one <path> past the
// bound, so that it paints what the whole path paints: its data is kept
// apart as it is written, less the moves that start the pieces after the
// first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "pagesetup.hpp"
#include "pspage.hpp"
#include "stream.hpp"

namespace page {

class Svg {
    // A setting's attributes, ending the path's element: a colour's
    // stroke="#rrggbb" or fill="#rrggbb"/>, a width's stroke-width="w"/>.
    struct Text {
        char stroke[80];
        char fill[32];
        std::uint32_t strokesize, fillsize;
        bool colour;
    };
    static constexpr std::uint16_t black = settings, initial = settings + 1;

 public:
    // The most bytes of a path's data.
    static constexpr std::size_t longest = 1000000;

    // The stream is binary. A bound below longest is for the tests.
    explicit Svg(plat::Writer& out, std::size_t bound = longest) : out_(&out), bound_(bound) {}

    // The document up to the first path.
    void begin(const Setup& setup);
    // The box of what the page draws, for a document that takes it at its
    // end (Setup::tight); any other keeps the setup's.
    void box(std::int64_t lox, std::int64_t loy, std::int64_t hix, std::int64_t hiy);
    // The rest of the document, after the last path has been painted; the
    // box stored in the head where it is set at the end.
    void end();

    // Setting i: pen i + 1 and its width w, or colour number i and its
    // colour (document.hpp).
    void pen(unsigned i, float w);
    void colour(unsigned i, float r, float g, float b);

    class Cursor {
     public:
        static constexpr std::size_t most = 256;

        explicit Cursor(Svg& doc) : doc_(&doc), op_(doc.out_->reserve(most)) {}

        // Room for n bytes (at most the bound less a move): the path's data
        // so far is ended as a piece where n more could pass the bound.
        [[gnu::always_inline]] void room(std::size_t n) {
            if (open_) {
                data_ += op_ - from_;
                if (data_ + static_cast<std::ptrdiff_t>(n) > static_cast<std::ptrdiff_t>(doc_->bound_)) cut();
            }
            if (!doc_->out_->has_room(op_, n)) [[unlikely]] {
                // The buffer goes on to the file: the open path's data in it
                // kept apart first.
                if (open_) doc_->whole_.append(kept_, op_);
                op_ = doc_->out_->room_from(op_, n);
                kept_ = op_;
            }
            from_ = op_;
            n_ = n;
        }
        void commit() { doc_->out_->commit(op_); }

        // A move only sets the current point: a path is written from the
        // first line that follows one, so a path of moves alone, which
        // paints nothing, is left out.
        [[gnu::always_inline]] void move(std::uint32_t x, std::uint32_t y) { moveto(x, y); }
        [[gnu::always_inline]] void move_signed(std::int32_t x, std::int32_t y) { moveto(x, y); }
        [[gnu::always_inline]] void line(std::uint32_t x, std::uint32_t y) {
            start();
            *op_++ = 'L';
            op_ = at(op_, x, y);
            x_ = x;
            y_ = y;
        }
        [[gnu::always_inline]] void line_signed(std::int32_t x, std::int32_t y) {
            start();
            *op_++ = 'L';
            op_ = at(op_, x, y);
            x_ = x;
            y_ = y;
        }
        [[gnu::always_inline]] void stroke() {
            if (cut_) [[unlikely]] {
                paint(true);
            } else if (open_) {
                doc_->whole_.clear();
                const Text& c = doc_->texts_[colour_];
                std::memcpy(op_, c.stroke, sizeof c.stroke);
                op_ += c.strokesize;
                const Text& w = doc_->texts_[width_];
                std::memcpy(op_, w.stroke, sizeof w.stroke);
                op_ += w.strokesize;
            }
            open_ = pending_ = false;
        }
        [[gnu::always_inline]] void fill() {
            if (cut_) [[unlikely]] {
                paint(false);
            } else if (open_) {
                doc_->whole_.clear();
                const Text& c = doc_->texts_[colour_];
                std::memcpy(op_, c.fill, sizeof c.fill);
                op_ += c.fillsize;
            }
            open_ = pending_ = false;
        }
        [[gnu::always_inline]] void use(unsigned i) {
            if (doc_->texts_[i].colour)
                colour_ = static_cast<std::uint16_t>(i);
            else
                width_ = static_cast<std::uint16_t>(i);
        }

     private:
        template <class T>
        [[gnu::always_inline]] void moveto(T x, T y) {
            x_ = x;
            y_ = y;
            pending_ = true;
            carried_ = false;
        }
        // The path's element opened and its pending move written, as a
        // line needs them.
        [[gnu::always_inline]] void start() {
            if (!open_) {
                std::memcpy(op_, "<path d=\"", 9);
                op_ += 9;
                data_ = from_ - op_;  // the data's bytes from here
                kept_ = op_;
                open_ = true;
                pending_ = true;  // a path opens with a move, also where none came
            }
            if (pending_) {
                *op_++ = 'M';
                op_ = at(op_, x_, y_);
                pending_ = false;
                if (carried_) kept_ = op_;
                carried_ = false;
            }
        }
        // The open piece ended, the path to go on from its current point.
        void cut() {
            doc_->whole_.append(kept_, op_);
            op_ = doc_->cut(op_);
            open_ = false;
            carried_ = !pending_;  // the move written next only goes on from here
            cut_ = pending_ = true;
        }
        // The pieces of the path painted, the open one ended first.
        void paint(bool stroke) {
            if (open_) {
                doc_->whole_.append(kept_, op_);
                op_ = doc_->cut(op_);
            }
            op_ = doc_->paint(op_, stroke, colour_, width_, n_);
            cut_ = false;
        }
        template <class T>
        [[gnu::always_inline]] static char* at(char* p, T x, T y) {
            if constexpr (std::is_signed_v<T>) {
                p = plat::format::signed_number(p, x);
                *p++ = ' ';
                return plat::format::signed_number(p, y);
            } else {
                p = plat::format::number(p, x);
                *p++ = ' ';
                return plat::format::number(p, y);
            }
        }

        Svg* doc_;
        char* op_;
        char* from_ = op_;            // where the data counted in data_ ends
        char* kept_ = op_;            // where the data kept apart ends
        std::ptrdiff_t data_ = 0;     // the open piece's data up to from_
        std::size_t n_ = most;        // the room the last room() made
        bool open_ = false;           // a path's element is open
        bool pending_ = false;        // a move waits for the line that writes it
        bool cut_ = false;            // the path has pieces ended before
        bool carried_ = false;        // the move that waits goes on from where a piece ended
        std::int64_t x_ = 0, y_ = 0;  // the current point
        std::uint16_t colour_ = black, width_ = initial;
    };

 private:
    static void make(Text& t, std::string_view stroke, std::string_view fill);
    std::string widthtext(double w) const;
    // Ends the open piece at op, and returns where the page goes on (room()
    // makes room there).
    [[gnu::noinline]] char* cut(char* op);
    // Paints the pieces of the path, stroked or filled with the settings
    // given, after op; returns where the page goes on, with room for n
    // bytes.
    [[gnu::noinline]] char* paint(char* op, bool stroke, std::uint16_t colour, std::uint16_t width, std::size_t n);

    plat::Writer* out_;
    std::size_t bound_;
    unsigned first_ = 1, next_ = 1;  // the path's pieces are numbered first_ up to next_
    std::string whole_;              // the open path's data, less the moves that start its pieces
    Text texts_[settings + 2] = {};
    // The thinnest stroke, in user space: 0.24 pt on the page, one pixel
    // at 300 dpi, or the setup's least width where that is more. Thinner
    // strokes, which PostScript draws a device pixel wide, would vanish
    // from a rendering of the document.
    double thinnest_ = 1;
    // A box set at the end: the fields of the head that hold it. The
    // drawing's box: the setup's, or the one set at the end.
    bool boxed_ = false, boxset_ = false;
    std::uint64_t canvas_ = 0, matrix_ = 0;
    std::int64_t lox_ = 0, loy_ = 0, hix_ = 0, hiy_ = 0;
    std::string caption_;  // the caption below the drawing; empty: none
};

}  // namespace page
