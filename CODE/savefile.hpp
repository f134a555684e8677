// Files written whole: the one way every program replaces a file (a page,
// the pen table, a slide taken out of a library). A run that fails, or a
// signal that ends it, leaves the file as it was.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "file.hpp"
#include "stream.hpp"

namespace plat {

// The names of temporary files.
namespace temporary {

// How many names are tried before a directory is taken to hold no room
// for one: enough for the few that a one- or two-character name allows.
constexpr int attempts = 1000;

// The last part of the name of a temporary file beside a file whose last
// part is `last`, in the units the system counts a name's length in
// (bytes of UTF-8, or UTF-16): hidden (it begins with a dot), and no
// longer than `last`, so that any name the system takes can be replaced;
// only a one-unit name, which no hidden name but "." can match, gets two.
// As much of `last` as fits follows the dot, never cut inside a
// character, then letters and digits drawn from `draw`: six for a name of
// 13 units or more, about half the room for a shorter one.
template <class Char>
std::basic_string<Char> name_part(std::basic_string_view<Char> last, std::uint64_t draw);
// A fresh random number for name_part().
std::uint64_t draw();

}  // namespace temporary

// An output file written whole or not at all: the bytes go to a hidden
// temporary file (temporary::name_part: ".plaXXX" for plan.ps) in the
// directory of the name, which takes the name only when commit() is
// called. Until then the named file is as it was, and abandon() or the
// destructor removes the temporary.
//
// Where no temporary file can serve, the named file itself is written:
// when the name is no regular file (a device such as /dev/null, a FIFO,
// /dev/stdout), or when its directory takes no new file but the file is
// writable. commit() then just succeeds, and abandon() leaves what was
// written.
//
// The temporary file is made whole against a failed or interrupted run,
// not against a crash of the system: nothing is synced to the disk. It is
// pending (pending.hpp) while it is open, so that a signal that ends the
// program removes it.
class Replacement {
 public:
    // What happens to a name that is a symbolic link.
    enum class Links {
        // The file the link leads to is replaced, and the link stays.
        follow,
        // The name itself is replaced: a link, a device or a FIFO at it
        // gives way to the new file, and nothing is ever written through
        // it.
        replace,
    };

    Replacement() = default;
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // Opens the file to write: the temporary, with the permission bits of
    // the file it will replace where that exists (else those of a new file,
    // 0666 less the umask), or the named file itself as above. False when
    // neither can be opened; errno then tells why. The name is resolved
    // once, through its links as links says, and that file is the one
    // checked and the one replaced: where it is one of the files of keep
    // (by their file::identity), nothing is opened, kept() tells so and
    // errno is EINVAL. A link put at the resolved name afterwards is
    // replaced itself, never followed.
    bool open(const std::string& name, Links links = Links::follow, std::span<const file::Identity> keep = {});
    // Whether open() refused the name as one of the files to keep.
    bool kept() const { return kept_; }
    // The descriptor to write to. It belongs to the writer it is given to,
    // which closes it (Writer::adopt) before commit() or abandon().
    file::Handle handle() const { return h_; }
    // Whether the named file itself is being written.
    bool direct() const { return open_ && temp_.empty(); }
    // Puts the temporary file in place of the name. False when it cannot
    // (errno tells why); the temporary is then removed.
    bool commit();
    // Removes the temporary file: the named file stays as it was.
    void abandon();

 private:
    void forget();

    std::string target_;  // the name the file takes
    std::string temp_;    // the temporary file; empty when writing directly
    file::Handle h_ = file::none;
    bool open_ = false;
    bool kept_ = false;
};

// A writer's file written whole or not at all: create() gives the writer
// the file of a replacement, finish() closes the writer and puts the file
// in place. A file that is not finished (the run ended without a page, or
// a signal ended it) leaves the named file as it was.
class WholeFile {
 public:
    explicit WholeFile(Writer& w) : w_(w) {}
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // False when the file cannot be created; errno then tells why. Where
    // the name leads to one of the files of keep (the files the run reads,
    // by their file::identity), through its links as links says (with
    // Links::replace, a link at the name is no way to the file), it is
    // not opened either: is_input() then tells so (errno is EINVAL), and
    // the file is untouched.
    bool create(const std::string& name, Mode mode, Replacement::Links links = Replacement::Links::follow,
                std::span<const file::Identity> keep = {});
    // False when a write, the close or the replacing failed; error() then
    // tells why, and the named file is as it was.
    bool finish();
    // Closes the writer and removes its file: the named file stays as it
    // was.
    void abandon();
    int error() const { return error_; }
    // Whether finish() failed at the replacing, after the file was written
    // whole.
    bool unplaced() const { return unplaced_; }
    // Whether create() refused the name as one of the files to keep.
    bool is_input() const { return input_; }
    // Whether the named file itself is written, not a temporary (a device,
    // a FIFO): nothing written can be changed afterwards.
    bool direct() const { return r_.direct(); }

 private:
    Writer& w_;
    Replacement r_;
    int error_ = 0;
    bool unplaced_ = false;
    bool input_ = false;
};

}  // namespace plat
