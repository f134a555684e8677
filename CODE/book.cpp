#include "book.hpp"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console.hpp"
#include "document.hpp"
#include "paths.hpp"
#include "runs.hpp"

namespace page {

void PdfBook::begin(const Setup& setup) {
    PdfPages::setup(setup);
    // The catalog and the page tree are written at the book's end.
    if (drawing_)
        close();
    else if (!pages())
        head();
    add(static_cast<std::uint32_t>(count()));
    open(setup.lox, setup.loy, setup.hix, setup.hiy);
    drawing_ = true;
}

namespace {

// The pages of text: letter-sized, their lines from the top margin down,
// in Helvetica at the sizes given, each line as long as the widest letters
// of the font leave room for between the margins.
constexpr int sheet_width = 612, sheet_height = 792, margin = 72;

// Text as a string of the font's encoding: the characters of Latin-1 as
// they are, any other as a question mark; the parentheses, the backslash
// and every byte beyond ASCII escaped.
std::string shown(std::u32string_view s) {
    std::string t = "(";
    for (const char32_t c : s) {
        const unsigned b = (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF) ? static_cast<unsigned>(c) : '?';
        if (b == '(' || b == ')' || b == '\\') {
            t += '\\';
            t += static_cast<char>(b);
        } else if (b < 0x80) {
            t += static_cast<char>(b);
        } else {
            t += '\\';
            for (int k = 6; k >= 0; k -= 3) t += static_cast<char>('0' + (b >> k & 7));
        }
    }
    return t + ")";
}

// The lines of text at size, from the height y down, broken at spaces (a
// word longer than a line where it must), as many as the page has room for.
void lines(std::string& stream, std::string_view text, int size, int& y) {
    const auto most = static_cast<std::size_t>((sheet_width - 2 * margin) * 10 / (size * 7));
    std::u32string_view left;
    const std::u32string all = characters(text);
    left = all;
    while (!left.empty() && y >= margin) {
        std::size_t n = std::min(left.size(), most);
        if (n < left.size()) {
            const std::size_t space = left.substr(0, n + 1).rfind(U' ');
            if (space != std::u32string_view::npos && space > 0) n = space;
        }
        stream += "BT /F1 " + std::to_string(size) + " Tf " + std::to_string(margin) + " " + std::to_string(y) +
                  " Td " + shown(left.substr(0, n)) + " Tj ET\n";
        left.remove_prefix(n);
        if (!left.empty() && left.front() == U' ') left.remove_prefix(1);
        y -= size * 6 / 5;
    }
}

}  // namespace

void PdfBook::failure(std::string_view name, std::string_view what) { text_page(name, "failed: " + std::string(what)); }

void PdfBook::text_page(std::string_view name, const std::string& said) {
    if (mark_.empty()) mark_.emplace_back(name);
    mark_.back() += " (" + said + ")";
    if (drawing_) {
        close();
    } else if (!pages()) {
        // A book of no page drawn yet is the program's, as its pages would say.
        Setup s;
        s.producer = plat::program();
        PdfPages::setup(s);
        head();
    }
    drawing_ = false;
    add(static_cast<std::uint32_t>(count()));
    count_page();
    // The text: the name's last part, its folder, what failed.
    std::string text;
    int y = sheet_height - margin - 20;
    lines(text, plat::last_part(name), 20, y);
    y -= 10;
    const std::string_view folder = name.substr(0, plat::folder_length(name));
    lines(text, folder.empty() ? "in the current folder" : "in " + std::string(folder), 12, y);
    lines(text, said, 12, y);
    // The page, its content stream, and the font, written with the first
    // page of text and shared by the others; the stream's length where the
    // font is not.
    const unsigned n = next();
    const bool font = font_ == 0;
    if (font) font_ = n + 2;
    const auto ref = [](unsigned o) { return std::to_string(o) + " 0 R"; };
    object(n, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(sheet_width) + " " +
                  std::to_string(sheet_height) + "] /Resources << /Font << /F1 " + ref(font_) + " >> >> /Contents " +
                  ref(n + 1) + " >>\nendobj\n");
    object(n + 1, "<< /Length " + (font ? std::to_string(text.size()) : ref(n + 2)) + " >>\nstream\n");
    emit(text);
    emit("endstream\nendobj\n");
    object(n + 2, font ? "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>\nendobj\n"
                       : std::to_string(text.size()) + "\nendobj\n");
}

void PdfBook::cut_short() {
    if (last_ == none || last_ + 1 != items_.size()) return;
    constexpr std::string_view cut = " (cut short)";
    titles_.insert(titles_.end(), cut.begin(), cut.end());
    items_.back().title += static_cast<std::uint32_t>(cut.size());
}

void PdfBook::add(std::uint32_t page) {
    last_ = none;
    if (mark_.empty()) return;
    // The items of the last page's path that this path shares: each an
    // item that holds items (no page's own), of the same title.
    const auto same = [&](const Open& o, const std::string& name) {
        const auto from = titles_.begin() + static_cast<std::ptrdiff_t>(o.title);
        return std::equal(from, from + items_[o.item].title, name.begin(), name.end());
    };
    std::size_t k = 0;
    while (k + 1 < mark_.size() && k + 1 < open_.size() && same(open_[k], mark_[k])) ++k;
    open_.resize(k);
    for (; k < mark_.size(); ++k) {
        const std::uint32_t parent = k == 0 ? none : open_[k - 1].item;
        for (const Open& o : open_) ++items_[o.item].count;
        open_.push_back({static_cast<std::uint32_t>(items_.size()), titles_.size()});
        items_.push_back({parent, 0, page, static_cast<std::uint32_t>(mark_[k].size())});
        titles_.insert(titles_.end(), mark_[k].begin(), mark_[k].end());
    }
    last_ = static_cast<std::uint32_t>(items_.size() - 1);
    mark_.clear();
}

bool PdfBook::closed(std::uint32_t i) const {
    constexpr std::uint32_t most = 100;
    std::uint32_t n = 0;
    for (std::uint32_t b = i + 1; b < after(i) && n <= most; b = after(b)) ++n;
    return n > most;
}

std::uint32_t PdfBook::shown(std::uint32_t i) const {
    // The items below i in their order, past those below a closed one.
    std::uint32_t n = 0;
    for (std::uint32_t b = i == none ? 0 : i + 1; b < after(i); b = closed(b) ? after(b) : b + 1) ++n;
    return n;
}

void PdfBook::outline(unsigned outlines) {
    const auto ref = [](std::uint64_t n) { return std::to_string(n) + " 0 R"; };
    const auto object_of = [&](std::uint32_t i) { return outlines + 1 + static_cast<unsigned>(i); };
    // The first and the last of the items that item i holds (none: the
    // outline's top), of which there is one at least.
    const auto first = [](std::uint32_t i) { return i == none ? 0 : i + 1; };
    const auto last = [&](std::uint32_t i) {
        std::uint32_t l = first(i);
        for (std::uint32_t b = l; b < after(i); b = after(b)) l = b;
        return l;
    };
    // An item that holds a great many is shown closed: its count negative.
    const auto holding = [&](std::uint32_t i) {
        const bool shut = i != none && closed(i);
        return " /First " + ref(object_of(first(i))) + " /Last " + ref(object_of(last(i))) + " /Count " +
               (shut ? "-" : "") + std::to_string(shown(i));
    };
    if (items_.empty())
        object(outlines, "<< /Type /Outlines /Count 0 >>\nendobj\n");
    else
        object(outlines, "<< /Type /Outlines" + holding(none) + " >>\nendobj\n");
    // Each item after the one that holds it, in the order of the pages.
    std::vector<std::uint32_t> above;  // the items that hold the item, from the top
    std::vector<std::uint32_t> prev;   // at each depth, the last item written there
    auto title = titles_.begin();
    for (std::uint32_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        while (!above.empty() && above.back() != it.parent) above.pop_back();
        const std::size_t depth = above.size();
        const auto end = title + it.title;
        std::string d = "<< /Title " + pdfstring(std::string(title, end)) + " /Parent " +
                        ref(it.parent == none ? outlines : object_of(it.parent));
        title = end;
        if (i != first(it.parent)) d += " /Prev " + ref(object_of(prev[depth]));
        if (after(i) < after(it.parent)) d += " /Next " + ref(object_of(after(i)));
        if (it.count != 0) d += holding(i);
        d += " /Dest [" + ref(page_object(it.page)) + " /Fit] >>\nendobj\n";
        object(object_of(i), d);
        prev.resize(depth + 1);
        prev[depth] = i;
        above.push_back(i);
    }
}

void PdfBook::finish(std::string_view title) {
    if (!pages()) return;
    if (drawing_) close();
    drawing_ = false;
    const unsigned outlines = next();
    outline(outlines);
    object(1, "<< /Type /Catalog /Pages 2 0 R /Outlines " + std::to_string(outlines) +
                  " 0 R /PageMode /UseOutlines >>\nendobj\n");
    tree();
    title_ = std::string(title);
    tail();
}

bool Book::ready(std::span<const plat::file::Identity> keep) {
    if (created_) return true;
    if (!file_.create(name_, plat::Mode::binary, plat::Replacement::Links::follow, keep)) {
        // The run tells why.
        refused_ = true;
        untold_ = 0;
        return false;
    }
    created_ = true;
    return true;
}

void Book::failure(std::string_view name, std::string_view what, std::span<const plat::file::Identity> keep) {
    text_page(name, "failed: " + std::string(what), keep);
}

void Book::text_page(std::string_view name, const std::string& said, std::span<const plat::file::Identity> keep) {
    // A file refused once is never tried again for a page of text: it may be
    // one the command reads.
    if (!created_ && (refused_ || !file_.create(name_, plat::Mode::binary, plat::Replacement::Links::follow, keep))) {
        if (!refused_) untold_ = errno;
        refused_ = true;
        doc_.mark({});
        return;
    }
    created_ = true;
    doc_.text_page(name, said);
}

int Book::finish() {
    if (!doc_.pages()) {
        file_.abandon();
        // A book that could not be created has said why, where a run did.
        if (refused_) {
            if (untold_ != 0) plat::reason(name_, untold_);
            return plat::status::failed;
        }
        plat::runs::failure(name_, "no page to write");
        return plat::status::failed;
    }
    // The document's title: the file's own name without its extension.
    const std::string_view last = plat::last_part(name_);
    doc_.finish(last.substr(0, last.rfind('.') == std::string_view::npos ? last.size() : last.rfind('.')));
    if (doc_.too_large()) {
        file_.abandon();
        plat::runs::failure(name_, "too large for a PDF document");
        return plat::status::failed;
    }
    if (file_.finish()) return plat::status::done;
    plat::reason(name_, file_.error());
    return plat::status::failed;
}

int finish_command(std::optional<Book>& book, int status, bool named) {
    if (!book || !named) return status;
    return book->finish() == plat::status::done ? status : plat::status::failed;
}

}  // namespace page

// The book is a document as every page is.
static_assert(page::Document<page::PdfBook>);
