#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "tree.hpp"

namespace plat::tree {

namespace {

// Reads the entries of the folder open at fd, which stays open. The
// reason (an errno value) when the folder could not be read to its end or
// its entries could not be looked at (a folder that may be read but not
// searched); else 0. The entries read are given all the same.
int read_entries(int fd, std::vector<Entry>& entries) {
    const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return errno;
    DIR* d = fdopendir(copy);
    if (d == nullptr) {
        const int why = errno;
        ::close(copy);
        return why;
    }
    int why = 0;
    for (;;) {
        errno = 0;
        const dirent* e = readdir(d);
        if (e == nullptr) {
            if (why == 0) why = errno;
            break;
        }
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        Entry entry{Entry::other, name};
        struct stat st {};
        if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            // A link counts by what it leads to, unless that is a folder.
            const bool link = S_ISLNK(st.st_mode);
            if (link && fstatat(fd, name.c_str(), &st, 0) != 0) st.st_mode = 0;
            if (S_ISREG(st.st_mode))
                entry.kind = Entry::file;
            else if (S_ISDIR(st.st_mode) && !link)
                entry.kind = Entry::folder;
        } else if (errno != ENOENT && why == 0) {
            why = errno;  // not gone since it was listed: it cannot be looked at
        }
        entries.push_back(std::move(entry));
    }
    closedir(d);
    return why;
}

constexpr int folder_flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// A folder of the walk, from its listing until every folder below it is
// walked.
struct Frame {
    // Its descriptor, which its subfolders are opened from; -1 while one of
    // them is walked, when it is opened again as that one's "..".
    int fd = -1;
    dev_t device = 0;  // what it is, to tell that a ".." leads back to it
    ino_t number = 0;
    std::vector<std::string> subfolders;  // those not walked yet
    std::size_t length = 0;               // of its path below the folder walked, its "/" included
    int lost = 0;                         // why its descriptor could not be opened again
};

bool leads_to(int fd, const Frame& f) {
    struct stat st {};
    return fstat(fd, &st) == 0 && st.st_dev == f.device && st.st_ino == f.number;
}

}  // namespace

std::vector<Entry> list(const std::string& folder) {
    std::vector<Entry> entries;
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), folder_flags);
    if (fd < 0) return entries;
    const int why = read_entries(fd, entries);
    ::close(fd);
    errno = why;
    return entries;
}

void walk(const std::string& folder, const std::function<bool(const std::string& name)>& wanted,
          std::vector<Path>& met) {
    // Each folder is opened from the one above it, never by its whole name,
    // and left through its "..": a walk takes a few steps a folder, however
    // deep it goes, and holds a few descriptors. A file is opened by its
    // whole name, the folder's joined to its path: past the system's limit
    // it cannot be.
    const std::size_t before = join(folder, "x").size() - 1;
    std::string rel;  // the path of the folder at hand below the folder walked, "/" ended
    std::vector<Frame> stack;
    auto here = [&] { return rel.empty() ? rel : rel.substr(0, rel.size() - 1); };

    // The folder at rel, open at fd: its files met, and its frame on the
    // stack.
    auto enter = [&](int fd) {
        Frame f;
        f.fd = fd;
        f.length = rel.size();
        struct stat st {};
        if (fstat(fd, &st) == 0) f.device = st.st_dev, f.number = st.st_ino;
        std::vector<Entry> entries;
        if (const int why = read_entries(fd, entries)) met.push_back({here(), why});
        for (Entry& e : entries) {
            if (e.kind == Entry::folder) {
                f.subfolders.push_back(std::move(e.name));
            } else if (e.kind == Entry::file && wanted(e.name)) {
                std::string path = rel + e.name;
                const int why = before + path.size() >= PATH_MAX ? ENAMETOOLONG : 0;
                met.push_back({std::move(path), why});
            }
        }
        stack.push_back(std::move(f));
    };

    const int top = ::open(folder.empty() ? "." : folder.c_str(), folder_flags);
    if (top < 0) {
        met.push_back({"", errno});
        return;
    }
    enter(top);
    while (!stack.empty()) {
        if (stack.back().subfolders.empty()) {
            // Walked: back to the folder above, where it let its descriptor go.
            const Frame done = std::move(stack.back());
            stack.pop_back();
            if (!stack.empty() && stack.back().fd < 0) {
                Frame& up = stack.back();
                const int fd = done.fd < 0 ? -1 : openat(done.fd, "..", folder_flags);
                if (fd >= 0 && leads_to(fd, up)) {
                    up.fd = fd;
                } else {
                    // Moved away while it was walked: what is left of it
                    // cannot be reached.
                    up.lost = done.fd < 0 ? done.lost : fd < 0 ? errno : ENOENT;
                    if (fd >= 0) ::close(fd);
                    for (const std::string& sub : up.subfolders)
                        met.push_back({rel.substr(0, up.length) + sub, up.lost});
                    up.subfolders.clear();
                }
            }
            if (done.fd >= 0) ::close(done.fd);
            rel.resize(stack.empty() ? 0 : stack.back().length);
            continue;
        }
        Frame& f = stack.back();
        const std::string name = std::move(f.subfolders.back());
        f.subfolders.pop_back();
        rel.resize(f.length);
        rel += name;
        const int fd = openat(f.fd, name.c_str(), folder_flags | O_NOFOLLOW);
        if (fd < 0) {
            met.push_back({rel, errno});
            continue;
        }
        rel += '/';
        enter(fd);
        Frame& sub = stack.back();
        Frame& up = stack[stack.size() - 2];
        if (sub.subfolders.empty()) {
            ::close(sub.fd);
            stack.pop_back();
            continue;
        }
        // The folders below sub are walked next: up's descriptor is let go
        // where sub's ".." leads back to it.
        const int back = openat(sub.fd, "..", folder_flags);
        if (back >= 0 && leads_to(back, up)) {
            ::close(up.fd);
            up.fd = -1;
        }
        if (back >= 0) ::close(back);
    }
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
