#include "pdfpage.hpp"

#include <cmath>
#include <string>
#include <vector>

namespace page {

namespace {

// The document's bytes so far, for the cross-reference table.
std::uint64_t written = 0;
std::vector<std::uint64_t> offsets;  // of objects 1, 2, ...
std::uint64_t streamstart = 0;       // the content stream's first byte
std::string producer, title;

void emit(plat::Writer& out, std::string_view s) {
    out.raw(s);
    written += s.size();
}

// Object n begins here.
void object(plat::Writer& out, unsigned n, std::string_view body) {
    offsets.resize(n);
    offsets[n - 1] = written;
    emit(out, std::to_string(n) + " 0 obj\n");
    emit(out, body);
}

// A text string for the Info dictionary: printable ASCII as a literal
// string, anything else as UTF-16BE.
std::string pdfstring(std::string_view s) {
    bool ascii = true;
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
    std::string t = "<FEFF";
    auto unit = [&](unsigned u) {
        for (int k = 12; k >= 0; k -= 4) t += digits[u >> k & 15];
    };
    for (char32_t c : characters(s)) {
        if (c < 0x10000) {
            unit(c);
        } else {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return t + ">";
}

// A width that is no number is the thinnest line, as 0 is; one beyond the
// largest real number a PDF reader must take is drawn that wide, wider
// than any page.
std::string widthtext(double w) {
    constexpr double widest = 32767;
    return number(std::isfinite(w) ? std::fmin(std::fabs(w), widest) : 0) + " w\n";
}

}  // namespace

void Pdf::make(unsigned i, std::string_view text, bool colour) {
    Text& t = texts_[i];
    t.size = static_cast<std::uint32_t>(std::min(text.size(), sizeof t.text));
    std::memcpy(t.text, text.data(), t.size);
    t.colour = colour;
}

void Pdf::width(unsigned i, float w) { make(i, widthtext(w), false); }

void Pdf::colour(unsigned i, float r, float g, float b, std::string_view /*psline*/) {
    auto c = [](float v) { return number(std::isfinite(v) ? std::fmin(std::fmax(v, 0.0f), 1.0f) : 0.0); };
    const std::string rgb = c(r) + " " + c(g) + " " + c(b);
    make(i, rgb + " RG " + rgb + " rg\n", true);
}

void Pdf::begin(plat::Writer& out, const Setup& setup) {
    written = 0;
    offsets.clear();
    producer = setup.producer;
    title = std::string(setup.title);
    make(black, "0 0 0 RG 0 0 0 rg\n", true);
    make(initial, "", false);
    wrotecolour = black;
    wrotewidth = initial;

    const std::string box = std::to_string(setup.lox) + " " + std::to_string(setup.loy) + " " +
                            std::to_string(setup.hix) + " " + std::to_string(setup.hiy);
    emit(out, "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    object(out, 1, "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    object(out, 2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n");
    object(out, 3,
           "<< /Type /Page /Parent 2 0 R /MediaBox [" + box + "] /Resources << >> /Contents 4 0 R >>\nendobj\n");
    object(out, 4, "<< /Length 5 0 R >>\nstream\n");
    streamstart = written;
    emit(out, "1 j\n");
    if (!setup.linewidth.empty()) emit(out, setup.linewidth + " w\n");
    for (const Step& s : setup.steps) {
        if (s.kind == Step::translate)
            emit(out, "1 0 0 1 " + s.a + " " + s.b + " cm\n");
        else if (s.kind == Step::scale)
            emit(out, s.a + " 0 0 " + s.b + " 0 0 cm\n");
        else
            emit(out, "0 1 -1 0 0 0 cm\n");
    }
}

void Pdf::end(plat::Writer& out) {
    const std::uint64_t length = written - streamstart;
    emit(out, "endstream\nendobj\n");
    object(out, 5, std::to_string(length) + "\nendobj\n");
    object(out, 6, "<< /Producer " + pdfstring(producer) + " /Title " + pdfstring(title) + " >>\nendobj\n");
    const std::uint64_t xref = written;
    emit(out, "xref\n0 7\n0000000000 65535 f \n");
    for (std::uint64_t o : offsets) {
        std::string n = std::to_string(o);
        emit(out, std::string(10 - std::min<std::size_t>(n.size(), 10), '0') + n + " 00000 n \n");
    }
    emit(out, "trailer\n<< /Size 7 /Root 1 0 R /Info 6 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
}

void Pdf::put(plat::Writer& out, const char* end, bool settled, std::uint16_t colour, std::uint16_t width) {
    const auto n = static_cast<std::size_t>(end - path_);
    char* const start = out.reserve(n + 2 * sizeof(Text::text));
    char* o = start;
    if (!settled && colour != wrotecolour) {
        const Text& t = texts_[colour];
        std::memcpy(o, t.text, sizeof t.text);
        o += t.size;
        wrotecolour = colour;
    }
    if (!settled && width != wrotewidth) {
        const Text& t = texts_[width];
        std::memcpy(o, t.text, sizeof t.text);
        o += t.size;
        wrotewidth = width;
    }
    std::memcpy(o, path_, n);
    o += n;
    out.commit(o);
    written += static_cast<std::uint64_t>(o - start);
}

}  // namespace page
