#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "file.hpp"
#include "pending.hpp"
#include "savefile.hpp"

namespace plat {

// ------------------------------------------------------------ replacement

namespace {

// The umask, read once: it can only be read by setting it.
mode_t creation_mask() {
    static const mode_t mask = [] {
        const mode_t m = umask(0);
        umask(m);
        return m;
    }();
    return mask;
}

std::string directory_of(const std::string& name) {
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}

// The path a symbolic link holds; empty when it cannot be read.
std::string link_text(const std::string& name) {
    std::vector<char> buf(256);
    for (;;) {
        const ssize_t n = readlink(name.c_str(), buf.data(), buf.size());
        if (n < 0) return "";
        if (static_cast<std::size_t>(n) < buf.size()) return {buf.data(), static_cast<std::size_t>(n)};
        buf.resize(buf.size() * 2);
    }
}

// Links that name an open descriptor rather than a file.
bool names_descriptor(const std::string& path) {
    return path.rfind("/proc/", 0) == 0 || path.rfind("/dev/fd/", 0) == 0;
}

// Where a name leads through symbolic links, also when the last one leads
// to no file yet. Sets through_descriptor when a link on the way names an
// open descriptor.
std::string resolved(std::string name, bool& through_descriptor) {
    through_descriptor = false;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        const std::string to = link_text(name);
        if (to.empty()) break;
        name = to[0] == '/' ? to : directory_of(name) + to;
        if (names_descriptor(name)) through_descriptor = true;
    }
    return name;
}

// Whether the file of st is one of keep.
bool among(const struct stat& st, std::span<const file::Identity> keep) {
    const file::Identity id{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    return std::find(keep.begin(), keep.end(), id) != keep.end();
}

// Whether the file open at fd is one of keep; where it is, fd is closed.
bool open_among(int fd, std::span<const file::Identity> keep) {
    struct stat st {};
    if (keep.empty() || fstat(fd, &st) != 0 || !among(st, keep)) return false;
    ::close(fd);
    return true;
}

}  // namespace

bool Replacement::open(const std::string& name, Links links, std::span<const file::Identity> keep) {
    abandon();
    kept_ = false;
    auto refuse = [this] {
        kept_ = true;
        errno = EINVAL;
        return false;
    };
    std::string target = name;
    bool exists = false;  // a regular file is there to be replaced
    mode_t mode = 0666 & ~creation_mask();
    struct stat st {};
    if (links == Links::follow) {
        bool descriptor = false;
        target = resolved(name, descriptor);
        if (stat(name.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) {
                errno = EISDIR;
                return false;
            }
            if (!S_ISREG(st.st_mode) || descriptor) {
                // A device, a FIFO or an open descriptor: written as it is.
                // Cut only once it is known to be no file to keep (a link
                // to an open descriptor may lead to one).
                const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
                if (fd >= 0 && open_among(fd, keep)) return refuse();
                struct stat now {};
                if (fd >= 0 && fstat(fd, &now) == 0 && S_ISREG(now.st_mode)) static_cast<void>(ftruncate(fd, 0));
                h_ = fd;
                open_ = h_ >= 0;
                return open_;
            }
            exists = true;
        } else if (errno != ENOENT) {
            // The name leads to no file, nor to a place for a new one: links
            // in a loop, say. Opening it would fail, and the temporary must
            // not take the place of a link on the way.
            return false;
        }
    } else if (lstat(name.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            return false;
        }
        exists = S_ISREG(st.st_mode);
    }
    // The file at the resolved name, as it is now: the one the rename
    // below replaces (a link there is replaced itself).
    struct stat at {};
    if (lstat(target.c_str(), &at) == 0 && S_ISREG(at.st_mode) && among(at, keep)) return refuse();
    if (exists) {
        // A file the user may not write (a page kept read-only) is not
        // replaced either, as opening it for writing would be refused.
        if (::access(target.c_str(), W_OK) != 0) return false;
        mode = st.st_mode & 0777;
    }

    // A name no other file has, made by this open and no other.
    const std::string dir = directory_of(target);
    const std::string last = target.substr(dir.size());
    std::string temp;
    int fd = -1;
    for (int i = 0; i < temporary::attempts && fd < 0; ++i) {
        temp = dir + temporary::name_part<char>(last, temporary::draw());
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd >= 0) {
        if (fchmod(fd, mode) != 0) {
            const int why = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            errno = why;
            return false;
        }
        pending::keep(temp);
        target_ = target;
        temp_ = temp;
        h_ = fd;
        open_ = true;
        return true;
    }

    // The directory takes no new file: the file itself, where it can be
    // written. When the name is to be replaced, only a regular file is
    // written, never through a link nor into a FIFO that waits for a
    // reader.
    const int why = errno;
    if (exists) {
        // Opened untruncated, and cut only once it is known to be no file
        // to keep.
        const int flags = links == Links::follow ? 0 : O_NOFOLLOW | O_NONBLOCK;
        const int direct = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | flags);
        if (direct >= 0 && open_among(direct, keep)) return refuse();
        if (direct >= 0 && links == Links::replace) {
            struct stat now {};
            if (fstat(direct, &now) != 0 || !S_ISREG(now.st_mode) ||
                fcntl(direct, F_SETFL, fcntl(direct, F_GETFL) & ~O_NONBLOCK) != 0) {
                ::close(direct);
                errno = why;
                return false;
            }
        }
        if (direct >= 0 && ftruncate(direct, 0) != 0) {
            const int cut = errno;
            ::close(direct);
            errno = cut;
            return false;
        }
        if (direct >= 0) {
            h_ = direct;
            open_ = true;
            return true;
        }
    }
    errno = why;
    return false;
}

bool Replacement::commit() {
    if (!open_) {
        errno = EBADF;
        return false;
    }
    bool ok = true;
    if (!temp_.empty() && std::rename(temp_.c_str(), target_.c_str()) != 0) {
        const int why = errno;
        ::unlink(temp_.c_str());
        errno = why;
        ok = false;
    }
    // Forgotten only now: a signal before the rename still finds the
    // temporary, one after it finds nothing at its path.
    forget();
    return ok;
}

}  // namespace plat
