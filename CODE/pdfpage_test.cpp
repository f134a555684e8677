// The PDF page's writer: a path's settings written before it, and the
// bounded buffer that holds a path until it is painted.
#include "pdfpage.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "scratch_test.hpp"

namespace {

// The content stream a writer's calls give: the document written to a
// temporary file, and its stream cut out.
template <class F>
std::string content(F f) {
    std::string name = scratch::pattern("pdfpage-test");
    ::close(mkstemp(name.data()));
    {
        plat::Writer out;
        EXPECT_TRUE(out.create(name, plat::Mode::binary));
        page::Setup s;
        s.hix = 100;
        s.hiy = 100;
        page::Pdf::begin(out, s);
        page::Pdf::width(0, 2.0f);
        page::Pdf::width(1, 0.25f);
        page::Pdf::colour(2, 1, 0, 0, "");
        page::Pdf::colour(3, 0, 0.5f, 1, "");
        page::Pdf w(out);
        f(w);
        w.commit();
        page::Pdf::end(out);
        EXPECT_TRUE(out.close());
    }
    std::ifstream in(name, std::ios::binary);
    std::stringstream b;
    b << in.rdbuf();
    ::unlink(name.c_str());
    const std::string d = b.str();
    const auto from = d.find("stream\n1 j\n") + 11, to = d.find("endstream");
    return d.substr(from, to - from);
}

TEST(PdfPage, SettingsComeBeforeThePathTheyPaint) {
    // Settings changed inside a path paint all of it; unchanged ones are
    // not written again; moves alone paint nothing and are left out.
    EXPECT_EQ(content([](page::Pdf& w) {
                  w.room(1000);
                  w.move(1, 2);
                  w.line(3, 4);
                  w.use(2);
                  w.use(0);
                  w.line(5, 6);
                  w.stroke();
                  w.move(7, 8);
                  w.line(9, 9);
                  w.fill();
                  w.move(1, 1);
                  w.use(3);
                  w.stroke();
                  w.use(1);
                  w.move_signed(-1, -2);
                  w.line_signed(-3, 4);
                  w.stroke();
              }),
              "1 0 0 RG 1 0 0 rg\n2 w\n1 2 m\n3 4 l\n5 6 l\nS\n7 8 m\n9 9 l\nf\n"
              "0 0.5 1 RG 0 0.5 1 rg\n0.25 w\n-1 -2 m\n-3 4 l\nS\n");
}

TEST(PdfPage, APathThatOutgrowsTheBufferKeepsTheSettingsOfThatMoment) {
    // A path far longer than the buffer is written on as it comes, after
    // the settings current when the buffer filled; a setting changed after
    // that paints the next path.
    std::string expected = "1 0 0 RG 1 0 0 rg\n";
    const int corners = 3 * static_cast<int>(page::Pdf::held) / 8;
    const std::string text = content([&](page::Pdf& w) {
        w.use(2);
        w.room(64);
        w.move(0, 0);
        for (int i = 0; i < corners; ++i) {
            w.room(64);
            w.line(static_cast<std::uint32_t>(i % 10), 7);
            if (i == corners - 10) w.use(3);
        }
        w.stroke();
        w.room(64);
        w.move(1, 1);
        w.line(2, 2);
        w.stroke();
    });
    expected += "0 0 m\n";
    for (int i = 0; i < corners; ++i) expected += std::to_string(i % 10) + " 7 l\n";
    expected += "S\n0 0.5 1 RG 0 0.5 1 rg\n1 1 m\n2 2 l\nS\n";
    EXPECT_EQ(text, expected);
}

}  // namespace
