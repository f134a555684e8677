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
    if (pages())
        close();
    else
        head();
    add(static_cast<std::uint32_t>(count()));
    open(setup.lox, setup.loy, setup.hix, setup.hiy);
}

void PdfBook::add(std::uint32_t page) {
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
    mark_.clear();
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
    const auto holding = [&](std::uint32_t i) {
        return " /First " + ref(object_of(first(i))) + " /Last " + ref(object_of(last(i))) + " /Count " +
               std::to_string(i == none ? items_.size() : items_[i].count);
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
    close();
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
        refused_ = true;
        return false;
    }
    created_ = true;
    return true;
}

int Book::finish() {
    if (!doc_.pages()) {
        file_.abandon();
        // A book that could not be created has said why.
        if (refused_) return plat::status::failed;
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
