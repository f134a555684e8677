// The SVG page's writer: one <path> a painted path, its colour and width
// those current when it is painted, and the thinnest stroke.
#include "svgpage.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "scratch_test.hpp"

namespace {

// The paths a writer's calls give, on a page scaled by 0.5 (the thinnest
// stroke is then 0.48 units).
template <class F>
std::string document(const std::string& title, F f) {
    std::string name = scratch::pattern("svgpage-test");
    ::close(mkstemp(name.data()));
    {
        plat::Writer out;
        EXPECT_TRUE(out.create(name, plat::Mode::binary));
        page::Setup s;
        s.hix = 100;
        s.hiy = 100;
        s.steps = {{page::Step::scale, "0.5", "0.5"}};
        s.title = title;
        page::Svg::begin(out, s);
        page::Svg::width(0, 2.0f);
        page::Svg::width(1, 0.1f);
        page::Svg::width(2, std::numeric_limits<float>::quiet_NaN());
        page::Svg::colour(3, 1, 0.5f, 0, "");
        page::Svg w(out);
        w.room(4096);
        f(w);
        w.commit();
        page::Svg::end(out);
        EXPECT_TRUE(out.close());
    }
    std::ifstream in(name, std::ios::binary);
    std::stringstream b;
    b << in.rdbuf();
    ::unlink(name.c_str());
    return b.str();
}

template <class F>
std::string paths(F f) {
    const std::string d = document("", f);
    const std::string open = "scale(0.5 0.5)\">\n";
    const auto from = d.find(open) + open.size(), to = d.find("</g>");
    return d.substr(from, to - from);
}

TEST(SvgPage, PathsArePaintedAsTheyEnd) {
    EXPECT_EQ(paths([](page::Svg& w) {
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

TEST(SvgPage, TheTitleIsText) {
    // Markup is quoted; control characters and bytes of no character,
    // which XML cannot hold, become U+FFFD.
    const std::string d = document("a<&>b\x01\xFF\xC3\xA9", [](page::Svg&) {});
    EXPECT_NE(d.find("<title>a&lt;&amp;&gt;b\xEF\xBF\xBD\xEF\xBF\xBD\xC3\xA9</title>\n"), std::string::npos) << d;
}

}  // namespace
