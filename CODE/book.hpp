// The book: every page of a command in one PDF document, each page as the
// PDF page of its run alone would be, with an item in the document's
// outline for each; written whole at the end of the command, as a page is.
//
// A book may hold a great many pages, and what it keeps of each until its
// end is small: the offsets of the page's three objects, and the page's
// item in the outline. Pages next to each other share the items of their
// folders, each such item kept once. An input that gave no page has a page
// of text in its place, written whole at once, that says what failed; an
// item that holds more than 100 items directly is shown closed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "file.hpp"
#include "pdfpage.hpp"
#include "savefile.hpp"
#include "stream.hpp"

namespace page {

// The book's document: the pages of many runs, each page begun with a
// setup of its own (begin() again for each), end() ending the page and
// finish() the document, whose outline holds an item for each page
// (mark()).
class PdfBook : public PdfPages {
 public:
    // The stream is binary. A limit below largest is for the tests.
    explicit PdfBook(plat::Writer& out, std::uint64_t limit = largest) : PdfPages(out, limit) {}

    // The page, from the next begin() on, is the item at the end of this
    // path in the document's outline: an item for each name of the path
    // but its last holds the items below it, and the pages next to each
    // other that share the first names of their paths share those items.
    void mark(std::vector<std::string> path) { mark_ = std::move(path); }
    // A page, with the setup's box and transformation, up to its drawing.
    void begin(const Setup& setup);
    // After the last path of the page has been painted: its box stored in
    // its MediaBox where it is set at the end. The page ends at the next
    // begin() or at finish().
    void end() { settle(); }
    // In place of the page of an input that gave none, a letter-sized page
    // of text: the last part of the name, large, the folder it is in, and
    // what failed. Its item is at the path marked, the path's last name
    // followed by " (failed: WHAT)"; with no path marked, the name alone
    // followed by the same. Written whole at once.
    void failure(std::string_view name, std::string_view what);
    // The same page for an input that has a file of its own in place of a
    // page (a PostScript plot's EPS): what is said of it in place of
    // "failed: WHAT", its item's title followed by " (SAID)".
    void text_page(std::string_view name, const std::string& said);
    // The last page begun holds what a file cut short held: its item says
    // so, " (cut short)" after its title.
    void cut_short();
    // Whether a page was begun.
    bool pages() const { return count() != 0; }
    // The pages begun.
    std::size_t page_count() const { return count(); }
    // The book's end: the outline, the page tree, the title and the
    // cross-reference table.
    void finish(std::string_view title);

 private:
    // An item of the outline. The items are kept in the order they are
    // written: each after the one that holds it, the items it holds (count
    // of them, at any depth) right after it.
    struct Item {
        std::uint32_t parent;  // the item that holds it; none: the outline's top
        std::uint32_t count;   // the items below it, at any depth
        std::uint32_t page;    // the page it opens, counted from 0
        std::uint32_t title;   // the bytes of its title in titles_
    };
    static constexpr std::uint32_t none = 0xFFFFFFFF;
    // The page's items in the outline, at the end of the path marked.
    void add(std::uint32_t page);
    // The item after the items of item i; the outline's top: after every
    // item.
    std::uint32_t after(std::uint32_t i) const {
        return i == none ? static_cast<std::uint32_t>(items_.size()) : i + 1 + items_[i].count;
    }
    // The outline, as objects from object outlines on.
    void outline(unsigned outlines);
    // Whether item i is shown closed: it holds more than most items directly.
    bool closed(std::uint32_t i) const;
    // The items below item i (none: the outline's top) that are shown when
    // it is open: those directly below it, and those below each of them
    // that is open, at any depth.
    std::uint32_t shown(std::uint32_t i) const;

    // Deques: they grow by blocks, and are never copied to grow.
    std::deque<Item> items_;
    std::deque<char> titles_;  // the items' titles, one after another in the items' order
    // The items of the path of the last page marked, from the outline's
    // top, and where their titles begin in titles_: the items that a
    // page's path can share.
    struct Open {
        std::uint32_t item;
        std::size_t title;
    };
    std::vector<Open> open_;
    std::vector<std::string> mark_;  // the path of the next page
    std::uint32_t last_ = none;      // the item of the last page begun, where it had one
    bool drawing_ = false;           // a page begun is drawn, its content stream open
    unsigned font_ = 0;              // the font of the pages of text, once written
};

class Book {
 public:
    explicit Book(std::string name) : name_(std::move(name)), file_(out_), doc_(out_) {}
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;

    // The document's file name, as typed.
    const std::string& name() const { return name_; }
    // The document, its file created on the first call: false when it
    // cannot be (errno tells why), or it is one of the files in keep.
    bool ready(std::span<const plat::file::Identity> keep);
    // Whether ready() refused the name as a file to keep.
    bool is_input() const { return file_.is_input(); }
    // Whether the document is written in place (a device, a FIFO), once
    // ready(): nothing written can be changed afterwards.
    bool direct() const { return file_.direct(); }
    PdfBook& doc() { return doc_; }
    // The page of text of an input that gave none (PdfBook::failure), the
    // document's file created for it where it is not yet, none of the files
    // in keep. Where the file cannot be created no page is written, and the
    // reason is told at finish(), unless the file's creation for a page
    // failed and was told.
    void failure(std::string_view name, std::string_view what, std::span<const plat::file::Identity> keep);
    // The same for the page of text saying that (PdfBook::text_page).
    void text_page(std::string_view name, const std::string& said, std::span<const plat::file::Identity> keep);
    // The document ended and put in place of its name: the status of the
    // command's end, after a line on standard error where it failed (no
    // page at all was written, the file could not be created for a page of
    // text, or it could not be written whole).
    int finish();

 private:
    std::string name_;
    plat::Writer out_;
    plat::WholeFile file_;
    PdfBook doc_;
    bool created_ = false;
    bool refused_ = false;  // its file could not be created
    int untold_ = 0;        // why its file could not be created for a page of text, where not told
};

// The status of a command whose runs ended with status: the book, where
// there is one and the command named anything, finished too.
int finish_command(std::optional<Book>& book, int status, bool named);

}  // namespace page
