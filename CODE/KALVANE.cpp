// KALVANE: converts a binary ADI plot file into one PostScript, EPS, SVG or
// PDF page, with the line widths of a 16-pen table kept in PEN.CFG.
//
// The run: the version line or the usage text when the words ask for one;
// banner; the pen table from PEN.CFG (without one, the first-run pen
// dialogue, and the run ends there); options and names; the page's
// bounding box; both files; the two header bytes; the prologue; the record
// loop, which ends the run through endplot. With --each, every name in
// turn runs from its names to its report, each as a run of its own.

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "console.hpp"
#include "conversions.hpp"
#include "keyboard.hpp"
#include "longopts.hpp"
#include "names.hpp"
#include "output.hpp"
#include "paths.hpp"
#include "runs.hpp"
#include "savefile.hpp"
#include "wildcards.hpp"
#include "words.hpp"

namespace {

using plat::status::done, plat::status::failed, plat::status::nothing;

plat::Writer& con = plat::out();
constexpr std::string_view program = "kalvane";  // as the reason for a failure names it

// ============================================================ the pen table

using conversions::plot::npens;
using table = conversions::plot::Pens;  // entry k is pen k + 1
constexpr std::size_t pensize = 6;      // bytes of one pen in PEN.CFG

// The file of the pen table: PEN.CFG, or the one --pens names; and its
// name as the lines on standard error show it.
struct PenFile {
    std::string name = "pen.cfg";
    std::string shown = "PEN.CFG";
    bool named = false;  // --pens named it
};

PenFile penfile(const plat::runs::Settings& s) {
    if (s.pens.empty()) return {};
    return {s.pens, s.pens, true};
}

// The table's file: at most its first 96 bytes, the rest of the table
// keeping its zeros.
void decodepens(table& peninfo, const unsigned char* image) {
    for (int k = 0; k < npens; ++k) {
        peninfo[k].penno = static_cast<std::int16_t>(plat::le16(image + k * pensize));
        peninfo[k].width = plat::lefloat(image + k * pensize + 2);
    }
}

// Loads the command's pen table. 1 when there is none, for the first-run
// dialogue; a table that --pens names and that is there but cannot be
// read ends the program.
int readpendata(table& peninfo, const PenFile& pf) {
    if (conversions::plot::load_pens(peninfo, pf.name)) return 0;
    if (pf.named && errno != ENOENT) {
        plat::reason(pf.name, errno);
        plat::quit(nothing);
    }
    con.mute(false);  // the pen dialogue follows, quiet or not
    con.str("\nConfiguration file PEN.CFG not found");
    return 1;
}

// Saves the table as the 96-byte image PEN.CFG holds. The file is replaced
// whole, as a page is, so a failed save leaves the old table as it was. 0
// when saved.
int writependata(const table& peninfo, const PenFile& pf) {
    unsigned char image[npens * pensize];
    for (int k = 0; k < npens; ++k) {
        plat::putle16(image + k * pensize, static_cast<std::uint16_t>(peninfo[k].penno));
        plat::putlefloat(image + k * pensize + 2, peninfo[k].width);
    }
    plat::Writer f;
    plat::WholeFile table(f);
    if (!table.create(pf.name, plat::Mode::binary)) {
        plat::report({"\nError opening file ", ".", true}, pf.name, pf.name, errno);
        return 1;
    }
    f.raw(std::string_view(reinterpret_cast<const char*>(image), sizeof image));
    if (!table.finish()) {
        plat::report({"\nError writing file ", ".", true}, pf.name, pf.name, table.error());
        return 1;
    }
    con.str("\nPen information written to disk file PEN.CFG");
    return 0;
}

void showpendata(const table& peninfo) {
    con.str("\nPen settings are:    Pen Number     Pen  Width");
    for (const conversions::plot::Pen& p : peninfo) {
        con.str("\n                ");
        std::string num = std::to_string(p.penno);
        con.str(std::string_view("          ").substr(0, num.size() < 10 ? 10 - num.size() : 0));
        con.str(num);
        con.str("        ");
        con.fixed(p.width, 3, 10);
    }
    con.str("\n\n\n");
}

// Standard input ended inside the dialogue (the first run's, with fullconf):
// nothing is saved, and standard error says so, for a run without a
// terminal.
[[noreturn]] void abandon(int fullconf, const PenFile& pf) {
    con.str("\nEnd of input: pen configuration abandoned.\n\n");
    plat::say(fullconf != 0 ? pf.shown + ": not found, and the pen dialogue ended at the end of its input"
                            : "the pen dialogue ended at the end of its input; " + pf.shown + " is unchanged");
    plat::quit(failed);
}

// Reads a number under a prompt; as long as what is typed is no number, one
// word of it is passed over and the prompt comes again.
template <class Number, class Prompt>
Number readnumber(plat::keyboard::Got (*read)(Number&), Prompt prompt, int fullconf, const PenFile& pf) {
    for (;;) {
        prompt();
        Number v = 0;
        switch (read(v)) {
            case plat::keyboard::Got::number:
                return v;
            case plat::keyboard::Got::refused:  // the number was the word passed over
                continue;
            case plat::keyboard::Got::other:
                if (plat::keyboard::skipword()) continue;
                [[fallthrough]];
            case plat::keyboard::Got::end:
                abandon(fullconf, pf);
        }
    }
}

template <class Prompt>
long long readpenno(Prompt prompt, int fullconf, const PenFile& pf) {
    return readnumber(plat::keyboard::integer, prompt, fullconf, pf);
}

template <class Prompt>
float readwidth(Prompt prompt, int fullconf, const PenFile& pf) {
    return readnumber(plat::keyboard::real, prompt, fullconf, pf);
}

// The pen dialogue: with fullconf, every pen's width in turn; without, single
// pens chosen by number. Ends with the keep-changes question. The result is
// the run's exit status.
int reconfig(table& peninfo, int fullconf, const PenFile& pf) {
    if (fullconf != 0) {
        for (int i = 1; i <= npens; ++i) {
            float w = readwidth(
                [i] {
                    con.str("\nEnter width for Pen Number ");
                    con.d(i);
                    con.str(": ");
                },
                fullconf, pf);
            peninfo[i - 1].penno = static_cast<std::int16_t>(i);
            peninfo[i - 1].width = w;
        }
        con.str("\nCurrent pen settings are: ");
        showpendata(peninfo);
    } else {
        for (;;) {
            showpendata(peninfo);
            long long modpen =
                readpenno([] { con.str("\nEnter the pen number you wish to modify <0 to exit>: "); }, fullconf, pf);
            if (modpen >= 1 && modpen <= npens) {
                peninfo[modpen - 1].width = readwidth([] { con.str("\nEnter the new width value: "); }, fullconf, pf);
            } else if (modpen == 0) {
                showpendata(peninfo);
                break;
            }
        }
    }

    con.str("\nKeep configuration changes ? <Y>: ");
    int ch = plat::keyboard::key();
    if (ch < 0) abandon(fullconf, pf);
    int status = done;
    if (ch == 'y' || ch == 'Y' || ch == '\r' || ch == '\n')
        status = writependata(peninfo, pf);
    else
        con.str("\nPen information not written to disk.");
    con.str("\nConfiguration complete. \n\n");
    return status;
}

// ==================================================== plot translation

// The page's bounding box in points.
struct rect {
    std::uint32_t lox, loy, hix, hiy;
};

constexpr plat::Mode psmode = plat::Mode::text;  // PostScript in text mode, every line ending in CR LF

// What every run of the command shares, set once from its words and its
// pen table, and only read by the runs.
struct Command {
    table peninfo{};
    int csize = 0;              // 1: C-size bounding box
    int epsout = 0;             // 1: EPS, with the bounding box in the header
    plat::runs::Settings runs;  // the long options: the kind of page, --each, --dir, --quiet
};

// The state of one run: one plot into one page. Nothing of it outlives the
// run.
struct Run {
    Run(const Command& c, page::Output& o, plat::Reader& i) : cmd(c), output(o), in(i) {}
    const Command& cmd;
    page::Output& output;
    plat::Reader& in;   // the plot, binary: the command's reader, its buffer made once
    std::string plotf;  // the plot file's name
    std::string postf;  // the page's name
    rect bbox{};
    // The names of the run's files as they were opened, for the lines on
    // standard error.
    std::string readname, pagename;
    // Each pen's width as a page draws it, for the box of what is drawn
    // (measurepens).
    std::array<double, npens> inkwidth{};
    double firstink = 1;

    void failure(std::string_view what) const { plat::runs::failure(readname, what); }
};

// Where a plot's coordinates lie on the page: a page point is origin +
// unit * a plot unit.
constexpr double origin = 20, unit = 0.24;

// The page of any kind: its box, its transformation, its header.
page::Setup setup(const Run& r, const std::string& title) {
    page::Setup s;
    s.lox = r.bbox.lox;
    s.loy = r.bbox.loy;
    s.hix = r.bbox.hix;
    s.hiy = r.bbox.hiy;
    s.eps = r.cmd.epsout == 1;
    s.tight = r.cmd.runs.tight;
    s.in_place = r.output.direct();
    s.steps = {{page::Step::translate, {origin}, {origin}}, {page::Step::scale, {unit}, {unit}}};
    s.pens = true;
    s.comments = "%%Creator: Quarlo's KALVANE\n";
    s.title = title;
    if (r.cmd.runs.caption) s.caption = r.readname;
    s.producer = std::string(program) + " " + ADICONV_VERSION;
    s.min_width = r.cmd.runs.min_width;
    return s;
}

// The page writer's state in the record loop: the cursor of the page's
// document, the last move or draw position, and whether the path has a
// current point (a lineto needs one, and only a moveto gives the first).
template <class P>
struct page_state {
    P w;
    std::uint16_t xcord = 0, ycord = 0;
    bool havepoint = false;
    unsigned char currlt = 0, currsp = 0;  // the line type and the pen speed: kept, and drawn by no page
};

template <class P>
[[gnu::always_inline]] inline void moveto(page_state<P>& pg, std::uint16_t x, std::uint16_t y) {
    pg.w.move(x, y);
    pg.havepoint = true;
}

template <class P>
[[gnu::always_inline]] inline void drawto(page_state<P>& pg, std::uint16_t x, std::uint16_t y) {
    // The pen starts at the origin; a draw before any move starts there.
    if (!pg.havepoint) moveto(pg, 0, 0);
    pg.w.line(x, y);
}

// Each pen's setting, made once, as a plot changes pens often.
template <class D>
void makepenlines(D& doc, const table& peninfo) {
    // A width that is no number (from a table made by hand) is the thinnest
    // line, so that the page stays one its readers draw.
    for (int k = 0; k < npens; ++k) {
        const float w = peninfo[k].width;
        doc.pen(static_cast<unsigned>(k), std::isfinite(w) ? w : 0.0F);
    }
}

template <class P>
[[gnu::always_inline]] inline void swap_pen(page_state<P>& pg, unsigned penno) {
    if (penno < 1 || penno > npens) return;  // no such pen: nothing to set
    pg.w.use(penno - 1);
}

template <class P>
[[gnu::always_inline]] inline void raisepen(page_state<P>& pg) {
    pg.w.stroke();
}

template <class P>
inline void setltype(page_state<P>& pg, unsigned char lt) {
    pg.currlt = lt;
}
template <class P>
inline void setspeed(page_state<P>& pg, unsigned char sp) {
    pg.currsp = sp;
}

// ------------------------------------------------ the box of what is drawn

// Each pen's width as a page draws it, in plot units, for the box of what
// the plot draws: the width the page writes (one that is no number is 0),
// its size, and a width of 0 one unit, as a device draws it.
// A least width (--min-width) raises them, and the width before any pen,
// as the page does.
void measurepens(Run& r, const page::Setup& s) {
    const double least = page::thinnest(s);
    for (int k = 0; k < npens; ++k) {
        const float pw = r.cmd.peninfo[static_cast<std::size_t>(k)].width;
        const double w = std::isfinite(pw) ? std::fabs(pw) : 0.0;
        r.inkwidth[static_cast<std::size_t>(k)] = std::fmax(w == 0 ? 1.0 : w, least);
    }
    r.firstink = std::fmax(1.0, least);
}

// A box edge in points, clamped to what a box's numbers hold: a huge width
// makes a huge box.
std::int64_t boxedge(double v) {
    constexpr double lo = -2147483648.0, hi = 2147483647.0;
    return static_cast<std::int64_t>(v < lo ? lo : v > hi ? hi : v);
}

// The cursor of a page whose box is what the plot draws (--tight): the
// page's cursor, and the extent of the ink its strokes leave, in plot
// units. A stroke draws its path with the width current when it is
// stroked (a pen change inside a path widens all of it), half of it on
// either side; a segment of no length draws nothing.
template <class P>
class Inked {
 public:
    static constexpr std::size_t most = P::most;

    template <class D>
    Inked(D& doc, const Run& r) : w_(doc), ink_(&r.inkwidth), width_(r.firstink) {}

    [[gnu::always_inline]] void room(std::size_t n) { w_.room(n); }
    void commit() { w_.commit(); }
    [[gnu::always_inline]] void move(std::uint32_t x, std::uint32_t y) {
        w_.move(x, y);
        x_ = x;
        y_ = y;
        counted_ = false;
    }
    [[gnu::always_inline]] void line(std::uint32_t x, std::uint32_t y) {
        w_.line(x, y);
        if (x == x_ && y == y_) return;
        if (!counted_) extend(x_, y_);
        extend(x, y);
        x_ = x;
        y_ = y;
        counted_ = true;
    }
    [[gnu::always_inline]] void stroke() {
        w_.stroke();
        if (pathlox_ > pathhix_) return;  // the path draws nothing
        const double half = width_ / 2;
        lox_ = std::fmin(lox_, pathlox_ - half);
        loy_ = std::fmin(loy_, pathloy_ - half);
        hix_ = std::fmax(hix_, pathhix_ + half);
        hiy_ = std::fmax(hiy_, pathhiy_ + half);
        pathlox_ = pathloy_ = empty;
        pathhix_ = pathhiy_ = 0;
    }
    [[gnu::always_inline]] void use(unsigned i) {
        w_.use(i);
        width_ = (*ink_)[i];
    }

    // The document's box: the ink's extent rounded out to whole points;
    // none when the plot drew nothing, whose page keeps the sheet.
    template <class D>
    void give(D& doc) const {
        if (!(lox_ <= hix_)) return;
        doc.box(boxedge(std::floor(origin + unit * lox_)), boxedge(std::floor(origin + unit * loy_)),
                boxedge(std::ceil(origin + unit * hix_)), boxedge(std::ceil(origin + unit * hiy_)));
    }

 private:
    static constexpr std::uint32_t empty = ~std::uint32_t{0};

    [[gnu::always_inline]] void extend(std::uint32_t x, std::uint32_t y) {
        pathlox_ = std::min(pathlox_, x);
        pathloy_ = std::min(pathloy_, y);
        pathhix_ = std::max(pathhix_, x);
        pathhiy_ = std::max(pathhiy_, y);
    }

    P w_;
    const std::array<double, npens>* ink_;  // each pen's width
    std::uint32_t x_ = 0, y_ = 0;           // the current point
    bool counted_ = false;                  // the current point is in the path's extent
    // The extent of the path's segments since its last stroke; empty: none.
    std::uint32_t pathlox_ = empty, pathloy_ = empty, pathhix_ = 0, pathhiy_ = 0;
    // The width current; before any pen, the default width.
    double width_;
    // The ink of the strokes so far.
    double lox_ = HUGE_VAL, loy_ = HUGE_VAL, hix_ = -HUGE_VAL, hiy_ = -HUGE_VAL;
};

// The box of the document, where its cursor measured what was drawn.
template <class D, class P>
void givebox(D& /*doc*/, const P& /*w*/) {}
template <class D, class P>
void givebox(D& doc, const Inked<P>& w) {
    w.give(doc);
}

// The trailer and the report; the run's exit status.
template <class D, class P>
[[gnu::noinline]] int endplot(Run& r, D& doc, P w, std::string& psfile, int status, std::string why = {}) {
    w.room(P::most);
    w.stroke();
    w.commit();
    givebox(doc, w);
    doc.end();
    switch (r.output.finish(r.pagename, r.readname)) {
        case page::Output::Finished::written:
            plat::upcase(psfile);
            con.str("\nPlot complete. File ");
            con.str(psfile);
            con.str(" created\n\n");
            break;
        case page::Output::Finished::too_large:
            status = failed;
            why = {};
            break;
        case page::Output::Finished::failed:
            plat::report({"\nBOOM! Error writing file ", "\n\n", true}, psfile, psfile, r.output.error());
            status = failed;
            why = {};  // the reason line said it
    }
    r.in.close();
    if (!why.empty()) r.failure(why);
    return status;
}

// How a record left the record loop: it goes on, or the run ends with the
// end record, an unexpected end, an unknown code, or a plot cut short.
enum class ends { no, plot, unexpected, unknown, cut };

// The bytes of the longest record.
constexpr std::size_t longest = 5;

// The position of a move or draw record at ip, taken.
template <class P>
[[gnu::always_inline]] inline void position(page_state<P>& pg, const unsigned char*& ip) {
    pg.xcord = plat::le16(ip + 1);
    pg.ycord = plat::le16(ip + 3);
    ip += 5;
}

// One record from ip, its page text formatted by the page's writer; true
// when it was taken. With Checked, its bytes are tested against end first,
// for the records near the end of the input; without, the caller knows
// they lie there. A record that ends the run is not taken: e tells how it
// ends.
template <bool Checked, class P>
[[gnu::always_inline]] inline bool record(page_state<P>& pg, const unsigned char*& ip, const unsigned char* end,
                                          ends& e) {
    auto cut = [&](std::ptrdiff_t n) {
        if (!Checked || end - ip >= n) return false;
        e = ends::cut;
        return true;
    };
    if (cut(1)) return false;
    // The codes in the order a drawing has them most.
    const unsigned code = *ip;
    if (code == 4) {
        if (cut(5)) return false;
        position(pg, ip);
        drawto(pg, pg.xcord, pg.ycord);
    } else if (code == 3) {
        if (cut(5)) return false;
        position(pg, ip);
        moveto(pg, pg.xcord, pg.ycord);
    } else if (code == 8) {
        ip += 1;
        raisepen(pg);
        moveto(pg, pg.xcord, pg.ycord);
    } else if (code >= 5 && code <= 7) {
        if (cut(2)) return false;
        const unsigned char v = ip[1];
        ip += 2;
        if (code == 5)
            swap_pen(pg, v);
        else if (code == 6)
            setspeed(pg, v);
        else
            setltype(pg, v);
    } else {
        e = code == 2 ? ends::plot : code == 9 ? ends::unexpected : ends::unknown;
        return false;
    }
    return true;
}

// The cursor of the record loop on the document: the document's own, or
// one that also measures what is drawn, with the run's widths.
template <class P, class D>
P cursor(D& doc, const Run& r) {
    if constexpr (std::is_constructible_v<P, D&, const Run&>)
        return P(doc, r);
    else
        return P(doc);
}

// The record loop: one record after another until one ends the run; the
// run's exit status. P is the document's cursor, or the cursor that also
// measures what is drawn (Inked), chosen once for the page.
template <class D, class P>
[[gnu::noinline, gnu::hot]] int plotrecords(Run& r, D& doc) {
    page_state<P> pg{cursor<P>(doc, r)};
    const bool quiet = r.cmd.runs.quiet;
    plat::Reader& in = r.in;
    const unsigned char* ip = in.ahead();
    const unsigned char* iend = ip + in.buffered();
    std::uint16_t count = 0;
    ends e = ends::no;
    for (;;) {
        // Records come in runs that end where the next one shows progress
        // or breaks the path (every 32nd and 150th of the 16-bit count,
        // which starts both again as it wraps, 65536 being a multiple of
        // 32).
        const unsigned n = count;
        const unsigned upto = std::min(32 - n % 32, 150 - n % 150);
        pg.w.room(P::most * upto);
        unsigned k = 0;
        if (in.at_least(ip, iend, longest * upto)) {
            // The whole run lies in the buffer.
            while (k < upto && record<false>(pg, ip, iend, e)) ++k;
        } else if (record<true>(pg, ip, iend, e)) {
            k = 1;  // near the end of the input, one record at a time
        }
        count = static_cast<std::uint16_t>(count + k);
        if (e != ends::no) break;
        const unsigned c = count;
        if (c % 32 == 0 && !quiet) {
            con.str("\rProcessing vector ");
            con.u(c);
            con.pace();
        }
        if (c % 150 == 0) {
            raisepen(pg);
            moveto(pg, pg.xcord, pg.ycord);
        }
    }
    in.skip_to(ip);
    // The page's state stays in the loop, where it can be kept in registers:
    // the trailer takes a copy of the writer.
    pg.w.commit();
    const P w = pg.w;
    std::string why;
    switch (e) {
        case ends::plot:
            return endplot(r, doc, w, r.postf, done);
        case ends::unexpected:
            con.str("\nUnexpected end of plot ! Aborting.\n\n");
            why = "the plot file ends with an unexpected-end record";
            break;
        case ends::unknown:
            con.str("\nBOOM! Unknown code ");
            con.d(static_cast<std::int8_t>(*ip));
            con.str(" .. aborting plot");
            why = "unknown code " + std::to_string(static_cast<std::int8_t>(*ip)) + " in the plot file";
            break;
        case ends::no:
        case ends::cut:
            con.str("\nBOOM! Plot file ends before its end record .. aborting plot");
            why = "the plot file ends before its end record";
            r.output.cut_short();
    }
    return endplot(r, doc, w, r.postf, failed, why);
}

// The page of the run's kind: its beginning, the pens, the records; the
// run's exit status.
template <class D>
int drawplot(Run& r, D& doc, const std::string& title) {
    const page::Setup s = setup(r, title);
    doc.begin(s);
    makepenlines(doc, r.cmd.peninfo);
    // With --tight, an EPS, SVG or PDF page's box is what the plot draws.
    const bool tight = r.output.tight(s.eps, r.pagename);
    plat::upcase(r.plotf);
    con.str("\n\nProcessing file ");
    con.str(r.plotf);
    con.str("\n");
    if (tight) {
        measurepens(r, s);
        return plotrecords<D, Inked<typename D::Cursor>>(r, doc);
    }
    return plotrecords<D, typename D::Cursor>(r, doc);
}

// ============================================================== the run

void help(bool longoptions = false) {
    con.str(
        "\nKALVANE: Postprocesses a Binary ADI plot file to PostScript\n\n"
        "\nCall with: KALVANE <options> <input ADI binary .plt file>\n"
        "\nCommand line options available:"
        "\n                                   -R for Reconfiguring"
        "\n                                   -E for Encapsulated PostScript output"
        "\n                                   -C for C Size output"
        "\n                                   -? to print this message\n\n");
    if (longoptions) {
        con.str("Long options:\n");
        con.str(plat::longopts::help_block(plat::runs::options(plat::runs::Tool::kalvane)));
    }
}

// The run of one input, from its names to the report: how it ended.
// Nothing of an earlier run carries over.
// The run of the input found as found says (open in `in` when found):
// how it ended.
plat::runs::Outcome converted(const Command& cmd, page::Output& output, plat::Reader& in,
                              const plat::runs::Input& input, const plat::Found& found) {
    using plat::runs::one;
    Run r(cmd, output, in);
    r.bbox = cmd.csize == 1 ? rect{0, 0, 1512, 1152} : rect{0, 0, 612, 792};
    r.readname = found.name;
    if (found.opened && output.ledger().repeated(input.name, found.name)) return {0, 0, done};
    // The plot's item in a book, before any failure of the run: an input
    // that gives no page has a page that says why in its place.
    output.mark(input);
    r.postf = output.place(input, plat::page_name(found, page::extension(cmd.runs.kind, cmd.epsout == 1)));
    r.pagename = r.postf;
    if (!output.book() && found.opened && output.ledger().written_before(found.name, r.postf)) return one(failed);
    r.plotf = found.base + ".plt";
    if (!found.opened) {
        const plat::FileMessage missing{"\n", " file not found.\n\n", true};
        if (plat::runs::folder_hint(cmd.runs, input.name))
            plat::message(missing, r.plotf);
        else
            plat::report(missing, r.plotf, found.name, found.error);
        return one(failed);
    }
    output.make_place(input);
    // The page never replaces the plot it is made of, nor the pen table,
    // nor any other input of the command.
    switch (output.open(r.postf, r.in.identity(), psmode)) {
        case page::Output::Opened::yes:
            break;
        case page::Output::Opened::input:
            return one(failed);
        case page::Output::Opened::no:
            plat::report({"\nBOOM! Error creating file ", "\n\n", true}, r.postf, r.postf, errno);
            return one(failed);
    }
    // A PostScript plot is fenwix's.
    const bool postscript = r.in.ensure(2) >= 2 && r.in.ahead()[0] == '%' && r.in.ahead()[1] == '!';
    if (r.in.get() != 1) {
        con.str("\nBOOM! Invalid file header. May not be binary ADI file\n\n");
        r.failure(postscript ? "a PostScript plot; fenwix converts it" : "not a binary ADI plot file");
        output.abandon();
        return one(failed);
    }
    int adiver = r.in.get();
    if (adiver >= 0) {
        con.str("\nUsing ADI Plot File Level: ");
        con.d(static_cast<std::int8_t>(adiver));
    }
    const std::string title(plat::last_part(found.name));
    return one(output.draw<psmode>([&](auto& doc) { return drawplot(r, doc, title); }));
}

plat::runs::Outcome convert(const Command& cmd, page::Output& output, plat::Reader& in,
                            const plat::runs::Input& input) {
    const plat::Closing closing(in);
    if (input.name.empty()) {
        con.str("\nPlot file name must be specified !\n\n");
        return plat::runs::one(nothing);
    }
    // The plot as typed, then in upper case, then without the extension
    // typed out of habit; the page takes the form that was found. A plot
    // found in a folder is read under its own name.
    auto open = [&in, &input](const std::string& name) { return in.open(name, plat::Mode::binary, input.exact); };
    const plat::Found found =
        input.exact ? plat::exact_input(input.name, open) : plat::find_input(input.name, ".plt", open);
    return converted(cmd, output, in, input, found);
}

}  // namespace

// ------------------------------------------------ for the archive converter

namespace conversions::plot {

bool load_pens(Pens& pens, const std::string& name) {
    plat::Reader f;
    if (!f.open(name, plat::Mode::binary)) return false;
    unsigned char image[npens * pensize] = {};
    f.read(image, sizeof image);
    decodepens(pens, image);
    return true;
}

bool is(const unsigned char* first, std::size_t n) {
    // The header's two bytes, then records of the codes the record loop
    // knows, each whole, until the end record or the bytes given end.
    if (n < 2 || first[0] != 1) return false;
    std::size_t at = 2;
    while (at < n) {
        const unsigned code = first[at];
        if (code == 2 || code == 9) return true;
        if (code == 3 || code == 4)
            at += 5;
        else if (code >= 5 && code <= 7)
            at += 2;
        else if (code == 8)
            at += 1;
        else
            return false;
    }
    return true;
}

plat::runs::Outcome convert(const plat::runs::Settings& s, const Pens& pens, page::Output& output, plat::Reader& in,
                            const plat::runs::Input& input, const plat::Found& found) {
    Command cmd;
    cmd.peninfo = pens;
    cmd.epsout = s.eps ? 1 : 0;
    cmd.runs = s;
    const plat::runs::Outcome o = converted(cmd, output, in, input, found);
    in.close();
    return o;
}

}  // namespace conversions::plot

#ifndef ADICONV_NO_MAIN
int main(int argc, char** argv) {
    plat::wildcards::expand_names({plat::wildcards::Names::options, plat::runs::options(plat::runs::Tool::kalvane)});
    plat::start(argc, argv, program);
    const plat::runs::Command command = plat::runs::read(argc, argv, plat::runs::Tool::kalvane);
    if (command.asked == plat::Asked::version) plat::show_version(program, ADICONV_VERSION);
    con.mute(command.asked == plat::Asked::nothing && command.settings.quiet);
    con.str("\nKALVANE Version 1.1");
    con.str("\nQuarlo        Winter 1988\n");
    // Asking for help never starts the pen dialogue, nor does a word of two
    // dashes that is wrong.
    if (command.asked == plat::Asked::help) {
        help(true);
        plat::quit(done);
    }
    plat::runs::refuse_wrong(command);

    Command cmd;
    const PenFile pf = penfile(command.settings);
    if (readpendata(cmd.peninfo, pf) == 1) {
        con.str("\nConfigure pens:");
        plat::quit(reconfig(cmd.peninfo, 1, pf));
    }
    if (argc < 2) {
        help();
        plat::long_options_hint();
        plat::quit(nothing);
    }

    cmd.runs = command.settings;
    for (const char opt : command.letters) {
        switch (opt) {
            case '?':
                con.mute(false);
                help();
                plat::quit(done);
            case 'C':
                cmd.csize = 1;
                con.str("\nExpanding Bounding Box to C Size.");
                break;
            case 'E':
                cmd.epsout = 1;
                con.str("\nEncapsulated PostScript output.");
                break;
            case 'R':
                con.mute(false);
                plat::quit(reconfig(cmd.peninfo, 0, pf));
            default:
                con.str("\nUnknown option: ");
                con.put(opt);
        }
    }
    // Every input is found before the first run: no page replaces any.
    plat::runs::Plan plan = plat::runs::plan(cmd.runs, command.names, {{".plt"}, ".plt files"});
    plan.read(pf.name);
    plat::quit(page::run_command(cmd.runs, plan, !command.names.empty(),
                                 [&](page::Output& output, plat::Reader& in, const plat::runs::Input& input) {
                                     return convert(cmd, output, in, input);
                                 }));
}
#endif
