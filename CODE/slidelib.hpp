// Slide libraries: how a library is told from a slide, its header and its
// directory read, where each member lies, what is wrong with a member in
// the words both programs use, the folder a library's members go into, the
// file name a member takes and how its name is shown.
//
// A library is a 32-byte header, a directory of 36-byte entries (a name of
// 32 bytes, NUL-padded, and the offset of the member's first byte from the
// start of the file, low byte first), an entry with an empty name and a zero
// offset that ends it, and the members: whole slide files, each running from
// its offset to the next higher member offset, or to the end of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "stream.hpp"

namespace plat::slidelib {

// The first bytes of a library tell it from a slide, whatever its name.
inline constexpr std::size_t mark_size = 21;
// Whether the n bytes at first begin as a library does.
bool is_library(const void* first, std::size_t n);

inline constexpr std::size_t header_size = 32, entry_size = 36, name_size = 32;
// A member's end when it runs to the end of the file.
inline constexpr std::uint64_t to_the_end = ~std::uint64_t{0};

// Why a member's name does not make its file name.
enum class Naming { ok, empty, unterminated, unsafe, device, option };

struct Member {
    std::size_t place = 0;  // in the directory, from 1
    std::string name;       // as stored: the bytes before the first NUL, or all 32
    Naming naming = Naming::ok;
    std::uint32_t offset = 0;  // of its first byte, from the start of the file
    // The next higher member offset, or to_the_end: the member's bytes are
    // those from offset up to it, as far as the file holds them. Set for the
    // members in Library::lying.
    std::uint64_t end = to_the_end;

    // The bytes from offset to end; to_the_end when it runs to the file's end.
    std::uint64_t length() const { return end == to_the_end ? to_the_end : end - offset; }
};

// A member that cannot be taken where its entry puts it, and why.
struct Fault {
    std::size_t place;  // the member's
    std::string text;   // a problem line, as Library::problems
};

struct Library {
    // The header is a library's, and whole: without it nothing else is read.
    bool header = false;
    // The members the directory lists, in its order (place - 1 is the index).
    std::vector<Member> members;
    // The bytes of the header and the directory read.
    std::uint64_t directory_end = 0;
    // What is wrong with the header or the directory, in the order found:
    // each a line to follow the library's name and ": ". What could be read
    // is kept.
    std::vector<std::string> problems;
    // The members whose offsets cannot hold them: one inside the directory,
    // or at the offset of one before it in the directory (which keeps it).
    // In the order they are told.
    std::vector<Fault> faults;
    // The places of the other members, in the order they lie in the file.
    std::vector<std::size_t> lying;

    const Member& at(std::size_t place) const { return members[place - 1]; }
};

// Reads the header and the directory from the reader, which stands at the
// start of the file, and leaves it just after them.
Library read(Reader& in);

// What is wrong with a member, as both programs tell it: each a line to
// follow the library's name (or the member's) and ": ", the member named
// in it (designation).
//
// Its offset lies past the end of a file of size bytes.
std::string past_the_end(const Member& m, std::uint64_t size);
// Empty when the n bytes at first, the member's first (none past its end),
// begin as a slide does; else the problem that they do not.
std::string not_a_slide(const Member& m, const void* first, std::size_t n);
// The member of n bytes, as the file holds them, does not end with an end
// record: the file ends before the next member's offset, or it may be cut
// short.
std::string unended(const Member& m, std::uint64_t n);
// The library cannot be read at the member's offset (a pipe).
std::string unreadable(const Member& m);

// The bytes of the file open in the reader, counted by reading it from its
// start to its end, where the reader is left; 0 when it cannot be read
// from its start.
std::uint64_t file_size(Reader& in);

// The folder a library's members are taken into, below the output folder:
// the last part of the library's name without its extension (ICONS.SLB ->
// ICONS), unless that is no folder name of its own: empty, only dots
// (".slb", "..slb", "...slb"), ending in a dot or a space (which Windows
// drops), or a device's name on Windows (con.slb). Then it is the whole
// last part, each dot made '_' ("..slb" -> "__slb", con.slb -> con_slb),
// with a '_' after it when that is still none. Never "", "." or "..", nor
// anything with a folder part: nothing is taken outside the output folder.
std::string member_folder(std::string_view libname);

// The member's file: its name in lower case with ext (".sld"), or
// member-N and ext (N its place) for a name that makes no file name.
std::string member_file(const Member& m, std::string_view ext);
// The member's slide file: member_file(m, ".sld").
std::string file_name(const Member& m);
// Why the member's file is member-N.sld ("as its name is empty"); empty
// when the name makes its file name.
std::string_view renamed_because(Naming naming);

// A name as messages show it: as it is when it holds only visible
// characters, else in double quotes, with " and \ escaped and every other
// byte written \xHH.
std::string shown(std::string_view name);
// A member as messages name it: "member 2 (CHILD2)".
std::string designation(const Member& m);

}  // namespace plat::slidelib
