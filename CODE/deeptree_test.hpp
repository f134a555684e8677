// For the tests: trees of folders deeper than a name can reach, made and
// removed a folder at a time, each from the one above it.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace deeptree {

constexpr int folder_flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW;

// Writes a file of the bytes given in the folder open at fd; rel may name
// a folder there too.
inline bool put(int fd, const std::string& rel, const std::string& bytes) {
    const int f = openat(fd, rel.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (f < 0) return false;
    const bool whole = write(f, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    return close(f) == 0 && whole;
}

// Makes depth folders named "d" below the folder dir, each in the one
// before, and calls at(fd, level) with each folder open (level 0 is dir).
// False when one could not be made.
inline bool make(const std::string& dir, int depth, const std::function<void(int fd, int level)>& at) {
    int fd = open(dir.c_str(), folder_flags);
    for (int level = 0; fd >= 0; ++level) {
        at(fd, level);
        if (level == depth) return close(fd) == 0;
        const int next = mkdirat(fd, "d", 0755) == 0 ? openat(fd, "d", folder_flags) : -1;
        close(fd);
        fd = next;
    }
    return false;
}

// Removes the folder dir and all below it, however deep.
inline void remove(const std::string& dir) {
    int fd = open(dir.c_str(), folder_flags);
    std::vector<std::string> down;  // the folders gone down into, from dir
    while (fd >= 0) {
        // Its files removed; the first folder in it, if any, gone down into.
        std::string sub;
        if (DIR* d = fdopendir(dup(fd))) {
            while (const dirent* e = readdir(d)) {
                const std::string name = e->d_name;
                if (name == "." || name == "..") continue;
                struct stat st {};
                if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
                    sub = name;
                    break;
                }
                unlinkat(fd, name.c_str(), 0);
            }
            closedir(d);
        }
        if (!sub.empty()) {
            const int next = openat(fd, sub.c_str(), folder_flags);
            if (next < 0) break;
            close(fd);
            fd = next;
            down.push_back(sub);
            continue;
        }
        if (down.empty()) break;
        // Empty: removed from the folder above, where the listing goes on.
        const int up = openat(fd, "..", folder_flags);
        close(fd);
        fd = up;
        if (fd >= 0) unlinkat(fd, down.back().c_str(), AT_REMOVEDIR);
        down.pop_back();
    }
    if (fd >= 0) close(fd);
    rmdir(dir.c_str());
}

}  // namespace deeptree
