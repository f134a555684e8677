/*
 * Reads a slide library's header and directory into a Library, works out where each member lies,
 * and gives the file names and message texts that go with its members. read() drives the first
 * part: it checks the identification, then collects the entries, then sorts out their offsets, and
 * each step relies on what the one before left in the Library. What stops the reading goes into
 * problems as text, while a single member's bad offset goes into faults with its place. The
 * functions after read() each work from one Member, a name or a Reader.
 */
#include "slidelib.hpp"

#include <algorithm>
#include <cstring>

#include "bytes.hpp"
#include "names.hpp"
#include "paths.hpp"
#include "slide.hpp"

namespace plat::slidelib {

namespace {

// The identification that begins a library, padded with NULs to the header's
// size; its first mark_size bytes tell a library.
constexpr std::string_view identification{"AutoCAD Slide Library 1.0\r\n\x1a", 28};
// The lower bound keeps is_library()'s comparison inside the identification; the upper one lets
// read() compare the whole of it within its header buffer.
static_assert(identification.size() >= mark_size && identification.size() <= header_size);

// The ranges are spelled out so that the locale has no say. A dot, a space and the path separators
// are all refused, so a name that passes can't lead out of its folder.
bool filechar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '$';
}

// The first reason that applies wins: a name such as "-a b" is unsafe, not an option, as its space
// is met first.
Naming naming_of(const std::string& name, bool terminated) {
    if (!terminated) return Naming::unterminated;
    if (name.empty()) return Naming::empty;
    for (char c : name)
        if (!filechar(static_cast<unsigned char>(c))) return Naming::unsafe;
    // So that a library unpacks to the same files on every system, and
    // every file can be named on a command line.
    if (device_name(name)) return Naming::device;
    if (name[0] == '-') return Naming::option;
    return Naming::ok;
}

// Reads the directory into lib: the members it lists, in its order.
void read_directory(Reader& in, Library& lib) {
    // A reference, so that directory_end is right at whichever return is taken. It starts past the
    // header and ends up counting the end entry too.
    std::uint64_t& at = lib.directory_end;
    std::uint64_t lowest = to_the_end;  // the lowest member offset past the entries read
    for (;;) {
        // Tested before the read, so that a member's bytes are never taken for an entry. An entry
        // that ends exactly at the lowest offset is still read.
        if (at + entry_size > lowest) {
            lib.problems.push_back("no end entry in the directory before the first member, at offset " +
                                   std::to_string(lowest));
            return;
        }
        unsigned char e[entry_size];
        const std::size_t n = in.read(e, entry_size);
        at += n;
        if (n < entry_size) {
            const std::size_t k = lib.members.size();
            lib.problems.push_back("cut short in its directory, after " + std::to_string(k) +
                                   (k == 1 ? " entry" : " entries"));
            return;
        }
        Member m;
        m.offset = le32(e + name_size);
        const auto* nul = static_cast<const unsigned char*>(std::memchr(e, 0, name_size));
        // Both halves are needed: an empty name with an offset is a member, kept as Naming::empty,
        // and a name with offset 0 is one too, which lay_out() then faults.
        if (nul == e && m.offset == 0) return;  // the end entry
        const auto length = static_cast<std::size_t>(nul ? nul - e : name_size);
        m.name.assign(reinterpret_cast<const char*>(e), length);
        m.naming = naming_of(m.name, nul != nullptr);
        m.place = lib.members.size() + 1;
        // An offset behind the reading point can't bound the directory, so it is left out here and
        // becomes a fault in lay_out().
        if (m.offset >= at) lowest = std::min<std::uint64_t>(lowest, m.offset);
        lib.members.push_back(m);
    }
}

// Where the members lie: the faults, the order of the others and their ends.
void lay_out(Library& lib) {
    // These point into lib.members, which must not grow or be reordered while they are in use.
    std::vector<Member*> placed;
    for (Member& m : lib.members) {
        if (m.offset < lib.directory_end)
            lib.faults.push_back(
                {m.place, designation(m) + ": offset " + std::to_string(m.offset) + " lies inside the directory"});
        else
            placed.push_back(&m);
    }
    // Stable, so that members at one offset stay in directory order, which the loop below counts
    // on.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Member* a, const Member* b) { return a->offset < b->offset; });
    // Two members at one offset: the first in the directory keeps it.
    Member* before = nullptr;
    // Offsets 500, 300, 300 at places 1, 2, 3 are visited as 2, 3, 1: member 3 is faulted, member
    // 2 ends at 500, and member 1, the last, has no end set here.
    for (Member* m : placed) {
        if (before && before->offset == m->offset) {
            lib.faults.push_back({m->place, designation(*m) + ": offset " + std::to_string(m->offset) + " is that of " +
                                                designation(*before) + " too"});
            // The member before stays as it is, so a third one at this offset is checked against
            // the first as well.
            continue;
        }
        if (before) before->end = m->offset;
        lib.lying.push_back(m->place);
        before = m;
    }
}

}  // namespace

bool is_library(const void* first, std::size_t n) {
    return n >= mark_size && std::memcmp(first, identification.data(), mark_size) == 0;
}

Library read(Reader& in) {
    Library lib;
    char header[header_size];
    const std::size_t got = in.read(header, header_size);
    lib.directory_end = got;
    // The length is tested first, as the buffer holds only the bytes that were read.
    if (got < identification.size() || std::string_view(header, identification.size()) != identification) {
        lib.problems.emplace_back("not a slide library");
        return lib;
    }
    if (got < header_size) {
        lib.problems.emplace_back("cut short in its header");
        return lib;
    }
    lib.header = true;
    read_directory(in, lib);
    // Done even when the directory had a problem, so that the members listed up to there are still
    // placed.
    lay_out(lib);
    return lib;
}

std::string past_the_end(const Member& m, std::uint64_t size) {
    return designation(m) + ": offset " + std::to_string(m.offset) + " lies past the end of the file (" +
           std::to_string(size) + " bytes)";
}

// Empty when the bytes do begin with the mark. A library begins with it too, so one stored as a
// member passes here.
std::string not_a_slide(const Member& m, const void* first, std::size_t n) {
    if (slide::begins_as_slide(first, n)) return {};
    return designation(m) + ": not a slide: it does not begin with the slide identification";
}

std::string unended(const Member& m, std::uint64_t n) {
    if (m.end != to_the_end && n < m.length())
        return designation(m) + ": the file ends " + std::to_string(n) +
               " bytes into it, before the next member's offset (" + std::to_string(m.end) + ")";
    return designation(m) + ": does not end with an end record: it may be cut short";
}

std::string unreadable(const Member& m) {
    return designation(m) + ": the library cannot be read at its offset " + std::to_string(m.offset);
}

// Counts the bytes by going through them a buffer at a time, which leaves the reader at its end. A
// result of 0 stands for an empty file and for a refused window alike.
std::uint64_t file_size(Reader& in) {
    if (!in.window(0, to_the_end)) return 0;
    std::uint64_t size = 0;
    while (in.ensure(1) > 0) {
        size += in.buffered();
        in.skip_to(in.ahead() + in.buffered());
    }
    return size;
}

// "a.slb" gives "a". Where the stem won't do, the whole name is used with its dots replaced:
// ".slb" gives "_slb" and "x..slb" gives "x__slb". An empty name gives "_".
std::string member_folder(std::string_view libname) {
    const std::string_view last = last_part(libname);
    const std::size_t dot = last.rfind('.');
    auto usable = [](std::string_view s) {
        return !s.empty() && s.back() != '.' && s.back() != ' ' && !device_name(s);
    };
    std::string folder(last.substr(0, dot == std::string_view::npos ? last.size() : dot));
    if (usable(folder)) return folder;
    folder = last;
    std::replace(folder.begin(), folder.end(), '.', '_');
    if (!usable(folder)) folder += '_';
    return folder;
}

std::string member_file(const Member& m, std::string_view ext) {
    // The place counts from 1 in directory order, so the names made up here differ from member to
    // member.
    if (m.naming != Naming::ok) return "member-" + std::to_string(m.place) + std::string(ext);
    std::string name = m.name;
    downcase(name);
    return name + std::string(ext);
}

std::string file_name(const Member& m) { return member_file(m, ".sld"); }

std::string_view renamed_because(Naming naming) {
    switch (naming) {
        case Naming::empty:
            return "as its name is empty";
        case Naming::unterminated:
            return "as its name fills all 32 bytes with no NUL to end it";
        case Naming::unsafe:
            return "as its name cannot be a file name";
        case Naming::device:
            return "as its name is a device's on Windows";
        case Naming::option:
            return "as its name would read as an option";
        case Naming::ok:
            break;
    }
    return {};
}

std::string shown(std::string_view name) {
    // Bytes from 0x80 up fail one of the two bounds whether char is signed or not, so they are
    // quoted.
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return c > ' ' && c < 0x7F && c != '"' && c != '\\';
    });
    if (plain) return std::string(name);
    std::string s = "\"";
    for (char ch : name) {
        // Unsigned, as a negative value would index outside the hex digits below. Byte 0x1A comes
        // out as \x1a.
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

std::string designation(const Member& m) { return "member " + std::to_string(m.place) + " (" + shown(m.name) + ")"; }

}  // namespace plat::slidelib
