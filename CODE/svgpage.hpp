// The SVG page: one standalone SVG 1.1 document in UTF-8, the page's box as
// its canvas in points, the PostScript page's transformation on groups and
// its own coordinates in one <path> per painted path. A path's colour and
// width are attributes after its data, so each path is written as its
// records are read, and painted as the PostScript page paints it: in the
// colour and width current when it is stroked or filled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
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
    // The stream is binary.
    explicit Svg(plat::Writer& out) : out_(&out) {}

    // The document up to the first path.
    void begin(const Setup& setup);
    // The rest of the document, after the last path has been painted.
    void end();

    void width(unsigned i, float w);
    void colour(unsigned i, float r, float g, float b);

    class Cursor {
     public:
        static constexpr std::size_t most = 256;

        explicit Cursor(Svg& doc) : doc_(&doc), op_(doc.out_->reserve(most)) {}

        [[gnu::always_inline]] void room(std::size_t n) { op_ = doc_->out_->room_from(op_, n); }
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
        }
        [[gnu::always_inline]] void line_signed(std::int32_t x, std::int32_t y) {
            start();
            *op_++ = 'L';
            op_ = at(op_, x, y);
        }
        [[gnu::always_inline]] void stroke() {
            if (open_) {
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
            if (open_) {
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
            px_ = static_cast<std::int32_t>(x);
            py_ = static_cast<std::int32_t>(y);
            signed_ = std::is_signed_v<T>;
            pending_ = true;
        }
        // The path's element opened and its pending move written, as a
        // line needs them.
        [[gnu::always_inline]] void start() {
            if (!open_) {
                std::memcpy(op_, "<path d=\"", 9);
                op_ += 9;
                open_ = true;
                pending_ = true;  // a path opens with a move, also where none came
            }
            if (pending_) {
                *op_++ = 'M';
                op_ = signed_ ? at(op_, px_, py_)
                              : at(op_, static_cast<std::uint32_t>(px_), static_cast<std::uint32_t>(py_));
                pending_ = false;
            }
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

        const Svg* doc_;
        char* op_;
        bool open_ = false;     // a path's element is open
        bool pending_ = false;  // a move waits for the line that writes it
        bool signed_ = false;   // its point is written as signed numbers
        std::int32_t px_ = 0, py_ = 0;
        std::uint16_t colour_ = black, width_ = initial;
    };

 private:
    static void make(Text& t, std::string_view stroke, std::string_view fill);
    std::string widthtext(double w) const;

    plat::Writer* out_;
    Text texts_[settings + 2] = {};
    // The thinnest stroke, in user space: 0.24 pt on the page, one pixel
    // at 300 dpi. Thinner strokes, which PostScript draws a device pixel
    // wide, would vanish from a rendering of the document.
    double thinnest_ = 1;
};

}  // namespace page
