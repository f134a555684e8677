// The PDF document: PDF 1.4, of one page or of several added one after
// another, each page with its box as its MediaBox and one uncompressed
// content stream with the PostScript page's operators one to one; and a
// cross-reference table of the objects as they were written. What such a
// document is made of, its pages' drawing and objects, the page tree and
// the table, is shared with the book (book.hpp), a document of many
// pages and an outline.
//
// PDF sets a path's colour and width only outside the path, and the
// PostScript page may change them inside one, to apply to the whole path
// when it is painted. So the path being built is held in a bounded buffer
// and written, after the settings it is painted with, when it is painted.
// A path that outgrows the buffer (real paths are broken long before) is
// written on with the settings current when the buffer filled.
//
// The cross-reference table gives each offset in ten digits: a document
// whose table would begin at 10^10 bytes or beyond is too large, and is
// left without its table and trailer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "pagesetup.hpp"
#include "pspage.hpp"
#include "stream.hpp"

namespace page {

// A text string of the document (a title): printable ASCII as a literal
// string, anything else as UTF-16BE.
std::string pdfstring(std::string_view s);

// The font of a page's text (a caption): Helvetica, which every PDF reader
// has, in WinAnsi encoding, whose characters from 0xA0 on are Latin-1's.
// Its dictionary, for a page's resources or an object of its own, and the
// name a page's resources give it; a page's resources of that font alone.
std::string pdf_helvetica();
inline constexpr std::string_view pdf_font = "/Fc";
std::string pdf_font_resources();
// The text operators that show a line of text (UTF-8, as latin1() makes
// it bytes) in that font of size points, its baseline from (x, y) in the
// page's coordinates where no transformation is in force.
std::string pdf_text(std::int64_t x, std::int64_t y, int size, std::string_view text);

// The pages of a PDF document and what they share: their drawing (the
// settings, the path held, the cursor), their objects, the page tree and
// the cross-reference table. The documents, Pdf below and PdfBook
// (book.hpp), begin and end the pages and the document around them.
class PdfPages {
    struct Text {
        char text[64];  // the longest, a colour of six-decimal parts, has 61 bytes
        std::uint32_t size;
        bool colour;
    };
    static constexpr std::uint16_t black = settings, initial = settings + 1;

 public:
    // The bytes of a path held before it is painted.
    static constexpr std::size_t held = std::size_t{1} << 16;

    // The offsets the cross-reference table can give are below this.
    static constexpr std::uint64_t largest = 10000000000;

    // The box of what the page drawn so far draws, for a document that
    // takes it at its page's end (Setup::tight); any other keeps the box it
    // was begun with.
    void box(std::int64_t lox, std::int64_t loy, std::int64_t hix, std::int64_t hiy);
    // After the document's end: it grew too large for its cross-reference
    // table, and is no document.
    bool too_large() const { return too_large_; }

    // Setting i: pen i + 1 and its width w, or colour number i and its
    // colour (document.hpp).
    void pen(unsigned i, float w);
    void colour(unsigned i, float r, float g, float b);

    class Cursor {
     public:
        static constexpr std::size_t most = 128;

        explicit Cursor(PdfPages& doc) : doc_(&doc), texts_(doc.texts_.data()), path_(doc.path_.data()), op_(path_) {}

        // Room for n bytes (at most held / 2) of path text.
        [[gnu::always_inline]] void room(std::size_t n) {
            if (static_cast<std::size_t>(path_ + held - op_) < n && op_ != path_) {
                doc_->put(op_, spilled_, colour_, width_);
                op_ = path_;
                spilled_ = true;
            }
        }
        void commit() {}

        // The path's operators as the PostScript page has them (a line
        // always follows a move there). A path of moves alone, which
        // paints nothing, is dropped when it is painted.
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

     private:
        // Writes the settings the path is painted with, unless it was
        // spilled with them already, the path, and the operator that
        // paints it.
        [[gnu::always_inline]] void paint(const plat::Writer::Snip& op) {
            doc_->put(plat::Writer::at(op_, op), spilled_, colour_, width_);
            op_ = path_;
            spilled_ = false;
        }

        static constexpr plat::Writer::Snip m_ = plat::Writer::snip(" m\n", plat::Mode::binary),
                                            l_ = plat::Writer::snip(" l\n", plat::Mode::binary),
                                            s_ = plat::Writer::snip("S\n", plat::Mode::binary),
                                            f_ = plat::Writer::snip("f\n", plat::Mode::binary);

        PdfPages* doc_;
        const Text* texts_;
        char* path_;
        char* op_;
        bool open_ = false;     // the path held has a line
        bool spilled_ = false;  // the path has outgrown the buffer
        std::uint16_t colour_ = black, width_ = initial;
    };

    PdfPages(const PdfPages&) = delete;
    PdfPages& operator=(const PdfPages&) = delete;

 protected:
    // The stream is binary. A limit below largest is for the tests.
    PdfPages(plat::Writer& out, std::uint64_t limit);
    ~PdfPages() = default;

    // The pages begun from now on drawn with the settings and the
    // transformation of this setup, their box given at their end where it
    // says so; its title and producer the document's.
    void setup(const Setup& setup);
    // The document's first line and its line of binary bytes.
    void head();
    void emit(std::string_view s);
    // Object n, the next object or the catalog (1) or the page tree (2),
    // which are written again where a document ends, begins here.
    void object(unsigned n, std::string_view body);
    // The next object's number.
    unsigned next() const { return first_page + static_cast<unsigned>(offsets_.size()); }
    // Each page is three objects, from object 3 on: the page, its content
    // stream and the stream's length.
    static constexpr unsigned first_page = 3;
    static unsigned page_object(std::size_t page) { return first_page + 3 * static_cast<unsigned>(page); }
    // The pages begun so far.
    std::size_t count() const { return count_; }
    // One more page, whose three objects the document writes itself.
    void count_page() { ++count_; }
    // A page of the box given, and its content stream up to the drawing.
    void open(std::int64_t lox, std::int64_t loy, std::int64_t hix, std::int64_t hiy);
    // The content stream's end and its length.
    void close();
    // The page's end: its caption below the drawing, and its box, where
    // box() set one, stored over its MediaBox.
    void settle();
    // The page tree of every page so far, as object 2.
    void tree();
    // The document's end: the Info dictionary, the cross-reference table
    // and the trailer.
    void tail();

    std::string title_;  // the Info dictionary's title

 private:
    // Writes the path held up to end, after the settings given where they
    // differ from those last written, unless settled. The cursor's state
    // is handed over as values, so that it can stay in registers.
    [[gnu::noinline]] void put(const char* end, bool settled, std::uint16_t colour, std::uint16_t width);
    void make(unsigned i, std::string_view text, bool colour);

    plat::Writer* out_;
    std::uint64_t limit_;
    bool too_large_ = false;
    std::vector<Text> texts_;
    std::vector<char> path_;  // held + 16 bytes: 8 bytes past a line may be overwritten
    std::uint16_t wrotecolour_ = black, wrotewidth_ = initial;  // the settings last written
    double least_ = 0;                                          // the thinnest width, in user space
    std::uint64_t written_ = 0;                                 // the document's bytes so far
    // Where each object begins: the catalog and the page tree in
    // fixed_; the others, written in the order of their numbers, each the
    // low 32 bits of its offset, and from each object in highs_ on (its
    // index in offsets_) the high bits given there. A deque grows by
    // blocks, and is never copied to grow.
    std::uint64_t fixed_[2] = {0, 0};
    std::deque<std::uint32_t> offsets_;  // of objects 3, 4, ...
    struct High {
        std::uint32_t from, bits;
    };
    std::vector<High> highs_;
    std::size_t count_ = 0;          // the pages begun
    std::uint64_t streamstart_ = 0;  // the content stream's first byte
    std::string drawing_;            // what a content stream begins with: its settings and transformation
    // A box set at the page's end: where the page's MediaBox numbers are
    // stored, and the box's field once box() gave it.
    bool boxed_ = false;
    std::uint64_t mediabox_ = 0;
    std::string box_;
    std::string producer_;
    // The caption of the pages (empty: none), and the lower left corner of
    // the page's drawing's box it is placed by.
    std::string caption_;
    std::int64_t drawnlox_ = 0, drawnloy_ = 0;
};

// A document of one page, or of several added one after another, each
// with the box it is given and the transformation of the one setup.
class Pdf : public PdfPages {
 public:
    // The stream is binary. A limit below largest is for the tests.
    explicit Pdf(plat::Writer& out, std::uint64_t limit = largest) : PdfPages(out, limit) {}

    // The document up to the first page's drawing.
    void begin(const Setup& setup);
    // Ends the page drawn so far (its paths painted) and starts the next,
    // with the box given and the setup's transformation.
    void page(std::int64_t lox, std::int64_t loy, std::int64_t hix, std::int64_t hiy);
    // The rest of the document, after the last path has been painted; the
    // page's box stored in its MediaBox where it is set at the end.
    void end();
};

}  // namespace page
