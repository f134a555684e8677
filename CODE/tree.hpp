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
// the folder cannot be read (the listing is then empty).
std::vector<Entry> list(const std::string& folder);

// Whether name is a folder, a link to one followed.
bool is_folder(const std::string& name);

// The name of the file rel below folder (paths.hpp).
using plat::join;

// The files below folder, at any depth, whose last part ends in one of
// exts (lower case, with the dot), in any case: each as its path below the
// folder, its parts joined by "/", in the byte order of those paths. A
// file whose last part is a name Windows keeps for a device is left out,
// and given to passed.
std::vector<std::string> files(const std::string& folder, const std::vector<std::string_view>& exts,
                               const std::function<void(const std::string& rel)>& passed);

// Makes the folder dir and the folders above it where they are missing,
// as a new folder is made (0777 less the umask). False when one cannot be
// made; errno then tells why.
bool make_folders(const std::string& dir);

// Makes one folder; true when it was made or was there as a folder.
bool make_folder(const std::string& dir);

}  // namespace plat::tree
