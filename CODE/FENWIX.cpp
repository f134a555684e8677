// FENWIX: turns a PostScript plot (.plt) into an EPSF file (.eps) by
// rewriting its header. The first pass finds the bounding-box line and the
// version line; the second copies the input under the new header.
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "console.hpp"
#include "conversions.hpp"
#include "longopts.hpp"
#include "names.hpp"
#include "savefile.hpp"

namespace {

constexpr std::string_view program = "fenwix";  // as the reason for a failure names it

using plat::status::done, plat::status::failed;

constexpr std::string_view version_line = "%!PS-Adobe-1.0\n";
constexpr std::string_view end_comments = "%%EndComments\n";
constexpr std::string_view bbox_prefix = "%%BoundingBox:";

// One piece of the input. Only a line that begins with "%" can be one of
// the lines the passes look for; such a line comes whole, as one piece that
// is both first and last, when it fits the window (line end included), and
// a longer one comes in window-sized pieces. A last line without a line end
// is a last piece without one. Every other line is plain text, and runs of
// plain text come as plain pieces, which may hold many lines or part of one.
//
// The input is read as the file stores it, and a text-mode reading of it
// drops every CR. A plain piece is the text as stored, CRs and all, for the
// copy to drop them (Writer::transcribe); the pieces of a "%" line come with
// their CRs dropped, to be compared.
struct Piece {
    std::string_view text;
    bool plain = false;
    bool first = false;
    bool last = false;
};

// The input as a run of pieces, read through a window of fixed size, so
// that memory stays the same whatever the length of the input or of its
// lines.
class Lines {
 public:
    static constexpr std::size_t size = std::size_t{1} << 18;

    explicit Lines(plat::Reader& in) : in_(in), buf_(plat::buffer<char>(size)), text_(plat::buffer<char>(size)) {}

    // After the input was rewound.
    void restart() {
        pos_ = len_ = 0;
        ended_ = false;
        at_start_ = true;
    }

    // The next piece; false at the end of the input.
    bool next(Piece& p) {
        for (;;) {
            std::size_t avail = len_ - pos_;
            if (avail == 0) {
                if (ended_) return false;
                fill(0);
                continue;
            }
            const char* b = buf_.get() + pos_;
            if (at_start_) marked_ = b[0] == '%';
            if (!marked_) return plain(p, b, avail);
            if (const void* nl = std::memchr(b, '\n', avail)) {
                return take(p, static_cast<std::size_t>(static_cast<const char*>(nl) - b) + 1, true);
            }
            if (ended_) return take(p, avail, true);
            if (!at_start_) return take(p, avail, false);
            // The line begun here may still fit: move it to the front
            // without its CRs, and read on, unless it fills the window.
            const std::size_t kept = plat::textmode::drop_crs(buf_.get(), b, avail);
            pos_ = 0;
            len_ = kept;
            if (kept == size) return take(p, kept, false);
            fill(kept);
        }
    }

 private:
    // Reads after the first `kept` bytes of the window.
    void fill(std::size_t kept) {
        std::size_t want = size - kept;
        std::size_t got = in_.read_stored(buf_.get() + kept, want);
        pos_ = 0;
        len_ = kept + got;
        if (got < want) ended_ = true;
    }

    // Whether the text after b[0..k) begins a line: the last byte before
    // it that is no CR is a line feed, or there is none and the piece
    // itself began a line.
    bool line_after(const char* b, std::size_t k) const {
        while (k > 0 && b[k - 1] == '\r') --k;
        return k == 0 ? at_start_ : b[k - 1] == '\n';
    }

    // Plain text up to the next line that begins with "%".
    bool plain(Piece& p, const char* b, std::size_t avail) {
        for (std::size_t q = 0;;) {
            const void* r = std::memchr(b + q, '%', avail - q);
            if (!r) break;
            std::size_t k = static_cast<std::size_t>(static_cast<const char*>(r) - b);
            if (k > 0 && line_after(b, k)) {
                p = Piece{std::string_view(b, k), true, false, false};
                pos_ += k;
                at_start_ = true;
                return true;
            }
            q = k + 1;
        }
        p = Piece{std::string_view(b, avail), true, false, false};
        pos_ += avail;
        at_start_ = line_after(b, avail);
        return true;
    }

    // A piece of a "%" line, its CRs dropped.
    bool take(Piece& p, std::size_t n, bool ends) {
        const std::size_t m = plat::textmode::drop_crs(text_.get(), buf_.get() + pos_, n);
        p = Piece{std::string_view(text_.get(), m), false, at_start_, ends};
        pos_ += n;
        at_start_ = ends;
        return true;
    }

    plat::Reader& in_;
    plat::Buffer<char> buf_;   // the window, as the file stores it
    plat::Buffer<char> text_;  // the piece of a "%" line, without CRs
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool ended_ = false;
    bool at_start_ = true;  // the next byte that is no CR begins a line
    bool marked_ = false;   // the current line begins with "%"
};

void help() { plat::out().str("\nCall as: FENWIX <input .plt file> <output .eps file>\n\n"); }

// The long options: the two words every program knows, and no other.
using Role = plat::longopts::Role;
constexpr std::array<plat::longopts::Item, 2> options{{
    {"--help", "", "", "", Role::help, nullptr},
    {"--version", "", "", "", Role::version, nullptr},
}};

// The five header lines that stand in place of the version line; the
// bounding-box line is left out when the input has none.
void header(plat::Writer& out, const std::string& bboxstr) {
    out.str("%!PS-Adobe-2.0 EPSF-1.2\n");
    if (!bboxstr.empty()) {
        out.str(bboxstr);
        if (bboxstr.back() != '\n') out.put('\n');
    }
    out.str("%%Creator: AutoCAD\n");
    out.str("%%Title: AutoCAD Graphic\n");
    out.str("%%EndComments\n");
}

// First pass: the last bounding-box line, whole, and whether the version
// line is there.
bool firstpass(Lines& lines, std::string& bboxstr) {
    bool flag = false;
    bool in_bbox = false;
    Piece p;
    while (lines.next(p)) {
        if (p.plain) continue;
        if (!p.first) {
            if (in_bbox) bboxstr.append(p.text);
        } else if (p.text.starts_with(bbox_prefix)) {
            bboxstr.assign(p.text);
            in_bbox = true;
        } else {
            in_bbox = false;
            if (p.text == version_line) flag = true;
        }
    }
    return flag;
}

// Second pass: the input copied under the new header, without the lines
// that the header replaces.
void secondpass(Lines& lines, plat::Writer& out, const std::string& bboxstr) {
    // A line that comes in pieces is compared with the bounding-box line as
    // it goes; while it matches, what matched is held back (it is the front
    // of bboxstr) until the line differs. A line that ends still matching is
    // the bounding-box line itself: were it shorter, it would be a later
    // bounding-box line without a line end, and so the one remembered.
    bool matching = false;
    std::size_t matched = 0;
    Piece p;
    while (lines.next(p)) {
        if (p.plain) {
            out.transcribe(p.text);
            continue;
        }
        if (p.first && p.last) {
            if (p.text == version_line)
                header(out, bboxstr);
            else if (p.text == bboxstr || p.text == end_comments)
                continue;
            else
                out.str(p.text);
            continue;
        }
        if (p.first) {
            matching = !bboxstr.empty();
            matched = 0;
        }
        if (matching) {
            std::string_view rest = std::string_view(bboxstr).substr(matched);
            if (rest.starts_with(p.text)) {
                matched += p.text.size();
            } else {
                out.str(std::string_view(bboxstr).substr(0, matched));
                out.str(p.text);
                matching = false;
            }
        } else {
            out.str(p.text);
        }
    }
}

}  // namespace

// ------------------------------------------------ for the archive converter

namespace conversions::psplot {

bool is(const unsigned char* first, std::size_t n) {
    // The version line, its line end as text mode reads it.
    const std::string_view text(reinterpret_cast<const char*>(first), n);
    const std::string_view line = version_line.substr(0, version_line.size() - 1);
    if (!text.starts_with(line)) return false;
    const std::string_view end = text.substr(line.size());
    return end.starts_with("\n") || end.starts_with("\r\n");
}

int convert(plat::Reader& in, plat::Writer& out, std::string& why, bool& keep) {
    Lines lines(in);
    std::string bboxstr;
    keep = false;
    if (!firstpass(lines, bboxstr)) {
        why = "no version line: not a PostScript plot";
        return failed;
    }
    in.rewind();
    lines.restart();
    secondpass(lines, out, bboxstr);
    keep = true;
    if (!bboxstr.empty()) return done;
    why = "no %%BoundingBox: line found; the EPSF header has none";
    return failed;
}

}  // namespace conversions::psplot

#ifndef ADICONV_NO_MAIN
int main(int argc, char** argv) {
    using plat::status::nothing;
    plat::start(argc, argv, program);
    // Every word is a name, but for a first word that asks for help or
    // the version.
    const plat::Asked asked = plat::asked(options, argc, argv, true);
    if (asked == plat::Asked::version) plat::show_version(program, ADICONV_VERSION);
    plat::Writer& con = plat::out();
    con.str("\nPostScript to Encapsulated Postscript PostProcessor");
    con.str("\nQuarlo.         Winter 1988\n");
    if (argc < 2 || asked == plat::Asked::help) {
        help();
        plat::quit(asked == plat::Asked::help ? done : nothing);
    }

    // The input as typed, then in upper case, then without the extension
    // typed out of habit. The output is named by a word of its own, as
    // typed: the second word, or else the first (without the extension
    // when the input was found that way).
    plat::Reader in;
    const plat::Found found =
        plat::find_input(argv[1], ".plt", [&in](const std::string& name) { return in.open(name, plat::Mode::text); });
    const std::string infile = found.base + ".plt";
    const std::string outfile = (argc > 2 ? std::string(argv[2]) : found.base) + ".eps";
    if (!found.opened) plat::fail({"\nError opening input file ", "", false}, infile, found.name, found.error);
    plat::Writer out;
    // The page takes its name only once it is complete.
    plat::WholeFile pagefile(out);
    if (!pagefile.create(outfile, plat::Mode::text))
        plat::fail({"\nError opening output file ", "", false}, outfile, outfile, errno);
    con.str("\n\nWorking....");
    con.flush();  // shown while the passes run

    std::string why;
    bool whole = false;
    const int status = conversions::psplot::convert(in, out, why, whole);
    if (!whole) {
        con.str("\nIncomplete or incorrect PostScript file. Aborting.\n\n");
        pagefile.abandon();  // the named file stays as it was
        plat::quit(failed);
    }
    if (status != done) con.str("\nWarning: no %%BoundingBox: line found, the EPSF header has none.");
    in.close();
    if (!pagefile.finish()) plat::fail({"\nError writing output file ", "", false}, outfile, outfile, pagefile.error());
    con.str("\n\nOutput file ");
    con.str(outfile);
    con.str(" created \n");
    plat::quit(status);
}
#endif
