// The drawing for CAD programs: an ASCII DXF file of version R2000
// (AC1015), the oldest with line weights and solid hatches, with what that
// version requires (the header, the tables, the blocks of model and paper
// space, the objects of the layouts, a handle on each) and nothing more.
//
// The drawing lies in the plane of the page before the page is turned (a
// landscape page's quarter turn is the sheet's, not the drawing's), in
// millimetres. A path is written when it is painted: each part of a
// stroked path as a LINE or an LWPOLYLINE, a filled path as one solid
// HATCH whose boundaries, filled by odd parity, paint what the page's fill
// paints (fillarea.hpp), whatever its size. The path is held until then,
// in a buffer that grows as it needs; a stroked path longer than a bound
// (real paths are broken long before) is written in pieces of at most the
// bound, each stroked with the settings current when it passed the bound,
// the next going on from its current point.
//
// A slide's entities carry their colour numbers and line weights; a
// plot's lie on a layer for each pen (PEN1 to PEN16), the layer carrying
// the pen's line weight. The head is written as the first path is painted
// (a plot's pens are set after begin()) with room for what is known only
// at the end, the handle seed and the pens' layers, stored there over
// their placeholders; a drawing written in place, where nothing can be
// stored back, lists every pen's layer and a handle seed above any handle.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fillarea.hpp"
#include "pagesetup.hpp"
#include "pspage.hpp"
#include "stream.hpp"

namespace page::dxf {

// The standard line weights, in hundredths of a millimetre.
constexpr std::array<int, 24> weights = {0,  5,  9,  13, 15, 18,  20,  25,  30,  35,  40,  50,
                                         53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
// The standard weight nearest a width in millimetres (a tie to the
// thinner); a width that is no number is the thinnest.
int nearest(double mm);
// The thinnest standard weight at least the width in points, at most the
// widest.
int at_least(double points);

// A length in ten-thousandths of a millimetre as the drawing writes it:
// "12.5", "-0.0001", "3".
char* length(char* p, std::int64_t n);

}  // namespace page::dxf

namespace page {

class Dxf {
 public:
    // A corner of a path held: where a move starts a part; carried: the
    // current point repeated where the path passed the bound, which only
    // a stroke's next piece starts from.
    struct Vertex {
        std::int64_t x, y;
        bool move;
        bool carried;
    };
    // The most corners of a stroke's piece.
    static constexpr std::size_t held = 8192;
    // The pens a plot has, each with its layer.
    static constexpr unsigned pens = 16;

    // The stream is binary. A bound below held is for the tests.
    explicit Dxf(plat::Writer& out, std::size_t bound = held);

    void begin(const Setup& setup);
    // A drawing has no page box to set at its end: it keeps its view of
    // the page.
    void box(std::int64_t /*lox*/, std::int64_t /*loy*/, std::int64_t /*hix*/, std::int64_t /*hiy*/) {}
    // The rest of the drawing, after the last path has been painted, and
    // the head's placeholders stored.
    void end();

    // Setting i: pen i + 1 and its width w, or colour number i and its
    // colour (document.hpp).
    void pen(unsigned i, float w);
    void colour(unsigned i, float r, float g, float b);

    class Cursor {
     public:
        static constexpr std::size_t most = 128;

        explicit Cursor(Dxf& doc) : doc_(&doc), path_(doc.path_.get()), op_(path_), end_(path_ + doc.bound_) {}

        // The path is held apart from the stream: room is made as corners
        // come.
        void room(std::size_t /*n*/) {}
        void commit() {}

        [[gnu::always_inline]] void move(std::uint32_t x, std::uint32_t y) { add(x, y, true); }
        [[gnu::always_inline]] void move_signed(std::int32_t x, std::int32_t y) { add(x, y, true); }
        [[gnu::always_inline]] void line(std::uint32_t x, std::uint32_t y) { add(x, y, false); }
        [[gnu::always_inline]] void line_signed(std::int32_t x, std::int32_t y) { add(x, y, false); }
        [[gnu::always_inline]] void stroke() { paint(false); }
        [[gnu::always_inline]] void fill() { paint(true); }
        [[gnu::always_inline]] void use(unsigned i) {
            if (doc_->texts_[i].colour)
                colour_ = static_cast<std::uint16_t>(i);
            else
                width_ = static_cast<std::uint16_t>(i);
        }

     private:
        [[gnu::always_inline]] void add(std::int64_t x, std::int64_t y, bool move) {
            // A move after a move only sets the current point again; a line
            // with no point before it starts a part of its own.
            if (op_ != path_ && move && op_[-1].move) {
                op_[-1] = {x, y, true, false};
                return;
            }
            if (op_ == end_) [[unlikely]]
                spill();
            const bool starts = move || op_ == path_;
            *op_++ = {x, y, starts, false};
        }
        [[gnu::always_inline]] void paint(bool fill) {
            if (piece_ != path_) [[unlikely]] {
                doc_->paintlong(path_, op_, fill, colour_, width_);
                piece_ = path_;
                end_ = path_ + doc_->bound_;
            } else if (op_ - path_ > 1) {
                doc_->put(path_, op_, fill, true, colour_, width_);
            }
            op_ = path_;
        }
        // The path passes the bound: where, with the settings current, and
        // the next piece from its current point, in a buffer grown as
        // needed.
        [[gnu::noinline]] void spill() {
            const std::size_t at = static_cast<std::size_t>(op_ - path_);
            doc_->spills_.push_back({at, colour_, width_});
            path_ = doc_->grow(at + doc_->bound_);
            op_ = path_ + at;
            *op_ = {op_[-1].x, op_[-1].y, true, true};
            piece_ = op_++;
            end_ = piece_ + doc_->bound_;
        }

        Dxf* doc_;
        Vertex* path_;
        Vertex* op_;
        Vertex* end_;            // where the path passes the bound next
        Vertex* piece_ = path_;  // where the stroke's last piece starts
        std::uint16_t colour_ = none, width_ = initial;
    };

 private:
    struct Text {
        bool colour = false;
        int index = 7;   // a colour's number in the CAD program's colours
        int weight = 0;  // a width's standard line weight
    };
    static constexpr std::uint16_t none = settings, initial = settings + 1;
    // Where a path passed the bound, and the settings current then.
    struct Spill {
        std::size_t at;
        std::uint16_t colour, width;
    };

    // Writes the path held from from to to, filled or stroked, with the
    // settings given; painted: the path ends here (not spilled).
    [[gnu::noinline]] void put(const Vertex* from, const Vertex* to, bool fill, bool painted, std::uint16_t colour,
                               std::uint16_t width);
    // Paints a path that passed the bound: a stroke in its pieces, a fill
    // whole.
    [[gnu::noinline]] void paintlong(const Vertex* path, const Vertex* to, bool fill, std::uint16_t colour,
                                     std::uint16_t width);
    // The buffer with room for n corners, those held kept.
    Vertex* grow(std::size_t n);
    void stroke(const Vertex* from, const Vertex* to);
    void fill(const Vertex* from, const Vertex* to);
    void hatch(const std::vector<std::vector<fillarea::Corner>>& parts);
    // The entity's type, handle, owner and attributes.
    void entity(const char* type);
    // The head up to the first entity, once.
    void head();
    // The LAYER table: layer 0, the frame's, the pens' layers used (all:
    // every pen's), filled with comments to size bytes (0: as it is).
    std::string layers(bool all, std::size_t size) const;
    static std::string handseed(std::uint64_t seed);
    // The standard weight of a width in user space, as the page draws it.
    int weight(double w) const;
    static std::string hex(std::uint64_t h);
    std::int64_t x(double u, double v) const;
    std::int64_t y(double u, double v) const;
    // A corner's place in the drawing's units, rounded.
    std::int64_t rounded(double r) const;
    // Any place, within the range and 0 for no number.
    static std::int64_t clamped(double r);

    plat::Writer* out_;
    std::size_t bound_;
    std::unique_ptr<Vertex[]> path_;          // the path held: not cleared, only written
    std::size_t room_ = 0;                    // the corners it holds
    std::vector<Spill> spills_;               // of the path held
    std::unique_ptr<std::int64_t[]> points_;  // a piece's points in the drawing's units, x and y
    std::array<Text, settings + 2> texts_{};
    Setup setup_;
    // The drawing's transformation: user space to ten-thousandths of a
    // millimetre.
    double a_ = 1, b_ = 0, c_ = 0, d_ = 1, e_ = 0, f_ = 0;
    bool bounded_ = false;  // no corner's place needs clamping
    double scale_ = 1;      // the larger of the factors, user space to points
    bool written_ = false;
    bool frame_ = false;  // the next path painted is the frame
    std::uint64_t handle_ = 0;
    std::uint64_t seedat_ = 0, layersat_ = 0;  // where the placeholders lie
    std::size_t layerroom_ = 0;
    std::array<bool, pens> used_{};
    // The attributes of the entities last written, and what gave them.
    std::string attributes_;
    int attrlayer_ = -1, attrcolour_ = -1, attrweight_ = -1;
    int layer_ = 0, colour_ = 7, weight_ = 0;  // of the entity being written
    std::vector<std::vector<fillarea::Corner>> parts_;
};

}  // namespace page
