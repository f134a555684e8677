// --caption: each page carries the name its input was opened under in one
// line of small type below the drawing, the page's box grown downward for
// it and the drawing where it was. Checked on the pages the renderers of
// this machine draw, and byte for byte on small pages.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "harness.hpp"
#include "plot_builder.hpp"
#include "render.hpp"
#include "slide_builder.hpp"

namespace {

using harness::Files;
using plot::Plot;

const std::string pens = plot::pencfg({12});

struct Box {
    long long lox = 0, loy = 0, hix = 0, hiy = 0;
    bool operator==(const Box&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Box& b) {
    return o << b.lox << " " << b.loy << " " << b.hix << " " << b.hiy;
}

// The box of a page: its %%BoundingBox line, the MediaBox of its PDF page
// (from 1), the SVG canvas placed by its group's matrix.
Box box_of(const std::string& page, const std::string& ext, int pdfpage = 1) {
    Box b;
    if (ext == ".svg") {
        long long w = 0, h = 0, x = 0, y = 0;
        const auto view = page.find("viewBox=\""), matrix = page.find("matrix(");
        if (view != std::string::npos && matrix != std::string::npos &&
            std::sscanf(page.c_str() + view, "viewBox=\"0 0 %lld %lld\"", &w, &h) == 2 &&
            std::sscanf(page.c_str() + matrix, "matrix(1 0 0 -1 %lld %lld)", &x, &y) == 2)
            b = {-x, y - h, w - x, y};
    } else if (ext == ".pdf") {
        auto at = page.find("/MediaBox [");
        for (int k = 1; k < pdfpage && at != std::string::npos; ++k) at = page.find("/MediaBox [", at + 1);
        if (at != std::string::npos)
            std::sscanf(page.c_str() + at, "/MediaBox [%lld %lld %lld %lld", &b.lox, &b.loy, &b.hix, &b.hiy);
    } else {
        const auto at = page.find("%%BoundingBox:");
        if (at != std::string::npos)
            std::sscanf(page.c_str() + at, "%%%%BoundingBox: %lld %lld %lld %lld", &b.lox, &b.loy, &b.hix, &b.hiy);
    }
    return b;
}

// The page drawn in its box: a PostScript or EPS page moved so that the
// box's lower left corner is the sheet's; a PDF document's page given.
render::Rendered in_box(const std::string& page, const std::string& ext, const Box& b, int pdfpage, int dpi) {
    if (ext == ".svg") return render::svg(page, dpi);
    if (ext == ".pdf")
        return render::from(harness::tool("pdftoppm",
                                          {"-r", std::to_string(dpi), "-f", std::to_string(pdfpage), "-l",
                                           std::to_string(pdfpage), "-singlefile", "page.pdf", "page"},
                                          {{"page.pdf", page}}),
                            "page.ppm", false);
    return render::from(
        harness::tool("gs",
                      {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw", "-r" + std::to_string(dpi),
                       "-sOutputFile=page.ppm", "-dDEVICEWIDTHPOINTS=" + std::to_string(b.hix - b.lox),
                       "-dDEVICEHEIGHTPOINTS=" + std::to_string(b.hiy - b.loy), "-dFIXEDMEDIA", "-c",
                       std::to_string(-b.lox) + " " + std::to_string(-b.loy) + " translate", "-f", "page.ps"},
                      {{"page.ps", page}}),
        "page.ppm", false);
}

bool row_inked(const render::Image& im, int y) {
    for (int x = 0; x < im.width; ++x)
        if (render::ink(im.at(x, y))) return true;
    return false;
}

render::Image rows(const render::Image& im, int from, int to) {
    render::Image part{im.width, to - from, {}};
    part.rgb = im.rgb.substr(3 * static_cast<std::size_t>(im.width) * from,
                             3 * static_cast<std::size_t>(im.width) * (to - from));
    return part;
}

// kalvane's page of the input sub/café with the words given: the file, the
// box, and the page of a PDF document it is.
struct Made {
    std::string page;
    Box box;
};
Made made(std::vector<std::string> words, const std::string& file, const std::string& ext, int pdfpage) {
    const std::string plt = Plot().pen(1).move(100, 100).draw(1000, 100).draw(1000, 800).raise().end();
    words.emplace_back("sub/caf\xC3\xA9");
    const harness::Result r =
        harness::run(KALVANE_BIN, words, {{"pen.cfg", pens}, {"plan.plt", plt}, {"sub/caf\xC3\xA9.plt", plt}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto it = r.files.find(file);
    if (it == r.files.end()) {
        ADD_FAILURE() << "no " << file;
        return {};
    }
    return {it->second, box_of(it->second, ext, pdfpage)};
}

TEST(Caption, BelowTheDrawingInTheGrownBox) {
    if (!render::have_renderers()) GTEST_SKIP() << "gs, pdftoppm or rsvg-convert is not installed";
    constexpr int dpi = 144, px = dpi / 72;
    const std::string cafe = "sub/caf\xC3\xA9";
    struct Case {
        const char* what;
        std::vector<std::string> words;
        std::string file, ext;
        int pdfpage = 1;
    };
    const Case cases[] = {
        {"PostScript", {}, cafe + ".ps", ".ps"},
        {"EPS", {"-E"}, cafe + ".eps", ".eps"},
        {"EPS, tight", {"-E", "--tight"}, cafe + ".eps", ".eps"},
        {"SVG", {"--svg"}, cafe + ".svg", ".svg"},
        {"SVG, tight", {"--svg", "--tight"}, cafe + ".svg", ".svg"},
        {"PDF", {"--pdf"}, cafe + ".pdf", ".pdf"},
        {"PDF, tight", {"--pdf", "--tight"}, cafe + ".pdf", ".pdf"},
        {"a book's second page, tight", {"--book", "book.pdf", "--tight", "plan"}, "book.pdf", ".pdf", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Made plain = made(c.words, c.file, c.ext, c.pdfpage);
        std::vector<std::string> words = c.words;
        words.emplace_back("--caption");
        const Made captioned = made(words, c.file, c.ext, c.pdfpage);
        Box grown = plain.box;
        grown.loy -= 14;
        EXPECT_EQ(captioned.box, grown);

        const render::Rendered p = in_box(plain.page, c.ext, plain.box, c.pdfpage, dpi);
        const render::Rendered q = in_box(captioned.page, c.ext, captioned.box, c.pdfpage, dpi);
        ASSERT_EQ(p.problem, "");
        ASSERT_EQ(q.problem, "");
        const render::Image& im = q.image;
        ASSERT_NEAR(im.height, p.image.height + 14 * px, 1);
        // The drawing where it was, and nothing else above the caption's
        // room.
        const int top = im.height - 14 * px;
        EXPECT_EQ(render::compare(rows(im, 0, std::min(top, p.image.height)), p.image, dpi), "");
        // The caption's ink in its room, clear of the box's edges, with
        // blank rows between it and the drawing's.
        int drawn = -1, first = -1, last = -1;
        for (int y = 0; y < im.height; ++y) {
            if (!row_inked(im, y)) continue;
            if (y < top) drawn = y;
            if (y >= top && first < 0) first = y;
            if (y >= top) last = y;
        }
        ASSERT_GE(first, 0) << "no caption";
        EXPECT_LT(last, im.height - 1);
        EXPECT_GE(first - drawn - 1, 2 * px) << "the gap, in rows";
        for (int y = first; y <= last; ++y)
            for (int x = 0; x < 2 * px - 1; ++x) EXPECT_FALSE(render::ink(im.at(x, y))) << x << "," << y;
    }
}

// The whole page of a small plot, sub/café.plt, with its caption, of each
// kind: Latin-1 in octal in PostScript and PDF, UTF-8 in SVG; the box
// fields of a tight page in the room of any box.
TEST(Caption, SmallPagesByteForByte) {
    const std::string plt = Plot().pen(1).move(1, 2).draw(30, 40).end();
    const std::string head =
        "%%EndComments\n/m {moveto} def\n/l {lineto} def\n/s {stroke} def\n/f {fill} def\n/n {newpath} def\n"
        "1 setlinejoin\ngsave\n20 20 translate\n0.24 0.24 scale\nn\n12.000000 setlinewidth\n1 2 m\n30 40 l\ns\n"
        "grestore\n/Helvetica findfont dup length dict begin\n{1 index /FID ne {def} {pop pop} ifelse} forall\n"
        "/Encoding ISOLatin1Encoding 256 array copy dup 39 /quotesingle put dup 96 /grave put def\n"
        "currentdict end /Caption exch definefont 8 scalefont setfont\n";
    const std::string creator = "%!PS-Adobe-1.0\n%%Creator: Quarlo's KALVANE\n";
    const std::string pdf =
        "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
        "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
        "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [18 5 29 32" +
        std::string(73, ' ') +
        "] /Resources << /Font << /Fc << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
        "/Encoding /WinAnsiEncoding >> >> >> /Contents 4 0 R >>\nendobj\n"
        "4 0 obj\n<< /Length 5 0 R >>\nstream\nq\n1 j\n1 0 0 1 20 20 cm\n0.24 0 0 0.24 0 0 cm\n12 w\n1 2 m\n30 40 l\n"
        "S\nQ\nBT /Fc 8 Tf 20 9 Td (caf\\351.plt) Tj ET\nendstream\nendobj\n5 0 obj\n107\nendobj\n"
        "6 0 obj\n<< /Producer (kalvane 1.0.0) /Title <FEFF00630061006600E9002E0070006C0074> >>\nendobj\n"
        "xref\n0 7\n0000000000 65535 f \n0000000015 00000 n \n0000000064 00000 n \n0000000121 00000 n \n"
        "0000000395 00000 n \n0000000554 00000 n \n0000000573 00000 n \n"
        "trailer\n<< /Size 7 /Root 1 0 R /Info 6 0 R >>\nstartxref\n666\n%%EOF\n";
    const struct {
        std::vector<std::string> words;
        std::string ext, page;
    } cases[] = {
        {{},
         ".ps",
         harness::crlf(creator + head + "2 -10 moveto (caf\\351.plt) show\n%%BoundingBox: 0 -14 612 792\nshowpage\n")},
        {{"-E", "--tight"},
         ".eps",
         harness::crlf(creator + "%%BoundingBox: 18 5 29 32" + std::string(73, ' ') + "\n" + head +
                       "20 9 moveto (caf\\351.plt) show\nshowpage\n")},
        {{"--svg", "--tight"},
         ".svg",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" "
         "width=\"11pt\" height=\"27pt\" viewBox=\"0 0 11 27\"" +
             std::string(76, ' ') + ">\n<title>caf\xC3\xA9.plt</title>\n<g transform=\"matrix(1 0 0 -1 -18 32)\"" +
             std::string(36, ' ') +
             "fill=\"none\" stroke-linejoin=\"round\" stroke-linecap=\"butt\">\n"
             "<g transform=\"translate(20 20) scale(0.24 0.24)\">\n"
             "<path d=\"M1 2L30 40\" stroke=\"#000000\" stroke-width=\"12\"/>\n</g>\n</g>\n"
             "<text x=\"2\" y=\"23\" font-family=\"Helvetica, sans-serif\" font-size=\"8\" "
             "xml:space=\"preserve\">caf\xC3\xA9.plt</text>\n</svg>\n"},
        {{"--pdf", "--tight"}, ".pdf", pdf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ext);
        std::vector<std::string> words = c.words;
        words.insert(words.end(), {"--caption", "caf\xC3\xA9"});
        const harness::Result r = harness::run(KALVANE_BIN, words, {{"pen.cfg", pens}, {"caf\xC3\xA9.plt", plt}});
        EXPECT_EQ(r.status, 0) << r.err;
        const auto it = r.files.find("caf\xC3\xA9" + c.ext);
        ASSERT_NE(it, r.files.end());
        EXPECT_EQ(it->second, c.page);
    }
}

// A library's slide is captioned LIBRARY(MEMBER), the library as it was
// opened, its parentheses escaped in PostScript; a DXF drawing takes no
// caption.
TEST(Caption, ALibrarysSlideAndADrawing) {
    const std::string lib = slide::library({{"A", slide::Slide().vector(1, 2, 3, 4).end()}});
    const harness::Result r =
        harness::run(ORBISK_BIN, {"--each", "--caption", "-E", "sub/lib"}, {{"sub/lib.slb", lib}});
    EXPECT_EQ(r.status, 0) << r.err;
    const auto it = r.files.find("sub/lib/a.eps");
    ASSERT_NE(it, r.files.end());
    EXPECT_NE(it->second.find(" moveto (sub/lib.slb\\(A\\)) show\n"), std::string::npos);

    const std::string plt = Plot().move(1, 2).draw(30, 40).end();
    const Files files{{"pen.cfg", pens}, {"plan.plt", plt}, {"plan.sld", slide::sample().bytes()}};
    for (const char* bin : {KALVANE_BIN, ORBISK_BIN}) {
        SCOPED_TRACE(bin);
        const harness::Result plain = harness::run(bin, {"--dxf", "plan"}, files);
        const harness::Result captioned = harness::run(bin, {"--dxf", "--caption", "plan"}, files);
        EXPECT_EQ(captioned.status, 0);
        EXPECT_EQ(captioned.files, plain.files);
        EXPECT_EQ(captioned.files.size(), files.size() + 1);
    }
}

}  // namespace
