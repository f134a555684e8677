#include <windows.h>

#include <cerrno>

#include "tree.hpp"
#include "widename-win32.hpp"
#include "wildcards.hpp"

namespace plat::tree {

std::vector<Entry> list(const std::string& folder) {
    std::vector<Entry> entries;
    // The folder's entries, named as its name is joined to them (join()):
    // "C:" is the current folder of that drive.
    std::string pattern = folder;
    if (!pattern.empty() && separators.find(pattern.back()) == std::string_view::npos) pattern += '\\';
    pattern += '*';
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(widename(pattern).c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // None at all, not even "." (the root of an empty drive).
        errno = error == ERROR_FILE_NOT_FOUND ? 0 : errno_of(error);
        return entries;
    }
    do {
        const std::string name = utf8name(data.cFileName);
        if (name.empty() || name == "." || name == "..") continue;
        Entry entry{Entry::file, name};
        const DWORD a = data.dwFileAttributes;
        if ((a & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && (a & FILE_ATTRIBUTE_DIRECTORY) != 0)
            entry.kind = Entry::other;  // a link to a folder, not followed
        else if ((a & FILE_ATTRIBUTE_DIRECTORY) != 0)
            entry.kind = Entry::folder;
        entries.push_back(std::move(entry));
    } while (FindNextFileW(h, &data));
    const DWORD error = GetLastError();
    FindClose(h);
    errno = error == ERROR_NO_MORE_FILES ? 0 : errno_of(error);
    return entries;
}

void walk(const std::string& folder, const std::function<bool(const std::string& name)>& wanted,
          std::vector<Path>& met) {
    // Folders are listed by their whole names, which the system keeps
    // short; those still to be listed wait here, by their paths.
    std::vector<std::string> waiting{""};
    while (!waiting.empty()) {
        const std::string rel = std::move(waiting.back());
        waiting.pop_back();
        const std::vector<Entry> entries = list(rel.empty() ? folder : join(folder, rel));
        if (errno != 0) met.push_back({rel, errno});
        const std::string prefix = rel.empty() ? rel : rel + "/";
        for (const Entry& e : entries) {
            if (e.kind == Entry::folder)
                waiting.push_back(prefix + e.name);
            else if (e.kind == Entry::file && wanted(e.name))
                met.push_back({prefix + e.name, 0});
        }
    }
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
