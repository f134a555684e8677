#include "pdfpage.hpp"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace page {

namespace {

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
std::string widthtext(double w, double least) {
    constexpr double widest = 32767;
    return number(std::fmax(std::isfinite(w) ? std::fmin(std::fabs(w), widest) : 0, least)) + " w\n";
}

std::string boxnumbers(std::int64_t lox, std::int64_t loy, std::int64_t hix, std::int64_t hiy) {
    return std::to_string(lox) + " " + std::to_string(loy) + " " + std::to_string(hix) + " " + std::to_string(hiy);
}

// A box stored again at the page's end: in the room of any box, spaces
// after its numbers.
std::string boxfield(std::int64_t lox, std::int64_t loy, std::int64_t hix, std::int64_t hiy) {
    return padded(boxnumbers(lox, loy, hix, hiy), 4 * widest_number + 3);
}

}  // namespace

Pdf::Pdf(plat::Writer& out, std::uint64_t limit) : out_(&out), limit_(limit), texts_(settings + 2), path_(held + 16) {}

Pdf::Pdf(plat::Writer& out, Book /*book*/) : Pdf(out) { book_ = true; }

void Pdf::mark(std::vector<std::string> path) { path_mark_ = std::move(path); }

void Pdf::emit(std::string_view s) {
    out_->raw(s);
    written_ += s.size();
}

void Pdf::object(unsigned n, std::string_view body) {
    if (offsets_.size() < n) offsets_.resize(n);
    offsets_[n - 1] = written_;
    emit(std::to_string(n) + " 0 obj\n");
    emit(body);
}

void Pdf::make(unsigned i, std::string_view text, bool colour) {
    Text& t = texts_[i];
    t.size = static_cast<std::uint32_t>(std::min(text.size(), sizeof t.text));
    std::memcpy(t.text, text.data(), t.size);
    t.colour = colour;
}

void Pdf::width(unsigned i, float w) { make(i, widthtext(w, least_), false); }

void Pdf::colour(unsigned i, float r, float g, float b) {
    auto c = [](float v) { return number(std::isfinite(v) ? std::fmin(std::fmax(v, 0.0f), 1.0f) : 0.0); };
    const std::string rgb = c(r) + " " + c(g) + " " + c(b);
    make(i, rgb + " RG " + rgb + " rg\n", true);
}

void Pdf::begin(const Setup& setup) {
    boxed_ = box_at_end(setup);
    producer_ = setup.producer;
    title_ = setup.title;
    make(black, "0 0 0 RG 0 0 0 rg\n", true);
    make(initial, "", false);
    drawing_ = "1 j\n";
    least_ = thinnest(setup);
    if (const auto w = first_width(setup)) drawing_ += number(*w) + " w\n";
    for (const Step& s : setup.steps) {
        if (s.kind == Step::translate)
            drawing_ += "1 0 0 1 " + text(s.x, false) + " " + text(s.y, false) + " cm\n";
        else if (s.kind == Step::scale)
            drawing_ += text(s.x, false) + " 0 0 " + text(s.y, false) + " 0 0 cm\n";
        else
            drawing_ += "0 1 -1 0 0 0 cm\n";
    }

    if (book_) {
        // The catalog and the page tree are written at the book's end.
        if (pages_.empty()) {
            emit("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
            offsets_.resize(2);
        } else {
            close();
        }
        marks_.push_back({std::move(path_mark_), next()});
        path_mark_.clear();
        open(setup.lox, setup.loy, setup.hix, setup.hiy);
        return;
    }
    emit("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    object(1, "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    // The page tree as a document of one page has it; one that gains pages
    // writes it again at its end, and the cross-reference table points
    // there.
    object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n");
    open(setup.lox, setup.loy, setup.hix, setup.hiy);
}

void Pdf::open(std::int64_t lox, std::int64_t loy, std::int64_t hix, std::int64_t hiy) {
    const unsigned n = next();
    pages_.push_back(n);
    const std::string head = "<< /Type /Page /Parent 2 0 R /MediaBox [";
    if (boxed_) mediabox_ = out_->tell() + std::to_string(n).size() + std::string_view(" 0 obj\n").size() + head.size();
    object(n, head + (boxed_ ? boxfield(lox, loy, hix, hiy) : boxnumbers(lox, loy, hix, hiy)) +
                  "] /Resources << >> /Contents " + std::to_string(n + 1) + " 0 R >>\nendobj\n");
    object(n + 1, "<< /Length " + std::to_string(n + 2) + " 0 R >>\nstream\n");
    streamstart_ = written_;
    // Each page's drawing starts from the defaults.
    wrotecolour_ = black;
    wrotewidth_ = initial;
    emit(drawing_);
}

void Pdf::close() {
    const std::uint64_t length = written_ - streamstart_;
    emit("endstream\nendobj\n");
    object(next(), std::to_string(length) + "\nendobj\n");
}

void Pdf::box(std::int64_t lox, std::int64_t loy, std::int64_t hix, std::int64_t hiy) {
    if (boxed_) box_ = boxfield(lox, loy, hix, hiy);
}

void Pdf::settle() {
    if (!box_.empty()) out_->patch(mediabox_, box_);
    box_.clear();
}

void Pdf::page(std::int64_t lox, std::int64_t loy, std::int64_t hix, std::int64_t hiy) {
    settle();
    close();
    open(lox, loy, hix, hiy);
}

void Pdf::end() {
    settle();
    // A book's page ends at the next begin() or at finish().
    if (book_) return;
    close();
    if (pages_.size() > 1) tree();
    tail();
}

void Pdf::tree() {
    std::string kids;
    for (unsigned p : pages_) {
        if (!kids.empty()) kids += ' ';
        kids += std::to_string(p) + " 0 R";
    }
    object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages_.size()) + " >>\nendobj\n");
}

void Pdf::tail() {
    const unsigned info = next();
    object(info, "<< /Producer " + pdfstring(producer_) + " /Title " + pdfstring(title_) + " >>\nendobj\n");
    const std::uint64_t xref = written_;
    // Every object's offset lies before the table.
    too_large_ = xref >= limit_;
    if (too_large_) return;
    const std::string size = std::to_string(offsets_.size() + 1);
    emit("xref\n0 " + size + "\n0000000000 65535 f \n");
    for (std::uint64_t o : offsets_) {
        std::string n = std::to_string(o);
        emit(std::string(10 - std::min<std::size_t>(n.size(), 10), '0') + n + " 00000 n \n");
    }
    emit("trailer\n<< /Size " + size + " /Root 1 0 R /Info " + std::to_string(info) + " 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n");
}

namespace {

// An item of the outline: its title, the page it opens, the items below it.
struct Item {
    std::string title;
    unsigned page = 0;
    std::vector<Item> below;
    unsigned object = 0;
    std::size_t count = 0;  // the items below it, at any depth
};

void number_items(std::vector<Item>& items, unsigned& next) {
    for (Item& i : items) {
        i.object = next++;
        number_items(i.below, next);
        i.count = i.below.size();
        for (const Item& b : i.below) i.count += b.count;
    }
}

}  // namespace

void Pdf::finish(std::string_view title) {
    if (pages_.empty()) return;
    close();
    // The outline's items: the pages' paths, a name shared by the items
    // next to each other at a depth one item holding theirs.
    Item root;
    for (Mark& m : marks_) {
        Item* at = &root;
        for (std::size_t k = 0; k < m.path.size(); ++k) {
            const bool last = k + 1 == m.path.size();
            if (!last && !at->below.empty() && !at->below.back().below.empty() && at->below.back().title == m.path[k]) {
                at = &at->below.back();
                continue;
            }
            at->below.push_back({std::move(m.path[k]), m.page, {}, 0, 0});
            at = &at->below.back();
        }
    }
    marks_.clear();
    unsigned next_object = next() + 1;  // the outline's own object first
    const unsigned outlines = next();
    number_items(root.below, next_object);
    std::size_t total = root.below.size();
    for (const Item& b : root.below) total += b.count;
    const auto ref = [](unsigned n) { return std::to_string(n) + " 0 R"; };
    if (root.below.empty()) {
        object(outlines, "<< /Type /Outlines /Count 0 >>\nendobj\n");
    } else {
        object(outlines, "<< /Type /Outlines /First " + ref(root.below.front().object) + " /Last " +
                             ref(root.below.back().object) + " /Count " + std::to_string(total) + " >>\nendobj\n");
    }
    // Each item after the one that holds it, in the order of the pages.
    const auto write = [&](const auto& self, const std::vector<Item>& items, unsigned parent) -> void {
        for (std::size_t k = 0; k < items.size(); ++k) {
            const Item& i = items[k];
            std::string d = "<< /Title " + pdfstring(i.title) + " /Parent " + ref(parent);
            if (k > 0) d += " /Prev " + ref(items[k - 1].object);
            if (k + 1 < items.size()) d += " /Next " + ref(items[k + 1].object);
            if (!i.below.empty())
                d += " /First " + ref(i.below.front().object) + " /Last " + ref(i.below.back().object) + " /Count " +
                     std::to_string(i.count);
            d += " /Dest [" + ref(i.page) + " /Fit] >>\nendobj\n";
            object(i.object, d);
            self(self, i.below, i.object);
        }
    };
    write(write, root.below, outlines);
    object(1, "<< /Type /Catalog /Pages 2 0 R /Outlines " + ref(outlines) + " /PageMode /UseOutlines >>\nendobj\n");
    tree();
    title_ = std::string(title);
    tail();
}

void Pdf::put(const char* end, bool settled, std::uint16_t colour, std::uint16_t width) {
    const char* const path = path_.data();
    const auto n = static_cast<std::size_t>(end - path);
    char* const start = out_->reserve(n + 2 * sizeof(Text::text));
    char* o = start;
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
    written_ += static_cast<std::uint64_t>(o - start);
}

}  // namespace page
