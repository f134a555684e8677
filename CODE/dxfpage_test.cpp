// The drawing for CAD programs: a whole small drawing (its bytes in
// tests/golden), its handles and their seed, the pens' layers, colour
// numbers and line weights (a width changed alone among them), corners
// rounded at the last decimal, the parts of no length left out, fills as
// hatches, a path held past its buffer and a drawing written in place. The
// drawings are read back by the tests' reader, tests/dxfread.hpp.
#include "dxfpage.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "dxfread.hpp"

namespace {

using dxfread::types;
using dxfread::values;

// A plot's setup: user space scaled by 0.24 from (20, 20), a pen table.
page::Setup plot() {
    page::Setup s;
    s.hix = 612;
    s.hiy = 792;
    s.steps = {{page::Step::translate, {20}, {20}}, {page::Step::scale, {0.24}, {0.24}}};
    s.pens = true;
    return s;
}

// A slide's: a frame first, a width of 0.5 and factors of 0.5 and 2.
page::Setup slide() {
    page::Setup s;
    s.hix = 100;
    s.hiy = 100;
    s.steps = {{page::Step::translate, {36, -1, 6}, {36, -1, 6}}, {page::Step::scale, {0.5, 3, 3}, {2, 3, 3}}};
    s.linewidth = 0.5;
    s.frame = true;
    return s;
}

// The drawing a cursor's calls give; pens 1 to 4 of widths 10, 20, 0 and
// no number, colours 0 to 3.
template <class F>
std::string drawing(const page::Setup& s, F f, std::size_t bound = page::Dxf::held) {
    plat::Writer out;
    out.to_memory(plat::Mode::binary);
    page::Dxf doc(out, bound);
    doc.begin(s);
    if (s.pens) {
        doc.pen(0, 10);
        doc.pen(1, 20);
        doc.pen(2, 0);
        doc.pen(3, std::numeric_limits<float>::quiet_NaN());
    } else {
        for (unsigned i = 0; i < 4; ++i) doc.colour(i, 1, 0, 0);
    }
    page::Dxf::Cursor w(doc);
    f(w);
    doc.end();
    return out.taken();
}

// The drawing's entities, as the test-side reader reads them.
std::vector<dxfread::Record> entities(const std::string& d) { return dxfread::Drawing(d).entities(); }

// A drawing kept beside the tests, as its bytes; empty where it cannot be
// read.
std::string golden(const std::string& name) {
    std::ifstream f(std::string(GOLDEN_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(f.good()) << GOLDEN_DIR "/" << name;
    std::ostringstream bytes;
    bytes << f.rdbuf();
    return bytes.str();
}

TEST(DxfPage, SmallDrawingWhole) {
    page::Setup s = slide();
    s.hix = 72;
    s.hiy = 144;
    const std::string d = drawing(s, [](page::Dxf::Cursor& w) {
        w.move(0, 0);
        w.line(10, 0);
        w.stroke();  // the frame
        w.use(2);
        w.move(1, 1);
        w.line(3, 3);
        w.line(3, 4);
        w.fill();
    });
    EXPECT_EQ(d, golden("small-slide.dxf"));
}

TEST(DxfPage, HandlesInOrderBelowTheSeed) {
    const std::string d = drawing(plot(), [](page::Dxf::Cursor& w) {
        for (unsigned k = 0; k < 300; ++k) {
            w.use(k % 2);
            w.move(k, 0);
            w.line(k, 10);
            w.stroke();
        }
    });
    const std::vector<std::string> handles = values(entities(d), 5);
    ASSERT_EQ(handles.size(), 300u);
    for (std::size_t k = 0; k < handles.size(); ++k) EXPECT_EQ(std::stoull(handles[k], nullptr, 16), 0x2E + k);
    EXPECT_EQ(values(dxfread::Drawing(d).groups(), 5).at(0), "15A");  // the header's $HANDSEED: the next handle
    EXPECT_NE(d.find("9\n$HANDSEED\n5\n15A\n999\n"), std::string::npos);
}

TEST(DxfPage, LayersOfThePensUsedOnly) {
    const std::string d = drawing(plot(), [](page::Dxf::Cursor& w) {
        w.move(0, 0);
        w.line(5, 5);
        w.stroke();  // no pen yet: layer 0
        w.use(1);
        w.move(0, 0);
        w.line(5, 5);
        w.use(3);  // pen 4 paints it
        w.stroke();
        w.use(2);
        w.move(1, 1);
        w.line(1, 1);
        w.stroke();  // pen 3 paints nothing
        w.use(0);
        w.move(1, 1);
        w.line(2, 2);
        w.line(3, 2);
        w.fill();
    });
    // 10 and 20 units of 0.24 pt: 0.85 and 1.69 mm; no number: the thinnest;
    // layer 0 one unit wide.
    EXPECT_EQ(dxfread::Drawing(d).layers(), (std::vector<std::string>{"0 9", "PEN1 80", "PEN4 0"}));
    const std::vector<dxfread::Record> e = entities(d);
    EXPECT_EQ(values(e, 8), (std::vector<std::string>{"0", "PEN4", "PEN1"}));
    EXPECT_TRUE(values(e, 62).empty());  // by layer
    EXPECT_TRUE(values(e, 370).empty());
    // The table and its comments fill the room the placeholder took, with
    // any pens used.
    const std::string none = drawing(plot(), [](page::Dxf::Cursor&) {});
    EXPECT_EQ(d.find("2\nSTYLE\n") - d.find("2\nLAYER\n"), none.find("2\nSTYLE\n") - none.find("2\nLAYER\n"));
    EXPECT_EQ(dxfread::Drawing(none).layers(), std::vector<std::string>{"0 9"});
}

TEST(DxfPage, ColourNumbersAndWeights) {
    const std::string d = drawing(slide(), [](page::Dxf::Cursor& w) {
        w.move(0, 0);
        w.line(9, 9);
        w.use(3);
        w.stroke();  // the frame, in the colour it is painted with
        w.move(0, 0);
        w.line(9, 9);
        w.stroke();
        w.use(0);
        w.move(0, 0);
        w.line(9, 9);
        w.stroke();
    });
    const std::vector<dxfread::Record> e = entities(d);
    EXPECT_EQ(values(e, 8), (std::vector<std::string>{"FRAME", "0", "0"}));
    EXPECT_EQ(values(e, 62), (std::vector<std::string>{"3", "3", "7"}));
    // 0.5 units by the larger factor, 2: 1 pt, 0.353 mm.
    EXPECT_EQ(values(e, 370), (std::vector<std::string>{"35", "35", "35"}));
    EXPECT_EQ(dxfread::Drawing(d).layers(), (std::vector<std::string>{"0 35", "FRAME 35"}));
    // Before any colour: 7.
    EXPECT_EQ(values(entities(drawing(slide(),
                                      [](page::Dxf::Cursor& w) {
                                          w.move(0, 0);
                                          w.line(9, 9);
                                          w.stroke();
                                      })),
                     62),
              std::vector<std::string>{"7"});
}

TEST(DxfPage, StandardWeights) {
    struct Case {
        double mm;
        int weight;
    };
    for (const Case c : {Case{0, 0},
                         {0.02, 0},
                         {0.03, 5},
                         {0.351, 35},
                         {0.55, 53},
                         {1.03, 100},
                         {1.04, 106},
                         {2.1, 211},
                         {50, 211},
                         {-0.25, 25},
                         {std::numeric_limits<double>::quiet_NaN(), 0}})
        EXPECT_EQ(page::dxf::nearest(c.mm), c.weight) << c.mm;
    // At least a width in points: 0.72 pt is 0.254 mm, a hair over 0.25.
    for (const Case c : {Case{0.72, 30}, {72 * 0.25 / 25.4, 25}, {0.1, 5}, {10, 211}})
        EXPECT_EQ(page::dxf::at_least(c.mm), c.weight) << c.mm;
    // --min-width raises the thin pens, the unnumbered one too, and layer 0.
    page::Setup s = plot();
    s.min_width = 1;
    const std::string d = drawing(s, [](page::Dxf::Cursor& w) {
        for (unsigned pen : {0u, 3u}) {
            w.use(pen);
            w.move(0, 0);
            w.line(5, 5);
            w.stroke();
        }
    });
    EXPECT_EQ(dxfread::Drawing(d).layers(), (std::vector<std::string>{"0 40", "PEN1 80", "PEN4 40"}));
}

// Each entity carries the weight of its own width: a path whose only
// change from the one before is its width too. With a least width of 1 pt
// (0.4 mm), the frame's 0.5 units (1 pt by the larger factor, 2) is
// raised; widths of 1, 2 and -1.5 units (2, 4 and 3 pt) are wider and stay,
// the negative one at its size.
TEST(DxfPage, AWidthChangedAloneCarriesItsWeight) {
    page::Setup s = slide();
    s.min_width = 1;
    plat::Writer out;
    out.to_memory(plat::Mode::binary);
    page::Dxf doc(out);
    doc.begin(s);
    doc.colour(0, 1, 0, 0);
    doc.pen(4, 1);
    doc.pen(5, 2);
    doc.pen(6, -1.5);
    page::Dxf::Cursor w(doc);
    for (const int width : {-1, 4, 5, 6}) {
        if (width >= 0) w.use(static_cast<unsigned>(width));
        w.move(0, 0);
        w.line(9, 9);
        w.stroke();
    }
    doc.end();
    const std::vector<dxfread::Record> e = entities(out.taken());
    EXPECT_EQ(values(e, 8), (std::vector<std::string>{"FRAME", "0", "0", "0"}));
    EXPECT_EQ(values(e, 62), (std::vector<std::string>{"7", "7", "7", "7"}));
    EXPECT_EQ(values(e, 370), (std::vector<std::string>{"40", "70", "140", "106"}));
}

// A corner's place is rounded to the drawing's last decimal (a
// ten-thousandth of a millimetre), an exact half away from zero. At a
// scale of 0.162 a unit is 571.5 ten-thousandths exactly (0.162 * 25.4 /
// 72 mm, in binary too): every odd unit lies on a half, of an even
// ten-thousandth (571.5) and of an odd one (1714.5), either side of 0.
TEST(DxfPage, ExactHalvesRoundAwayFromZero) {
    page::Setup s;
    s.hix = 100;
    s.hiy = 100;
    s.steps = {{page::Step::scale, {0.162}, {0.162}}};
    const std::vector<dxfread::Record> e = entities(drawing(s, [](page::Dxf::Cursor& w) {
        w.move_signed(1, -1);
        w.line_signed(3, -3);
        w.line_signed(2, -2);
        w.stroke();
        w.move_signed(-1, 1);
        w.line_signed(-3, 3);
        w.stroke();
    }));
    EXPECT_EQ(values(e, 10), (std::vector<std::string>{"0.0572", "0.1715", "0.1143", "-0.0572"}));
    EXPECT_EQ(values(e, 20), (std::vector<std::string>{"-0.0572", "-0.1715", "-0.1143", "0.0572"}));
    EXPECT_EQ(values(e, 11), std::vector<std::string>{"-0.1715"});
    EXPECT_EQ(values(e, 21), std::vector<std::string>{"0.1715"});
}

TEST(DxfPage, PartsOfNoLengthLeftOut) {
    const std::vector<dxfread::Record> e = entities(drawing(plot(), [](page::Dxf::Cursor& w) {
        w.move(5, 5);
        w.line(5, 5);
        w.line(5, 5);  // a part of one point
        w.move(1, 1);
        w.line(1, 1);
        w.line(2, 1);
        w.line(2, 1);  // a line, its repeated points dropped
        w.move(0, 0);
        w.move(7, 7);  // moves alone
        w.line(8, 8);
        w.line(8, 9);  // a polyline
        w.stroke();
        w.move(3, 3);
        w.stroke();
    }));
    EXPECT_EQ(e,
              dxfread::records(dxfread::groups(
                  "0\nLINE\n5\n2E\n330\n23\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n7.1402\n20\n7.1402\n30\n0\n11\n"
                  "7.2249\n21\n7.1402\n31\n0\n"
                  "0\nLWPOLYLINE\n5\n2F\n330\n23\n100\nAcDbEntity\n8\n0\n100\nAcDbPolyline\n90\n3\n70\n0\n10\n"
                  "7.6482\n20\n7.6482\n10\n7.7329\n20\n7.7329\n10\n7.7329\n20\n7.8176\n")));
}

TEST(DxfPage, FillsAsHatches) {
    // A bow tie: its two triangles, meeting where its sides cross, as the
    // fill area gives them; parts of fewer than three corners fill
    // nothing, and a fill of nothing writes nothing.
    const std::vector<dxfread::Record> e = entities(drawing(plot(), [](page::Dxf::Cursor& w) {
        w.move(0, 0);
        w.line(10, 10);
        w.line(10, 0);
        w.line(0, 10);
        w.move(20, 20);
        w.line(30, 30);
        w.fill();
        w.move(0, 0);
        w.line(5, 5);
        w.fill();
    }));
    EXPECT_EQ(types(e), std::vector<std::string>{"HATCH"});
    EXPECT_EQ(values(e, 91), std::vector<std::string>{"2"});
    EXPECT_EQ(values(e, 93), (std::vector<std::string>{"3", "3"}));
    EXPECT_EQ(values(e, 10),
              (std::vector<std::string>{"0", "7.0556", "7.4789", "7.0556", "7.9022", "7.9022", "7.4789"}));
    EXPECT_EQ(values(e, 20),
              (std::vector<std::string>{"0", "7.0556", "7.4789", "7.9022", "7.0556", "7.9022", "7.4789"}));

    // A convex polygon of 300 corners: one boundary of them all.
    const std::vector<dxfread::Record> big = entities(drawing(plot(), [](page::Dxf::Cursor& w) {
        w.move(0, 0);
        for (unsigned k = 1; k < 300; ++k) w.line(k, k * k);
        w.fill();
    }));
    EXPECT_EQ(values(big, 93), std::vector<std::string>{"300"});
    // Coordinates beyond the largest the fill area takes are clamped.
    const std::vector<dxfread::Record> far = entities(drawing(plot(), [](page::Dxf::Cursor& w) {
        w.move(0, 0);
        w.line(4000000, 0);
        w.line(0, 10);
        w.fill();
    }));
    EXPECT_EQ(values(far, 10).at(2), "11104.4849");  // 2^17 units of 0.24 pt, from 20 pt
}

TEST(DxfPage, PathPastItsBufferStrokedAsItFilled) {
    // A buffer of four corners: the path is written on in pieces, each
    // from the point the last ended at, with the settings current then.
    const std::vector<dxfread::Record> e = entities(drawing(
        plot(),
        [](page::Dxf::Cursor& w) {
            w.move(0, 0);
            for (unsigned k = 1; k <= 6; ++k) w.line(k, 0);
            w.use(1);
            w.stroke();
        },
        4));
    EXPECT_EQ(values(e, 8), (std::vector<std::string>{"0", "PEN2"}));
    EXPECT_EQ(values(e, 90), (std::vector<std::string>{"4", "4"}));
    EXPECT_EQ(values(e, 10).at(4), values(e, 10).at(3));  // the second piece starts at the first's end
    // A fill past the buffer is one hatch of the whole path, in the
    // settings it is filled with; a move where the path passed the bound
    // starts a part of its own.
    const std::vector<dxfread::Record> f = entities(drawing(
        plot(),
        [](page::Dxf::Cursor& w) {
            w.move(0, 0);
            for (unsigned k = 1; k <= 6; ++k) w.line(k, k * k);
            w.move(50, 0);
            w.line(60, 0);
            w.line(60, 10);
            w.use(1);
            w.fill();
        },
        4));
    EXPECT_EQ(types(f), std::vector<std::string>{"HATCH"});
    EXPECT_EQ(values(f, 8), std::vector<std::string>{"PEN2"});
    EXPECT_EQ(values(f, 93), (std::vector<std::string>{"7", "3"}));
}

TEST(DxfPage, InPlaceListsEveryPenAndBoundsTheHandles) {
    page::Setup s = plot();
    s.in_place = true;
    const std::string d = drawing(s, [](page::Dxf::Cursor& w) {
        w.use(1);
        w.move(0, 0);
        w.line(5, 5);
        w.stroke();
    });
    EXPECT_NE(d.find("9\n$HANDSEED\n5\n7FFFFFFFFFFFFFFF\n999\n"), std::string::npos);
    EXPECT_NE(d.find("999\nWritten in place"), std::string::npos);
    std::vector<std::string> expected = {"0 9", "PEN1 80", "PEN2 158", "PEN3 0", "PEN4 0"};
    for (unsigned k = 5; k <= 16; ++k) expected.push_back("PEN" + std::to_string(k) + " 0");
    EXPECT_EQ(dxfread::Drawing(d).layers(), expected);
}

// A slide whose factor of x the page writes as 0.000: every corner at one
// x, and no corner of the page's box in the drawing's plane, so the view
// is the unit square.
TEST(DxfPage, APageScaledToNothingAlongX) {
    page::Setup s = slide();
    s.steps.back().x = {0.0001, 3, 3};
    const std::string d = drawing(s, [](page::Dxf::Cursor& w) {
        w.move(0, 0);
        w.line(72, 36);
        w.stroke();
    });
    const std::vector<dxfread::Record> e = entities(d);
    EXPECT_EQ(values(e, 10), std::vector<std::string>{"12.7"});
    EXPECT_EQ(values(e, 11), std::vector<std::string>{"12.7"});
    EXPECT_EQ(values(e, 21), std::vector<std::string>{"38.1"});
    const dxfread::Record view = dxfread::Drawing(d).record("VPORT", "*Active");
    EXPECT_EQ(view.values(12), std::vector<std::string>{"0.5"});
    EXPECT_EQ(view.values(40), std::vector<std::string>{"1"});
}

TEST(DxfPage, TheDrawingWithoutThePagesTurn) {
    // A landscape page: the quarter turn and its offset are the sheet's.
    page::Setup s = slide();
    s.steps.insert(s.steps.begin(), {{page::Step::quarter_turn, {}, {}}, {page::Step::translate, {0}, {-792}}});
    s.turn = 2;
    const std::vector<dxfread::Record> e = entities(drawing(s, [](page::Dxf::Cursor& w) {
        w.move(0, 0);
        w.line(72, 36);
        w.stroke();
    }));
    EXPECT_EQ(values(e, 10), std::vector<std::string>{"12.7"});
    EXPECT_EQ(values(e, 11), std::vector<std::string>{"25.4"});
    EXPECT_EQ(values(e, 21), std::vector<std::string>{"38.1"});
}

}  // namespace
