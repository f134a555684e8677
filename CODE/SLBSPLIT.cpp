// SLBSPLIT: takes the slides out of a slide library, each into a slide file
// of its own, or lists them.
//
// The run: options and words; the library, found under its name as typed or
// in upper case; its header and directory, read once; then the members in
// the order they lie in the file, each checked and copied whole, through a
// fixed buffer, into a file named after it.
//
// A library is a 32-byte header, a directory of 36-byte entries (a name of
// 32 bytes, NUL-padded, and the offset of the member's first byte from the
// start of the file, low byte first), an entry with an empty name and a zero
// offset that ends it, and the members: whole slide files, each running from
// its offset to the next higher member offset, or to the end of the file.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "console.hpp"
#include "names.hpp"
#include "savefile.hpp"
#include "wildcards.hpp"

#ifndef ADICONV_VERSION
#define ADICONV_VERSION "unknown"
#endif

namespace {

// The run ends done when everything asked for was written or listed, or
// the usage text was asked for.
using plat::status::done, plat::status::failed, plat::status::nothing;
constexpr std::string_view program = "slbsplit";

plat::Writer& con = plat::out();

constexpr std::string_view library_id{"AutoCAD Slide Library 1.0\r\n\x1a", 28};
constexpr std::string_view slide_id = "AutoCAD Slide";
constexpr std::size_t header_size = 32, entry_size = 36, name_size = 32;
constexpr std::uint64_t to_the_end = std::numeric_limits<std::uint64_t>::max();

// ================================================================ the run's state

bool listing = false;  // -l: list, write nothing
bool replace = false;  // -f: replace files that exist
std::string outdir;    // -d DIR: where the slides go; empty: the current directory

std::string libname;   // the library's name as found (as typed when not found; empty before the look)
plat::Reader in;       // the library, binary
plat::Writer out;      // the slide being written, binary
std::uint64_t at = 0;  // bytes of the library read so far
int problems = 0;

// Why a member's name does not make its file name.
enum class Naming { ok, empty, unterminated, unsafe, device, option };

struct Member {
    std::string name;          // the bytes before the first NUL, or all 32
    std::uint32_t offset = 0;  // of its first byte
    std::size_t place = 0;     // in the directory, from 1
    Naming naming = Naming::ok;
    bool wanted = true;
    std::uint64_t end = to_the_end;  // the next higher member offset
};

// ================================================================ names

bool filechar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '$';
}

// The names of Windows devices, which no file there can take (with any
// extension), in any case.
bool device(const std::string& name) {
    std::string n = name;
    plat::upcase(n);
    if (n == "CON" || n == "PRN" || n == "AUX" || n == "NUL" || n == "CONIN$" || n == "CONOUT$" || n == "CLOCK$")
        return true;
    return n.size() == 4 && (n.starts_with("COM") || n.starts_with("LPT")) && n[3] >= '0' && n[3] <= '9';
}

Naming naming_of(const std::string& name, bool terminated) {
    if (!terminated) return Naming::unterminated;
    if (name.empty()) return Naming::empty;
    for (char c : name)
        if (!filechar(static_cast<unsigned char>(c))) return Naming::unsafe;
    // So that a library unpacks to the same files on every system, and
    // every file can be named on a command line.
    if (device(name)) return Naming::device;
    if (name[0] == '-') return Naming::option;
    return Naming::ok;
}

// A name as the console shows it: as it is when it holds only visible
// characters, else quoted, with every other byte written \xHH.
std::string shown(std::string_view name) {
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return c > ' ' && c < 0x7F && c != '"' && c != '\\';
    });
    if (plain) return std::string(name);
    std::string s = "\"";
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            s += '\\';
            s += ch;
        } else if (c >= ' ' && c < 0x7F) {
            s += ch;
        } else {
            const char* hex = "0123456789abcdef";
            s += "\\x";
            s += hex[c >> 4];
            s += hex[c & 15];
        }
    }
    return s + '"';
}

std::string lower(std::string s) {
    plat::downcase(s);
    return s;
}

std::string upper(std::string s) {
    plat::upcase(s);
    return s;
}

// The member's file: its name in lower case, or member-N for a name that
// makes no file name.
std::string filename_of(const Member& m) {
    if (m.naming == Naming::ok) return lower(m.name) + ".sld";
    return "member-" + std::to_string(m.place) + ".sld";
}

std::string path_of(const std::string& file) {
    if (outdir.empty()) return file;
    return outdir.back() == '/' ? outdir + file : outdir + "/" + file;
}

std::string designation(const Member& m) { return "member " + std::to_string(m.place) + " (" + shown(m.name) + ")"; }

// ================================================================ messages

void line(std::string_view text) {
    con.str(text);
    con.put('\n');
    con.pace();
}

// A problem with the library as a whole, or one of its members.
void problem(std::string_view text) {
    ++problems;
    line(libname + ": " + std::string(text));
}
void problem(const Member& m, std::string_view text) { problem(designation(m) + ": " + std::string(text)); }

std::string reason() { return std::strerror(errno); }

// ================================================================ reading

// The last two bytes passed, for the end record.
unsigned char tail[2] = {};

// Passes up to n bytes of the library on to the writer, or over them when
// there is none, through the reader's buffer. The bytes passed.
std::uint64_t pass(plat::Writer* to, std::uint64_t n) {
    std::uint64_t moved = 0;
    while (moved < n) {
        if (in.buffered() == 0 && in.ensure(1) == 0) break;
        const auto k = static_cast<std::size_t>(std::min<std::uint64_t>(in.buffered(), n - moved));
        const unsigned char* p = in.ahead();
        if (to) to->raw(std::string_view(reinterpret_cast<const char*>(p), k));
        tail[0] = k >= 2 ? p[k - 2] : tail[1];
        tail[1] = p[k - 1];
        in.skip_to(p + k);
        moved += k;
    }
    at += moved;
    return moved;
}

// Opens the library under the names people type (names.hpp). False when
// none opens; errno then tells why.
bool openlibrary(const std::string& word) {
    const plat::Found found =
        plat::find_input(word, ".slb", [](const std::string& name) { return in.open(name, plat::Mode::binary); });
    if (found.opened) {
        libname = found.name;
        return true;
    }
    // Not found: told as typed, with its extension when it was typed.
    const bool typed = word.size() > 4 && plat::ends_in(word, ".slb");
    libname = typed ? word : word + ".slb";
    errno = found.error;
    return false;
}

// Reads the header; false when the file is no slide library.
bool readheader() {
    char header[header_size];
    const std::size_t got = in.read(header, header_size);
    at = got;
    if (got < library_id.size() || std::string_view(header, library_id.size()) != library_id) {
        problem("not a slide library");
        return false;
    }
    if (got < header_size) {
        problem("cut short in its header");
        return false;
    }
    return true;
}

// Reads the directory: the members it lists, in its order. Problems are
// reported; what could be read is kept.
std::vector<Member> readdirectory() {
    std::vector<Member> members;
    std::uint64_t lowest = to_the_end;  // the lowest member offset past the entries read
    for (;;) {
        if (at + entry_size > lowest) {
            problem("no end entry in the directory before the first member, at offset " + std::to_string(lowest));
            break;
        }
        unsigned char e[entry_size];
        const std::size_t n = in.read(e, entry_size);
        at += n;
        if (n < entry_size) {
            problem("cut short in its directory, after " + std::to_string(members.size()) +
                    (members.size() == 1 ? " entry" : " entries"));
            break;
        }
        Member m;
        m.offset = plat::le32(e + name_size);
        const auto* nul = static_cast<const unsigned char*>(std::memchr(e, 0, name_size));
        if (nul == e && m.offset == 0) break;  // the end entry
        const auto length = static_cast<std::size_t>(nul ? nul - e : name_size);
        m.name.assign(reinterpret_cast<const char*>(e), length);
        m.naming = naming_of(m.name, nul != nullptr);
        m.place = members.size() + 1;
        if (m.offset >= at) lowest = std::min<std::uint64_t>(lowest, m.offset);
        members.push_back(m);
    }
    return members;
}

// ================================================================ one member

// Takes the member that lies from here: lists it, or writes it whole into
// its file, unless a file of this run has its file name.
void take(const Member& m, std::set<std::string>& files) {
    const std::uint64_t limit = m.end == to_the_end ? to_the_end : m.end - m.offset;
    const std::size_t head = in.ensure(slide_id.size());
    if (limit < slide_id.size() || head < slide_id.size() ||
        std::memcmp(in.ahead(), slide_id.data(), slide_id.size()) != 0) {
        problem(m, "not a slide: it does not begin with the slide identification");
        return;
    }
    // A slide ends with its end record, in either byte order. A member that
    // does not is taken all the same, and told: the file may have ended
    // before the next member's offset, or in the last member.
    auto ended = [&m](std::uint64_t n) {
        if (n >= 2 && ((tail[0] == 0x00 && tail[1] == 0xFC) || (tail[0] == 0xFC && tail[1] == 0x00))) return;
        if (m.end != to_the_end && n < m.end - m.offset)
            problem(m, "the file ends " + std::to_string(n) + " bytes into it, before the next member's offset (" +
                           std::to_string(m.end) + ")");
        else
            problem(m, "does not end with an end record: it may be cut short");
    };

    if (listing) {
        const std::uint64_t n = pass(nullptr, limit);
        std::string row = shown(m.name);
        row.resize(std::max<std::size_t>(row.size() + 1, name_size), ' ');
        const std::string offset = std::to_string(m.offset), size = std::to_string(n);
        row += std::string(10 - std::min<std::size_t>(10, offset.size()), ' ') + offset;
        row += std::string(11 - std::min<std::size_t>(10, size.size()), ' ') + size;
        line(row);
        ended(n);
        return;
    }

    const std::string file = filename_of(m), path = path_of(file);
    if (!files.insert(file).second) {
        problem(m, "not written: a member before it has the same file name, " + path);
        return;
    }
    std::error_code ec;
    if (!replace && std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec) {
        problem(m, "not written: " + path + " exists and is kept (-f replaces it)");
        return;
    }
    // The names come from the library: a link or a device found at one is
    // replaced by the slide, never written through.
    plat::WholeFile slide(out);
    if (!slide.create(path, plat::Mode::binary, plat::Replacement::Links::replace)) {
        problem(m, "not written: " + path + " cannot be created (" + reason() + ")");
        return;
    }
    const std::uint64_t n = pass(&out, limit);
    if (!slide.finish()) {
        if (slide.unplaced())
            problem(m, "not written: " + path + " could not take its name (" + std::strerror(slide.error()) + ")");
        else
            problem(m, "not written: " + path + " could not be written whole");
        return;
    }
    std::string said = shown(m.name) + " -> " + path + " (" + std::to_string(n) + " bytes)";
    switch (m.naming) {
        case Naming::empty:
            said += ", as its name is empty";
            break;
        case Naming::unterminated:
            said += ", as its name fills all 32 bytes with no NUL to end it";
            break;
        case Naming::unsafe:
            said += ", as its name cannot be a file name";
            break;
        case Naming::device:
            said += ", as its name is a device's on Windows";
            break;
        case Naming::option:
            said += ", as its name would read as an option";
            break;
        case Naming::ok:
            break;
    }
    line(said);
    ended(n);
}

// ================================================================ the members

// Takes the members wanted, in the order they lie in the file.
void takeall(std::vector<Member>& members) {
    const std::uint64_t directory_end = at;
    std::vector<Member*> placed;
    for (Member& m : members) {
        if (m.offset < directory_end) {
            if (m.wanted) problem(m, "offset " + std::to_string(m.offset) + " lies inside the directory");
        } else {
            placed.push_back(&m);
        }
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Member* a, const Member* b) { return a->offset < b->offset; });
    // Two members at one offset: the first in the directory keeps it.
    std::vector<Member*> lying;
    for (Member* m : placed) {
        if (!lying.empty() && lying.back()->offset == m->offset) {
            if (m->wanted)
                problem(*m,
                        "offset " + std::to_string(m->offset) + " is that of " + designation(*lying.back()) + " too");
            continue;
        }
        lying.push_back(m);
    }
    for (std::size_t i = 0; i + 1 < lying.size(); ++i) lying[i]->end = lying[i + 1]->offset;

    // The members after the last one wanted need not be read.
    std::size_t count = lying.size();
    while (count > 0 && !lying[count - 1]->wanted) --count;
    std::set<std::string> files;
    for (std::size_t i = 0; i < count; ++i) {
        const Member& m = *lying[i];
        if (at < m.offset) pass(nullptr, m.offset - at);
        if (at < m.offset || in.ensure(1) == 0) {
            // The file ends before this member: so it does for those after it.
            for (std::size_t j = i; j < count; ++j) {
                if (lying[j]->wanted)
                    problem(*lying[j], "offset " + std::to_string(lying[j]->offset) +
                                           " lies past the end of the file (" + std::to_string(at) + " bytes)");
            }
            return;
        }
        if (!m.wanted) {
            pass(nullptr, m.end == to_the_end ? to_the_end : m.end - m.offset);
            continue;
        }
        take(m, files);
    }
}

// ================================================================ the command line

void usage() {
    con.str(
        "Usage: slbsplit [-l] [-f] [-d DIR] LIBRARY [NAME...]\n"
        "Takes the slides out of the slide library LIBRARY.slb: each member\n"
        "becomes a slide file of its own, its name in lower case with .sld\n"
        "(CHILD3 -> child3.sld), in the current directory.\n"
        "\n"
        "  NAME...    only the members named, in any case (else all of them)\n"
        "  -l         list the members (name, offset, size); write nothing\n"
        "  -d DIR     write the slide files into the directory DIR\n"
        "  -f         replace slide files that exist (else they are kept)\n"
        "  --help     print this text\n"
        "  --version  print the version\n"
        "\n"
        "Exit status: 0 when everything asked for was done, 1 when anything\n"
        "failed, 2 when the command line names no library.\n");
}

[[noreturn]] void badline(const std::string& text) {
    con.str("slbsplit: " + text + "\n");
    usage();
    plat::quit(nothing);
}

}  // namespace

int main(int argc, char** argv) {
    plat::wildcards::expand_names(plat::wildcards::Names::library);
    plat::start(argc, argv, program);
    std::vector<std::string> words;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (!options || word.size() < 2 || word[0] != '-') {
            words.push_back(word);
            continue;
        }
        if (word == "--") {
            options = false;
        } else if (word == "--help") {
            usage();
            plat::quit(done);
        } else if (word == "--version") {
            plat::show_version(program, ADICONV_VERSION);
        } else if (word[1] == '-') {
            badline("unknown option " + shown(word));
        } else {
            // Letters may be grouped; the directory of -d follows it or
            // is the next word.
            for (std::size_t k = 1; k < word.size(); ++k) {
                const char opt = word[k];
                if (opt == 'l') {
                    listing = true;
                } else if (opt == 'f') {
                    replace = true;
                } else if (opt == 'd') {
                    if (k + 1 < word.size()) {
                        outdir = word.substr(k + 1);
                    } else if (i + 1 < argc) {
                        outdir = argv[++i];
                    } else {
                        badline("-d needs a directory");
                    }
                    if (outdir.empty()) badline("-d needs a directory");
                    break;
                } else {
                    badline("unknown option " + shown(std::string("-") + opt));
                }
            }
        }
    }
    if (words.empty()) {
        usage();
        plat::quit(nothing);
    }

    // Only the members named, when names are given.
    std::set<std::string> asked;
    for (std::size_t i = 1; i < words.size(); ++i) asked.insert(upper(words[i]));
    std::error_code ec;
    if (!listing && !outdir.empty() && !std::filesystem::is_directory(outdir, ec)) {
        ++problems;
        line("cannot write into " + outdir + ": it is not a directory");
    } else if (!openlibrary(words[0])) {
        ++problems;
        line("cannot open " + libname + " (" + reason() + ")");
    } else if (readheader()) {
        std::vector<Member> members = readdirectory();
        if (!asked.empty()) {
            std::set<std::string> found;
            for (Member& m : members) {
                m.wanted = asked.count(upper(m.name)) != 0;
                if (m.wanted) found.insert(upper(m.name));
            }
            std::set<std::string> missing;
            for (std::size_t i = 1; i < words.size(); ++i) {
                if (found.count(upper(words[i])) == 0 && missing.insert(upper(words[i])).second)
                    problem("no member " + shown(words[i]));
            }
        } else if (members.empty() && problems == 0) {
            line(libname + ": no members");
        }
        takeall(members);
    }
    in.close();
    if (problems > 0) {
        con.flush();
        plat::err().str("slbsplit: " + std::to_string(problems) + (problems == 1 ? " problem" : " problems") +
                        (libname.empty() ? std::string() : " with " + libname) + "\n");
    }
    plat::quit(problems == 0 ? done : failed);
}
