// ORBISK: converts one slide file into one PostScript, EPS, SVG or PDF page
// that scales the slide onto a page area of 9.75 by 15.75 inches, in
// monochrome or in colour, upright or turned to landscape.
//
// The run: the version line or the usage text when the words ask for one;
// banner; options and names; mode messages; both files; the slide
// header, read and verified; the scale factors; prologue and frame; the
// record loop, which draws through the page writer and sets colours through
// the colour table; trailer; both files closed; the final report. With
// --each, every name in turn runs from its names to its report, each as a
// run of its own.

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console.hpp"
#include "conversions.hpp"
#include "longopts.hpp"
#include "names.hpp"
#include "output.hpp"
#include "paths.hpp"
#include "runs.hpp"
#include "savefile.hpp"
#include "slide.hpp"
#include "slidelib.hpp"
#include "tree.hpp"
#include "wildcards.hpp"
#include "words.hpp"

namespace {

// The run ends done when the slide reached its end record or the usage
// text was asked for.
using plat::status::done, plat::status::failed, plat::status::nothing;

plat::Writer& con = plat::out();
constexpr std::string_view program = "orbisk";  // as the reason for a failure names it

// ================================================================ the run's state

// The page, binary: every line ends in a lone line feed.
constexpr plat::Mode pagemode = plat::Mode::binary;

// What every run of the command shares, set once from its words, and only
// read by the runs.
struct Command {
    int fullcolor = 0;          // -C: colour output
    int epsout = 0;             // -E: EPS output
    int landscape = 0;          // -R: the drawing turned to landscape
    plat::runs::Settings runs;  // the long options: the kind of page, --each, --dir, --quiet
};

// The state of one run: one slide into one page. Nothing of it outlives the
// run but the input it reads, which a library's runs share.
struct Run {
    Run(const Command& c, page::Output& o, plat::Reader& i) : cmd(c), output(o), in(i) {}
    const Command& cmd;
    page::Output& output;
    plat::Reader& in;  // the slide, binary

    std::string slidef;  // the slide's name as shown: base name, ".SLD", upper case
    std::string postf;   // the page's name as shown: base name, ".EPS" or ".PS", upper case
    // Why a run failed, on standard error, under the name its slide was
    // read under.
    std::string readname;
    // The library's member the run reads; none for a slide file.
    const plat::slidelib::Member* member = nullptr;

    // Left by readheader.
    std::uint16_t highx = 0, highy = 0;  // the largest coordinates of the slide's screen
    int oldformat = 0;                   // 1: the old header level, with the aspect ratio as a double
    std::int32_t aspect = 0;             // new level: the aspect ratio times ten million
    double oldaspect = 0;                // old level: the aspect ratio itself
    bool highfirst = false;              // the records' 2-byte values are stored high byte first

    // The bounding box, in whole points of the page, that both
    // bounding-box comments carry.
    std::int64_t boxlox = 0, boxloy = 0, boxhix = 0, boxhiy = 0;

    void failure(std::string_view what) const { plat::runs::failure(readname, what); }
};

// ================================================================ the page writer

constexpr std::uint16_t originx = 0, originy = 0;  // lower left corner of the slide area

struct scales {
    float xscale, yscale;
};

std::optional<scales> badgeometry() {
    con.flush();
    plat::err().str("\nBOOM: Slide has a zero screen size or aspect ratio! Aborting.\n");
    plat::err().flush();
    return std::nullopt;
}

// Works out the scale factors that put the slide's screen onto the page
// area, rounding to 32-bit floats at the steps that keep a result. None,
// which ends the run, when the geometry gives no usable factors (judged on
// the factors of the old fit, which took the width from the x quotient and
// the height from the smaller quotient, whatever the drawing's height came
// to).
std::optional<scales> fitpage(std::uint16_t hx, std::uint16_t hy, int oldfmt, std::int32_t asp, double oldasp,
                              int land) {
    const double ex = land == 1 ? 1134 : 702;  // page extent along the slide's x
    const double ey = land == 1 ? 702 : 1134;  // and along its y
    const double ratio = oldfmt == 1 ? oldasp : asp / 10000000.0;
    if (hx == 0 || hy == 0 || ratio == 0 || !std::isfinite(ratio)) return badgeometry();

    const float qx = static_cast<float>(ex / hx);
    const float qy = static_cast<float>(ey / hy);
    const float q = qx < qy ? qx : qy;
    // The screen's width in row pitches.
    const float w = oldfmt == 1 ? static_cast<float>(hy * oldasp) : static_cast<float>(asp / 10000000.0 * hy);
    if (w == 0) return badgeometry();
    const float yscale = static_cast<float>(static_cast<double>(q) * hx / w);
    if (!std::isfinite(qx) || !std::isfinite(yscale)) return badgeometry();

    // The picture keeps the screen's proportions: its width spans the page
    // area, unless its height would then leave it; then its height spans the
    // page area and its width follows.
    const float t = static_cast<float>(static_cast<double>(qx) * hx / w);
    if (std::fabs(static_cast<double>(t)) * hy <= ey) return scales{qx, t};
    const float a = static_cast<float>(ey / hy);
    const float xs = static_cast<float>(static_cast<double>(a) * std::fabs(static_cast<double>(w)) / hx);
    return scales{xs, w < 0 ? -a : a};
}

// A scale factor as the scale line prints it, read back.
double printed(float v) {
    char text[64];
    auto r = std::to_chars(text, text + sizeof text, static_cast<double>(v), std::chars_format::fixed, 3);
    double d = 0;
    std::from_chars(text, r.ptr, d);
    return d;
}

std::int64_t boxedge(double v) {
    constexpr double lo = -2147483648.0, hi = 2147483647.0;
    return static_cast<std::int64_t>(v < lo ? lo : v > hi ? hi : v);
}

// The smallest whole-point box around the frame as the page places it,
// one point wider on every side for the line width, or half the least
// width where that is more.
void pagebox(Run& r, float xscale, float yscale) {
    const bool landscape = r.cmd.landscape == 1;
    const double xs = printed(xscale), ys = printed(yscale);
    double minx = HUGE_VAL, miny = HUGE_VAL, maxx = -HUGE_VAL, maxy = -HUGE_VAL;
    for (std::uint16_t sx : {originx, r.highx}) {
        for (std::uint16_t sy : {originy, r.highy}) {
            const double px = landscape ? 756 - ys * sy : 36 + xs * sx;
            const double py = landscape ? 36 + xs * sx : 36 + ys * sy;
            minx = std::fmin(minx, px);
            maxx = std::fmax(maxx, px);
            miny = std::fmin(miny, py);
            maxy = std::fmax(maxy, py);
        }
    }
    // Half the widest line a least width can make, or the one point.
    const double margin = std::fmax(1, r.cmd.runs.min_width / 2);
    r.boxlox = boxedge(std::floor(minx - margin));
    r.boxloy = boxedge(std::floor(miny - margin));
    r.boxhix = boxedge(std::ceil(maxx + margin));
    r.boxhiy = boxedge(std::ceil(maxy + margin));
}

// The page of any kind: the header, the box, the placement of the slide
// on the page.
page::Setup setup(Run& r, float xscale, float yscale, const std::string& title) {
    pagebox(r, xscale, yscale);
    page::Setup s;
    s.lox = r.boxlox;
    s.loy = r.boxloy;
    s.hix = r.boxhix;
    s.hiy = r.boxhiy;
    s.eps = r.cmd.epsout == 1;
    // The PostScript page writes the offsets with six decimals, the scale
    // factors with three in every kind.
    if (r.cmd.landscape == 1) {
        s.steps = {{page::Step::quarter_turn, {}, {}}, {page::Step::translate, {0}, {-792, -1, 6}}};
        s.turn = 2;
    }
    s.steps.push_back({page::Step::translate, {36, -1, 6}, {36, -1, 6}});
    s.steps.push_back({page::Step::scale, {xscale, 3, 3}, {yscale, 3, 3}});
    s.linewidth = 0.5;
    s.frame = true;
    s.in_place = r.output.direct();
    s.epsfirst = "%!PS-Adobe-2.0 EPSF-1.2\n";
    s.boxfirst = true;
    s.comments = "%%Creator: File from Ostrel's ORBISK\n";
    s.title = title;
    if (r.cmd.runs.caption) s.caption = r.readname;
    s.producer = std::string(program) + " " + ADICONV_VERSION;
    s.min_width = r.cmd.runs.min_width;
    return s;
}

// The rectangle around the slide area.
template <class P>
void drawframe(P& w, std::uint16_t highx, std::uint16_t highy) {
    w.room(6 * P::most);
    w.move(originx, originy);
    w.line(highx, originy);
    w.line(highx, highy);
    w.line(originx, highy);
    w.line(originx, originy);
    w.stroke();
    w.commit();
}

// The page writer's state while the records are drawn: the cursor of the
// page's document, and what it keeps from one line to the next.
template <class P>
struct page_state {
    P w;
    bool fullcolor = false;              // -C: colour records set colours
    bool freshpath = true;               // the next vector opens with its own moveto
    std::uint16_t lastx = 0, lasty = 0;  // end point of the last vector
    int fillstate = 0;                   // 0 no polygon, 1 opened without a corner yet, 2 corners being written
    bool havepoint = false;              // the path has a current point: a lineto may follow
};

// One vector; it joins the running path when it starts where the last one ended.
template <class P>
[[gnu::always_inline]] inline void drawvector(page_state<P>& pg, std::uint16_t x0, std::uint16_t y0, std::uint16_t x1,
                                              std::uint16_t y1) {
    if (x0 != pg.lastx || y0 != pg.lasty || pg.freshpath) pg.w.move(x0, y0);
    pg.w.line(x1, y1);
    pg.lastx = x1;
    pg.lasty = y1;
    pg.freshpath = false;
    pg.havepoint = true;
}

// Strokes what is pending and goes on from x, y.
template <class P>
[[gnu::always_inline]] inline void breakpath(page_state<P>& pg, std::uint16_t x, std::uint16_t y) {
    pg.w.stroke();
    pg.w.move(x, y);
    pg.freshpath = true;
    pg.havepoint = true;
}

// One solid-fill record: the polygon's opening, one of its corners, or its
// closing, which fills it.
template <class P>
[[gnu::always_inline]] inline void fillvertex(page_state<P>& pg, std::int16_t x, std::int16_t y, int infill) {
    if (y < 0) {
        if (infill == 1) {
            pg.fillstate = 1;
        } else {
            pg.fillstate = 0;
            pg.w.fill();
            pg.havepoint = false;
        }
    } else if (pg.fillstate == 1) {
        pg.w.stroke();
        pg.w.move_signed(x, y);
        pg.fillstate = 2;
        pg.havepoint = true;
    } else {
        // A stray corner with no path to add to starts one, so that the
        // page stays printable.
        if (pg.fillstate == 0 && !pg.havepoint)
            pg.w.move_signed(x, y);
        else
            pg.w.line_signed(x, y);
        pg.havepoint = true;
    }
    pg.freshpath = true;
}

// The trailer.
template <class D>
void endslide(D& doc, typename D::Cursor& w) {
    w.room(D::Cursor::most);
    w.stroke();
    w.commit();
    doc.end();
}

// ================================================================ the colour table

const float brightness[5] = {1.0f, 0.65f, 0.5f, 0.3f, 0.15f};

struct rgb {
    float red, green, blue;
};

// Numbers that give black, written as whole-number zeros.
bool black(int n) { return n >= 250 || n == 0 || (n >= 7 && n <= 9); }

// The colour of a colour number (0 to 255).
rgb colour(int n) {
    float red = 0, green = 0, blue = 0;
    if (black(n)) return {0, 0, 0};
    if (n <= 6) {
        static const unsigned char primaries[7][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                      {0, 1, 1}, {0, 0, 1}, {1, 0, 1}};
        red = primaries[n][0];
        green = primaries[n][1];
        blue = primaries[n][2];
    } else {
        // Hue in sixths of the circle, then the brightness and saturation
        // that the last digit picks.
        const float step = static_cast<float>((n - 10) / 10.0);
        const float h = static_cast<float>(step / 4.0);
        const int i = static_cast<int>(h);
        const float f = static_cast<float>(h - i);
        const int d = n % 10;
        const float s = d % 2 == 1 ? 0.5f : 1.0f;
        const float v = brightness[d / 2];
        const float p = static_cast<float>(static_cast<double>(v) * (1.0 - s));
        const float q = static_cast<float>(static_cast<double>(v) * (1.0 - static_cast<double>(s) * f));
        const float t = static_cast<float>(static_cast<double>(v) * (1.0 - static_cast<double>(s) * (1.0 - f)));
        switch (i) {
            case 0:
                red = v, green = t, blue = p;
                break;
            case 1:
                red = q, green = v, blue = p;
                break;
            case 2:
                red = p, green = v, blue = t;
                break;
            case 3:
                red = p, green = q, blue = v;
                break;
            case 4:
                red = t, green = p, blue = v;
                break;
            default:
                red = v, green = p, blue = q;
        }
    }
    return {red, green, blue};
}

// Each colour's setting, made once for colour output: a slide sets colours
// often.
template <class D>
void makecolourlines(D& doc) {
    for (int n = 0; n < 256; ++n) {
        const rgb c = colour(n);
        doc.colour(static_cast<unsigned>(n), c.red, c.green, c.blue);
    }
}

// Sets the colour of a colour number (its low 8 bits).
template <class P>
[[gnu::always_inline]] inline void swap_pen(page_state<P>& pg, std::int16_t color) {
    pg.w.use(static_cast<unsigned>(color & 0xFF));
}

// ================================================================ the slide reader

// Reads and verifies the header, leaving the screen size, the level and the
// aspect ratio; false, which ends the run, when the header is not a slide's.
bool readheader(Run& r) {
    const plat::slide::Header h = plat::slide::read_header(r.in);
    if (h.is == plat::slide::Is::library) {
        con.str("\n\nBOOM: This is a slide library, not a slide! Take its slides out with slbsplit first.\n");
        r.failure("a slide library: --each converts every slide it holds");
        return false;
    }
    if (h.is != plat::slide::Is::slide) {
        con.str("\n\nBOOM: Invalid file header! Aborting.\n");
        r.failure("not a slide file");
        return false;
    }
    r.highx = h.highx;
    r.highy = h.highy;
    r.oldformat = h.old ? 1 : 0;
    r.aspect = h.aspect;
    r.oldaspect = h.oldaspect;
    r.highfirst = h.highfirst;

    con.str(r.oldformat == 1 ? "\n\nSlide file was written in Pre-Release 9 format."
                             : "\n\nSlide file was written in Release 9 format.");
    con.str("\nSlide file was created at a screen size of ");
    con.u(static_cast<std::uint16_t>(r.highx + 1));
    con.str(" x ");
    con.u(static_cast<std::uint16_t>(r.highy + 1));
    con.str(" pixels.");
    con.str("\n\n");
    return true;
}

// A 2-byte value of a record, in the slide's byte order.
template <bool High>
[[gnu::always_inline]] inline std::uint16_t word(const unsigned char* p) {
    return static_cast<std::uint16_t>(High ? p[0] << 8 | p[1] : p[1] << 8 | p[0]);
}

// A coordinate moved by a signed 8-bit offset (the byte as read), wrapping
// as 16-bit words do.
[[gnu::always_inline]] inline std::uint16_t plus(std::uint16_t v, int offbyte) {
    return static_cast<std::uint16_t>(v + static_cast<std::int8_t>(offbyte));
}

// What the record loop keeps from one record to the next.
struct walk {
    std::uint16_t savex = 0, savey = 0;  // the saved last point
    int infill = 0;                      // 1 while a filled polygon is open
    int colorset = 0;                    // 1 once a colour has been set
    std::uint64_t nrec = 0;              // records read, every kind counted
};

// How a record left the record loop: it goes on, it was the end record, or
// the slide ends inside it.
enum class ends { no, slide, cut };

// The bytes of the longest record.
constexpr std::size_t longest = 8;

// One record from ip, decoded into the page writer's lines at the page's
// pointer. With Checked, its bytes are tested against end first, for the
// records near the end of the input; without, the caller knows they lie
// there. A record cut short is not taken.
template <bool High, bool Checked, class P>
[[gnu::always_inline]] inline ends record(page_state<P>& pg, walk& w, const unsigned char*& ip,
                                          const unsigned char* end) {
    auto cut = [&](std::ptrdiff_t n) { return Checked && end - ip < n; };
    if (cut(2)) return ends::cut;
    const std::uint16_t recword = word<High>(ip);
    const unsigned rectype = recword >> 8;
    const int lowbyte = recword & 0xFF;
    if (rectype < 0x80) {  // vector
        if (cut(8)) return ends::cut;
        const std::uint16_t y1 = word<High>(ip + 2);
        drawvector(pg, recword, y1, word<High>(ip + 4), word<High>(ip + 6));
        w.savex = recword;
        w.savey = y1;
        ip += 8;
    } else if (rectype == 0xFD) {  // solid fill: a negative y opens or closes the polygon
        if (cut(6)) return ends::cut;
        const auto x = static_cast<std::int16_t>(word<High>(ip + 2));
        const auto y = static_cast<std::int16_t>(word<High>(ip + 4));
        ip += 6;
        if (y < 0) w.infill ^= 1;
        fillvertex(pg, x, y, w.infill);
    } else if (rectype == 0xFE) {  // common-endpoint vector: from the saved last point
        if (cut(3)) return ends::cut;
        const std::uint16_t x2 = plus(w.savex, lowbyte), y2 = plus(w.savey, ip[2]);
        ip += 3;
        drawvector(pg, w.savex, w.savey, x2, y2);
        w.savex = x2;
        w.savey = y2;
    } else if (rectype == 0xFB) {  // offset vector: both ends measured from the saved last point
        if (cut(5)) return ends::cut;
        const std::uint16_t x1 = plus(w.savex, lowbyte), y1 = plus(w.savey, ip[2]);
        drawvector(pg, x1, y1, plus(w.savex, ip[3]), plus(w.savey, ip[4]));
        ip += 5;
        w.savex = x1;
        w.savey = y1;
    } else if (rectype == 0xFF) {  // colour
        ip += 2;
        if (pg.fullcolor) {
            if (w.colorset == 1) breakpath(pg, w.savex, w.savey);
            swap_pen(pg, static_cast<std::int16_t>(lowbyte));
            w.colorset = 1;
        }
    } else {
        ip += 2;
        if (rectype == 0xFC) return ends::slide;
        con.str("\nBooga... unknown code in slide file! ");
    }
    return ends::no;
}

// The record loop: decodes records into page lines until the end record.
// False when the slide ends before it.
template <bool High, class P>
[[gnu::noinline, gnu::hot]] bool readrecords(Run& r, P& writer) {
    page_state<P> pg{writer, r.cmd.fullcolor == 1};
    plat::Reader& in = r.in;
    walk w;
    const unsigned char* ip = in.ahead();
    const unsigned char* iend = ip + in.buffered();
    ends e = ends::no;
    while (e == ends::no) {
        // Records come in runs that end where the next one shows progress
        // or may break the path.
        const std::uint64_t n = w.nrec;
        const auto upto = static_cast<unsigned>(std::min<std::uint64_t>(32 - n % 32, 150 - n % 150));
        pg.w.room(P::most * upto);
        unsigned k = 0;
        if (in.at_least(ip, iend, longest * upto)) {
            // The whole run lies in the buffer.
            while (k < upto && e == ends::no) {
                e = record<High, false>(pg, w, ip, iend);
                ++k;
            }
        } else {
            // Near the end of the input, one record at a time.
            e = record<High, true>(pg, w, ip, iend);
            k = e == ends::cut ? 0 : 1;
        }
        if (e == ends::cut) break;
        w.nrec += k;
        if (w.nrec % 32 == 0 && !r.cmd.runs.quiet) {
            con.str("\rProcessing vector ");
            con.u(w.nrec);
            con.pace();
        }
        if (w.nrec % 150 == 0 && w.infill == 0) breakpath(pg, w.savex, w.savey);
    }
    in.skip_to(ip);
    pg.w.commit();
    // The page's state stays in the loop, where it can be kept in registers.
    writer = pg.w;
    if (e == ends::slide) return true;
    con.str("\nBOOM: Slide file ends before its end record!\n");
    return false;
}

// ================================================================ the command line

void help(bool longoptions = false) {
    con.str(
        "\nORBISK: Dumps an AutoCAD / AutoSketch / AutoShade slide file"
        "\n        to a PostScript file.\n"
        "\nCall as: ORBISK <options> <Input .SLD file>\n"
        "\n\nCommand line options available: "
        "\n                                 -E: Generate Encapsulated PostScript file"
        "\n                                 -C: Output Full color Postscript"
        "\n                                 -R: Rotate plots to landscape orientation"
        "\n                                 -?: Print this message\n");
    if (longoptions) {
        con.str("\nLong options:\n");
        con.str(plat::longopts::help_block(plat::runs::options(plat::runs::Tool::orbisk)));
    }
}

// The page of the run's kind: prologue and frame, the records, the
// trailer. False when the slide ends before its end record.
template <class D>
bool drawslide(Run& r, D& doc, const scales& sc, const std::string& title) {
    doc.begin(setup(r, sc.xscale, sc.yscale, title));
    typename D::Cursor w(doc);
    drawframe(w, r.highx, r.highy);
    if (r.cmd.fullcolor == 1) makecolourlines(doc);
    const bool ended = r.highfirst ? readrecords<true>(r, w) : readrecords<false>(r, w);
    endslide(doc, w);
    return ended;
}

// A slide that did not open may have been a slide library, typed with its
// extension or found under the base name with it: the library's name, or
// empty.
std::string library_named(const std::string& word) {
    std::vector<std::string> candidates;
    if (plat::ends_in(word, ".slb")) candidates.push_back(word);
    candidates.push_back(word + ".slb");
    std::string upper = word + ".slb";
    plat::upcase(upper);
    candidates.push_back(upper);
    for (const std::string& name : candidates) {
        plat::Reader probe;
        if (probe.open(name, plat::Mode::binary)) return name;
    }
    return {};
}

// Such a library is named after the reason.
void library_hint(const std::string& word) {
    const std::string name = library_named(word);
    if (name.empty()) return;
    plat::say(name + " is a slide library: --each converts every slide it holds, or slbsplit takes them out");
}

// The mode lines of a run: its slide and its page as shown, and the
// options in force.
void modelines(const Run& r) {
    const page::Kind kind = r.cmd.runs.kind;
    con.str("\nInput slide file ");
    con.str(r.slidef);
    con.str(", Output ");
    con.str(page::row(kind).name);
    con.str(" file ");
    con.str(r.postf);
    con.str(".\n");
    con.str(r.cmd.fullcolor == 1 ? "\nFull Color: RGB triples will be output." : "\nMonochrome output assumed.");
    if (r.cmd.epsout == 1 && kind == page::Kind::postscript) con.str("\nGenerating Encapsulated PostScript file.");
    if (r.cmd.landscape == 1) con.str("\nRotating plots to landscape orientation. ");
}

// The page's extension for the command's kind.
std::string_view page_extension(const Command& cmd) { return page::extension(cmd.runs.kind, cmd.epsout == 1); }

// The conversion of the slide open in the run's input, once its names are
// shown: the page, the header, the records, the report. The run's exit
// status.
int drawrun(Run& r, const std::string& outname, const std::string& title) {
    // The page never replaces the slide it is made of, nor any other input
    // of the command.
    switch (r.output.open(outname, r.in.identity(), pagemode)) {
        case page::Output::Opened::yes:
            break;
        case page::Output::Opened::input:
            return failed;
        case page::Output::Opened::no:
            plat::report({"\nError opening plot file ", " .\n", true}, r.postf, outname, errno);
            return failed;
    }
    if (!readheader(r)) {
        r.output.abandon();
        return failed;
    }
    const std::optional<scales> sc = fitpage(r.highx, r.highy, r.oldformat, r.aspect, r.oldaspect, r.cmd.landscape);
    if (!sc) {
        r.failure("a zero screen size or aspect ratio");
        r.output.abandon();
        return failed;
    }
    const bool ended = r.output.draw<pagemode>([&](auto& doc) { return drawslide(r, doc, *sc, title); });
    switch (r.output.finish(outname, r.readname)) {
        case page::Output::Finished::written:
            con.str("\n\nDone ! Output file ");
            con.str(r.postf);
            con.str(" created!\n");
            if (!ended) r.output.cut_short();
            if (!ended && r.member != nullptr)
                r.failure(plat::slidelib::unended(*r.member, r.member->length() - r.in.short_by()));
            else if (!ended)
                r.failure("the slide file ends before its end record");
            return ended ? done : failed;
        case page::Output::Finished::too_large:
            return failed;
        case page::Output::Finished::failed:
            plat::report({"\nError writing plot file ", " .\n", true}, r.postf, outname, r.output.error());
    }
    return failed;
}

// Whether the file open in `in` is a slide library, told by its first
// bytes; nothing of it is taken.
bool library_open(plat::Reader& in) {
    const std::size_t n = in.ensure(plat::slidelib::mark_size);
    return plat::slidelib::is_library(in.ahead(), n);
}

// A slide library: each slide it holds as a run of its own, in the order
// of its directory, each page in a folder named after the library. The
// library is open in `in`, under libname.
plat::runs::Outcome library(const Command& cmd, page::Output& output, plat::Reader& in, const plat::runs::Input& input,
                            const std::string& libname) {
    namespace lib = plat::slidelib;
    const lib::Library l = lib::read(in);
    plat::runs::Outcome o{0, 0, done};
    auto count = [&o](int status) {
        ++o.runs;
        if (status != done) {
            ++o.failed;
            o.status = failed;
        }
    };
    // The members' pages go into a folder named after the library's base
    // name (slidelib::member_folder), beside it or below --dir.
    const std::string_view last = plat::last_part(libname);
    const std::string folder = lib::member_folder(libname);
    if (!l.problems.empty()) {
        for (const std::string& p : l.problems) plat::runs::failure(libname, p);
        count(failed);
    }
    for (const lib::Member& m : l.members) {
        Run r(cmd, output, in);
        const std::string member = libname + "(" + lib::shown(m.name) + ")";
        r.readname = member;
        r.member = &m;
        output.mark(input, lib::shown(m.name));
        const auto fault =
            std::find_if(l.faults.begin(), l.faults.end(), [&m](const lib::Fault& f) { return f.place == m.place; });
        if (fault != l.faults.end()) {
            plat::runs::failure(member, fault->text);
            count(failed);
            continue;
        }
        // A member the file does not hold, or no slide, is told as slbsplit
        // tells it, before its page is looked for.
        std::string why;
        if (!in.window(m.offset, m.length()))
            why = lib::unreadable(m);
        else if (in.ensure(1) == 0)
            why = lib::past_the_end(m, lib::file_size(in));
        else
            why = lib::not_a_slide(m, in.ahead(), in.ensure(plat::slide::mark.size()));
        if (!why.empty()) {
            plat::runs::failure(member, why);
            count(failed);
            continue;
        }
        const std::string file = lib::member_file(m, page_extension(cmd));
        const std::string target = output.place_member(input, libname, folder, file);
        if (!output.book() && output.ledger().written_before(member, target)) {
            count(failed);
            continue;
        }
        output.make_member_place(input, libname, folder);
        r.slidef = member;
        r.postf = target;
        plat::upcase(r.slidef);
        plat::upcase(r.postf);
        modelines(r);
        count(drawrun(r, target, std::string(last) + "(" + lib::shown(m.name) + ")"));
    }
    in.close();
    return o;
}

// The run of the input found as found says (open in `in` when found):
// how it ended.
plat::runs::Outcome converted(const Command& cmd, page::Output& output, plat::Reader& in,
                              const plat::runs::Input& input, const plat::Found& found);

// The run of one input, from its names to the final report: how it ended.
plat::runs::Outcome convert(const Command& cmd, page::Output& output, plat::Reader& in,
                            const plat::runs::Input& input) {
    using plat::runs::one;
    const plat::Closing closing(in);
    if (input.name.empty()) {
        con.str("\nSlide file name must be specified.\n\n");
        return one(nothing);
    }

    // The slide is looked for under the name as typed first, then under
    // the upper-case name that old media carry, then without the extension
    // typed out of habit; the page takes the form that was found, and the
    // messages show the upper-case names. A slide found in a folder is
    // read under its own name.
    auto open = [&in, &input](const std::string& name) { return in.open(name, plat::Mode::binary, input.exact); };
    plat::Found found = input.exact ? plat::exact_input(input.name, open) : plat::find_input(input.name, ".sld", open);
    // With --each, a library named as a slide stands for its slides.
    std::string libname;
    if (!found.opened && cmd.runs.each) libname = library_named(input.name);
    if (!libname.empty()) found = plat::exact_input(libname, open);
    return converted(cmd, output, in, input, found);
}

plat::runs::Outcome converted(const Command& cmd, page::Output& output, plat::Reader& in,
                              const plat::runs::Input& input, const plat::Found& found) {
    using plat::runs::one;
    if (found.opened && output.ledger().repeated(input.name, found.name)) return {0, 0, done};
    if (found.opened && cmd.runs.each && library_open(in)) return library(cmd, output, in, input, found.name);
    Run r(cmd, output, in);
    r.readname = found.name;
    std::string outname = output.place(input, plat::page_name(found, page_extension(cmd)));
    if (!output.book() && found.opened && output.ledger().written_before(found.name, outname)) return one(failed);
    output.mark(input);
    r.slidef = found.base + ".sld";
    r.postf = outname;
    plat::upcase(r.slidef);
    plat::upcase(r.postf);
    modelines(r);
    if (!found.opened) {
        const plat::FileMessage missing{"\nError opening slide file ", " .\n", true};
        if (plat::runs::folder_hint(cmd.runs, input.name)) {
            plat::message(missing, r.slidef);
            return one(failed);
        }
        plat::report(missing, r.slidef, found.name, found.error);
        library_hint(input.name);
        return one(failed);
    }
    output.make_place(input);
    return one(drawrun(r, outname, std::string(plat::last_part(found.name))));
}

}  // namespace

// ------------------------------------------------ for the archive converter

namespace conversions::slide {

bool is(const unsigned char* first, std::size_t n) { return plat::slide::begins_as_slide(first, n); }

plat::runs::Outcome convert(const plat::runs::Settings& s, bool colour, bool landscape, page::Output& output,
                            plat::Reader& in, const plat::runs::Input& input, const plat::Found& found) {
    Command cmd;
    cmd.fullcolor = colour ? 1 : 0;
    cmd.landscape = landscape ? 1 : 0;
    cmd.epsout = s.eps ? 1 : 0;
    cmd.runs = s;
    const plat::runs::Outcome o = converted(cmd, output, in, input, found);
    in.close();
    return o;
}

}  // namespace conversions::slide

#ifndef ADICONV_NO_MAIN
int main(int argc, char** argv) {
    plat::wildcards::expand_names({plat::wildcards::Names::options, plat::runs::options(plat::runs::Tool::orbisk)});
    plat::start(argc, argv, program);
    const plat::runs::Command command = plat::runs::read(argc, argv, plat::runs::Tool::orbisk);
    if (command.asked == plat::Asked::version) plat::show_version(program, ADICONV_VERSION);
    if (command.asked == plat::Asked::nothing && command.settings.quiet) con.mute(true);
    con.str("\nTindrel Ver 1.1a");
    con.str("\nQuarlo,      Winter 1988.\n");
    if (argc < 2 || command.asked == plat::Asked::help) {
        help(command.asked == plat::Asked::help);
        if (command.asked != plat::Asked::help) plat::long_options_hint();
        plat::quit(command.asked == plat::Asked::help ? done : nothing);
    }
    plat::runs::refuse_wrong(command);

    Command cmd;
    cmd.runs = command.settings;
    for (const char opt : command.letters) {
        switch (opt) {
            case 'C':
                cmd.fullcolor = 1;
                break;
            case 'E':
                cmd.epsout = 1;
                break;
            case 'R':
                cmd.landscape = 1;
                break;
            case '?':
                con.mute(false);
                help();
                plat::quit(done);
            default:
                break;
        }
    }
    // Every input is found before the first run: no page replaces any.
    const plat::runs::Plan plan = plat::runs::plan(cmd.runs, command.names, {{".sld", ".slb"}, ".sld or .slb files"});
    plat::quit(page::run_command(cmd.runs, plan, !command.names.empty(),
                                 [&](page::Output& output, plat::Reader& in, const plat::runs::Input& input) {
                                     return convert(cmd, output, in, input);
                                 }));
}
#endif
