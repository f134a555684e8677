/*
 * Turns painted paths into the text of an ASCII DXF drawing. begin() fixes the transformation and
 * resets what belongs to one drawing, pen() and colour() fill the table of settings, and put()
 * writes each path, calling head() first when nothing has been written yet. stroke() and hatch()
 * both go through entity(), which hands out the next handle and marks the pen's layer as used.
 * head() notes where the handle seed and the layer table lie, and end() stores their final text
 * there, so both texts must keep the exact length of their placeholders.
 */
#include "dxfpage.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace page::dxf {

// The sign is dropped and the whole list scanned. The comparison is strict and the weights ascend,
// so a tie keeps the earlier one: 0.375 mm is 37.5, as far from 35 as from 40, and gives 35.
int nearest(double mm) {
    if (!std::isfinite(mm)) return 0;
    const double w = std::fabs(mm) * 100;
    int best = weights.front();
    for (int s : weights)
        if (std::fabs(s - w) < std::fabs(best - w)) best = s;
    return best;
}

int at_least(double points) {
    // A hair below a standard weight is that weight: the width in points
    // seldom gives a millimetre value exactly.
    const double w = points * 25.4 / 72 * 100 - 1e-9;
    for (int s : weights)
        if (s >= w) return s;
    // Reached by widths above 2.11 mm, and by one that is no number, since each comparison with it
    // fails.
    return weights.back();
}

// Writes from p on and returns the end, with no terminator. 125000 has the whole part 12 and the
// fraction 5000, of which one digit counts: "12.5". The longest result, for a 64-bit extreme, is
// 21 characters.
char* length(char* p, std::int64_t n) {
    if (n < 0) *p++ = '-';
    // Negated as an unsigned number, because the most negative value has no positive counterpart
    // in 64 signed bits.
    const std::uint64_t m = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    p = plat::format::number(p, m / 10000);
    const auto frac = static_cast<unsigned>(m % 10000);
    if (frac == 0) return p;
    // The four decimals, those that end in zeros left out.
    const unsigned digits = frac % 1000 == 0 ? 1 : frac % 100 == 0 ? 2 : frac % 10 == 0 ? 3 : 4;
    p[0] = '.';
    // All four decimals are stored whatever the count, and the returned end cuts off the zeros;
    // the buffer needs room for them even when the text is shorter.
    p[1] = static_cast<char>('0' + frac / 1000);
    p[2] = static_cast<char>('0' + frac / 100 % 10);
    p[3] = static_cast<char>('0' + frac / 10 % 10);
    p[4] = static_cast<char>('0' + frac % 10);
    return p + 1 + digits;
}

}  // namespace page::dxf

namespace page {

namespace {

// The handles of the head's records, fixed; the entities' follow.
enum : std::uint64_t {
    vport_table = 0x1,
    vport_active,
    ltype_table,
    ltype_byblock,
    ltype_bylayer,
    ltype_continuous,
    layer_table,
    layer_zero,
    layer_frame,
    layer_pen1,  // the pens' layers in order, to PEN16
    // The pens take handles 10 to 25 and this one is 26. Without the jump, layer_pen1 + k in
    // layers() would run into the handles of the records below.
    style_table = layer_pen1 + Dxf::pens,
    style_standard,
    view_table,
    ucs_table,
    appid_table,
    appid_acad,
    dimstyle_table,
    dimstyle_standard,
    block_record_table,
    block_record_model,
    block_record_paper,
    block_model,
    endblk_model,
    block_paper,
    endblk_paper,
    root_dictionary,
    group_dictionary,
    layout_dictionary,
    layout_model,
    layout_paper,
    // 46, or 2E as written. begin() starts the entities here, so a new fixed record has to be
    // added above this name to keep its handle unique.
    first_entity,
};

// The handle seed's room: sixteen hex digits, a line end and comments.
constexpr std::size_t seedroom = 32;

// A group: its code and its value, each on a line.
std::string g(int code, std::string_view value) {
    // An empty value still gets its own line, which keeps codes and values alternating.
    std::string t = std::to_string(code);
    t += '\n';
    t += value;
    t += '\n';
    return t;
}
// Only for whole numbers: a double passed here would lose its fraction, so real values come as
// text or through len().
std::string g(int code, long long value) { return g(code, std::to_string(value)); }

// 297.5 becomes 2975000 and then "297.5". The limits keep llround within its range and the text
// well within the 32 characters. The view's width-to-height ratio goes through here too and so
// gets four decimals.
std::string len(double mm) {
    char t[32];
    const double v = std::fmin(std::fmax(mm * 10000, -1e15), 1e15);
    return {t, dxf::length(t, std::isfinite(v) ? std::llround(v) : 0)};
}

// Comments of exactly n bytes (n at least 5), lines of at most 80 bytes.
std::string comments(std::size_t n) {
    std::string t;
    // Rounded up, so that no line exceeds 80 bytes; zero bytes give no line at all.
    const std::size_t lines = (n + 79) / 80;
    for (std::size_t k = 0; k < lines; ++k) {
        // The remainder is spread over the first lines: 161 bytes make three lines of 54, 54 and
        // 53. Five bytes of each go to the code 999 and the two line ends; a smaller size would
        // wrap round in the subtraction below.
        const std::size_t size = n / lines + (k < n % lines ? 1 : 0);
        t += "999\n";
        t.append(size - 5, '-');
        t += '\n';
    }
    return t;
}

// A symbol table's head, of n records.
std::string table(std::string_view name, int n, const std::string& hexhandle) {
    // The caller appends exactly n records and the ENDTAB. The owner 0 says that a table belongs
    // to no other object.
    return g(0, "TABLE") + g(2, name) + g(5, hexhandle) + g(330, "0") + g(100, "AcDbSymbolTable") + g(70, n);
}

}  // namespace

// At least 2, since each piece after the first begins with the repeated current point and needs
// room for a new corner beside it. At most held, because that is all points_ can take.
Dxf::Dxf(plat::Writer& out, std::size_t bound) : out_(&out), bound_(std::min(std::max<std::size_t>(bound, 2), held)) {
    room_ = held;
    path_ = std::make_unique_for_overwrite<Vertex[]>(room_);
    // Two numbers a point. It is never enlarged: stroke() gets pieces of at most bound_ corners,
    // however long the path grows.
    points_ = std::make_unique_for_overwrite<std::int64_t[]>(2 * held);
    // These two entries lie past the real settings and serve a Cursor until its first use() of a
    // colour or a width, so put() can index the table without a test.
    texts_[none] = {true, 7, 0};
    texts_[initial] = {false, 7, 0};
}

// Digits are filled in from the back, and sixteen are enough for 64 bits. The loop runs at least
// once, so 0 gives "0"; 46 gives "2E".
std::string Dxf::hex(std::uint64_t h) {
    static const char digits[] = "0123456789ABCDEF";
    char t[16];
    int n = 0;
    do {
        t[15 - n++] = digits[h & 15];
        h >>= 4;
    } while (h != 0);
    return {t + 16 - n, static_cast<std::size_t>(n)};
}

std::int64_t Dxf::x(double u, double v) const { return rounded(a_ * u + c_ * v + e_); }

std::int64_t Dxf::y(double u, double v) const { return rounded(b_ * u + d_ * v + f_); }

// The limit lies inside the range of llround and below 2^53, so head() can turn the result back
// into a double without loss.
std::int64_t Dxf::clamped(double r) {
    r = std::fmin(std::fmax(r, -1e15), 1e15);
    return std::isfinite(r) ? std::llround(r) : 0;
}

std::int64_t Dxf::rounded(double r) const {
    // Where no corner can leave the range, the nearest whole number, halves
    // away from zero, as llround gives it: a corner's place is a finite
    // number then.
    if (bounded_) {
        // -2.5 gives n = -2 and a rest of -0.5, hence -3; 2.5 gives 3. The cast needs a value that
        // fits 64 bits, which is what bounded_ stands for.
        auto n = static_cast<std::int64_t>(r);  // toward zero; the rest exact
        const double rest = r - static_cast<double>(n);
        if (rest >= 0.5) ++n;
        if (rest <= -0.5) --n;
        return n;
    }
    return clamped(r);
}

// Has to come before pen(), whose weights depend on the scale and the least width taken from the
// setup here. Of the settings only the initial width is worked out anew; the others keep what they
// had.
void Dxf::begin(const Setup& setup) {
    setup_ = setup;
    // The steps after the page's turn.
    const Affine m = transformation(setup, setup.turn);
    const double a = m.a, b = m.b, c = m.c, d = m.d, e = m.e, f = m.f;
    double sx = 1, sy = 1;
    // Only the scales after the turn count towards line widths; the min() leaves the loop empty
    // when the turn lies past the last step.
    for (std::size_t k = std::min(setup.turn, setup.steps.size()); k < setup.steps.size(); ++k) {
        if (setup.steps[k].kind != Step::scale) continue;
        sx *= value(setup.steps[k].x);
        sy *= value(setup.steps[k].y);
    }
    // From points to ten-thousandths of a millimetre: 72 points make 254000, which is 25.4 mm.
    constexpr double units = 25.4 / 72 * 10000;
    a_ = a * units, b_ = b * units, c_ = c * units, d_ = d * units, e_ = e * units, f_ = f * units;
    // Every corner of a path lies within 2^33 of the origin: where the
    // factors keep each of them well inside the range, no corner needs
    // clamping.
    constexpr double reach = 8589934592.0, range = 1e15;
    // With c_ and e_ zero, a_ may reach about 116415 before clamping is needed. A factor that is
    // infinite or no number makes the comparison false and so leaves the clamping on.
    bounded_ = std::fabs(a_) * reach + std::fabs(c_) * reach + std::fabs(e_) < range &&
               std::fabs(b_) * reach + std::fabs(d_) * reach + std::fabs(f_) < range;
    // A pen has one width in the drawing, so unequal scales are settled by the larger.
    scale_ = std::fmax(std::fabs(sx), std::fabs(sy));
    if (!std::isfinite(scale_)) scale_ = 1;
    // Must follow the lines that set scale_, which weight() reads.
    texts_[initial].weight = weight(setup.linewidth.value_or(1.0));
    frame_ = setup.frame;
    written_ = false;
    handle_ = first_entity;
    used_ = {};
    // No layer, colour or weight is -1, so the first entity builds its attributes afresh. Text
    // kept from an earlier drawing could have been made with another choice of setup_.pens.
    attrlayer_ = attrcolour_ = attrweight_ = -1;
}

// At scale 1 a width of 1 is 35.28 hundredths of a millimetre, weight 35. A least width of 1 point
// raises that to 40, as at_least() rounds up where nearest() may round down.
int Dxf::weight(double w) const {
    const double points = std::isfinite(w) ? std::fabs(w) * scale_ : 0;
    int n = dxf::nearest(points * 25.4 / 72);
    if (setup_.min_width > 0) n = std::max(n, dxf::at_least(setup_.min_width));
    return n;
}

void Dxf::pen(unsigned i, float w) {
    // Keeps a number out of range from overwriting the two entries past the settings, none and
    // initial.
    if (i >= settings) return;
    // The false marks the entry as a width; Cursor::use() reads this flag to decide whether a
    // setting changes the line or the colour.
    texts_[i] = {false, 7, weight(w)};
}

// The components are not used: the number alone reaches the drawing.
void Dxf::colour(unsigned i, float /*r*/, float /*g*/, float /*b*/) {
    if (i >= settings) return;
    // The drawing's colour numbers are the slide's: 0, which the CAD
    // program has as by block, draws as 7.
    texts_[i] = {true, i == 0 ? 7 : static_cast<int>(i), 0};
}

// The result is seedroom bytes for any seed: 0 takes 2 bytes and leaves 30 for comments, sixteen
// digits take 17 and leave 15. That lets end() store the final seed over the placeholder.
std::string Dxf::handseed(std::uint64_t seed) {
    const std::string h = hex(seed);
    return h + "\n" + comments(seedroom - h.size() - 1);
}

std::string Dxf::layers(bool all, std::size_t size) const {
    auto layer = [&](std::uint64_t handle, const std::string& name, int weight) {
        return g(0, "LAYER") + g(5, hex(handle)) + g(330, hex(layer_table)) + g(100, "AcDbSymbolTableRecord") +
               g(100, "AcDbLayerTableRecord") + g(2, name) + g(70, 0) + g(62, 7) + g(6, "Continuous") + g(370, weight);
    };
    // The records are built before the table's head, because the head states how many there are.
    std::string records = layer(layer_zero, "0", texts_[initial].weight);
    int n = 1;
    if (setup_.frame) {
        records += layer(layer_frame, "FRAME", texts_[initial].weight);
        ++n;
    }
    if (setup_.pens) {
        for (unsigned k = 0; k < pens; ++k) {
            if (!all && !used_[k]) continue;
            records += layer(layer_pen1 + k, "PEN" + std::to_string(k + 1), texts_[k].weight);
            ++n;
        }
    }
    std::string t = table("LAYER", n, hex(layer_table)) + records + g(0, "ENDTAB");
    // A shortfall has to be at least 5 bytes, the smallest comment; the spare bytes head() adds to
    // layerroom_ see to that.
    if (size > t.size()) t += comments(size - t.size());
    return t;
}

void Dxf::head() {
    written_ = true;
    const bool in_place = setup_.in_place;
    // The code 5 of the seed is written here, so that the position noted next is that of the value
    // alone.
    std::string t = g(0, "SECTION") + g(2, "HEADER") + g(9, "$ACADVER") + g(1, "AC1015") + g(9, "$HANDSEED") + "5\n";
    out_->str(t);
    seedat_ = out_->tell();
    if (in_place) {
        // Nothing written can be stored back: the seed is above any handle
        // a file can reach, one for each entity of a file of fewer than
        // 2^63 bytes.
        out_->str(handseed(0x7FFFFFFFFFFFFFFF));
        out_->str(
            g(999, "Written in place: the handle seed is above any handle, and every pen has its layer, used or not"));
    } else {
        // A placeholder until end() knows the last handle.
        out_->str(handseed(0));
    }
    t = g(9, "$INSUNITS") + g(70, 4) + g(0, "ENDSEC");
    t += g(0, "SECTION") + g(2, "CLASSES") + g(0, "ENDSEC");
    t += g(0, "SECTION") + g(2, "TABLES");

    // The view: the page's box in the drawing's plane.
    double lox = HUGE_VAL, loy = HUGE_VAL, hix = -HUGE_VAL, hiy = -HUGE_VAL;
    {
        // The box's corners in user space: the whole transformation
        // undone, then the drawing's applied.
        const auto [a, b, c, d, e, f] = transformation(setup_);
        // Zero for a page scaled to nothing; the divisions below then give no finite corner and
        // the loop skips them.
        const double det = a * d - b * c;
        for (const double px : {static_cast<double>(setup_.lox), static_cast<double>(setup_.hix)}) {
            for (const double py : {static_cast<double>(setup_.loy), static_cast<double>(setup_.hiy)}) {
                // The inverse of the transformation, worked out for one corner. All four are
                // needed, since a rotation can make any of them the extreme of the box.
                const double u = (d * (px - e) - c * (py - f)) / det, v = (a * (py - f) - b * (px - e)) / det;
                // A page scaled to nothing: no corner of the box lies in the
                // drawing's plane.
                if (!std::isfinite(u) || !std::isfinite(v)) continue;
                const double mx = static_cast<double>(clamped(a_ * u + c_ * v + e_)) / 10000;
                const double my = static_cast<double>(clamped(b_ * u + d_ * v + f_)) / 10000;
                lox = std::fmin(lox, mx), hix = std::fmax(hix, mx), loy = std::fmin(loy, my), hiy = std::fmax(hiy, my);
            }
        }
        // No corner could be used, so the view falls back to a square of 1 mm.
        if (!std::isfinite(lox) || !std::isfinite(loy) || !std::isfinite(hix) || !std::isfinite(hiy))
            lox = loy = 0, hix = hiy = 1;
    }
    // At least 1 mm, as the height divides the width in the view's ratio below.
    const double height = std::fmax(hiy - loy, 1);
    // A page of 210 by 297 mm with its corner at the origin gives the centre 105, 148.5, the
    // height 297 and the ratio 0.7071.
    t += table("VPORT", 1, hex(vport_table)) + g(0, "VPORT") + g(5, hex(vport_active)) + g(330, hex(vport_table)) +
         g(100, "AcDbSymbolTableRecord") + g(100, "AcDbViewportTableRecord") + g(2, "*Active") + g(70, 0) + g(10, "0") +
         g(20, "0") + g(11, "1") + g(21, "1") + g(12, len((lox + hix) / 2)) + g(22, len((loy + hiy) / 2)) +
         g(40, len(height)) + g(41, len(std::fmax(hix - lox, 1) / height)) + g(0, "ENDTAB");

    auto ltype = [&](std::uint64_t handle, std::string_view name, std::string_view description) {
        return g(0, "LTYPE") + g(5, hex(handle)) + g(330, hex(ltype_table)) + g(100, "AcDbSymbolTableRecord") +
               g(100, "AcDbLinetypeTableRecord") + g(2, name) + g(70, 0) + g(3, description) + g(72, 65) + g(73, 0) +
               g(40, "0");
    };
    t += table("LTYPE", 3, hex(ltype_table)) + ltype(ltype_byblock, "ByBlock", "") +
         ltype(ltype_bylayer, "ByLayer", "") + ltype(ltype_continuous, "Continuous", "Solid line") + g(0, "ENDTAB");
    // The text so far has to reach the stream before tell(), or the noted position would fall
    // short of the layer table.
    out_->str(t);

    // The layers: every pen's written in place, else room for them.
    layersat_ = out_->tell();
    // The weights are read at this moment, so in place the pens must be set before the first path
    // is painted.
    if (in_place) {
        out_->str(layers(true, 0));
    } else {
        // The room the table takes with every pen's layer at its widest
        // weight, and a comment at least.
        std::array<Text, settings + 2> kept = texts_;
        for (unsigned k = 0; k < pens; ++k) texts_[k].weight = dxf::weights.back();
        texts_[initial].weight = dxf::weights.back();
        std::array<bool, pens> usedkept = used_;
        used_.fill(true);
        // The 8 spare bytes leave room for a comment even when the final table has every pen at a
        // three-digit weight.
        layerroom_ = layers(true, 0).size() + 8;
        texts_ = kept;
        used_ = usedkept;
        // No entity has been written yet, so no pen counts as used: the table holds layer 0,
        // perhaps the frame's, and comments up to the full room.
        out_->str(layers(false, layerroom_));
    }

    t = table("STYLE", 1, hex(style_table)) + g(0, "STYLE") + g(5, hex(style_standard)) + g(330, hex(style_table)) +
        g(100, "AcDbSymbolTableRecord") + g(100, "AcDbTextStyleTableRecord") + g(2, "Standard") + g(70, 0) +
        g(40, "0") + g(41, "1") + g(50, "0") + g(71, 0) + g(42, "2.5") + g(3, "txt") + g(4, "") + g(0, "ENDTAB");
    t += table("VIEW", 0, hex(view_table)) + g(0, "ENDTAB");
    t += table("UCS", 0, hex(ucs_table)) + g(0, "ENDTAB");
    t += table("APPID", 1, hex(appid_table)) + g(0, "APPID") + g(5, hex(appid_acad)) + g(330, hex(appid_table)) +
         g(100, "AcDbSymbolTableRecord") + g(100, "AcDbRegAppTableRecord") + g(2, "ACAD") + g(70, 0) + g(0, "ENDTAB");
    // A DIMSTYLE record carries its handle under code 105 where the other tables use 5.
    t += table("DIMSTYLE", 1, hex(dimstyle_table)) + g(100, "AcDbDimStyleTable") + g(0, "DIMSTYLE") +
         g(105, hex(dimstyle_standard)) + g(330, hex(dimstyle_table)) + g(100, "AcDbSymbolTableRecord") +
         g(100, "AcDbDimStyleTableRecord") + g(2, "Standard") + g(70, 0) + g(0, "ENDTAB");
    // Code 340 leads to the layout, and the layout written in end() leads back to this record by
    // its last 330; the two pairings must agree.
    auto record = [&](std::uint64_t handle, std::string_view name, std::uint64_t layout) {
        return g(0, "BLOCK_RECORD") + g(5, hex(handle)) + g(330, hex(block_record_table)) +
               g(100, "AcDbSymbolTableRecord") + g(100, "AcDbBlockTableRecord") + g(2, name) + g(340, hex(layout));
    };
    t += table("BLOCK_RECORD", 2, hex(block_record_table)) + record(block_record_model, "*Model_Space", layout_model) +
         record(block_record_paper, "*Paper_Space", layout_paper) + g(0, "ENDTAB") + g(0, "ENDSEC");

    // The mark for paper space, code 67, goes on both the block's begin and its end.
    auto block = [&](std::uint64_t handle, std::uint64_t end, std::uint64_t owner, std::string_view name, bool paper) {
        const std::string space = paper ? g(67, 1) : "";
        return g(0, "BLOCK") + g(5, hex(handle)) + g(330, hex(owner)) + g(100, "AcDbEntity") + space + g(8, "0") +
               g(100, "AcDbBlockBegin") + g(2, name) + g(70, 0) + g(10, "0") + g(20, "0") + g(30, "0") + g(3, name) +
               g(1, "") + g(0, "ENDBLK") + g(5, hex(end)) + g(330, hex(owner)) + g(100, "AcDbEntity") + space +
               g(8, "0") + g(100, "AcDbBlockEnd");
    };
    t += g(0, "SECTION") + g(2, "BLOCKS") +
         block(block_model, endblk_model, block_record_model, "*Model_Space", false) +
         block(block_paper, endblk_paper, block_record_paper, "*Paper_Space", true) + g(0, "ENDSEC");
    // The section stays open for the entities; end() closes it.
    t += g(0, "SECTION") + g(2, "ENTITIES");
    out_->str(t);
}

void Dxf::end() {
    // A drawing in which nothing was painted still gets its head, and with it the positions that
    // are patched below.
    if (!written_) head();
    std::string t = g(0, "ENDSEC") + g(0, "SECTION") + g(2, "OBJECTS");
    auto dictionary = [&](std::uint64_t handle, std::uint64_t owner) {
        return g(0, "DICTIONARY") + g(5, hex(handle)) + g(330, owner == 0 ? "0" : hex(owner)) +
               g(100, "AcDbDictionary") + g(281, 1);
    };
    t += dictionary(root_dictionary, 0) + g(3, "ACAD_GROUP") + g(350, hex(group_dictionary)) + g(3, "ACAD_LAYOUT") +
         g(350, hex(layout_dictionary));
    t += dictionary(group_dictionary, root_dictionary);
    t += dictionary(layout_dictionary, root_dictionary) + g(3, "Layout1") + g(350, hex(layout_paper)) + g(3, "Model") +
         g(350, hex(layout_model));
    // Two groups 330 with different meanings: the first names the owning dictionary, the last the
    // block record whose contents the layout shows.
    auto layout = [&](std::uint64_t handle, std::string_view name, int tab, std::uint64_t record) {
        return g(0, "LAYOUT") + g(5, hex(handle)) + g(330, hex(layout_dictionary)) + g(100, "AcDbPlotSettings") +
               g(1, "") + g(2, "none_device") + g(4, "") + g(6, "") + g(40, "0") + g(41, "0") + g(42, "0") +
               g(43, "0") + g(44, "0") + g(45, "0") + g(46, "0") + g(47, "0") + g(48, "0") + g(49, "0") + g(140, "0") +
               g(141, "0") + g(142, "1") + g(143, "1") + g(70, 0) + g(72, 1) + g(73, 0) + g(74, 0) + g(7, "") +
               g(75, 0) + g(147, "1") + g(148, "0") + g(149, "0") + g(100, "AcDbLayout") + g(1, name) + g(70, 1) +
               g(71, tab) + g(10, "0") + g(20, "0") + g(11, "420") + g(21, "297") + g(12, "0") + g(22, "0") +
               g(32, "0") + g(14, "0") + g(24, "0") + g(34, "0") + g(15, "0") + g(25, "0") + g(35, "0") + g(146, "0") +
               g(13, "0") + g(23, "0") + g(33, "0") + g(16, "1") + g(26, "0") + g(36, "0") + g(17, "0") + g(27, "1") +
               g(37, "0") + g(76, 0) + g(330, hex(record));
    };
    t += layout(layout_model, "Model", 0, block_record_model) + layout(layout_paper, "Layout1", 1, block_record_paper);
    t += g(0, "ENDSEC") + g(0, "EOF");
    out_->str(t);
    if (!setup_.in_place) {
        // The handle seed above the last handle, and the pens used; a
        // stream that cannot store them keeps its placeholders, which are
        // a drawing still.
        out_->patch(seedat_, handseed(handle_));
        out_->patch(layersat_, layers(false, layerroom_));
    }
}

void Dxf::entity(const char* type) {
    // Layer 0 is "0", 1 is "FRAME" and k + 2 belongs to pen k: 2 marks used_[0] and is named PEN1
    // below.
    if (setup_.pens && layer_ >= 2) used_[static_cast<std::size_t>(layer_ - 2)] = true;
    // Runs of entities with the same attributes share one prepared text, which is rebuilt only
    // when one of the three changes.
    if (layer_ != attrlayer_ || colour_ != attrcolour_ || weight_ != attrweight_) {
        attrlayer_ = layer_;
        attrcolour_ = colour_;
        attrweight_ = weight_;
        const std::string layer = layer_ == 0 ? "0" : layer_ == 1 ? "FRAME" : "PEN" + std::to_string(layer_ - 1);
        attributes_ = g(330, hex(block_record_model)) + g(100, "AcDbEntity") + g(8, layer);
        // A plot's entities take the pen's layer's colour and weight.
        if (!setup_.pens) attributes_ += g(62, colour_) + g(370, weight_);
    }
    out_->str("0\n");
    out_->str(type);
    out_->str("\n5\n");
    // Room for sixteen digits and the line end. The digits are made as in hex(), but without a
    // string for each entity.
    char* p = out_->reserve(24);
    std::uint64_t h = handle_++;
    char digits[16];
    int n = 0;
    do {
        digits[15 - n++] = "0123456789ABCDEF"[h & 15];
        h >>= 4;
    } while (h != 0);
    std::memcpy(p, digits + 16 - n, static_cast<std::size_t>(n));
    p += n;
    *p++ = '\n';
    out_->commit(p);
    // Ends the part common to all entities; the caller goes on with the type's own subclass and
    // data.
    out_->raw(attributes_);
}

void Dxf::put(const Vertex* from, const Vertex* to, bool fill, bool painted, std::uint16_t colour,
              std::uint16_t width) {
    if (!written_) head();
    // The frame may arrive in several pieces, and only the one marked painted ends it, so that all
    // of them land on the frame's layer.
    if (frame_) {
        layer_ = 1;
        if (painted) frame_ = false;
    } else if (setup_.pens) {
        // A width that belongs to no pen, such as the initial one, goes to layer 0.
        layer_ = width < pens ? static_cast<int>(width) + 2 : 0;
    } else {
        layer_ = 0;
    }
    colour_ = texts_[colour].index;
    weight_ = texts_[width].weight;
    if (fill)
        this->fill(from, to);
    else
        stroke(from, to);
}

void Dxf::stroke(const Vertex* from, const Vertex* to) {
    const Vertex* p = from;
    while (p != to) {
        // The first corner begins a part whether or not it is marked as a move; each later move
        // begins the next.
        const Vertex* q = p + 1;
        while (q != to && !q->move) ++q;
        // The part's points in the drawing's units, those that repeat the
        // one before left out: a segment of no length paints nothing.
        std::int64_t* const first = points_.get();
        std::int64_t* o = first;
        o[0] = x(static_cast<double>(p->x), static_cast<double>(p->y));
        o[1] = y(static_cast<double>(p->x), static_cast<double>(p->y));
        for (const Vertex* v = p + 1; v != q; ++v) {
            const std::int64_t vx = x(static_cast<double>(v->x), static_cast<double>(v->y));
            const std::int64_t vy = y(static_cast<double>(v->x), static_cast<double>(v->y));
            // Compared after rounding, so points that differ by less than the drawing can show
            // also fall together.
            if (vx != o[0] || vy != o[1]) {
                o += 2;
                o[0] = vx;
                o[1] = vy;
            }
        }
        // o stands at the last pair kept: with three points it is 4 numbers past first, and 4 / 2
        // + 1 = 3.
        const auto n = static_cast<std::size_t>(o - first) / 2 + 1;
        // A part shrunk to one point writes nothing, takes no handle and does not mark its pen as
        // used.
        if (n >= 2) {
            entity(n == 2 ? "LINE" : "LWPOLYLINE");
            if (n == 2) {
                out_->str("100\nAcDbLine\n");
            } else {
                // The number of vertices must precede them, which is why the points are gathered
                // first. The flag 0 leaves the polyline open.
                out_->str("100\nAcDbPolyline\n90\n");
                out_->u(n);
                out_->str("\n70\n0\n");
            }
            for (std::size_t k = 0; k < n; ++k) {
                char* w = out_->reserve(64);
                // A LINE names its end by 11, 21 and 31, while a polyline repeats 10 and 20 for
                // each vertex and has no third coordinate there.
                const bool second = n == 2 && k == 1;
                w = std::copy_n(second ? "11\n" : "10\n", 3, w);
                w = dxf::length(w, first[2 * k]);
                w = std::copy_n(second ? "\n21\n" : "\n20\n", 4, w);
                w = dxf::length(w, first[2 * k + 1]);
                *w++ = '\n';
                if (n == 2) w = std::copy_n(second ? "31\n0\n" : "30\n0\n", 5, w);
                out_->commit(w);
            }
        }
        p = q;
    }
}

// Enlarging frees the old buffer, so the caller must go on with the pointer returned, as
// Cursor::spill() does. Doubling keeps copying rare: a request for 24576 with room for 16384 gives
// 32768. The buffer stays this large for later paths.
Dxf::Vertex* Dxf::grow(std::size_t n) {
    if (n > room_) {
        const std::size_t room = std::max(n, 2 * room_);
        std::unique_ptr<Vertex[]> path = std::make_unique_for_overwrite<Vertex[]>(room);
        std::copy_n(path_.get(), room_, path.get());
        path_ = std::move(path);
        room_ = room;
    }
    return path_.get();
}

void Dxf::paintlong(const Vertex* path, const Vertex* to, bool fill, std::uint16_t colour, std::uint16_t width) {
    // A fill is one area, so the settings kept at the spills are passed over and those current at
    // the painting hold for the whole.
    if (fill) {
        put(path, to, true, true, colour, width);
    } else {
        // Each piece as it passed the bound, the last as it is painted.
        const Vertex* from = path;
        // With the full bound the first spill is at 8192: corners 0 to 8191 form the first piece,
        // and the next starts at 8192, the repeated current point.
        for (const Spill& s : spills_) {
            put(from, path + s.at, false, false, s.colour, s.width);
            from = path + s.at;
        }
        if (to - from > 1) put(from, to, false, true, colour, width);
    }
    // Positions left behind would cut the next long path in the wrong places.
    spills_.clear();
}

void Dxf::fill(const Vertex* from, const Vertex* to) {
    // The whole path at once, the corners carried where it passed the
    // bound left out.
    parts_.clear();
    // Corners are held in 64 bits but the fill takes 32, so coordinates are brought within its
    // largest value before the cast.
    auto corner = [](const Vertex& v) {
        auto clamp = [](std::int64_t c) {
            return static_cast<std::int32_t>(std::clamp<std::int64_t>(c, -fillarea::largest, fillarea::largest));
        };
        return fillarea::Corner{clamp(v.x), clamp(v.y)};
    };
    for (const Vertex* v = from; v != to; ++v) {
        // A carried corner is also marked as a move, and would split one outline into two if it
        // were kept.
        if (v->carried) continue;
        if (v->move || parts_.empty()) parts_.emplace_back();
        parts_.back().push_back(corner(*v));
    }
    hatch(parts_);
}

void Dxf::hatch(const std::vector<std::vector<fillarea::Corner>>& parts) {
    const std::vector<std::vector<fillarea::Point>> loops = fillarea::loops(parts);
    // Each loop's points in the drawing, those that repeat the one before
    // (or the first) left out; loops of fewer than three left out.
    std::vector<std::vector<std::array<std::int64_t, 2>>> drawn;
    for (const std::vector<fillarea::Point>& loop : loops) {
        std::vector<std::array<std::int64_t, 2>> pts;
        for (const fillarea::Point& p : loop) {
            const std::array<std::int64_t, 2> d = {x(p.x, p.y), y(p.x, p.y)};
            // Compared in the drawing's units, as in stroke(), because rounding can bring distinct
            // points together.
            if (pts.empty() || pts.back() != d) pts.push_back(d);
        }
        while (pts.size() > 1 && pts.back() == pts.front()) pts.pop_back();
        if (pts.size() >= 3) drawn.push_back(std::move(pts));
    }
    // Tested before entity(), so an area that vanishes takes no handle and leaves no empty hatch.
    if (drawn.empty()) return;
    entity("HATCH");
    std::string t = "100\nAcDbHatch\n10\n0\n20\n0\n30\n0\n210\n0\n220\n0\n230\n1\n2\nSOLID\n70\n1\n71\n0\n91\n" +
                    std::to_string(drawn.size()) + "\n";
    out_->str(t);
    for (const auto& pts : drawn) {
        // A boundary given as a polyline, without bulges and closed; being closed, it does not
        // repeat its first point, and the loop above has removed any such repeat.
        out_->str("92\n2\n72\n0\n73\n1\n93\n");
        out_->u(pts.size());
        out_->put('\n');
        for (const auto& p : pts) {
            char* o = out_->reserve(64);
            o = std::copy_n("10\n", 3, o);
            o = dxf::length(o, p[0]);
            o = std::copy_n("\n20\n", 4, o);
            o = dxf::length(o, p[1]);
            *o++ = '\n';
            out_->commit(o);
        }
        // No source objects follow: the boundary stands on its own.
        out_->str("97\n0\n");
    }
    // Style 0 fills by odd parity across the nested loops, so a loop inside another becomes a
    // hole.
    out_->str("75\n0\n76\n1\n98\n0\n");
}

}  // namespace page
