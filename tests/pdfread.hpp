// A reader of the PDF documents the programs write, for the tests: the
// cross-reference table and the objects it points at, the page tree with
// each page's box and drawing, the outline and the Info dictionary. The
// streams are uncompressed. Whatever does not read as such a document, or
// whose parts do not agree (an offset that points at no object, a stream
// whose length is wrong, an item of the outline whose neighbours do not
// name it back), is told in the document's problems, and what can be read
// is read all the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pdfread {

// An object as written: a dictionary, an array, a reference (n 0 R) or a
// simple value.
struct Value {
    enum class Kind { none, number, name, string, keyword, array, dict, ref } kind = Kind::none;
    std::string text;  // a number or keyword as written; a name without its slash; a string's bytes
    unsigned ref = 0;  // the object a reference names
    std::vector<Value> items;
    std::map<std::string, Value> dict;

    // The value of key in a dictionary; a value of no kind where there is
    // none.
    const Value& operator[](const std::string& key) const {
        static const Value missing;
        const auto it = dict.find(key);
        return it == dict.end() ? missing : it->second;
    }
    bool is(Kind k) const { return kind == k; }
    long long number() const { return kind == Kind::number ? std::strtoll(text.c_str(), nullptr, 10) : 0; }
};

struct Page {
    unsigned object = 0;
    std::vector<std::string> box;  // the MediaBox's numbers as written
    std::string content;           // the bytes of its content stream
};

// An item of the outline, and the items below it.
struct Item {
    std::string title;                     // as UTF-8
    std::size_t page = std::string::npos;  // the page it opens, counted from 0; npos: none
    long long count = 0;                   // its /Count; 0 where it has none; below 0: shown closed
    std::vector<Item> below;
    std::size_t all() const {  // the items below it, at any depth
        std::size_t n = below.size();
        for (const Item& b : below) n += b.all();
        return n;
    }
    std::size_t shown() const {  // the items below it shown when it is open: not those below a closed one
        std::size_t n = below.size();
        for (const Item& b : below)
            if (b.count >= 0) n += b.shown();
        return n;
    }
};

struct Document {
    std::vector<std::string> problems;
    std::map<unsigned, Value> objects;  // every object of the table
    Value trailer;
    std::vector<Page> pages;  // in the order of the page tree
    bool outlined = false;    // the catalog names an outline
    long long outline_count = 0;
    std::vector<Item> outline;  // the outline's top items
    std::string title, producer;

    // The problems, a line each.
    std::string told() const {
        std::string t;
        for (const std::string& p : problems) t += p + "\n";
        return t;
    }
};

namespace detail {

// Whether s holds token at byte at.
inline bool holds(std::string_view s, std::size_t at, std::string_view token) {
    return at <= s.size() && s.substr(at, token.size()) == token;
}

inline bool space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
inline bool delimiter(char c) {
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' ||
           c == '%';
}

// The values of a document's text from a place on.
class Parser {
 public:
    Parser(std::string_view s, std::size_t at, std::vector<std::string>& problems)
        : s_(s), at_(at), problems_(&problems) {}
    std::size_t at() const { return at_; }

    void skip() {
        while (at_ < s_.size()) {
            if (space(s_[at_])) {
                ++at_;
            } else if (s_[at_] == '%') {
                while (at_ < s_.size() && s_[at_] != '\n' && s_[at_] != '\r') ++at_;
            } else {
                return;
            }
        }
    }
    // Whether the text goes on with the token given, taken if so.
    bool take(std::string_view token) {
        if (token.front() == '%')
            while (at_ < s_.size() && space(s_[at_])) ++at_;
        else
            skip();
        if (!holds(s_, at_, token)) return false;
        at_ += token.size();
        return true;
    }

    Value value(int depth = 0) {
        Value v;
        skip();
        if (at_ >= s_.size() || depth > 64) return fail("a value expected");
        const char c = s_[at_];
        if (s_.substr(at_, 2) == "<<") {
            at_ += 2;
            v.kind = Value::Kind::dict;
            while (!take(">>")) {
                const Value key = value(depth + 1);
                if (!key.is(Value::Kind::name)) return fail("a dictionary's key is no name");
                v.dict[key.text] = value(depth + 1);
            }
        } else if (c == '[') {
            ++at_;
            v.kind = Value::Kind::array;
            while (!take("]")) {
                if (at_ >= s_.size()) return fail("an array without its end");
                v.items.push_back(value(depth + 1));
            }
        } else if (c == '(') {
            v.kind = Value::Kind::string;
            v.text = literal();
        } else if (c == '<') {
            v.kind = Value::Kind::string;
            v.text = hex();
        } else if (c == '/') {
            ++at_;
            v.kind = Value::Kind::name;
            v.text = word();
        } else if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
            v.kind = Value::Kind::number;
            v.text = word();
            // n 0 R: a reference.
            const std::size_t back = at_;
            skip();
            const std::string generation = word();
            if (!generation.empty() && generation.find_first_not_of("0123456789") == std::string::npos &&
                v.text.find_first_not_of("0123456789") == std::string::npos) {
                skip();
                if (word() == "R") {
                    v.kind = Value::Kind::ref;
                    v.ref = static_cast<unsigned>(std::strtoul(v.text.c_str(), nullptr, 10));
                    if (generation != "0") problems_->push_back("a reference of generation " + generation);
                    return v;
                }
            }
            at_ = back;
        } else {
            v.kind = Value::Kind::keyword;
            v.text = word();
            if (v.text.empty()) return fail(std::string("no value at '") + c + "'");
        }
        return v;
    }

 private:
    Value fail(const std::string& what) {
        problems_->push_back(what + " at byte " + std::to_string(at_));
        at_ = s_.size();
        return {};
    }
    std::string word() {
        const std::size_t from = at_;
        while (at_ < s_.size() && !space(s_[at_]) && !delimiter(s_[at_])) ++at_;
        return std::string(s_.substr(from, at_ - from));
    }
    std::string literal() {
        std::string t;
        int open = 0;
        for (++at_; at_ < s_.size(); ++at_) {
            const char c = s_[at_];
            if (c == '\\' && at_ + 1 < s_.size()) {
                const char e = s_[++at_];
                if (e >= '0' && e <= '7') {
                    int n = 0;
                    for (int k = 0; k < 3 && at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '7'; ++k, ++at_)
                        n = n * 8 + (s_[at_] - '0');
                    --at_;
                    t += static_cast<char>(n);
                    continue;
                }
                const std::string_view from = "nrtbf", to = "\n\r\t\b\f";
                const auto k = from.find(e);
                if (k != std::string_view::npos)
                    t += to[k];
                else if (e != '\n')
                    t += e;
                continue;
            }
            if (c == '(') ++open;
            if (c == ')' && open-- == 0) {
                ++at_;
                return t;
            }
            t += c;
        }
        fail("a string without its end");
        return t;
    }
    std::string hex() {
        std::string digits;
        for (++at_; at_ < s_.size() && s_[at_] != '>'; ++at_)
            if (!space(s_[at_])) digits += s_[at_];
        if (at_ >= s_.size()) fail("a hexadecimal string without its end");
        ++at_;
        if (digits.size() % 2 != 0) digits += '0';
        std::string t;
        for (std::size_t k = 0; k < digits.size(); k += 2) {
            const std::string pair = digits.substr(k, 2);
            if (pair.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
                fail("no hexadecimal digits: " + pair);
                return t;
            }
            t += static_cast<char>(std::strtol(pair.c_str(), nullptr, 16));
        }
        return t;
    }

    std::string_view s_;
    std::size_t at_;
    std::vector<std::string>* problems_;
};

// A text string as UTF-8: one of UTF-16BE after its byte order mark, or
// one of printable ASCII as it is.
inline std::string text(const std::string& s) {
    if (s.size() < 2 || static_cast<unsigned char>(s[0]) != 0xFE || static_cast<unsigned char>(s[1]) != 0xFF) return s;
    std::string t;
    const auto unit = [&](std::size_t k) {
        return static_cast<char32_t>(static_cast<unsigned char>(s[k]) << 8 | static_cast<unsigned char>(s[k + 1]));
    };
    for (std::size_t k = 2; k + 1 < s.size(); k += 2) {
        char32_t c = unit(k);
        if (c >= 0xD800 && c < 0xDC00 && k + 3 < s.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(k + 2) - 0xDC00);
            k += 2;
        }
        if (c < 0x80) {
            t += static_cast<char>(c);
        } else if (c < 0x800) {
            t += static_cast<char>(0xC0 | c >> 6);
            t += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            t += static_cast<char>(0xE0 | c >> 12);
            t += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            t += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            t += static_cast<char>(0xF0 | c >> 18);
            t += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            t += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            t += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return t;
}

}  // namespace detail

inline Document read(const std::string& pdf) {
    Document d;
    auto& problems = d.problems;
    if (pdf.rfind("%PDF-1.", 0) != 0) problems.emplace_back("no PDF header");

    // The table, from the offset after the last startxref.
    const std::size_t startxref = pdf.rfind("startxref");
    if (startxref == std::string::npos) {
        problems.emplace_back("no startxref");
        return d;
    }
    detail::Parser tail(pdf, startxref + 9, problems);
    const Value at = tail.value();
    if (!at.is(Value::Kind::number) || !tail.take("%%EOF"))
        problems.emplace_back("no offset and %%EOF after startxref");
    const auto xref = static_cast<std::size_t>(at.number());
    if (!detail::holds(pdf, xref, "xref\n")) {
        problems.emplace_back("startxref points at no table");
        return d;
    }
    detail::Parser table(pdf, xref + 5, problems);
    const long long first = table.value().number(), size = table.value().number();
    if (first != 0) problems.emplace_back("the table does not begin at object 0");
    std::map<unsigned, std::size_t> offsets;
    std::size_t entry = pdf.find_first_not_of(" \r\n", table.at());
    for (long long n = 0; n < size; ++n, entry += 20) {
        const std::string e = entry <= pdf.size() ? pdf.substr(entry, 20) : "";
        if (e.size() != 20 || e[10] != ' ' || e[16] != ' ' || (e.substr(18) != " \n" && e.substr(18) != "\r\n")) {
            problems.push_back("entry " + std::to_string(n) + " of the table is not of 20 bytes");
            return d;
        }
        if (n == 0) {
            if (e.substr(0, 18) != "0000000000 65535 f") problems.emplace_back("entry 0 is not the free head");
            continue;
        }
        if (e[17] == 'n') offsets[static_cast<unsigned>(n)] = std::strtoull(e.substr(0, 10).c_str(), nullptr, 10);
    }
    detail::Parser trailer(pdf, entry, problems);
    if (!trailer.take("trailer")) problems.emplace_back("no trailer after the table");
    d.trailer = trailer.value();
    if (d.trailer["Size"].number() != size) problems.emplace_back("the trailer's /Size is not the table's");

    // The objects, and each stream's bytes.
    std::map<unsigned, std::size_t> streams;  // object -> its stream's first byte
    for (const auto& [n, offset] : offsets) {
        const std::string head = std::to_string(n) + " 0 obj";
        if (!detail::holds(pdf, offset, head)) {
            problems.push_back("the offset of object " + std::to_string(n) + " points elsewhere");
            continue;
        }
        detail::Parser p(pdf, offset + head.size(), problems);
        d.objects[n] = p.value();
        if (p.take("stream")) {
            std::size_t from = p.at();
            if (detail::holds(pdf, from, "\r\n"))
                from += 2;
            else if (detail::holds(pdf, from, "\n"))
                from += 1;
            else
                problems.push_back("the stream of object " + std::to_string(n) + " begins on its keyword's line");
            streams[n] = from;
        } else if (!p.take("endobj")) {
            problems.push_back("object " + std::to_string(n) + " has no endobj");
        }
    }
    const auto resolve = [&](const Value& v) -> const Value& {
        static const Value missing;
        if (!v.is(Value::Kind::ref)) return v;
        const auto it = d.objects.find(v.ref);
        if (it == d.objects.end()) {
            problems.push_back("a reference to object " + std::to_string(v.ref) + ", which the table has not");
            return missing;
        }
        return it->second;
    };
    std::map<unsigned, std::string> stream_of;
    for (const auto& [n, from] : streams) {
        const Value& length = resolve(d.objects[n]["Length"]);
        const auto bytes = static_cast<std::size_t>(length.number());
        detail::Parser p(pdf, from + bytes, problems);
        if (!length.is(Value::Kind::number) || !p.take("endstream") || !p.take("endobj"))
            problems.push_back("the stream of object " + std::to_string(n) + " is not of its /Length");
        stream_of[n] = from + bytes <= pdf.size() ? pdf.substr(from, bytes) : "";
    }

    // The pages, in the order of the page tree.
    const Value& catalog = resolve(d.trailer["Root"]);
    if (catalog["Type"].text != "Catalog") problems.emplace_back("the trailer's /Root is no catalog");
    std::map<unsigned, std::size_t> page_index;  // page object -> index
    std::set<unsigned> seen;
    const auto walk = [&](const auto& self, const Value& ref, unsigned parent) -> std::size_t {
        if (!ref.is(Value::Kind::ref) || !seen.insert(ref.ref).second) {
            problems.emplace_back("the page tree names a node that is no reference, or twice");
            return 0;
        }
        const Value& node = resolve(ref);
        if (parent != 0 && (!node["Parent"].is(Value::Kind::ref) || node["Parent"].ref != parent))
            problems.push_back("page tree node " + std::to_string(ref.ref) + " does not name its parent");
        if (node["Type"].text == "Page") {
            Page page;
            page.object = ref.ref;
            for (const Value& n : node["MediaBox"].items) page.box.push_back(n.text);
            if (page.box.size() != 4) problems.push_back("page " + std::to_string(ref.ref) + " has no MediaBox");
            const Value& contents = node["Contents"];
            if (contents.is(Value::Kind::ref) && stream_of.count(contents.ref) != 0)
                page.content = stream_of[contents.ref];
            else
                problems.push_back("page " + std::to_string(ref.ref) + " has no content stream");
            page_index[ref.ref] = d.pages.size();
            d.pages.push_back(page);
            return 1;
        }
        if (node["Type"].text != "Pages") {
            problems.push_back("page tree node " + std::to_string(ref.ref) + " is neither Pages nor Page");
            return 0;
        }
        std::size_t count = 0;
        for (const Value& kid : node["Kids"].items) count += self(self, kid, ref.ref);
        if (node["Count"].number() != static_cast<long long>(count))
            problems.push_back("page tree node " + std::to_string(ref.ref) + " counts other than its pages");
        return count;
    };
    walk(walk, catalog["Pages"], 0);

    // The outline: each item's items from its /First along their /Next to
    // its /Last, each naming it as its parent and the one before it.
    if (catalog.dict.count("Outlines") != 0) {
        d.outlined = true;
        const Value& root = resolve(catalog["Outlines"]);
        d.outline_count = root["Count"].number();
        std::set<unsigned> items;
        const auto below = [&](const auto& self, const Value& holder, unsigned holder_object) -> std::vector<Item> {
            std::vector<Item> found;
            if (!holder["First"].is(Value::Kind::ref)) {
                if (holder.dict.count("Last") != 0) problems.emplace_back("an item with a /Last and no /First");
                return found;
            }
            unsigned previous = 0;
            for (Value ref = holder["First"]; ref.is(Value::Kind::ref); ref = resolve(ref)["Next"]) {
                const std::string name = "outline item " + std::to_string(ref.ref);
                if (!items.insert(ref.ref).second) {
                    problems.push_back(name + " comes twice");
                    break;
                }
                const Value& object = resolve(ref);
                if (object["Parent"].ref != holder_object) problems.push_back(name + " does not name its parent");
                if (previous == 0 ? object.dict.count("Prev") != 0 : object["Prev"].ref != previous)
                    problems.push_back(name + " does not name the item before it");
                if (!object["Next"].is(Value::Kind::ref) && holder["Last"].ref != ref.ref)
                    problems.push_back(name + " ends its list, and is not its holder's /Last");
                Item item;
                item.title = detail::text(object["Title"].text);
                item.count = object["Count"].number();
                const Value& dest = object["Dest"];
                if (!dest.items.empty() && page_index.count(dest.items[0].ref) != 0)
                    item.page = page_index[dest.items[0].ref];
                else
                    problems.push_back(name + " opens no page");
                item.below = self(self, object, ref.ref);
                if ((item.count < 0 ? -item.count : item.count) != static_cast<long long>(item.shown()))
                    problems.push_back(name + " counts other than the items below it shown when it is open");
                found.push_back(item);
                previous = ref.ref;
            }
            return found;
        };
        d.outline = below(below, root, catalog["Outlines"].ref);
        std::size_t all = d.outline.size();
        for (const Item& i : d.outline)
            if (i.count >= 0) all += i.shown();
        if (d.outline_count != static_cast<long long>(all))
            problems.emplace_back("the outline counts other than its items");
    }

    const Value& info = resolve(d.trailer["Info"]);
    d.title = detail::text(info["Title"].text);
    d.producer = detail::text(info["Producer"].text);
    return d;
}

// The outline, an item a line, each indented two spaces a level below
// the item that holds it; with its page (from 1) after it, where pages.
inline std::string outline_text(const std::vector<Item>& items, bool pages = false, std::size_t depth = 0) {
    std::string t;
    for (const Item& i : items) {
        t += std::string(2 * depth, ' ') + i.title;
        if (pages) {
            t += ' ';
            t += i.page == std::string::npos ? std::string("-") : std::to_string(i.page + 1);
        }
        t += '\n';
        t += outline_text(i.below, pages, depth + 1);
    }
    return t;
}

}  // namespace pdfread
