#include "pspage.hpp"

namespace page {

namespace {

constexpr std::string_view boxcomment = "%%BoundingBox: ";

// The page's box: the drawing's, and the caption's room below it.
std::string numbers(const Setup& s) {
    return std::to_string(s.lox) + " " + std::to_string(bottom(s.loy, s.caption)) + " " + std::to_string(s.hix) + " " +
           std::to_string(s.hiy);
}

// The EPS page carries its box in its header; any other PostScript page
// carries it before showpage.
std::string boxline(const Setup& s) {
    return std::string(boxcomment) + (s.eps && box_at_end(s) ? ps_box_field(s) : numbers(s)) + "\n";
}

// The caption, in the page's own coordinates once the drawing's are left:
// Helvetica in Latin-1, its quotes straight as typed.
std::string caption_lines(const Setup& s) {
    return "grestore\n/" + std::string(caption::font) +
           " findfont dup length dict begin\n"
           "{1 index /FID ne {def} {pop pop} ifelse} forall\n"
           "/Encoding ISOLatin1Encoding 256 array copy dup 39 /quotesingle put dup 96 /grave put def\n"
           "currentdict end /Caption exch definefont " +
           std::to_string(caption::size) + " scalefont setfont\n" + std::to_string(caption_x(s.lox)) + " " +
           std::to_string(caption_y(s.loy)) + " moveto " + literal(latin1(s.caption)) + " show\n";
}

}  // namespace

// Counts characters before any line-end conversion and must follow the order in ps_prologue. With
// a 24-character epsfirst and boxfirst set, the numbers begin at 24 + 15 = 39.
std::size_t ps_box_at(const Setup& setup) {
    return setup.epsfirst.size() + (setup.boxfirst ? 0 : setup.comments.size()) + boxcomment.size();
}

// Four numbers and the spaces between them.
std::string ps_box_field(const Setup& setup) { return padded(numbers(setup), 4 * widest_number + 3); }

std::string ps_prologue(const Setup& setup) {
    std::string t = setup.eps ? setup.epsfirst : setup.first;
    if (setup.eps && setup.boxfirst) t += boxline(setup);
    t += setup.comments;
    if (setup.eps && !setup.boxfirst) t += boxline(setup);
    t += "%%EndComments\n"
         "/m {moveto} def\n"
         "/l {lineto} def\n"
         "/s {stroke} def\n"
         "/f {fill} def\n"
         "/n {newpath} def\n"
         "1 setlinejoin\n";
    if (const auto w = first_width(setup)) t += number(*w) + " setlinewidth\n";
    // The drawing's transformation is left again for the caption.
    if (!setup.caption.empty()) t += "gsave\n";
    for (const Step& s : setup.steps) {
        if (s.kind == Step::translate)
            t += text(s.x, true) + " " + text(s.y, true) + " translate\n";
        else if (s.kind == Step::scale)
            t += text(s.x, true) + " " + text(s.y, true) + " scale\n";
        else
            t += "90 rotate\n";
    }
    return t + "n\n";
}

std::string ps_trailer(const Setup& setup) {
    return (setup.caption.empty() ? "" : caption_lines(setup)) + (setup.eps ? "" : boxline(setup)) + "showpage\n";
}

std::string ps_colour(float r, float g, float b) {
    // Negative zero matches too, but 0.0000001 does not and comes out as 0.000000.
    if (r == 0 && g == 0 && b == 0) return "0 0 0 setrgbcolor\n";
    return plat::format::fixed(r, 6) + ' ' + plat::format::fixed(g, 6) + ' ' + plat::format::fixed(b, 6) +
           " setrgbcolor\n";
}

}  // namespace page
