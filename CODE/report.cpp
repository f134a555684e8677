/*
 * Builds a CSV report in memory and writes whole files from parts. The report starts with its
 * heading line, and each added row turns its kind and status into words and quotes its free text
 * where needed. File writing stands apart and returns its outcome as a value.
 */
#include "report.hpp"

#include <cerrno>

#include "savefile.hpp"
#include "stream.hpp"

namespace page::archive {

std::string_view word(What what) {
    switch (what) {
        case What::plot:
            return "plot";
        case What::slide:
            return "slide";
        case What::member:
            return "library member";
        case What::psplot:
            return "PostScript plot";
        case What::other:
            break;
    }
    return "other";
}

std::string_view word(Status status) {
    switch (status) {
        case Status::converted:
            break;
        case Status::cut_short:
            return "cut short";
        case Status::failed:
            return "failed";
        case Status::passed_over:
            return "passed over";
    }
    return "converted";
}

// The comma makes append_field quote such a name: book a, k 3 gives "a, page 3" in quotes.
std::string in_book(std::string_view book, std::uint64_t k) {
    std::string s(book);
    s += ", page ";
    s += std::to_string(k);
    return s;
}

Written write_whole(const std::string& file, std::initializer_list<std::string_view> parts,
                    std::span<const plat::file::Identity> keep) {
    Written w;
    plat::Writer out;
    plat::WholeFile whole(out);
    if (!whole.create(file, plat::Mode::binary, plat::Replacement::Links::follow, keep)) {
        // Error 0 marks this refusal, so input tells it from a system error.
        w.input = whole.is_input();
        w.error = w.input ? 0 : errno;
        return w;
    }
    for (const std::string_view part : parts) out.raw(part);
    // Results of the raw calls aren't looked at; finish alone decides ok.
    w.ok = whole.finish();
    if (!w.ok) w.error = whole.error();
    return w;
}

// Quotes are doubled inside a quoted field: a"b becomes "a""b". An empty field adds nothing.
void append_field(std::string& out, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

Report::Report() : text_("path,kind,page,status,reason\r\n") {}

// The order must match the constructor's heading. Both words go in unquoted, as none holds a
// comma, quote or line break.
void Report::add(const Row& row) {
    append_field(text_, row.path);
    text_ += ',';
    text_ += word(row.what);
    text_ += ',';
    append_field(text_, row.page);
    text_ += ',';
    text_ += word(row.status);
    text_ += ',';
    append_field(text_, row.reason);
    text_ += "\r\n";
    ++rows_;
}

}  // namespace page::archive
