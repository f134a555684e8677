/*
 * Lists a folder for the expansion of wildcards; folders, "." and ".." stay in, as expand_into()
 * drops them itself.
 */
#include <windows.h>

#include "widename-win32.hpp"
#include "wildcards.hpp"

namespace plat::wildcards {

std::vector<Entry> listing(const std::string& folder) {
    std::vector<Entry> entries;
    WIN32_FIND_DATAW data;
    // folder still has its separator: "a\" gives "a\*", and an empty one "*", the current folder.
    HANDLE h = FindFirstFileW(widename(folder + "*").c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return entries;
    do entries.push_back({utf8name(data.cFileName), (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    while (FindNextFileW(h, &data) != 0);
    FindClose(h);
    return entries;
}

}  // namespace plat::wildcards
