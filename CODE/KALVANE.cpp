// KALVANE: converts a binary ADI plot file into one PostScript or EPS page,
// with the line widths of a 16-pen table kept in PEN.CFG.
//
// The run: banner; the pen table from PEN.CFG (without one, the first-run
// pen dialogue, and the run ends there); options and names; the page's
// bounding box; both files; the two header bytes; the prologue; the record
// loop, which ends the run through endplot.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "console.hpp"
#include "savefile.hpp"

namespace {

// Exit statuses.
constexpr int done = 0;     // the run did what was asked
constexpr int failed = 1;   // any other end
constexpr int nothing = 2;  // the command line names nothing to do

plat::Writer& con = plat::out();

// ============================================================ the pen table

// One pen: its number as shown, and its line width in plot units.
struct pens {
    std::int16_t penno;
    float width;
};
constexpr std::size_t pensize = 6;  // bytes of one pen in PEN.CFG
constexpr int npens = 16;

pens peninfo[npens];  // entry k is pen k + 1

const char* const penfile = "pen.cfg";

// Loads the table from PEN.CFG: at most its first 96 bytes, the rest of the
// table keeping its zeros. 1 when the file cannot be opened.
int readpendata() {
    plat::Reader f;
    if (!f.open(penfile, plat::Mode::binary)) {
        con.str("\nConfiguration file PEN.CFG not found");
        return 1;
    }
    unsigned char image[npens * pensize] = {};
    f.read(image, sizeof image);
    for (int k = 0; k < npens; ++k) {
        peninfo[k].penno = static_cast<std::int16_t>(plat::le16(image + k * pensize));
        peninfo[k].width = plat::lefloat(image + k * pensize + 2);
    }
    return 0;
}

// Saves the table as the 96-byte image PEN.CFG holds. Saving replaces the
// file whole, so a failed save leaves the old table as it was. 0 when saved.
int writependata() {
    unsigned char image[npens * pensize];
    for (int k = 0; k < npens; ++k) {
        plat::putle16(image + k * pensize, static_cast<std::uint16_t>(peninfo[k].penno));
        plat::putlefloat(image + k * pensize + 2, peninfo[k].width);
    }
    switch (plat::save_whole(penfile, image, sizeof image)) {
        case plat::Saved::ok:
            con.str("\nPen information written to disk file PEN.CFG");
            return 0;
        case plat::Saved::not_created:
            con.str("\nError opening file PEN.CFG.");
            return 1;
        case plat::Saved::not_written:
            break;
    }
    con.str("\nError writing file PEN.CFG.");
    return 1;
}

void showpendata() {
    con.str("\nPen settings are:    Pen Number     Pen  Width");
    for (const pens& p : peninfo) {
        con.str("\n                ");
        std::string num = std::to_string(p.penno);
        con.str(std::string_view("          ").substr(0, num.size() < 10 ? 10 - num.size() : 0));
        con.str(num);
        con.str("        ");
        con.fixed(p.width, 3, 10);
    }
    con.str("\n\n\n");
}

// Standard input ended inside the dialogue: nothing is saved.
[[noreturn]] void abandon() {
    con.str("\nEnd of input: pen configuration abandoned.\n\n");
    plat::quit(failed);
}

// Reads a number under a prompt; as long as what is typed is no number, one
// word of it is passed over and the prompt comes again.
template <class Number, class Prompt>
Number readnumber(plat::keyboard::Got (*read)(Number&), Prompt prompt) {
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
                abandon();
        }
    }
}

template <class Prompt>
long long readpenno(Prompt prompt) {
    return readnumber(plat::keyboard::integer, prompt);
}

template <class Prompt>
float readwidth(Prompt prompt) {
    return readnumber(plat::keyboard::real, prompt);
}

// The pen dialogue: with fullconf, every pen's width in turn; without, single
// pens chosen by number. Ends with the keep-changes question. The result is
// the run's exit status.
int reconfig(int fullconf) {
    if (fullconf != 0) {
        for (int i = 1; i <= npens; ++i) {
            float w = readwidth([i] {
                con.str("\nEnter width for Pen Number ");
                con.d(i);
                con.str(": ");
            });
            peninfo[i - 1].penno = static_cast<std::int16_t>(i);
            peninfo[i - 1].width = w;
        }
        con.str("\nCurrent pen settings are: ");
        showpendata();
    } else {
        for (;;) {
            showpendata();
            long long modpen = readpenno([] { con.str("\nEnter the pen number you wish to modify <0 to exit>: "); });
            if (modpen >= 1 && modpen <= npens) {
                peninfo[modpen - 1].width = readwidth([] { con.str("\nEnter the new width value: "); });
            } else if (modpen == 0) {
                showpendata();
                break;
            }
        }
    }

    con.str("\nKeep configuration changes ? <Y>: ");
    int ch = plat::keyboard::key();
    if (ch < 0) abandon();
    int status = done;
    if (ch == 'y' || ch == 'Y' || ch == '\r' || ch == '\n')
        status = writependata();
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

std::string plotf;  // the plot file's name
std::string postf;  // the page's name
int csize = 0;      // 1: C-size bounding box
int epsout = 0;     // 1: EPS, with the bounding box in the header
rect bbox;

plat::Reader in;
plat::Writer out;  // the page, in text mode: every line ends in CR LF
constexpr plat::Mode pagemode = plat::Mode::text;

std::uint16_t xcord = 0, ycord = 0;  // the last move or draw position
unsigned char currlt = 0, currsp = 0;
// Whether the path has a current point: a lineto needs one, and only a
// moveto gives the first.
bool havepoint = false;

void bboxline() {
    out.str("%%BoundingBox: ");
    out.u(bbox.lox);
    out.put(' ');
    out.u(bbox.loy);
    out.put(' ');
    out.u(bbox.hix);
    out.put(' ');
    out.u(bbox.hiy);
    out.put('\n');
}

void initplot() {
    out.str("%!PS-Adobe-1.0\n%%Creator: Quarlo's KALVANE\n");
    if (epsout == 1) bboxline();
    out.str(
        "%%EndComments\n"
        "/m {moveto} def\n"
        "/l {lineto} def\n"
        "/s {stroke} def\n"
        "/f {fill} def\n"
        "/n {newpath} def\n"
        "1 setlinejoin\n"
        "20 20 translate\n"
        "0.24 0.24 scale\n"
        "n\n");
}

void moveto(std::uint16_t x, std::uint16_t y) {
    out.commit(plat::Writer::at(out.reserve(32), x, y, plat::Writer::snip(" m\n", pagemode)));
    havepoint = true;
}

void drawto(std::uint16_t x, std::uint16_t y) {
    // The pen starts at the origin; a draw before any move starts there.
    if (!havepoint) moveto(0, 0);
    out.commit(plat::Writer::at(out.reserve(32), x, y, plat::Writer::snip(" l\n", pagemode)));
}

// Each pen's line, as the page stores it: made once, as a plot changes
// pens often.
std::string penline[npens];

void makepenlines() {
    for (int k = 0; k < npens; ++k)
        penline[k] = out.ready(plat::format::fixed(peninfo[k].width, 6) + " setlinewidth\n");
}

void swap_pen(int penno) {
    if (penno < 1 || penno > npens) return;  // no such pen: nothing to set
    out.raw(penline[penno - 1]);
}

void raisepen() { out.str("s\n"); }

void setltype(unsigned char lt) { currlt = lt; }
void setspeed(unsigned char sp) { currsp = sp; }

// The trailer and the report; ends the program.
[[noreturn]] void endplot(std::string& psfile, int status) {
    raisepen();
    if (epsout != 1) bboxline();
    out.str("showpage\n");
    bool written = out.close();
    plat::upcase(psfile);
    if (written) {
        con.str("\nPlot complete. File ");
        con.str(psfile);
        con.str(" created\n\n");
    } else {
        con.str("\nBOOM! Error writing file ");
        con.str(psfile);
        con.str("\n\n");
        status = failed;
    }
    in.close();
    plat::quit(status);
}

// The records that lie whole in what was read ahead, formatted straight
// into the page's buffer, up to one that takes more: a pen change, the end
// of the plot, an unknown code, or one that still has to be read. Does what
// the ordinary way below does, record for record.
[[gnu::always_inline]] inline void fastrecords(std::uint16_t& count) {
    // The page text of one record, at most: a pen's line (a width of up to
    // 39 digits, 6 decimals and a sign) and a break.
    constexpr std::ptrdiff_t most = 128;
    constexpr std::ptrdiff_t longest = 5;  // bytes of the longest record
    constexpr plat::Writer::Snip m = plat::Writer::snip(" m\n", pagemode), l = plat::Writer::snip(" l\n", pagemode),
                                 s = plat::Writer::snip("s\n", pagemode);
    const unsigned char* ip = in.ahead();
    const unsigned char* iend = ip + in.buffered();
    char* op = out.reserve(most);
    std::uint16_t x = xcord, y = ycord;
    bool point = havepoint;
    for (;;) {
        // Records come in runs that surely lie whole in the input, fit the
        // page's buffer, and end where the next one shows progress or breaks
        // the path (every 32nd and 150th of the 16-bit count, which starts
        // both again as it wraps, 65536 being a multiple of 32).
        const unsigned n = count;
        const std::ptrdiff_t upto = std::min<std::ptrdiff_t>(32 - n % 32, 150 - n % 150);
        op = out.room_from(op, static_cast<std::size_t>(most * upto));
        if (!in.at_least(ip, iend, static_cast<std::size_t>(longest * upto))) break;
        std::ptrdiff_t k = 0;
        while (k < upto) {
            const unsigned code = *ip;
            if (code == 4) {
                x = plat::le16(ip + 1);
                y = plat::le16(ip + 3);
                ip += 5;
                if (!point) op = plat::Writer::at(op, 0, 0, m);
                op = plat::Writer::at(op, x, y, l);
                point = true;
            } else if (code == 3) {
                x = plat::le16(ip + 1);
                y = plat::le16(ip + 3);
                ip += 5;
                op = plat::Writer::at(op, x, y, m);
                point = true;
            } else if (code == 8) {
                ip += 1;
                op = plat::Writer::at(op, s);
                op = plat::Writer::at(op, x, y, m);
                point = true;
            } else if (code == 5) {
                const unsigned penno = ip[1];
                ip += 2;
                if (penno >= 1 && penno <= npens) {
                    const std::string& t = penline[penno - 1];
                    op = std::copy(t.begin(), t.end(), op);
                }
            } else if (code == 6 || code == 7) {
                if (code == 6)
                    setspeed(ip[1]);
                else
                    setltype(ip[1]);
                ip += 2;
            } else {
                break;
            }
            ++k;
        }
        count = static_cast<std::uint16_t>(count + k);
        if (k < upto) break;  // a record for the ordinary way
        const unsigned c = count;
        if (c % 32 == 0) {
            con.str("\rProcessing vector ");
            con.u(count);
            con.pace();
        }
        if (c % 150 == 0) {
            op = plat::Writer::at(op, s);
            op = plat::Writer::at(op, x, y, m);
            point = true;
        }
    }
    in.skip_to(ip);
    out.commit(op);
    xcord = x;
    ycord = y;
    havepoint = point;
}

// The record loop: one record after another until one ends the run.
[[noreturn, gnu::noinline, gnu::hot]] void plotrecords() {
    std::uint16_t count = 0;
    for (;;) {
        fastrecords(count);
        int code = in.get();
        switch (code) {
            case 2:
                endplot(postf, done);
            case 3:
            case 4: {
                const unsigned char* p = in.take(4);
                if (!p) {
                    code = -1;
                    break;
                }
                xcord = plat::le16(p);
                ycord = plat::le16(p + 2);
                if (code == 3)
                    moveto(xcord, ycord);
                else
                    drawto(xcord, ycord);
                break;
            }
            case 5:
            case 6:
            case 7: {
                int v = in.get();
                if (v < 0) {
                    code = -1;
                    break;
                }
                if (code == 5)
                    swap_pen(v);
                else if (code == 6)
                    setspeed(static_cast<unsigned char>(v));
                else
                    setltype(static_cast<unsigned char>(v));
                break;
            }
            case 8:
                raisepen();
                moveto(xcord, ycord);
                break;
            case 9:
                con.str("\nUnexpected end of plot ! Aborting.\n\n");
                endplot(postf, failed);
            case -1:
                break;
            default:
                con.str("\nBOOM! Unknown code ");
                con.d(static_cast<std::int8_t>(code));
                con.str(" .. aborting plot");
                endplot(postf, failed);
        }
        if (code < 0) {
            con.str("\nBOOM! Plot file ends before its end record .. aborting plot");
            endplot(postf, failed);
        }
        ++count;
        const unsigned n = count;  // the tests below on a full-width copy
        if (n % 32 == 0) {
            con.str("\rProcessing vector ");
            con.u(count);
            con.pace();
        }
        if (n % 150 == 0) {
            raisepen();
            moveto(xcord, ycord);
        }
    }
}

// ============================================================== the run

void help() {
    con.str(
        "\nKALVANE: Postprocesses a Binary ADI plot file to PostScript\n\n"
        "\nCall with: KALVANE <options> <input ADI binary .plt file>\n"
        "\nCommand line options available:"
        "\n                                   -R for Reconfiguring"
        "\n                                   -E for Encapsulated PostScript output"
        "\n                                   -C for C Size output"
        "\n                                   -? to print this message\n\n");
}

}  // namespace

int main(int argc, char** argv) {
    plat::start();
    con.str("\nKALVANE Version 1.1");
    con.str("\nQuarlo        Winter 1988\n");

    if (readpendata() == 1) {
        con.str("\nConfigure pens:");
        plat::quit(reconfig(1));
    }
    if (argc < 2) {
        help();
        plat::quit(nothing);
    }

    for (int i = 1; i < argc; ++i) {
        const char* cp = argv[i];
        if (cp[0] != '-') {
            plotf = cp;
            continue;
        }
        char opt = cp[1];
        if (opt >= 'a' && opt <= 'z') opt = static_cast<char>(opt - 'a' + 'A');
        switch (opt) {
            case '?':
                help();
                plat::quit(done);
            case 'C':
                csize = 1;
                con.str("\nExpanding Bounding Box to C Size.");
                break;
            case 'E':
                epsout = 1;
                con.str("\nEncapsulated PostScript output.");
                break;
            case 'R':
                plat::quit(reconfig(0));
            default:
                con.str("\nUnknown option: ");
                con.put(opt);
        }
    }
    if (plotf.empty()) {
        con.str("\nPlot file name must be specified !\n\n");
        plat::quit(nothing);
    }

    postf = plotf + (epsout == 1 ? ".eps" : ".ps");
    plotf += ".plt";
    bbox = csize == 1 ? rect{0, 0, 1512, 1152} : rect{0, 0, 612, 792};

    if (!in.open(plotf, plat::Mode::binary)) {
        plat::upcase(plotf);
        con.str("\n");
        con.str(plotf);
        con.str(" file not found.\n\n");
        plat::quit(failed);
    }
    if (!out.create(postf, pagemode)) {
        plat::upcase(postf);
        con.str("\nBOOM! Error creating file ");
        con.str(postf);
        con.str("\n\n");
        plat::quit(failed);
    }
    if (in.get() != 1) {
        con.str("\nBOOM! Invalid file header. May not be binary ADI file\n\n");
        out.close();
        plat::quit(failed);
    }
    int adiver = in.get();
    if (adiver >= 0) {
        con.str("\nUsing ADI Plot File Level: ");
        con.d(static_cast<std::int8_t>(adiver));
    }
    initplot();
    makepenlines();
    plat::upcase(plotf);
    con.str("\n\nProcessing file ");
    con.str(plotf);
    con.str("\n");
    plotrecords();
}
