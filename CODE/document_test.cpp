// The kinds of page as documents: each made from one setup, each owning
// its state, and the extension of each.
#include "document.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// A page of every feature the setup has: a translation of the smallest
// number kept, a quarter turn, factors of three decimals, a width set
// first; drawn in the colour and width given.
page::Setup setup(std::int64_t hix, float w) {
    return {{.hix = hix,
             .hiy = 50,
             .steps = {{page::Step::translate, {0.000001}, {-792, -1, 6}},
                       {page::Step::quarter_turn, {}, {}},
                       {page::Step::scale, {0.5, 3, 3}, {w, 3, 3}}},
             .linewidth = w},
            {.comments = "%%Creator: test\n"},
            {.title = "t", .producer = "p"}};
}

// A document written to memory: begin() from the setup, then write(doc)
// for the rest, end() after.
template <class F>
std::string written(page::Kind kind, const page::Setup& s, F write) {
    plat::Writer out;
    out.to_memory(plat::Mode::binary);
    // The lambda is generic because with_document makes it once for every kind, so write must
    // compile for all four document types, also for a kind that no test draws.
    page::with_document<plat::Mode::binary>(kind, out, [&](auto& doc) {
        doc.begin(s);
        write(doc);
        doc.end();
    });
    // The document lives inside with_document and is gone by now; the writer outlives it and still
    // holds the bytes.
    return out.taken();
}

template <class D>
void drawn(D& doc, float r, float w) {
    doc.colour(7, r, 0, 0);
    doc.pen(8, w);
    typename D::Cursor c(doc);
    c.room(1000);
    c.use(7);
    c.use(8);
    c.move(1, 2);
    c.line(3, 4);
    c.stroke();
    c.commit();
}

TEST(Document, EachKindIsMadeFromOneSetup) {
    const page::Setup s = setup(40, 2);
    const std::string stream =
        "1 j\n2 w\n1 0 0 1 0.000001 -792 cm\n0 1 -1 0 0 0 cm\n0.500 0 0 2.000 0 0 cm\n"
        "1 0 0 RG 1 0 0 rg\n3 w\n1 2 m\n3 4 l\nS\n";
    const struct {
        page::Kind kind;
        std::string page;
    } cases[] = {
        {page::Kind::postscript,
         "%!PS-Adobe-1.0\n%%Creator: test\n%%EndComments\n/m {moveto} def\n/l {lineto} def\n/s {stroke} def\n"
         "/f {fill} def\n/n {newpath} def\n1 setlinejoin\n2 setlinewidth\n0.000001 -792.000000 translate\n"
         "90 rotate\n0.500 2.000 scale\nn\n1.000000 0.000000 0.000000 setrgbcolor\n3.000000 setlinewidth\n"
         "1 2 m\n3 4 l\ns\n%%BoundingBox: 0 0 40 50\nshowpage\n"},
        {page::Kind::svg,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" "
         "width=\"40pt\" height=\"50pt\" viewBox=\"0 0 40 50\">\n<title>t</title>\n"
         "<g transform=\"matrix(1 0 0 -1 0 50)\" fill=\"none\" stroke-linejoin=\"round\" stroke-linecap=\"butt\">\n"
         "<g transform=\"translate(0.000001 -792) rotate(90) scale(0.500 2.000)\">\n"
         "<path d=\"M1 2L3 4\" stroke=\"#ff0000\" stroke-width=\"3\"/>\n</g>\n</g>\n</svg>\n"},
        {page::Kind::pdf,
         "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
         "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
         "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 40 50] /Resources << >> /Contents 4 0 R >>\nendobj\n"
         "4 0 obj\n<< /Length 5 0 R >>\nstream\n" +
             stream + "endstream\nendobj\n5 0 obj\n" + std::to_string(stream.size()) +
             "\nendobj\n6 0 obj\n<< /Producer (p) /Title (t) >>\nendobj\nxref\n0 7\n0000000000 65535 f \n"
             "0000000015 00000 n \n0000000064 00000 n \n0000000121 00000 n \n0000000223 00000 n \n"
             "0000000383 00000 n \n0000000402 00000 n \n"
             "trailer\n<< /Size 7 /Root 1 0 R /Info 6 0 R >>\nstartxref\n448\n%%EOF\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(written(c.kind, s, [](auto& doc) { drawn(doc, 1, 3); }), c.page) << static_cast<int>(c.kind);
    // The drawing for CAD programs, whose whole text its own tests fix: the
    // kind makes that document, and no other.
    plat::Writer out;
    out.to_memory(plat::Mode::binary);
    page::Dxf dxf(out);
    dxf.begin(s);
    drawn(dxf, 1, 3);
    dxf.end();
    const std::string drawing = out.taken();
    EXPECT_EQ(written(page::Kind::dxf, s, [](auto& doc) { drawn(doc, 1, 3); }), drawing);
    EXPECT_EQ(drawing.rfind("0\nSECTION\n2\nHEADER\n", 0), 0U);
}

TEST(Document, TwoDocumentsShareNothing) {
    // Two documents written at once, their settings under the same numbers
    // and their setups apart, are each the document written alone.
    for (page::Kind kind : {page::Kind::postscript, page::Kind::svg, page::Kind::pdf, page::Kind::dxf}) {
        const page::Setup sa = setup(40, 2), sb = setup(60, 4);
        const std::string a = written(kind, sa, [](auto& doc) { drawn(doc, 1, 3); });
        const std::string b = written(kind, sb, [](auto& doc) { drawn(doc, 0.5f, 5); });
        plat::Writer outa, outb;
        outa.to_memory(plat::Mode::binary);
        outb.to_memory(plat::Mode::binary);
        page::with_document<plat::Mode::binary>(kind, outa, [&](auto& da) {
            page::with_document<plat::Mode::binary>(kind, outb, [&](auto& db) {
                da.begin(sa);
                db.begin(sb);
                drawn(da, 1, 3);
                drawn(db, 0.5f, 5);
                db.end();
                da.end();
            });
        });
        EXPECT_EQ(outa.taken(), a) << static_cast<int>(kind);
        EXPECT_EQ(outb.taken(), b) << static_cast<int>(kind);
    }
}

TEST(Document, Extensions) {
    EXPECT_EQ(page::extension(page::Kind::postscript, false), ".ps");
    EXPECT_EQ(page::extension(page::Kind::postscript, true), ".eps");
    EXPECT_EQ(page::extension(page::Kind::svg, true), ".svg");
    EXPECT_EQ(page::extension(page::Kind::pdf, true), ".pdf");
    EXPECT_EQ(page::extension(page::Kind::dxf, true), ".dxf");
}

}  // namespace
