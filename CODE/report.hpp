// The report of an archive's command: a CSV file (RFC 4180: CR LF line
// ends, the bytes of the names as given, one header line) with a row for
// each input in the command's order: its path, what it is, the page made of
// it, how its run ended and why. Written whole at the command's end, as a
// page is.
//
// An archive may have a great many inputs: the report keeps each row as the
// bytes of its line, nothing more.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "file.hpp"

namespace page::archive {

// What an input is; a name that was not found is other.
enum class What : std::uint8_t { plot, slide, member, psplot, other };
// How its run ended.
enum class Status : std::uint8_t { converted, cut_short, failed, passed_over };

// The words of the report for each: "plot", "slide", "library member",
// "PostScript plot", "other"; "converted", "cut short", "failed", "passed
// over".
std::string_view word(What what);
std::string_view word(Status status);

struct Row {
    std::string path;  // the input, as the command names it
    What what = What::other;
    std::string page;  // the page written; empty when none
    Status status = Status::converted;
    std::string reason;  // why it was cut short, failed or passed over; may be empty
};

// The page column of a page in a book: "FILE, page K", K counted from 1.
std::string in_book(std::string_view book, std::uint64_t k);

// How a file written whole ended.
struct Written {
    bool ok = false;     // the file was put in place, whole
    bool input = false;  // not opened: the name leads to one of the files to keep, which is untouched
    int error = 0;       // otherwise why it failed (an errno value; file::not_regular); the file is as it was
};

// The bytes of the parts, one after another, put whole in place of the
// file's name (binary: as they are), never over one of the files of keep
// (by their file::identity).
Written write_whole(const std::string& file, std::initializer_list<std::string_view> parts,
                    std::span<const plat::file::Identity> keep = {});

// A CSV field: as it is, or quoted, its quotes doubled, where it holds a
// comma, a quote, a CR or an LF.
void append_field(std::string& out, std::string_view field);

// The report, its rows added one by one in the command's order.
class Report {
 public:
    Report();
    void add(const Row& row);
    // The rows added.
    std::uint64_t rows() const { return rows_; }
    // The whole file: the header line, then a line for each row.
    const std::string& text() const { return text_; }
    // The file written whole, never over one of the files of keep.
    Written write(const std::string& file, std::span<const plat::file::Identity> keep = {}) const {
        return write_whole(file, {text_}, keep);
    }

 private:
    std::string text_;
    std::uint64_t rows_ = 0;
};

}  // namespace page::archive
