// The PostScript page's document: the program's header, the prologue and
// the transformation from the setup's numbers, the trailer, and the paths'
// one-letter lines and the width and colour lines in either mode.
#include "pspage.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

template <class W>
void draw(W& w) {
    w.room(4096);
    w.use(0);
    w.move(1, 65535);
    w.line(3, 4);
    w.stroke();
    w.move_signed(-1, 2);
    w.line_signed(5, -6);
    w.use(2);
    w.fill();
    w.use(3);
    w.use(1);
    w.commit();
}

template <plat::Mode M>
std::string lines() {
    plat::Writer out;
    out.to_memory(M);
    page::Ps<M> doc(out);
    doc.pen(0, 2.5f);
    doc.pen(1, 3e38f);
    doc.colour(2, 1, 0, 0);
    doc.colour(3, 0, 0, 0);
    typename page::Ps<M>::Cursor w(doc);
    draw(w);
    return out.taken();
}

TEST(PsPage, LinesInBothModes) {
    // The widest pen's line, 39 digits before the point, fits whole; black
    // is written in whole-number zeros.
    const std::string expected =
        "2.500000 setlinewidth\n1 65535 m\n3 4 l\ns\n-1 2 m\n5 -6 l\n"
        "1.000000 0.000000 0.000000 setrgbcolor\nf\n0 0 0 setrgbcolor\n" +
        plat::format::fixed(3e38f, 6) + " setlinewidth\n";
    EXPECT_EQ(lines<plat::Mode::binary>(), expected);
    std::string crlf;
    for (char c : expected) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    EXPECT_EQ(lines<plat::Mode::text>(), crlf);
}

// The two programs' pages: a plain page with its box before showpage, and
// an EPS page with its box right after the first line, a width set first,
// a quarter turn, offsets of six decimals and factors of three.
TEST(PsPage, TheSetupGivesTheHeaderTheTransformationAndTheTrailer) {
    const std::string abbreviations =
        "%%EndComments\n/m {moveto} def\n/l {lineto} def\n/s {stroke} def\n/f {fill} def\n/n {newpath} def\n"
        "1 setlinejoin\n";
    page::Setup plain;
    plain.hix = 612;
    plain.hiy = 792;
    plain.steps = {{page::Step::translate, {20}, {20}}, {page::Step::scale, {0.24}, {0.24}}};
    plain.comments = "%%Creator: one\n";
    page::Setup eps;
    eps.lox = -3;
    eps.loy = 35;
    eps.hix = 757;
    eps.hiy = 600;
    eps.eps = true;
    eps.linewidth = 0.5;
    eps.steps = {{page::Step::quarter_turn, {}, {}},
                 {page::Step::translate, {0}, {-792, -1, 6}},
                 {page::Step::translate, {36, -1, 6}, {36, -1, 6}},
                 {page::Step::scale, {0.5, 3, 3}, {0.71299999952316284, 3, 3}}};
    eps.epsfirst = "%!PS-Adobe-2.0 EPSF-1.2\n";
    eps.boxfirst = true;
    eps.comments = "%%Creator: two\n";
    const struct {
        page::Setup setup;
        std::string page;
    } cases[] = {
        {plain, "%!PS-Adobe-1.0\n%%Creator: one\n" + abbreviations +
                    "20 20 translate\n0.24 0.24 scale\nn\n1 2 m\n3 4 l\ns\n%%BoundingBox: 0 0 612 792\nshowpage\n"},
        {eps, "%!PS-Adobe-2.0 EPSF-1.2\n%%BoundingBox: -3 35 757 600\n%%Creator: two\n" + abbreviations +
                  "0.5 setlinewidth\n90 rotate\n0 -792.000000 translate\n36.000000 36.000000 translate\n"
                  "0.500 0.713 scale\nn\n1 2 m\n3 4 l\ns\nshowpage\n"},
    };
    for (const auto& c : cases) {
        plat::Writer out;
        out.to_memory(plat::Mode::binary);
        page::Ps<plat::Mode::binary> doc(out);
        doc.begin(c.setup);
        page::Ps<plat::Mode::binary>::Cursor w(doc);
        w.room(100);
        w.move(1, 2);
        w.line(3, 4);
        w.stroke();
        w.commit();
        doc.end();
        EXPECT_EQ(out.taken(), c.page);
    }
}

// A page begun with the setup, a line drawn, the box given, ended.
template <plat::Mode M>
std::string boxed(const page::Setup& setup) {
    plat::Writer out;
    out.to_memory(M);
    page::Ps<M> doc(out);
    doc.begin(setup);
    typename page::Ps<M>::Cursor w(doc);
    w.room(100);
    w.move(1, 2);
    w.line(3, 4);
    w.stroke();
    w.commit();
    doc.box(-5, 7, 300, 2147483647);
    doc.end();
    return out.taken();
}

TEST(PsPage, ABoxSetAtTheEndIsStoredInTheEpsHeader) {
    // The box's line keeps the room of any box, spaces after its numbers,
    // wherever the header has it and whichever the line ends; a page
    // written in place, and a page that is not EPS, keep their box.
    page::Setup after;  // the box after the program's comments, as kalvane has it
    after.hix = 612;
    after.hiy = 792;
    after.eps = after.tight = true;
    after.comments = "%%Creator: one\n";
    page::Setup first = after;  // right after the first line, as orbisk has it
    first.boxfirst = true;
    first.epsfirst = "%!PS-Adobe-2.0 EPSF-1.2\n";
    page::Setup in_place = after, plain = after;
    in_place.in_place = true;
    plain.eps = false;
    const std::string tail =
        "%%EndComments\n/m {moveto} def\n/l {lineto} def\n/s {stroke} def\n/f {fill} def\n/n {newpath} def\n"
        "1 setlinejoin\nn\n1 2 m\n3 4 l\ns\n";
    const std::string numbers = "-5 7 300 2147483647";  // in the room of four 20-character numbers
    const std::string box = "%%BoundingBox: " + numbers + std::string(83 - numbers.size(), ' ') + "\n";
    const struct {
        const page::Setup& setup;
        std::string page;
    } cases[] = {
        {after, "%!PS-Adobe-1.0\n%%Creator: one\n" + box + tail + "showpage\n"},
        {first, "%!PS-Adobe-2.0 EPSF-1.2\n" + box + "%%Creator: one\n" + tail + "showpage\n"},
        {in_place, "%!PS-Adobe-1.0\n%%Creator: one\n%%BoundingBox: 0 0 612 792\n" + tail + "showpage\n"},
        {plain, "%!PS-Adobe-1.0\n%%Creator: one\n" + tail + "%%BoundingBox: 0 0 612 792\nshowpage\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(boxed<plat::Mode::binary>(c.setup), c.page);
        std::string crlf;
        for (char ch : c.page) {
            if (ch == '\n') crlf += '\r';
            crlf += ch;
        }
        EXPECT_EQ(boxed<plat::Mode::text>(c.setup), crlf);
    }
}

}  // namespace
