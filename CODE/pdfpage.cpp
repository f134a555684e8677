/*
 * Writes a PDF document front to back as numbered objects. Pdf::begin() takes the setup and opens
 * the first page, page() finishes one page and opens the next, and end() finishes the last and
 * adds the cross-reference table. The table's offsets come from written_, so both ways of writing,
 * emit() and put(), must keep it in step with the bytes sent. What is known only later goes in
 * afterwards: a stream's length as an object of its own, a box by patching the field left for it.
 */
#include "pdfpage.hpp"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace page {

namespace {

// A width that is no number is the thinnest line, as 0 is; one beyond the
// largest real number a PDF reader must take is drawn that wide, wider
// than any page.
std::string widthtext(double w, double least) {
    constexpr double widest = 32767;
    // The sign is dropped, and least is applied last: -3 with a least of 0.5 gives "3 w".
    return number(std::fmax(std::isfinite(w) ? std::fmin(std::fabs(w), widest) : 0, least)) + " w\n";
}

std::string boxnumbers(std::int64_t lox, std::int64_t loy, std::int64_t hix, std::int64_t hiy) {
    return std::to_string(lox) + " " + std::to_string(loy) + " " + std::to_string(hix) + " " + std::to_string(hiy);
}

// A box stored again at the page's end: in the room of any box, spaces
// after its numbers.
std::string boxfield(std::int64_t lox, std::int64_t loy, std::int64_t hix, std::int64_t hiy) {
    // Four numbers of at most 20 characters and three spaces between them make 83. The first box
    // and the patched one thus have the same length, and a patch covers the old numbers
    // completely.
    return padded(boxnumbers(lox, loy, hix, hiy), 4 * widest_number + 3);
}

}  // namespace

std::string pdfstring(std::string_view s) {
    bool ascii = true;
    // Bytes above 0x7F fail here whether char is signed (they are negative) or unsigned (they are
    // above 0x7E).
    for (char c : s)
        if (c < 0x20 || c > 0x7E) ascii = false;
    if (ascii) {
        std::string t = "(";
        for (char c : s) {
            if (c == '(' || c == ')' || c == '\\') t += '\\';
            t += c;
        }
        return t + ")";
    }
    static const char digits[] = "0123456789ABCDEF";
    // Other text is written as UTF-16 in hexadecimal, high byte first, which the leading FEFF
    // tells the reader.
    std::string t = "<FEFF";
    auto unit = [&](unsigned u) {
        for (int k = 12; k >= 0; k -= 4) t += digits[u >> k & 15];
    };
    for (char32_t c : characters(s)) {
        if (c < 0x10000) {
            unit(c);
        } else {
            // A character beyond U+FFFF takes two units: U+1F600 less 0x10000 is 0xF600, which
            // gives D83D and DE00.
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return t + ">";
}

std::string pdf_helvetica() {
    // This encoding puts the characters that latin1() lets through at their Latin-1 codes, so the
    // caption's bytes need no further mapping.
    return "<< /Type /Font /Subtype /Type1 /BaseFont /" + std::string(caption::font) + " /Encoding /WinAnsiEncoding >>";
}

std::string pdf_font_resources() { return "<< /Font << " + std::string(pdf_font) + " " + pdf_helvetica() + " >> >>"; }

std::string pdf_text(std::int64_t x, std::int64_t y, int size, std::string_view text) {
    return "BT " + std::string(pdf_font) + " " + std::to_string(size) + " Tf " + std::to_string(x) + " " +
           std::to_string(y) + " Td " + literal(latin1(text)) + " Tj ET\n";
}

PdfPages::PdfPages(plat::Writer& out, std::uint64_t limit)
    : out_(&out), limit_(limit), texts_(settings + 2), path_(held + 16) {}

void PdfPages::emit(std::string_view s) {
    out_->raw(s);
    written_ += s.size();
}

// Notes where the object starts before writing any of it. An object below first_page has a fixed
// slot, so writing it again moves its entry to the later copy. The others are appended, so they
// must be written in the order of their numbers.
void PdfPages::object(unsigned n, std::string_view body) {
    if (n < first_page) {
        fixed_[n - 1] = written_;
    } else {
        // Offsets are kept as their low 32 bits, and highs_ notes the index from which a new upper
        // half holds. An offset of 4294967312 is stored as 16, with an upper half of 1.
        const auto bits = static_cast<std::uint32_t>(written_ >> 32);
        if (bits != (highs_.empty() ? 0 : highs_.back().bits))
            highs_.push_back({static_cast<std::uint32_t>(offsets_.size()), bits});
        offsets_.push_back(static_cast<std::uint32_t>(written_));
    }
    emit(std::to_string(n) + " 0 obj\n");
    emit(body);
}

void PdfPages::make(unsigned i, std::string_view text, bool colour) {
    Text& t = texts_[i];
    t.size = static_cast<std::uint32_t>(std::min(text.size(), sizeof t.text));
    std::memcpy(t.text, text.data(), t.size);
    t.colour = colour;
}

void PdfPages::pen(unsigned i, float w) { make(i, widthtext(w, least_), false); }

void PdfPages::colour(unsigned i, float r, float g, float b) {
    // What is not finite becomes 0 before the clamping to 0 to 1. The same colour is then set for
    // strokes (RG) and fills (rg).
    auto c = [](float v) { return number(std::isfinite(v) ? std::fmin(std::fmax(v, 0.0f), 1.0f) : 0.0); };
    const std::string rgb = c(r) + " " + c(g) + " " + c(b);
    make(i, rgb + " RG " + rgb + " rg\n", true);
}

void PdfPages::setup(const Setup& setup) {
    boxed_ = box_at_end(setup);
    producer_ = setup.producer;
    title_ = setup.title;
    caption_ = setup.caption;
    make(black, "0 0 0 RG 0 0 0 rg\n", true);
    make(initial, "", false);
    drawing_ = "1 j\n";
    // pen() raises its widths to this value, so setup() has to run before the pens are set.
    least_ = thinnest(setup);
    if (const auto w = first_width(setup)) drawing_ += number(*w) + " w\n";
    // Each cm acts inside those before it, the same order in which transformation() composes the
    // steps.
    for (const Step& s : setup.steps) {
        if (s.kind == Step::translate)
            drawing_ += "1 0 0 1 " + text(s.x, false) + " " + text(s.y, false) + " cm\n";
        else if (s.kind == Step::scale)
            drawing_ += text(s.x, false) + " 0 0 " + text(s.y, false) + " 0 0 cm\n";
        else
            drawing_ += "0 1 -1 0 0 0 cm\n";
    }
}

void PdfPages::head() { emit("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"); }

void PdfPages::open(std::int64_t lox, std::int64_t loy, std::int64_t hix, std::int64_t hiy) {
    const unsigned n = next();
    ++count_;
    const std::string head = "<< /Type /Page /Parent 2 0 R /MediaBox [";
    // The box's place in the output is worked out before object() writes: the digits of n, " 0
    // obj\n" and head come before it. A change to the line object() begins with must be made here
    // too.
    if (boxed_) mediabox_ = out_->tell() + std::to_string(n).size() + std::string_view(" 0 obj\n").size() + head.size();
    // The corner is kept from before the caption's room is taken off, as the caption is placed
    // from the drawing's own box.
    drawnlox_ = lox;
    drawnloy_ = loy;
    loy = bottom(loy, caption_);
    object(n, head + (boxed_ ? boxfield(lox, loy, hix, hiy) : boxnumbers(lox, loy, hix, hiy)) + "] /Resources " +
                  (caption_.empty() ? "<< >>" : pdf_font_resources()) + " /Contents " + std::to_string(n + 1) +
                  " 0 R >>\nendobj\n");
    // The stream's length is not known yet, so it refers to object n + 2, which close() writes. No
    // other object may come between.
    object(n + 1, "<< /Length " + std::to_string(n + 2) + " 0 R >>\nstream\n");
    streamstart_ = written_;
    // Each page's drawing starts from the defaults; its transformation is
    // left again for the caption.
    wrotecolour_ = black;
    wrotewidth_ = initial;
    // Saves the state before the transformation, for settle() to restore.
    if (!caption_.empty()) emit("q\n");
    emit(drawing_);
}

void PdfPages::close() {
    // Taken before "endstream" is written, so that only the stream's content counts.
    const std::uint64_t length = written_ - streamstart_;
    emit("endstream\nendobj\n");
    object(next(), std::to_string(length) + "\nendobj\n");
}

void PdfPages::box(std::int64_t lox, std::int64_t loy, std::int64_t hix, std::int64_t hiy) {
    // Without fields in the head there is nothing to patch, and the box given to open() stands.
    if (!boxed_) return;
    drawnlox_ = lox;
    drawnloy_ = loy;
    box_ = boxfield(lox, bottom(loy, caption_), hix, hiy);
}

void PdfPages::settle() {
    // Q undoes the transformation, so the caption is placed in the page's points. It is part of
    // the content stream and must be written before close().
    if (!caption_.empty()) emit("Q\n" + pdf_text(caption_x(drawnlox_), caption_y(drawnloy_), caption::size, caption_));
    if (!box_.empty()) out_->patch(mediabox_, box_);
    // Emptied so that a following page without a box() call keeps its own box and does not get
    // this one.
    box_.clear();
}

void PdfPages::tree() {
    // Written a page at a time: the list of a book's pages is long.
    object(2, "<< /Type /Pages /Kids [");
    for (std::size_t p = 0; p < count_; ++p) {
        if (p > 0) emit(" ");
        emit(std::to_string(page_object(p)) + " 0 R");
    }
    emit("] /Count " + std::to_string(count_) + " >>\nendobj\n");
}

void PdfPages::tail() {
    const unsigned info = next();
    object(info, "<< /Producer " + pdfstring(producer_) + " /Title " + pdfstring(title_) + " >>\nendobj\n");
    const std::uint64_t xref = written_;
    // Every object's offset lies before the table.
    too_large_ = xref >= limit_;
    // At the limit the document stops here, without table or trailer, and too_large_ records it.
    if (too_large_) return;
    // Asked for after the information object is written; the size is one above the highest number
    // because object 0 counts too.
    const std::string size = std::to_string(next());
    emit("xref\n0 " + size + "\n0000000000 65535 f \n");
    const auto entry = [&](std::uint64_t o) {
        std::string n = std::to_string(o);
        // An entry is 20 bytes long: offset 15 gives "0000000015 00000 n \n". The min keeps the
        // subtraction from wrapping for an offset of more than ten digits.
        emit(std::string(10 - std::min<std::size_t>(n.size(), 10), '0') + n + " 00000 n \n");
    };
    for (std::uint64_t o : fixed_) entry(o);
    std::uint64_t bits = 0;
    auto high = highs_.begin();
    std::size_t k = 0;
    for (std::uint32_t low : offsets_) {
        // Puts back the upper half that object() split off; it holds until the next entry of
        // highs_.
        if (high != highs_.end() && high->from == k) bits = std::uint64_t{high++->bits} << 32;
        entry(bits | low);
        ++k;
    }
    emit("trailer\n<< /Size " + size + " /Root 1 0 R /Info " + std::to_string(info) + " 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n");
}

void Pdf::begin(const Setup& setup) {
    // Comes first, as open() needs the caption, the box's kind and the drawing's opening text.
    PdfPages::setup(setup);
    head();
    object(1, "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    // The page tree as a document of one page has it; one that gains pages
    // writes it again at its end, and the cross-reference table points
    // there.
    object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n");
    open(setup.lox, setup.loy, setup.hix, setup.hiy);
}

void Pdf::page(std::int64_t lox, std::int64_t loy, std::int64_t hix, std::int64_t hiy) {
    settle();
    close();
    open(lox, loy, hix, hiy);
}

void Pdf::end() {
    settle();
    close();
    if (count() > 1) tree();
    tail();
}

void PdfPages::put(const char* end, bool settled, std::uint16_t colour, std::uint16_t width) {
    const char* const path = path_.data();
    const auto n = static_cast<std::size_t>(end - path);
    // Room for the path and both settings at full size. Each setting is copied whole, a fixed
    // length, but o moves on only by the part in use, so what follows overwrites the rest.
    char* const start = out_->reserve(n + 2 * sizeof(Text::text));
    char* o = start;
    // A setting is written only when it differs from the last one written on this page; settled
    // skips both comparisons.
    if (!settled && colour != wrotecolour_) {
        const Text& t = texts_[colour];
        std::memcpy(o, t.text, sizeof t.text);
        o += t.size;
        wrotecolour_ = colour;
    }
    if (!settled && width != wrotewidth_) {
        const Text& t = texts_[width];
        std::memcpy(o, t.text, sizeof t.text);
        o += t.size;
        wrotewidth_ = width;
    }
    std::memcpy(o, path, n);
    o += n;
    out_->commit(o);
    // These bytes bypass emit(), so they are counted here; otherwise later offsets and the
    // stream's length would be wrong.
    written_ += static_cast<std::uint64_t>(o - start);
}

}  // namespace page
