// The SVG page's document: one <path> a painted path, its colour and width
// those current when it is painted, the thinnest stroke, a path cut in
// pieces where its data would pass the bound, and the title as text.
#include "svgpage.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

// The document a cursor's calls give, on a page scaled by 0.5 (the
// thinnest stroke is then 0.48 units).
template <class F>
std::string document(const std::string& title, F f, std::size_t bound = page::Svg::longest) {
    plat::Writer out;
    out.to_memory(plat::Mode::binary);
    page::Setup s;
    s.hix = 100;
    s.hiy = 100;
    s.steps = {{page::Step::scale, {0.5}, {0.5}}};
    s.title = title;
    page::Svg doc(out, bound);
    doc.begin(s);
    doc.pen(0, 2.0f);
    doc.pen(1, 0.1f);
    doc.pen(2, std::numeric_limits<float>::quiet_NaN());
    doc.colour(3, 1, 0.5f, 0);
    page::Svg::Cursor w(doc);
    w.room(4096);
    f(w);
    w.commit();
    doc.end();
    return out.taken();
}

template <class F>
std::string paths(F f, std::size_t bound = page::Svg::longest) {
    const std::string d = document("", f, bound);
    const std::string open = "scale(0.5 0.5)\">\n";
    const auto from = d.find(open) + open.size(), to = d.rfind("</g>\n</g>\n</svg>");
    return d.substr(from, to - from);
}

TEST(SvgPage, PathsArePaintedAsTheyEnd) {
    EXPECT_EQ(paths([](page::Svg::Cursor& w) {
                  w.move(1, 2);
                  w.line(3, 4);
                  w.use(3);
                  w.use(0);
                  w.line(5, 6);
                  w.stroke();
                  w.move(9, 9);
                  w.stroke();  // moves alone paint nothing
                  w.move(7, 8);
                  w.move(70, 80);
                  w.line(9, 9);
                  w.fill();
                  w.use(1);
                  w.move_signed(-1, -2);
                  w.line_signed(-3, 4);
                  w.stroke();
                  w.use(2);
                  w.move(0, 0);
                  w.line(1, 0);
                  w.stroke();
              }),
              "<path d=\"M1 2L3 4L5 6\" stroke=\"#ff8000\" stroke-width=\"2\"/>\n"
              "<path d=\"M70 80L9 9\" fill=\"#ff8000\"/>\n"
              "<path d=\"M-1 -2L-3 4\" stroke=\"#ff8000\" stroke-width=\"0.48\"/>\n"
              "<path d=\"M0 0L1 0\" stroke=\"#ff8000\" stroke-width=\"0.48\"/>\n");
}

TEST(SvgPage, APathIsCutWhereItsDataWouldPassTheBound) {
    // A run of up to 10 bytes that could take the data past 24 bytes ends
    // it there; the path goes on from its current point, or from the move
    // that waits, or is painted with no more data. Its pieces are painted together with the settings of
    // the moment it is painted; the next path is as ever, its pieces
    // numbered on.
    EXPECT_EQ(paths(
                  [](page::Svg::Cursor& w) {
                      w.room(10);
                      w.move(1, 2);
                      for (std::uint32_t x = 10; x < 17; ++x) {
                          w.room(10);
                          w.line(x, 5);
                          if (x == 12) w.use(3);
                      }
                      w.move_signed(-7, 7);
                      w.room(10);
                      w.line_signed(-8, 8);
                      w.use(0);
                      w.stroke();
                      w.room(10);
                      w.move(3, 3);
                      w.line(4, 4);
                      w.line(5, 5);
                      w.room(10);
                      w.line(6, 6);
                      w.fill();
                      w.room(10);
                      w.move(1, 1);
                      w.line(2, 2);
                      w.room(10);
                      w.line(3, 3);
                      w.room(24);
                      w.fill();
                      w.room(10);
                      w.move(9, 9);
                      w.line(8, 8);
                      w.stroke();
                  },
                  24),
              "<path d=\"M1 2L10 5L11 5L12 5\" id=\"s1\"/>\n"
              "<path d=\"M12 5L13 5L14 5\" id=\"s2\"/>\n"
              "<path d=\"M14 5L15 5L16 5\" id=\"s3\"/>\n"
              "<path d=\"M-7 7L-8 8\" id=\"s4\"/>\n"
              "<g xmlns:xlink=\"http://www.w3.org/1999/xlink\" stroke=\"#ff8000\" stroke-width=\"2\">\n"
              "<use xlink:href=\"#s1\"/>\n<use xlink:href=\"#s2\"/>\n<use xlink:href=\"#s3\"/>\n"
              "<use xlink:href=\"#s4\"/>\n</g>\n"
              "<path d=\"M3 3L4 4L5 5L6 6\" fill=\"#ff8000\"/>\n"
              "<path d=\"M1 1L2 2L3 3\" id=\"s5\"/>\n"
              "<g xmlns:xlink=\"http://www.w3.org/1999/xlink\" fill=\"#ff8000\">\n<use xlink:href=\"#s5\"/>\n</g>\n"
              "<path d=\"M9 9L8 8\" stroke=\"#ff8000\" stroke-width=\"2\"/>\n");
}

TEST(SvgPage, AFillOfPiecesIsFilledWhole) {
    // Filled, the pieces of a path each closed alone would paint what the
    // path does not: the whole path is written again and filled, its data
    // that of the path uncut, a move that waited at a cut kept.
    const auto draw = [](page::Svg::Cursor& w) {
        w.room(10);
        w.move(0, 0);
        for (std::uint32_t k = 1; k < 6; ++k) {
            w.room(10);
            w.line(k * 10, k % 2 * 50);
        }
        w.room(10);
        w.move(7, 7);
        w.room(20);
        w.line(9, 9);
        w.line(9, 7);
        w.fill();
    };
    const std::string uncut = paths(draw), cut = paths(draw, 24);
    EXPECT_EQ(uncut, "<path d=\"M0 0L10 50L20 0L30 50L40 0L50 50M7 7L9 9L9 7\" fill=\"#000000\"/>\n");
    EXPECT_EQ(cut,
              "<path d=\"M0 0L10 50L20 0\" id=\"s1\"/>\n"
              "<path d=\"M20 0L30 50L40 0\" id=\"s2\"/>\n"
              "<path d=\"M40 0L50 50\" id=\"s3\"/>\n"
              "<path d=\"M7 7L9 9L9 7\" id=\"s4\"/>\n" +
                  uncut);
}

TEST(SvgPage, TheTitleIsText) {
    // Markup is quoted; control characters and bytes of no character,
    // which XML cannot hold, become U+FFFD, each byte of a cut sequence
    // one; any other character is its UTF-8.
    const struct {
        std::string title, text;
    } cases[] = {
        {"a<&>b\x01\xFF\xC3\xA9", "a&lt;&amp;&gt;b\xEF\xBF\xBD\xEF\xBF\xBD\xC3\xA9"},
        {"\xE0\xA0\x80", "\xE0\xA0\x80"},
        {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(document(c.title, [](page::Svg::Cursor&) {}),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"100pt\" height=\"100pt\" "
                  "viewBox=\"0 0 100 100\">\n<title>" +
                      c.text +
                      "</title>\n<g transform=\"matrix(1 0 0 -1 0 100)\" fill=\"none\" stroke-linejoin=\"round\" "
                      "stroke-linecap=\"butt\">\n<g transform=\"scale(0.5 0.5)\">\n</g>\n</g>\n</svg>\n");
    }
}

// A document of one line, begun with the setup, the box given before its
// end.
std::string boxed(const page::Setup& setup) {
    plat::Writer out;
    out.to_memory(plat::Mode::binary);
    page::Svg doc(out);
    doc.begin(setup);
    page::Svg::Cursor w(doc);
    w.room(100);
    w.move(1, 2);
    w.line(3, 4);
    w.stroke();
    w.commit();
    doc.box(-5, 7, 305, 2147483647);
    doc.end();
    return out.taken();
}

TEST(SvgPage, ABoxSetAtTheEndIsStoredInTheHead) {
    // The canvas's size and the group's matrix that brings the box's
    // corner to the origin, each with the room of any box (numbers of 21
    // and 20 characters), spaces after them; a document written in place
    // keeps the box it was begun with.
    page::Setup tight;
    tight.hix = tight.hiy = 100;
    tight.tight = true;
    tight.title = "t";
    page::Setup in_place = tight, sheet = tight;
    in_place.in_place = true;
    sheet.tight = false;
    const auto page = [](const std::string& canvas, const std::string& matrix) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" " +
               canvas + ">\n<title>t</title>\n<g " + matrix +
               " fill=\"none\" stroke-linejoin=\"round\" stroke-linecap=\"butt\">\n<g transform=\"\">\n"
               "<path d=\"M1 2L3 4\" stroke=\"#000000\" stroke-width=\"1\"/>\n</g>\n</g>\n</svg>\n";
    };
    const auto room = [](const std::string& t, std::size_t n) { return t + std::string(n - t.size(), ' '); };
    const std::string w21(21, '9'), w20(20, '9');
    const std::size_t canvas =
                          ("width=\"" + w21 + "pt\" height=\"" + w21 + "pt\" viewBox=\"0 0 " + w21 + " " + w21 + "\"")
                              .size(),
                      matrix = ("transform=\"matrix(1 0 0 -1 " + w20 + " " + w20 + ")\"").size();
    EXPECT_EQ(boxed(tight), page(room(R"(width="310pt" height="2147483640pt" viewBox="0 0 310 2147483640")", canvas),
                                 room(R"x(transform="matrix(1 0 0 -1 5 2147483647)")x", matrix)));
    const std::string unchanged =
        page(R"(width="100pt" height="100pt" viewBox="0 0 100 100")", R"x(transform="matrix(1 0 0 -1 0 100)")x");
    EXPECT_EQ(boxed(sheet), unchanged);
    EXPECT_EQ(boxed(in_place), unchanged);
}

}  // namespace
