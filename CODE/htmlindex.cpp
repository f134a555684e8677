/*
 * Builds an index page as text, one card at a time. add() appends finished markup to one growing
 * body, while the head, which carries the counts, is put together when the page is asked for, so
 * text() and write() can be called after any number of entries. Names and reasons reach the markup
 * through escaped(), and paths through link(), which gives nothing for one that leads out of the
 * folder. A heading depends on the entry before, so the entries of one folder have to come in a
 * row to share one.
 */
#include "htmlindex.hpp"

#include <cstddef>

#include "paths.hpp"

namespace page::archive {

namespace {

// The page's look: a grid of cards of one size, each a thumbnail of fixed
// size with the name under it, and a heading above each folder's cards.
constexpr std::string_view style =
    "body{margin:16px;font:14px/1.4 sans-serif;color:#222;background:#fff}\n"
    "h1{font-size:20px;margin:0 0 4px}\n"
    "h2{font-size:16px;margin:20px 0 8px;padding-bottom:2px;border-bottom:1px solid #ccc;overflow-wrap:anywhere}\n"
    "p.summary{margin:0 0 12px;color:#555}\n"
    "ul.cards{list-style:none;margin:0;padding:0;display:grid;grid-template-columns:repeat(auto-fill,176px);"
    "gap:12px}\n"
    "li.card{box-sizing:border-box;width:176px;padding:7px;border:1px solid #ccc;border-radius:4px;"
    "background:#fafafa;overflow-wrap:anywhere}\n"
    "li.card a{color:#0645ad;text-decoration:none}\n"
    ".thumb{display:block;box-sizing:border-box;width:160px;height:120px;border:1px solid #ddd;background:#fff}\n"
    "img.thumb{object-fit:contain}\n"
    "span.thumb{display:flex;align-items:center;justify-content:center;color:#888}\n"
    ".name{display:block;margin-top:4px}\n"
    ".note{display:block;font-size:12px;color:#555}\n"
    "li.failed{background:#fdf0f0;border-color:#e0b4b4}\n"
    "li.failed .note{color:#a00}\n";

// The path as an href or a src; empty when there is none, or it would lead
// out of the index's folder. A "\" counts as a separator here, as it does
// to a browser on Windows.
std::string link(std::string_view path) {
    // A leading separator would start from the root, and two of them would name another host, so
    // neither kind gets as far as the parts.
    if (path.empty() || path.front() == '/' || path.front() == '\\') return {};
    std::size_t from = 0;
    // Takes the parts one by one; after the last, to is the path's size, so from passes it and the
    // loop ends. "a/.." gives "a" from 0 to 1, then ".." from 2 to 4, and so no link.
    while (from <= path.size()) {
        std::size_t to = path.find_first_of("/\\", from);
        if (to == std::string_view::npos) to = path.size();
        // A part has to be exactly two dots: "..a" passes, while "a/../b" is refused though it
        // would stay inside.
        if (path.substr(from, to - from) == "..") return {};
        from = to + 1;
    }
    return percent_encoded(path);
}

}  // namespace

// A "%" is encoded like other bytes, so the path must be the name as it is on the disk: "p%3F.svg"
// becomes "p%253F.svg".
std::string percent_encoded(std::string_view path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string s;
    s.reserve(path.size());
    for (const char c : path) {
        // Where char is signed, a byte of 0x80 or more would be negative, and so would the index
        // into hex; unsigned, 0xC3 gives 12 and 3, "C3".
        const auto u = static_cast<unsigned char>(c);
        const bool plain = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' ||
                           u == '.' || u == '_' || u == '~' || u == '/';
        if (plain) {
            s += c;
        } else {
            s += '%';
            s += hex[u >> 4];
            s += hex[u & 15];
        }
    }
    return s;
}

std::string escaped(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    // One pass over the input, so the "&" of a reference just written is not escaped again.
    for (const char c : text) {
        switch (c) {
            case '&':
                s += "&amp;";
                break;
            case '<':
                s += "&lt;";
                break;
            case '>':
                s += "&gt;";
                break;
            case '"':
                s += "&quot;";
                break;
            case '\'':
                s += "&#39;";
                break;
            default:
                s += c;
        }
    }
    return s;
}

Index::Index(std::string_view title) : title_(escaped(title)) {}

void Index::add(const Entry& e) {
    // A heading where the folder changes; the entries at the top that come
    // first need none.
    if (entries_ == 0 ? !e.folder.empty() : e.folder != folder_) {
        // An earlier entry leaves its list open for the next card, so the list has to be closed
        // before a heading.
        if (entries_ != 0) body_ += "</ul>\n";
        body_ += "<h2>";
        for (const std::string& part : e.folder) body_ += escaped(part) + "/";
        if (e.folder.empty()) body_ += "./";
        body_ += "</h2>\n";
        folder_ = e.folder;
    }
    // After a card the body ends in "</li>\n" and its list is still open; a new one is needed just
    // at the start and under a heading.
    if (body_.empty() || body_.ends_with("</h2>\n")) body_ += "<ul class=\"cards\">\n";
    ++entries_;
    // The status is the place in counts_, so its value must be from 0 to 3.
    ++counts_[static_cast<std::size_t>(e.status)];

    const bool failed = e.status == Status::failed || e.status == Status::passed_over;
    body_ += failed ? "<li class=\"card failed\">" : "<li class=\"card\">";
    const std::string page = link(e.page);
    const std::string thumbnail = link(e.thumbnail);
    if (!page.empty()) body_ += "<a href=\"" + page + "\">";
    // With no picture the frame holds words instead: the status when there is no page either, "no
    // thumbnail" when there is one.
    if (!thumbnail.empty())
        body_ += R"(<img class="thumb" src=")" + thumbnail + R"(" alt="" width="160" height="120">)";
    else
        body_ += "<span class=\"thumb\">" + std::string(page.empty() ? word(e.status) : "no thumbnail") + "</span>";
    body_ += "<span class=\"name\">" + escaped(e.name) + "</span>";
    if (!page.empty()) body_ += "</a>";
    if (e.status != Status::converted) {
        body_ += "<span class=\"note\">";
        body_ += word(e.status);
        if (!e.reason.empty()) body_ += ": " + escaped(e.reason);
        body_ += "</span>";
    }
    // Added after the page's link is closed, as HTML does not allow one link inside another.
    const std::string eps = link(e.eps);
    if (!eps.empty()) body_ += R"(<a class="note" href=")" + eps + R"(">EPS</a>)";
    body_ += "</li>\n";
}

std::string Index::head() const {
    std::string s =
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + title_ + "</title>\n<style>\n";
    s += style;
    s += "</style>\n</head>\n<body>\n<h1>" + title_ + "</h1>\n<p class=\"summary\">" + std::to_string(entries_) +
         (entries_ == 1 ? " input" : " inputs");
    // The colon goes before the first count that is not zero and commas before the later ones;
    // with no entries the line ends at "0 inputs".
    const char* sep = ": ";
    for (const Status st : {Status::converted, Status::cut_short, Status::failed, Status::passed_over}) {
        const std::uint64_t n = counts_[static_cast<std::size_t>(st)];
        if (n == 0) continue;
        s += sep + std::to_string(n) + " ";
        s += word(st);
        sep = ", ";
    }
    s += "</p>\n";
    return s;
}

// A body with anything in it ends inside an open list, since add() finishes with a card.
std::string_view Index::tail() const { return body_.empty() ? "</body>\n</html>\n" : "</ul>\n</body>\n</html>\n"; }

std::string Index::text() const {
    std::string s = head();
    s += body_;
    s += tail();
    return s;
}

// Passes on the same three pieces that text() joins, without making one string of them first;
// head()'s result lives until the call is over.
Written Index::write(const std::string& dir, std::span<const plat::file::Identity> keep) const {
    return write_whole(plat::join(dir, "index.html"), {head(), body_, tail()}, keep);
}

}  // namespace page::archive
