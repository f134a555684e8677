// The drawing for CAD programs: a whole small drawing, its handles and
// their seed, the pens' layers, colour numbers and line weights, the parts
// of no length left out, fills as hatches, a path held past its buffer and
// a drawing written in place.
#include "dxfpage.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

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
        doc.width(0, 10);
        doc.width(1, 20);
        doc.width(2, 0);
        doc.width(3, std::numeric_limits<float>::quiet_NaN());
    } else {
        for (unsigned i = 0; i < 4; ++i) doc.colour(i, 1, 0, 0);
    }
    page::Dxf::Cursor w(doc);
    f(w);
    doc.end();
    return out.taken();
}

// The drawing's entities, from the ENTITIES section's start to its end.
std::string entities(const std::string& d) {
    const std::string open = "2\nENTITIES\n";
    const auto from = d.find(open) + open.size();
    return d.substr(from, d.find("0\nENDSEC\n", from) - from);
}

// The value of each group of the code given, in order.
std::vector<std::string> values(const std::string& d, const std::string& code) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < d.size()) {
        const auto e1 = d.find('\n', at), e2 = d.find('\n', e1 + 1);
        if (e2 == std::string::npos) break;
        if (d.substr(at, e1 - at) == code) out.push_back(d.substr(e1 + 1, e2 - e1 - 1));
        at = e2 + 1;
    }
    return out;
}

// The names and weights of the LAYER table's records.
std::vector<std::string> layers(const std::string& d) {
    const auto from = d.find("2\nLAYER\n"), to = d.find("0\nENDTAB\n", from);
    const std::string t = d.substr(from, to - from);
    const std::vector<std::string> names = values(t, "2"), weights = values(t, "370");
    std::vector<std::string> out;
    for (std::size_t k = 1; k < names.size(); ++k) out.push_back(names[k] + " " + weights.at(k - 1));
    return out;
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
    EXPECT_EQ(d, R"(0
SECTION
2
HEADER
9
$ACADVER
1
AC1015
9
$HANDSEED
5
30
999
------------------------
9
$INSUNITS
70
4
0
ENDSEC
0
SECTION
2
CLASSES
0
ENDSEC
0
SECTION
2
TABLES
0
TABLE
2
VPORT
5
1
330
0
100
AcDbSymbolTable
70
1
0
VPORT
5
2
330
1
100
AcDbSymbolTableRecord
100
AcDbViewportTableRecord
2
*Active
70
0
10
0
20
0
11
1
21
1
12
12.7
22
25.4
40
50.8
41
0.5
0
ENDTAB
0
TABLE
2
LTYPE
5
3
330
0
100
AcDbSymbolTable
70
3
0
LTYPE
5
4
330
3
100
AcDbSymbolTableRecord
100
AcDbLinetypeTableRecord
2
ByBlock
70
0
3

72
65
73
0
40
0
0
LTYPE
5
5
330
3
100
AcDbSymbolTableRecord
100
AcDbLinetypeTableRecord
2
ByLayer
70
0
3

72
65
73
0
40
0
0
LTYPE
5
6
330
3
100
AcDbSymbolTableRecord
100
AcDbLinetypeTableRecord
2
Continuous
70
0
3
Solid line
72
65
73
0
40
0
0
ENDTAB
0
TABLE
2
LAYER
5
7
330
0
100
AcDbSymbolTable
70
2
0
LAYER
5
8
330
7
100
AcDbSymbolTableRecord
100
AcDbLayerTableRecord
2
0
70
0
62
7
6
Continuous
370
35
0
LAYER
5
9
330
7
100
AcDbSymbolTableRecord
100
AcDbLayerTableRecord
2
FRAME
70
0
62
7
6
Continuous
370
35
0
ENDTAB
999
-----
0
TABLE
2
STYLE
5
1A
330
0
100
AcDbSymbolTable
70
1
0
STYLE
5
1B
330
1A
100
AcDbSymbolTableRecord
100
AcDbTextStyleTableRecord
2
Standard
70
0
40
0
41
1
50
0
71
0
42
2.5
3
txt
4

0
ENDTAB
0
TABLE
2
VIEW
5
1C
330
0
100
AcDbSymbolTable
70
0
0
ENDTAB
0
TABLE
2
UCS
5
1D
330
0
100
AcDbSymbolTable
70
0
0
ENDTAB
0
TABLE
2
APPID
5
1E
330
0
100
AcDbSymbolTable
70
1
0
APPID
5
1F
330
1E
100
AcDbSymbolTableRecord
100
AcDbRegAppTableRecord
2
ACAD
70
0
0
ENDTAB
0
TABLE
2
DIMSTYLE
5
20
330
0
100
AcDbSymbolTable
70
1
100
AcDbDimStyleTable
0
DIMSTYLE
105
21
330
20
100
AcDbSymbolTableRecord
100
AcDbDimStyleTableRecord
2
Standard
70
0
0
ENDTAB
0
TABLE
2
BLOCK_RECORD
5
22
330
0
100
AcDbSymbolTable
70
2
0
BLOCK_RECORD
5
23
330
22
100
AcDbSymbolTableRecord
100
AcDbBlockTableRecord
2
*Model_Space
340
2C
0
BLOCK_RECORD
5
24
330
22
100
AcDbSymbolTableRecord
100
AcDbBlockTableRecord
2
*Paper_Space
340
2D
0
ENDTAB
0
ENDSEC
0
SECTION
2
BLOCKS
0
BLOCK
5
25
330
23
100
AcDbEntity
8
0
100
AcDbBlockBegin
2
*Model_Space
70
0
10
0
20
0
30
0
3
*Model_Space
1

0
ENDBLK
5
26
330
23
100
AcDbEntity
8
0
100
AcDbBlockEnd
0
BLOCK
5
27
330
24
100
AcDbEntity
67
1
8
0
100
AcDbBlockBegin
2
*Paper_Space
70
0
10
0
20
0
30
0
3
*Paper_Space
1

0
ENDBLK
5
28
330
24
100
AcDbEntity
67
1
8
0
100
AcDbBlockEnd
0
ENDSEC
0
SECTION
2
ENTITIES
0
LINE
5
2E
330
23
100
AcDbEntity
8
FRAME
62
7
370
35
100
AcDbLine
10
12.7
20
12.7
30
0
11
14.4639
21
12.7
31
0
0
HATCH
5
2F
330
23
100
AcDbEntity
8
0
62
2
370
35
100
AcDbHatch
10
0
20
0
30
0
210
0
220
0
230
1
2
SOLID
70
1
71
0
91
1
92
2
72
0
73
1
93
3
10
12.8764
20
13.4056
10
13.2292
20
14.8167
10
13.2292
20
15.5222
97
0
75
0
76
1
98
0
0
ENDSEC
0
SECTION
2
OBJECTS
0
DICTIONARY
5
29
330
0
100
AcDbDictionary
281
1
3
ACAD_GROUP
350
2A
3
ACAD_LAYOUT
350
2B
0
DICTIONARY
5
2A
330
29
100
AcDbDictionary
281
1
0
DICTIONARY
5
2B
330
29
100
AcDbDictionary
281
1
3
Layout1
350
2D
3
Model
350
2C
0
LAYOUT
5
2C
330
2B
100
AcDbPlotSettings
1

2
none_device
4

6

40
0
41
0
42
0
43
0
44
0
45
0
46
0
47
0
48
0
49
0
140
0
141
0
142
1
143
1
70
0
72
1
73
0
74
0
7

75
0
147
1
148
0
149
0
100
AcDbLayout
1
Model
70
1
71
0
10
0
20
0
11
420
21
297
12
0
22
0
32
0
14
0
24
0
34
0
15
0
25
0
35
0
146
0
13
0
23
0
33
0
16
1
26
0
36
0
17
0
27
1
37
0
76
0
330
23
0
LAYOUT
5
2D
330
2B
100
AcDbPlotSettings
1

2
none_device
4

6

40
0
41
0
42
0
43
0
44
0
45
0
46
0
47
0
48
0
49
0
140
0
141
0
142
1
143
1
70
0
72
1
73
0
74
0
7

75
0
147
1
148
0
149
0
100
AcDbLayout
1
Layout1
70
1
71
1
10
0
20
0
11
420
21
297
12
0
22
0
32
0
14
0
24
0
34
0
15
0
25
0
35
0
146
0
13
0
23
0
33
0
16
1
26
0
36
0
17
0
27
1
37
0
76
0
330
24
0
ENDSEC
0
EOF
)");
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
    const std::vector<std::string> handles = values(entities(d), "5");
    ASSERT_EQ(handles.size(), 300u);
    for (std::size_t k = 0; k < handles.size(); ++k) EXPECT_EQ(std::stoull(handles[k], nullptr, 16), 0x2E + k);
    EXPECT_EQ(values(d, "5").at(0), "15A");  // the header's $HANDSEED: the next handle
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
    EXPECT_EQ(layers(d), (std::vector<std::string>{"0 9", "PEN1 80", "PEN4 0"}));
    const std::string e = entities(d);
    EXPECT_EQ(values(e, "8"), (std::vector<std::string>{"0", "PEN4", "PEN1"}));
    EXPECT_TRUE(values(e, "62").empty());  // by layer
    EXPECT_TRUE(values(e, "370").empty());
    // The table and its comments fill the room the placeholder took, with
    // any pens used.
    const std::string none = drawing(plot(), [](page::Dxf::Cursor&) {});
    EXPECT_EQ(d.find("2\nSTYLE\n") - d.find("2\nLAYER\n"), none.find("2\nSTYLE\n") - none.find("2\nLAYER\n"));
    EXPECT_EQ(layers(none), std::vector<std::string>{"0 9"});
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
    const std::string e = entities(d);
    EXPECT_EQ(values(e, "8"), (std::vector<std::string>{"FRAME", "0", "0"}));
    EXPECT_EQ(values(e, "62"), (std::vector<std::string>{"3", "3", "7"}));
    // 0.5 units by the larger factor, 2: 1 pt, 0.353 mm.
    EXPECT_EQ(values(e, "370"), (std::vector<std::string>{"35", "35", "35"}));
    EXPECT_EQ(layers(d), (std::vector<std::string>{"0 35", "FRAME 35"}));
    // Before any colour: 7.
    EXPECT_EQ(values(entities(drawing(slide(),
                                      [](page::Dxf::Cursor& w) {
                                          w.move(0, 0);
                                          w.line(9, 9);
                                          w.stroke();
                                      })),
                     "62"),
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
    EXPECT_EQ(layers(d), (std::vector<std::string>{"0 40", "PEN1 80", "PEN4 40"}));
}

TEST(DxfPage, PartsOfNoLengthLeftOut) {
    const std::string e = entities(drawing(plot(), [](page::Dxf::Cursor& w) {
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
              "0\nLINE\n5\n2E\n330\n23\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n7.1402\n20\n7.1402\n30\n0\n11\n"
              "7.2249\n21\n7.1402\n31\n0\n"
              "0\nLWPOLYLINE\n5\n2F\n330\n23\n100\nAcDbEntity\n8\n0\n100\nAcDbPolyline\n90\n3\n70\n0\n10\n"
              "7.6482\n20\n7.6482\n10\n7.7329\n20\n7.7329\n10\n7.7329\n20\n7.8176\n");
}

TEST(DxfPage, FillsAsHatches) {
    // A bow tie: its two triangles, meeting where its sides cross, as the
    // fill area gives them; parts of fewer than three corners fill
    // nothing, and a fill of nothing writes nothing.
    const std::string e = entities(drawing(plot(), [](page::Dxf::Cursor& w) {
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
    EXPECT_EQ(values(e, "0"), std::vector<std::string>{"HATCH"});
    EXPECT_EQ(values(e, "91"), std::vector<std::string>{"2"});
    EXPECT_EQ(values(e, "93"), (std::vector<std::string>{"3", "3"}));
    EXPECT_EQ(values(e, "10"),
              (std::vector<std::string>{"0", "7.0556", "7.4789", "7.0556", "7.9022", "7.9022", "7.4789"}));
    EXPECT_EQ(values(e, "20"),
              (std::vector<std::string>{"0", "7.0556", "7.4789", "7.9022", "7.0556", "7.9022", "7.4789"}));

    // A convex polygon of 300 corners: one boundary of them all.
    const std::string big = entities(drawing(plot(), [](page::Dxf::Cursor& w) {
        w.move(0, 0);
        for (unsigned k = 1; k < 300; ++k) w.line(k, k * k);
        w.fill();
    }));
    EXPECT_EQ(values(big, "93"), std::vector<std::string>{"300"});
    // Coordinates beyond the largest the fill area takes are clamped.
    const std::string far = entities(drawing(plot(), [](page::Dxf::Cursor& w) {
        w.move(0, 0);
        w.line(4000000, 0);
        w.line(0, 10);
        w.fill();
    }));
    EXPECT_EQ(values(far, "10").at(2), "11104.4849");  // 2^17 units of 0.24 pt, from 20 pt
}

TEST(DxfPage, PathPastItsBufferStrokedAsItFilled) {
    // A buffer of four corners: the path is written on in pieces, each
    // from the point the last ended at, with the settings current then.
    const std::string e = entities(drawing(
        plot(),
        [](page::Dxf::Cursor& w) {
            w.move(0, 0);
            for (unsigned k = 1; k <= 6; ++k) w.line(k, 0);
            w.use(1);
            w.stroke();
        },
        4));
    EXPECT_EQ(values(e, "8"), (std::vector<std::string>{"0", "PEN2"}));
    EXPECT_EQ(values(e, "90"), (std::vector<std::string>{"4", "4"}));
    EXPECT_EQ(values(e, "10").at(4), values(e, "10").at(3));  // the second piece starts at the first's end
    // A fill past the buffer is one hatch of the whole path, in the
    // settings it is filled with; a move where the path passed the bound
    // starts a part of its own.
    const std::string f = entities(drawing(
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
    EXPECT_EQ(values(f, "0"), std::vector<std::string>{"HATCH"});
    EXPECT_EQ(values(f, "8"), std::vector<std::string>{"PEN2"});
    EXPECT_EQ(values(f, "93"), (std::vector<std::string>{"7", "3"}));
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
    EXPECT_EQ(layers(d), expected);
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
    const std::string e = entities(d);
    EXPECT_EQ(values(e, "10"), std::vector<std::string>{"12.7"});
    EXPECT_EQ(values(e, "11"), std::vector<std::string>{"12.7"});
    EXPECT_EQ(values(e, "21"), std::vector<std::string>{"38.1"});
    const std::size_t from = d.find("\n2\n*Active\n") + 1;
    const std::string view = d.substr(from, d.find("ENDTAB", from) - from);
    EXPECT_EQ(values(view, "12"), std::vector<std::string>{"0.5"});
    EXPECT_EQ(values(view, "40"), std::vector<std::string>{"1"});
}

TEST(DxfPage, TheDrawingWithoutThePagesTurn) {
    // A landscape page: the quarter turn and its offset are the sheet's.
    page::Setup s = slide();
    s.steps.insert(s.steps.begin(), {{page::Step::quarter_turn, {}, {}}, {page::Step::translate, {0}, {-792}}});
    s.turn = 2;
    const std::string e = entities(drawing(s, [](page::Dxf::Cursor& w) {
        w.move(0, 0);
        w.line(72, 36);
        w.stroke();
    }));
    EXPECT_EQ(values(e, "10"), std::vector<std::string>{"12.7"});
    EXPECT_EQ(values(e, "11"), std::vector<std::string>{"25.4"});
    EXPECT_EQ(values(e, "21"), std::vector<std::string>{"38.1"});
}

}  // namespace
