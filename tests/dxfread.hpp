// Reads an ASCII DXF drawing back for the tests: its groups (a code and a
// value, each on a line), the records they make (a group of code 0 and the
// groups after it), the records of a section (ENTITIES), of a symbol table
// (LAYER, VPORT) and the layers' names and weights.
//
//     const dxfread::Drawing d(bytes);
//     d.entities()            the ENTITIES section's records, in order
//     d.table("LAYER")        the table's records, without its head
//     d.record("VPORT", "*Active").first(12)
//     dxfread::values(d.entities(), 8)   the layer of each entity
#pragma once

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace dxfread {

struct Group {
    int code = 0;
    std::string value;
    bool operator==(const Group&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Group& g) { return o << g.code << " " << g.value; }

// The groups of a text, in order: a code's line read as a number (spaces
// around it allowed), its value the next line as it is, without a carriage
// return at its end. A code that is no number is -1; an odd last line is
// left out.
inline std::vector<Group> groups(std::string_view text) {
    std::vector<Group> out;
    std::size_t at = 0;
    auto line = [&](std::string_view& got) {
        if (at >= text.size()) return false;
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        got = text.substr(at, end - at);
        if (!got.empty() && got.back() == '\r') got.remove_suffix(1);
        at = end + 1;
        return true;
    };
    std::string_view code, value;
    while (line(code) && line(value)) {
        const std::size_t first = code.find_first_not_of(' '), last = code.find_last_not_of(' ');
        int n = first == std::string_view::npos ? -1 : 0;
        for (std::size_t k = first; n >= 0 && k <= last; ++k) {
            if (code[k] < '0' || code[k] > '9')
                n = -1;
            else
                n = n * 10 + (code[k] - '0');
        }
        out.push_back({n, std::string(value)});
    }
    return out;
}

// A record: the value of its group of code 0 (LINE, LAYER, SECTION) and
// the groups up to the next one.
struct Record {
    std::string type;
    std::vector<Group> groups;

    // The values of the groups of a code, in order.
    std::vector<std::string> values(int code) const {
        std::vector<std::string> out;
        for (const Group& g : groups)
            if (g.code == code) out.push_back(g.value);
        return out;
    }
    // The first value of a code; empty where the record has none.
    std::string first(int code) const {
        for (const Group& g : groups)
            if (g.code == code) return g.value;
        return {};
    }
    bool has(int code) const {
        return std::any_of(groups.begin(), groups.end(), [code](const Group& g) { return g.code == code; });
    }
    bool operator==(const Record&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Record& r) {
    o << "0 " << r.type;
    for (const Group& g : r.groups) o << ", " << g;
    return o;
}

// The values of a code in each of the records, in order.
inline std::vector<std::string> values(const std::vector<Record>& records, int code) {
    std::vector<std::string> out;
    for (const Record& r : records)
        for (const Group& g : r.groups)
            if (g.code == code) out.push_back(g.value);
    return out;
}

// The types of the records, in order.
inline std::vector<std::string> types(const std::vector<Record>& records) {
    std::vector<std::string> out;
    out.reserve(records.size());
    for (const Record& r : records) out.push_back(r.type);
    return out;
}

// The values of a code among the groups, in order.
inline std::vector<std::string> values(const std::vector<Group>& groups, int code) {
    std::vector<std::string> out;
    for (const Group& g : groups)
        if (g.code == code) out.push_back(g.value);
    return out;
}

// The records the groups make; groups before the first of code 0 are left
// out.
inline std::vector<Record> records(const std::vector<Group>& groups) {
    std::vector<Record> out;
    for (const Group& g : groups) {
        if (g.code == 0)
            out.push_back({g.value, {}});
        else if (!out.empty())
            out.back().groups.push_back(g);
    }
    return out;
}

class Drawing {
 public:
    explicit Drawing(std::string_view text) : groups_(dxfread::groups(text)), records_(dxfread::records(groups_)) {}

    const std::vector<Group>& groups() const { return groups_; }
    const std::vector<Record>& records() const { return records_; }

    // The records of a section (HEADER, TABLES, ENTITIES, OBJECTS), from
    // its SECTION record to its ENDSEC, both left out.
    std::vector<Record> section(std::string_view name) const {
        std::vector<Record> out;
        bool in = false;
        for (const Record& r : records_) {
            if (!in) {
                in = r.type == "SECTION" && r.first(2) == name;
            } else if (r.type == "ENDSEC") {
                break;
            } else {
                out.push_back(r);
            }
        }
        return out;
    }
    std::vector<Record> entities() const { return section("ENTITIES"); }

    // The records of a symbol table (LAYER, VPORT, LTYPE), from its TABLE
    // record to its ENDTAB, both left out.
    std::vector<Record> table(std::string_view name) const {
        std::vector<Record> out;
        bool in = false;
        for (const Record& r : records_) {
            if (!in) {
                in = r.type == "TABLE" && r.first(2) == name;
            } else if (r.type == "ENDTAB") {
                break;
            } else {
                out.push_back(r);
            }
        }
        return out;
    }
    // The record of a table by its name (group 2); an empty record where
    // there is none.
    Record record(std::string_view table, std::string_view name) const {
        for (const Record& r : this->table(table))
            if (r.first(2) == name) return r;
        return {};
    }
    // "NAME WEIGHT" for each layer, in order.
    std::vector<std::string> layers() const {
        std::vector<std::string> out;
        for (const Record& r : table("LAYER"))
            if (r.type == "LAYER") out.push_back(r.first(2) + " " + r.first(370));
        return out;
    }

 private:
    std::vector<Group> groups_;
    std::vector<Record> records_;
};

}  // namespace dxfread
