// Writes the seed corpora of the fuzz targets, and the fixed files that
// their working folders hold, with the fixture builders of the tests:
//
//   seeds OUT
//
// makes OUT/<corpus>/<seed> for every corpus and OUT/fixtures/<file>.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "plot_builder.hpp"
#include "slide_builder.hpp"

namespace {

std::string outdir;

void save(const std::string& dir, const std::string& name, const std::string& bytes) {
    // The result is not looked at: from a folder's second seed on it already exists, and a real
    // failure shows when the file is opened.
    mkdir((outdir + "/" + dir).c_str(), 0777);
    const std::string path = outdir + "/" + dir + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // The close counts too, as buffered bytes may be written only then. Ending the program keeps a
    // partial corpus from passing as whole.
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
}

// ------------------------------------------------------------------ kalvane

void plots() {
    using plot::Plot;
    save("kalvane-plot", "end-only.plt", Plot().end());
    save("kalvane-plot", "square.plt",
         Plot().pen(1).move(100, 100).draw(900, 100).draw(900, 900).draw(100, 900).draw(100, 100).end());

    // Coordinates go to both ends of 16 bits, pens 0, 17 and 255 lie outside 1 to 16, and a draw
    // comes straight after a raise.
    Plot kinds(5);
    kinds.pen(2).speed(10).ltype(3).draw(7, 8).move(65535, 0).draw(0, 65535).raise().pen(0).pen(17).pen(255);
    kinds.ltype(0).speed(255).raise().draw(1, 1).end();
    save("kalvane-plot", "every-kind.plt", kinds);

    save("kalvane-plot", "abort.plt", Plot().move(1, 2).draw(3, 4).abort().move(5, 6).end());
    save("kalvane-plot", "unknown-code.plt", Plot(-1).move(1, 2).code(77).end());
    save("kalvane-plot", "cut-in-a-move.plt", Plot().move(1, 2).code(3).byte(9));

    Plot breaks;  // past the first progress lines and path break
    breaks.pen(3).move(0, 0);
    for (int i = 1; i <= 160; ++i) breaks.draw(static_cast<std::uint16_t>(i * 7), static_cast<std::uint16_t>(i % 13));
    save("kalvane-plot", "path-break.plt", breaks.end());

    // Pen tables: ordinary, zero, odd widths and numbers, short and long.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::string pens = plot::pencfg({0.1f, 2.5f, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0});
    save("kalvane-pencfg", "standard.cfg", pens);
    save("kalvane-pencfg", "zeros.cfg", plot::pencfg({}));
    // Besides the infinities and NaN there are extremes of float: 3.4e38 is near its largest
    // value, 1e-45 rounds to the smallest above zero, and -0 compares equal to 0 but keeps its
    // sign.
    save("kalvane-pencfg", "odd-widths.cfg",
         plot::pencfg({-1, 3.4e38f, -3.4e38f, inf, -inf, nan, 1e-45f, 1e-38f, 0.0005f, 0.9995f, 123456789.0f, -0.0f,
                       9999999.5f, 1e10f, 1e-7f, 65535}));
    // An entry is six bytes, a two-byte number, low byte first, and then the width. Pen 2's number
    // is therefore at 6 and 7, and 00 80 reads as 0x8000, -32768 when signed.
    std::string numbers = pens;
    numbers[0] = '\xff', numbers[1] = '\xff';    // pen 1 shows -1
    numbers[6] = '\x00', numbers[7] = '\x80';    // pen 2 shows -32768
    numbers[12] = '\xff', numbers[13] = '\x7f';  // pen 3 shows 32767
    save("kalvane-pencfg", "odd-numbers.cfg", numbers);
    // Eight bytes are one whole entry and the number of the second, without its width.
    save("kalvane-pencfg", "short.cfg", pens.substr(0, 8));
    save("kalvane-pencfg", "long.cfg", pens + "trailing bytes");

    // The fixed files of the working folders: a pen table, and a plot that
    // selects every pen number there is a table entry for and a few there
    // is none for.
    save("fixtures", "pen.cfg", pens);
    Plot every;
    every.move(10, 10);
    for (int n = 0; n <= 17; ++n) every.pen(static_cast<std::uint8_t>(n)).draw(static_cast<std::uint16_t>(20 * n), 50);
    save("fixtures", "pens.plt", every.pen(255).end());

    // What the pen dialogue is typed: the first run's 16 widths, and edits.
    save("kalvane-dialogue-first", "saved.txt", "0.1 2.5 1 2 3 4 5 6 7 8 9 10 11 12 13 0\ny\n");
    // The widths come to 16 only if "abc" is not counted: one on the first line, 14 on the second,
    // and -0.
    save("kalvane-dialogue-first", "retried.txt", "abc 0.1\n2.5 1 2 3 4 5 6 7 8 9 10 11 12 13\n-0\n\n");
    save("kalvane-dialogue-first", "declined.txt", "1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\nn\n");
    // Again 16 words, among them 1e39, too large for a float, and 1.5e and 3e-, which break off in
    // the exponent. The Y has no line end.
    save("kalvane-dialogue-first", "odd-numbers.txt",
         "1e38 -1e38 1e39 nan inf -inf 0x1p3 1e-45 .5 5. +7 -.25e+2 00012 1.5e 3e- 7\r\nY");
    save("kalvane-dialogue-first", "cut.txt", "1 2 3");
    save("kalvane-dialogue-edit", "edit.txt", "3 0.25\n0\ny\n");
    save("kalvane-dialogue-edit", "scripted.txt", "abc 3x 0.25\n5.5 17\n-1\n0\nn\n");
    save("kalvane-dialogue-edit", "enter.txt", "0\n\n");
    // The first number overflows 64 bits and -99999999999 overflows 32. 016 is 16 in decimal but
    // 14 if read as octal.
    save("kalvane-dialogue-edit", "odd-numbers.txt", "99999999999999999999 1\n-99999999999 +16 1e9\n016 -0\n0 Y\n");
    save("kalvane-dialogue-edit", "cut.txt", "4");
}

// ------------------------------------------------------------------- orbisk

void slides() {
    using slide::Header;
    using slide::Order;
    using slide::Slide;
    save("orbisk", "end-only.sld", Slide().end());

    Slide kinds;
    kinds.colour(1)
        .vector(10, 10, 20, 20)
        .vector(20, 20, 30, 10)
        .offset(-5, 5, 40, -40)
        .common(10, -10)
        .common(-128, 127);
    kinds.colour(7).fill(0, -1).fill(5, 0).fill(50, 0).fill(50, 40).fill(0, -1).fill(-1, 3).fill(2, -2);
    kinds.code(0x80).code(0xFA, 9).colour(0).colour(250).colour(133).end();
    save("orbisk", "every-kind.sld", kinds);

    // The coordinates tell the byte orders apart: 300 is 0x012C, which read the other way round is
    // 0x2C01, 11265.
    Slide high(Header{.order = Order::high_first});
    high.colour(3).vector(1, 2, 300, 200).common(5, 5).fill(0, -1).fill(9, 9).fill(0, -1).end();
    save("orbisk", "high-first.sld", high);

    Slide old(Header{.level = 1, .highy = 199, .ratio = 1.3333333333});
    save("orbisk", "old-level.sld", old.vector(0, 0, 639, 199).end());

    Slide odd(Header{.highx = 0xFFFF, .highy = 1, .aspect = -13333333});
    // The x values are 32767, the largest in 16 signed bits, and 65535, which is -1 when read as
    // signed.
    save("orbisk", "odd-screen.sld", odd.vector(65535 & 0x7FFF, 1, 65535, 0).end());
    save("orbisk", "zero-screen.sld", Slide(Header{.highx = 0}).end());
    save("orbisk", "zero-aspect.sld", Slide(Header{.aspect = 0}).end());

    Slide breaks(Header{.highy = 479});
    breaks.colour(5).vector(0, 0, 1, 1);
    for (int i = 0; i < 170; ++i) breaks.common(i % 2 == 0 ? 3 : -2, 1);
    save("orbisk", "path-break.sld", breaks.end());

    // No closing record follows the corners, so the vector arrives with the polygon still open.
    Slide open(Header{.highy = 479});
    open.fill(0, -1);
    for (int i = 0; i < 160; ++i) open.fill(static_cast<std::int16_t>(i), static_cast<std::int16_t>(i % 40));
    save("orbisk", "open-polygon.sld", open.vector(1, 1, 2, 2).end());

    save("orbisk", "cut.sld", Slide().vector(1, 2, 3, 4).byte(7).byte(0));
    save("orbisk", "sample.sld", slide::sample());
}

// ------------------------------------------------------------------- fenwix

void postscript() {
    // Each piece ends its own line, so the seeds below can join them in any order or leave one
    // out.
    const std::string v = "%!PS-Adobe-1.0\n", b = "%%BoundingBox: 0 0 612 792\n", e = "%%EndComments\n";
    std::string body = "/m {moveto} def\n/l {lineto} def\n/s {stroke} def\n1 setlinejoin\n0.24 0.24 scale\nn\n";
    for (int i = 0; i < 20; ++i) body += std::to_string(i * 37) + " " + std::to_string(i * 11) + (i ? " l\n" : " m\n");
    body += "s\nshowpage\n";
    save("fenwix", "plain.plt", v + "%%Creator: AutoCAD\n%%Title: plan\n" + b + e + body);
    save("fenwix", "box-at-end.plt", v + e + body + b);
    save("fenwix", "no-box.plt", v + e + body);
    save("fenwix", "no-version.plt", b + e + body);
    std::string dos;
    for (char c : v + b + e + body) {
        if (c == '\n') dos += '\r';
        dos += c;
    }
    // 0x1A is the DOS end-of-file mark. The literal is split because a hex escape takes every hex
    // digit after it, and "after" begins with one.
    save("fenwix", "crlf.plt", dos + "\x1a" + "after the end");
    save("fenwix", "odd-lines.plt",
         "%!\n" + v + "%%BoundingBox: 1 1 1 1\n%%BoundingBox: (atend)\n" + b + std::string(200, '%') + "\n" + e + v +
             std::string(300, 'x') + "\n%%BoundingBox: 0 0 5 5");
}

// ----------------------------------------------------------------- slbsplit

void libraries() {
    using slide::library;
    using slide::library_entry;
    using slide::Slide;
    const std::string a = Slide().vector(1, 2, 3, 4).end(), b = Slide().colour(3).common(5, 5).end();
    const std::string h = slide::library_header(), end = library_entry("", 0);
    save("slbsplit", "none.slb", library({}));
    save("slbsplit", "one.slb", library({{"ONE", a}}));
    save("slbsplit", "three.slb",
         library(
             {{"CHILD3", a}, {"CHILD2", b}, {"CHILD1", Slide().fill(0, -1).fill(5, 5).fill(9, 5).fill(0, -1).end()}}));
    // Offsets count from the start of the file. The header is 32 bytes and an entry 36, so two
    // entries end at 32 + 72 = 104, where a lies; a is 41 bytes long, which puts b at 145.
    save("slbsplit", "no-end-entry.slb", h + library_entry("A", 104) + library_entry("B", 145) + a + b);
    save("slbsplit", "one-offset.slb", h + library_entry("A", 140) + library_entry("B", 140) + end + a);
    // Four entries end at 32 + 144 = 176, where C finds a slide. A points past the end of the file
    // and B, at 40, into the first entry.
    save("slbsplit", "odd-offsets.slb",
         h + library_entry("A", 5000) + library_entry("B", 40) + library_entry("C", 176) + end + a + b);
    // An empty name, one of 32 letters, two with path separators, and a pair that differs only in
    // case.
    save("slbsplit", "odd-names.slb",
         library({{"", a}, {std::string(32, 'N'), b}, {"../x", a}, {"a/b\x01", b}, {"A", a}, {"a", b}}));
    save("slbsplit", "no-slide.slb", library({{"JUNK", "not a slide"}, {"TINY", "AutoCAD"}, {"B", b}}));
    // The slides start at 32 + 108 = 140, so ten bytes of the first are left.
    save("slbsplit", "cut.slb", library({{"A", a}, {"B", b}}).substr(0, 150));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: seeds OUTDIR\n");
        return 2;
    }
    outdir = argv[1];
    // mkdir makes one level only, so OUT must exist before save makes the folders in it.
    mkdir(outdir.c_str(), 0777);
    plots();
    slides();
    postscript();
    libraries();
    return 0;
}
