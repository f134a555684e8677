// What every kind of page (PostScript, EPS, SVG, PDF, DXF) is told before
// its first path: the drawing's geometry (its box, its transformation as
// numbers, the line width it sets first, the least width) and each kind's
// head (the PostScript header lines; the title and producer of the others).
// And the few texts the writers share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace page {

// The kinds of page a drawing converter writes: PostScript (or EPS, by its
// option), SVG, PDF, and the drawing for CAD programs, DXF; each with its
// row in the table below and its document in document.hpp, in this order.
enum class Kind { postscript, svg, pdf, dxf };

// What tells one kind from another outside its document: the long option
// that asks for it (none: the default), the line --help gives it, its
// extension (an EPS page's is ".eps"), its name in a mode line ("Output
// SVG file"); and first whether --tight makes its box what is drawn (a
// PostScript page's only as EPS).
struct KindRow {
    Kind kind;
    bool tight;
    std::string_view word, help, ext, name;
};
inline constexpr KindRow kinds[] = {
    {Kind::postscript, false, "", "", ".ps", "PostScript"},
    {Kind::svg, true, "--svg", "an SVG page (NAME.svg)", ".svg", "SVG"},
    {Kind::pdf, true, "--pdf", "a PDF page (NAME.pdf)", ".pdf", "PDF"},
    {Kind::dxf, false, "--dxf", "a DXF drawing for CAD programs (NAME.dxf)", ".dxf", "DXF"},
};
constexpr const KindRow& row(Kind kind) { return kinds[static_cast<std::size_t>(kind)]; }
static_assert([] {
    for (std::size_t k = 0; k < std::size(kinds); ++k)
        if (static_cast<std::size_t>(kinds[k].kind) != k) return false;
    return true;
}());

// The page's extension: ".ps", or ".eps" for an EPS page; ".svg"; ".pdf";
// ".dxf".
std::string_view extension(Kind kind, bool eps);

// A number of the transformation: its value, and the decimals it is written
// with, trailing zeros kept (-1: as number() writes it). The PostScript page
// has decimals of its own for some numbers.
struct Number {
    double value = 0;
    int places = -1;
    int psplaces = -1;
};

// One step of the page's transformation, in the order the PostScript page
// applies it.
struct Step {
    enum Kind { translate, quarter_turn, scale } kind;
    Number x, y;  // translate: the offsets; scale: the factors; a quarter turn: none
};

// The drawing's geometry on the page: what every kind of page, and the
// drawing for a CAD program, places and measures the drawing by.
struct Geometry {
    // The page's box in points, as the EPS page carries it.
    std::int64_t lox = 0, loy = 0, hix = 0, hiy = 0;
    std::vector<Step> steps = {};
    // The first steps that turn the page (a landscape page's quarter turn
    // and the offset that brings it back onto the sheet): a drawing for a
    // CAD program leaves them out, as it has no sheet.
    std::size_t turn = 0;
    // The first path painted is the frame around the drawing's area, not
    // part of the drawing.
    bool frame = false;
    // The width settings are the pens of a plotter (pen(i) is pen i + 1).
    bool pens = false;
    // Every stroke at least this wide on the page, in points; 0: as drawn.
    double min_width = 0;
    // The page is written in place (a device): what was written cannot be
    // changed at its end.
    bool in_place = false;
    // The page's box is what the drawing draws, given by the document's
    // box() before its end(): the head holds fields with room for any box,
    // stored again at the end. Not for a page written in place, which keeps
    // the box above; the PostScript page (not EPS) keeps it too.
    bool tight = false;
    // The width the page sets before it draws, in user space; none: the
    // PostScript default of 1.
    std::optional<double> linewidth;
};

// The PostScript page's head: its first line, as a page and as EPS, and
// the program's comment lines; the EPS page's box line comes straight after
// the first line or after the comments.
struct PsHead {
    bool eps = false;  // a PostScript page is EPS, its box in its header
    std::string first = "%!PS-Adobe-1.0\n", epsfirst = "%!PS-Adobe-1.0\n", comments = {};
    bool boxfirst = false;
};

// The head of a document that names itself (SVG, PDF, DXF); and the
// caption of a PostScript, EPS, SVG or PDF page (a DXF drawing has none).
struct DocHead {
    std::string title = {};     // the input's name
    std::string producer = {};  // the program and its version
    // The line below the drawing, in small type: the input's name as it was
    // opened; empty: none.
    std::string caption = {};
};

// What a page is told before its first path: the drawing's geometry, and
// each kind's head.
struct Setup : Geometry, PsHead, DocHead {};

// A number of the transformation as the page writes it, read back.
double value(const Number& n);

// An affine map of the plane: (u, v) to (a u + c v + e, b u + d v + f).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};
// The page's transformation from its step `from` on (the steps before it
// left out), composed as the page applies them, the first step outermost,
// with its numbers as the page writes them.
Affine transformation(const Geometry& setup, std::size_t from = 0);

// What the page's steps scale a width by: for each scale step, the
// smaller of its two factors in size, as the page writes them.
double width_scale(const Geometry& setup);
// The thinnest stroke the setup allows, in user space: min_width points
// on the page, rounded up at six decimals; 0 when there is no least width.
double thinnest(const Geometry& setup);
// A width raised to at least `least` where its size is below it (a width
// that is no number too); any width when least is 0.
double raised(double w, double least);
// The width a page sets before it draws: the setup's line width, or the
// default of 1, raised to the thinnest; none where the page keeps the
// default.
std::optional<double> first_width(const Geometry& setup);

// Whether the document's head holds the box in fields stored again at its
// end (box(), end()).
inline bool box_at_end(const Geometry& s) { return s.tight && !s.in_place; }

// The caption's type and place, for every kind of page: Helvetica of
// size points, its baseline drop points below the bottom of the drawing's
// box and margin points right of its left edge; the page's box reaches
// room points below the drawing's. One line, as long as the name: a long
// one runs past the box's right edge.
namespace caption {
inline constexpr std::string_view font = "Helvetica";
inline constexpr int size = 8;
inline constexpr std::int64_t drop = 10, margin = 2, room = 14;
}  // namespace caption

// The bottom of the page's box for a drawing whose box's bottom is loy:
// the caption's room lower where the page has one.
std::int64_t bottom(std::int64_t loy, std::string_view caption);
// Where the caption's baseline starts, on the page, below a drawing's box
// whose lower left corner is (lox, loy).
std::int64_t caption_x(std::int64_t lox);
std::int64_t caption_y(std::int64_t loy);
// The caption as bytes of ISO Latin-1, for the PostScript and PDF pages'
// Helvetica: each character of the name that Latin-1 has (but the control
// characters), any other (and a byte of no character) as '?'.
std::string latin1(std::string_view name);
// A PostScript or PDF string of the bytes: "(...)", the delimiters and the
// backslash escaped, any byte outside printable ASCII in octal.
std::string literal(std::string_view bytes);

// A text padded with spaces to n characters: the room of a box's field.
std::string padded(std::string t, std::size_t n);
// The characters of the longest std::int64_t, its sign included.
constexpr std::size_t widest_number = 20;

// A number for a document: fixed notation with at most six decimals, its
// trailing zeros and a trailing point dropped ("0.5", "2", "0"); a value
// that is no finite number gives "0".
std::string number(double v);
// A number of the transformation as a page of the kind writes it.
std::string text(const Number& n, bool postscript);

// The Unicode characters of UTF-8 text; a byte that begins no valid
// sequence gives U+FFFD.
std::u32string characters(std::string_view s);

// A character as UTF-8.
void append_utf8(std::string& s, char32_t c);

}  // namespace page
