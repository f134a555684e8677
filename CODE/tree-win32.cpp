/*
 * Lists, tests and makes single folders through the wide-character system calls: names go out
 * through widename() and come back through utf8name(). A listing that cannot start is reported as
 * ENOENT, whatever the cause.
 */
#include <windows.h>

#include <cerrno>

#include "tree.hpp"
#include "widename-win32.hpp"

namespace plat::tree {

std::vector<Entry> list(const std::string& folder) {
    std::vector<Entry> entries;
    WIN32_FIND_DATAW data;
    // An empty folder gives ".\*", the current folder; "a" gives "a\*".
    const std::string pattern = (folder.empty() ? std::string(".") : folder) + "\\*";
    HANDLE h = FindFirstFileW(widename(pattern).c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) {
        errno = ENOENT;
        return entries;
    }
    do {
        const std::string name = utf8name(data.cFileName);
        if (name.empty() || name == "." || name == "..") continue;
        Entry entry{Entry::file, name};
        const DWORD a = data.dwFileAttributes;
        // This test has to come before the plain folder test, as a linked folder carries both
        // attributes. A reparse point that is no folder stays a file.
        if ((a & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && (a & FILE_ATTRIBUTE_DIRECTORY) != 0)
            entry.kind = Entry::other;  // a link to a folder, not followed
        else if ((a & FILE_ATTRIBUTE_DIRECTORY) != 0)
            entry.kind = Entry::folder;
        entries.push_back(std::move(entry));
    } while (FindNextFileW(h, &data));
    FindClose(h);
    return entries;
}

bool is_folder(const std::string& name) {
    const DWORD a = GetFileAttributesW(widename(name).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool make_folder(const std::string& dir) {
    if (CreateDirectoryW(widename(dir).c_str(), nullptr)) return true;
    // CreateDirectoryW also fails when the folder is there already, which counts as success.
    if (is_folder(dir)) return true;
    errno = GetLastError() == ERROR_PATH_NOT_FOUND ? ENOENT : EACCES;
    return false;
}

}  // namespace plat::tree
