/*
 * Lists, tests and makes single folders through the POSIX calls. Links are sorted out in list()
 * itself, so a caller that goes down only into Entry::folder entries stays out of linked folders.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

#include "tree.hpp"

namespace plat::tree {

std::vector<Entry> list(const std::string& folder) {
    std::vector<Entry> entries;
    DIR* d = opendir(folder.empty() ? "." : folder.c_str());
    if (d == nullptr) return entries;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        Entry entry{Entry::other, name};
        struct stat st {};
        const std::string path = folder.empty() ? name : folder + "/" + name;
        if (lstat(path.c_str(), &st) == 0) {
            // A link counts by what it leads to, unless that is a folder.
            const bool link = S_ISLNK(st.st_mode);
            // A link that leads nowhere gets mode 0, neither file nor folder, and so stays
            // Entry::other.
            if (link && stat(path.c_str(), &st) != 0) st.st_mode = 0;
            if (S_ISREG(st.st_mode))
                entry.kind = Entry::file;
            else if (S_ISDIR(st.st_mode) && !link)
                entry.kind = Entry::folder;
        }
        entries.push_back(std::move(entry));
    }
    // closedir() may change errno, so the value from before it is put back.
    const int why = errno;
    closedir(d);
    errno = why;
    return entries;
}

bool is_folder(const std::string& name) {
    struct stat st {};
    return stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool make_folder(const std::string& dir) {
    if (mkdir(dir.c_str(), 0777) == 0) return true;
    // is_folder() may overwrite the errno of mkdir(), which is the one to report: EEXIST where a
    // file has the name.
    const int why = errno;
    if (is_folder(dir)) return true;
    errno = why;
    return false;
}

}  // namespace plat::tree
