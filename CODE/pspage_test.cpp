// The PostScript page's writer: its one-letter lines and the width and
// colour lines, in either mode of the page.
#include "pspage.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "scratch_test.hpp"

namespace {

template <plat::Mode M, class F>
std::string lines(F f) {
    std::string name = scratch::pattern("pspage-test");
    ::close(mkstemp(name.data()));
    {
        plat::Writer out;
        EXPECT_TRUE(out.create(name, M));
        page::Ps<M>::width(0, 2.5f);
        page::Ps<M>::width(1, 3e38f);
        page::Ps<M>::colour(2, 1, 0, 0, "1.000000 0.000000 0.000000 setrgbcolor\n");
        page::Ps<M> w(out);
        w.room(4096);
        f(w);
        w.commit();
        EXPECT_TRUE(out.close());
    }
    std::ifstream in(name, std::ios::binary);
    std::stringstream b;
    b << in.rdbuf();
    ::unlink(name.c_str());
    return b.str();
}

template <class W>
void draw(W& w) {
    w.use(0);
    w.move(1, 65535);
    w.line(3, 4);
    w.stroke();
    w.move_signed(-1, 2);
    w.line_signed(5, -6);
    w.use(2);
    w.fill();
    w.use(1);
}

TEST(PsPage, LinesInBothModes) {
    // The widest pen's line, 39 digits before the point, fits whole.
    const std::string expected =
        "2.500000 setlinewidth\n1 65535 m\n3 4 l\ns\n-1 2 m\n5 -6 l\n"
        "1.000000 0.000000 0.000000 setrgbcolor\nf\n" +
        plat::format::fixed(3e38f, 6) + " setlinewidth\n";
    EXPECT_EQ(lines<plat::Mode::binary>([](auto& w) { draw(w); }), expected);
    std::string crlf;
    for (char c : expected) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    EXPECT_EQ(lines<plat::Mode::text>([](auto& w) { draw(w); }), crlf);
}

}  // namespace
