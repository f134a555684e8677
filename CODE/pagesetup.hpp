// What a page written in the vector document kinds (SVG, PDF) needs to know
// before its first path: its box, the transformation the PostScript page of
// the same run applies, the line width that page sets first, its title.
// And the few texts those writers share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace page {

// The kinds of page a drawing converter writes: PostScript (or EPS, by its
// option), SVG, PDF.
enum class Kind { postscript, svg, pdf };

// The page's extension for a kind other than PostScript.
std::string_view extension(Kind kind);

// One step of the page's transformation, in the order the PostScript page
// applies it, with its numbers as that page writes them.
struct Step {
    enum Kind { translate, quarter_turn, scale } kind;
    std::string a, b;  // translate: x and y; scale: the x and y factors; a quarter turn: none
};

struct Setup {
    // The page's box in points, as the EPS page carries it.
    std::int64_t lox = 0, loy = 0, hix = 0, hiy = 0;
    std::vector<Step> steps;
    // The width the page sets before it draws, in user space; empty: the
    // PostScript default of 1.
    std::string linewidth;
    std::string title;     // the input's name
    std::string producer;  // the program and its version
};

// A number for a document: fixed notation with at most six decimals, its
// trailing zeros and a trailing point dropped ("0.5", "2", "0"); a value
// that is no finite number gives "0".
std::string number(double v);

// The Unicode characters of UTF-8 text; a byte that begins no valid
// sequence gives U+FFFD.
std::u32string characters(std::string_view s);

// A character as UTF-8.
void append_utf8(std::string& s, char32_t c);

}  // namespace page
