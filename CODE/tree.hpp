// Folders as archives hold them: the files of a folder and of its
// subfolders, at any depth, and the folders a page's name needs, made.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "paths.hpp"

namespace plat::tree {

// What a folder holds, as the system lists it: a link to a folder is no
// folder here (it is not followed), a link to a file is the file.
struct Entry {
    enum Kind { file, folder, other } kind = other;
    std::string name;
};
// The entries of folder, "." and ".." left out, in no order; errno when
// the folder cannot be read (the listing is then empty), else 0.
std::vector<Entry> list(const std::string& folder);

// Whether name is a folder, a link to one followed.
bool is_folder(const std::string& name);

// The name of the file rel below folder (paths.hpp).
using plat::join;

// A path that a walk below a folder met, below that folder, its parts
// joined by "/": a file's; or, with the reason (an errno value), that of a
// folder that could not be read ("" for the folder walked), or of a file
// whose name, the folder's joined to it, is past the system's limit
// (ENAMETOOLONG).
struct Path {
    std::string rel;
    int error = 0;
    friend bool operator==(const Path&, const Path&) = default;
};

// The natural order of names, the same on every system: compared from the
// first byte on, ASCII letters as lower case, except that where both have a
// run of ASCII digits at the same place the runs are compared as numbers
// (of any length), and the shorter run first when they are equal; the first
// difference decides, a name that is the start of another comes first, and
// names equal so far go in the order of their bytes. So disk2 before DISK10,
// and "a b", "a7", "a007", "ab" in that order. A strict weak ordering, and
// only names of the same bytes are equivalent.
bool natural_before(std::string_view a, std::string_view b);

// The natural order of paths whose parts are joined by "/": part by part,
// each in natural order, a path that is the start of another (in whole
// parts) first. So a folder's files stand where the folder stands among
// the names beside it.
bool natural_path_before(std::string_view a, std::string_view b);

// The files below folder, at any depth, whose last part ends in one of
// exts (lower case, with the dot), in any case (no exts: every file), and
// the folders there that could not be read: in the natural order of their
// paths. A file whose last
// part is a name Windows keeps for a device is left out, and given to
// passed, in the natural order of their paths too.
std::vector<Path> files(const std::string& folder, const std::vector<std::string_view>& exts,
                        const std::function<void(const std::string& rel)>& passed);

// The system's walk that files() makes: every file below folder whose last
// part wanted takes, and every folder there that cannot be read, each once
// and in no order, into met. It takes time in proportion to the entries
// below the folder, however deep they lie.
void walk(const std::string& folder, const std::function<bool(const std::string& name)>& wanted,
          std::vector<Path>& met);

// Makes the folder dir and the folders above it where they are missing,
// as a new folder is made (0777 less the umask). False when one cannot be
// made; errno then tells why.
bool make_folders(const std::string& dir);

// Makes one folder; true when it was made or was there as a folder.
bool make_folder(const std::string& dir);

}  // namespace plat::tree
