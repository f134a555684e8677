// Files by descriptor: what the streams need of the operating system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace plat::file {

using Handle = int;
constexpr Handle none = -1;
constexpr Handle standard_input = 0, standard_output = 1, standard_error = 2;

// Each call that fails leaves the reason in errno.

// Opens a file for reading; none when it cannot be opened or is a folder.
Handle open_read(const std::string& name);
// Opens a file found in a folder for reading, as open_read does, while it
// is an ordinary file still: one that has become a FIFO or a device since
// it was found is not waited on. None, with not_regular in errno, when it is no
// ordinary file.
Handle open_found(const std::string& name);
// The reason open_found gives for a file that is no ordinary file: no errno
// value of the system's own. Its text is "not a regular file".
constexpr int not_regular = 0x4000;
// The name of a file that opened under name, its last part as its folder
// stores it: where names are found whatever their case (Windows), with the
// letters in the case they have there; elsewhere name itself.
std::string stored_name(const std::string& name);
// Creates a file for writing, or empties it; none when it cannot.
Handle create(const std::string& name);
// Reads up to n bytes: the number read, 0 at the end, -1 on an error.
long long read_some(Handle h, void* dst, std::size_t n);
// Writes all n bytes; false on an error.
bool write_all(Handle h, const void* src, std::size_t n);
// Writes all n bytes at offset from the start of the file, over what is
// there, and leaves the position where it was; false on an error, or when
// the file cannot be positioned (a pipe).
bool write_at(Handle h, std::uint64_t offset, const void* src, std::size_t n);
// Back to the first byte.
bool rewind(Handle h);
// To the byte at offset from the start of the file; false when the file
// cannot be positioned (a pipe) or the offset is out of its reach.
bool seek(Handle h, std::uint64_t offset);
// False when the close reports an error.
bool close(Handle h);
// The one file that an open file or a name is, whichever of its names
// leads to it: its device and its number there (on Windows the volume's
// serial number and the file's index).
struct Identity {
    std::uint64_t device = 0;
    std::uint64_t number = 0;
    friend bool operator==(const Identity&, const Identity&) = default;
    // The order of files in a sorted list.
    friend bool operator<(const Identity& a, const Identity& b) {
        return a.device != b.device ? a.device < b.device : a.number < b.number;
    }
};
// The file open at h; none when the system tells no file (a pipe, a
// console, a closed handle).
std::optional<Identity> identity(Handle h);
// The file a name leads to: through its links where follow_links is true,
// else the name itself, a link at the end of it not followed (the links on
// its way are). None when there is no file of the name.
std::optional<Identity> identity(const std::string& name, bool follow_links);
// Whether the name leads (through its links) to an ordinary file: no
// folder, device or FIFO.
bool regular(const std::string& name);
// The ordinary file the name leads to (through its links), in one look;
// none for any other (a device may be written any number of times).
std::optional<Identity> regular_identity(const std::string& name);
// The name of the current folder: the last part of its path, or the whole
// path where it is a root ("/"; on Windows a drive's, "C:\\"). Empty when
// the system cannot tell it (the folder removed, or its path too long); errno
// then tells why.
std::string current_folder_name();
// Removes the named file. Safe to call from a signal handler: it takes no
// memory and touches nothing but the name given.
bool remove_now(const char* name);

}  // namespace plat::file
