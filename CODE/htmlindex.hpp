// The index of an archive's pages: an index.html at the top of the folder
// the pages went to, that lists every input in the command's order under
// the headings of its folders, each page as a thumbnail (an SVG page) that
// links to it, each failure with its reason, and each PostScript plot with
// a link to its EPS file. Plain HTML and CSS, with no script and nothing
// from outside the folder, so that it opens from the disk in any browser;
// written whole at the command's end, as a page is.
//
// What the index keeps of each entry until its end is the bytes of its
// card, and the folder of the last one.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "file.hpp"
#include "report.hpp"

namespace page::archive {

// An input of the index. The paths are relative to the index's folder,
// with "/" between their parts; a path that would lead out of it (one that
// begins with "/", or has a ".." part) is taken as none.
struct Entry {
    std::vector<std::string> folder;  // the folders it is below, from the top, one part each; none: the top
    std::string name;                 // as shown
    std::string page;                 // the page; empty when none
    std::string thumbnail;            // the page as SVG: the page itself, or a copy beside it; empty when none
    std::string eps;                  // a PostScript plot's EPS file; empty when none
    Status status = Status::converted;
    std::string reason;  // why it was cut short, failed or passed over; may be empty
};

// A path as an href or a src: each byte but the unreserved ones (letters,
// digits, "-", ".", "_", "~") and "/" percent-encoded, "%XX".
std::string percent_encoded(std::string_view path);
// Text for HTML, in an element or an attribute's value: & < > " ' as
// references.
std::string escaped(std::string_view text);

// The index, its entries added one by one in the command's order.
class Index {
 public:
    // The title: the page's title and its top heading.
    explicit Index(std::string_view title);
    // The entry's card, after the heading of its folder ("disk 1/old/")
    // where that is not the last entry's; the top's ("./") is written only
    // after another folder's.
    void add(const Entry& e);
    std::uint64_t entries() const { return entries_; }
    // The whole page.
    std::string text() const;
    // The page written whole as index.html at the top of dir, never over
    // one of the files of keep.
    Written write(const std::string& dir, std::span<const plat::file::Identity> keep = {}) const;

 private:
    // The page up to its first heading or card, with the counts of the
    // entries; and what follows its last card.
    std::string head() const;
    std::string_view tail() const;

    std::string title_;  // escaped
    std::string body_;   // the headings and the cards so far
    std::vector<std::string> folder_;
    std::uint64_t entries_ = 0;
    std::uint64_t counts_[4] = {};  // the entries of each status
};

}  // namespace page::archive
