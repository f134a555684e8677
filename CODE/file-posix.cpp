/*
 * Wraps POSIX descriptors for opening, reading, writing, positioning, identifying and removing
 * files. Failures come back as none, false, a negative count, an empty optional or an empty
 * string, with the reason left in errno for the caller. The two opening calls for reading vet the
 * descriptor they already hold with fstat, so the check and the later reads concern the same file
 * even if the name is replaced meanwhile.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <string>

#include "file.hpp"

namespace plat::file {

Handle open_read(const std::string& name) {
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return none;
    struct stat st {};
    // A read-only open of a folder succeeds on POSIX, so it is turned down here rather than at the
    // first read. errno is set after the close, which may change it.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return none;
    }
    return fd;
}

Handle open_found(const std::string& name) {
    // Without waiting for a writer, should it be a FIFO; then read as the
    // ordinary file it is, waiting as reads do.
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return none;
    struct stat st {};
    const bool known = fstat(fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode)) {
        const int why = known ? not_regular : errno;
        ::close(fd);
        errno = why;
        return none;
    }
    const int flags = fcntl(fd, F_GETFL);
    // Only O_NONBLOCK is cleared; the other status flags stay as F_GETFL gave them.
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int why = errno;
        ::close(fd);
        errno = why;
        return none;
    }
    return fd;
}

std::string stored_name(const std::string& name) { return name; }

Handle create(const std::string& name) {
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return fd < 0 ? none : fd;
}

long long read_some(Handle h, void* dst, std::size_t n) {
    // Repeats only when a signal interrupted the read before any byte came. A count below n is
    // returned as it is, and 0 means the end.
    for (;;) {
        ssize_t k = ::read(h, dst, n);
        if (k < 0 && errno == EINTR) continue;
        return k;
    }
}

bool write_all(Handle h, const void* src, std::size_t n) {
    const char* p = static_cast<const char*>(src);
    std::size_t done = 0;
    // A write may take fewer bytes than asked: of 10, if 4 are taken, the next call starts at p +
    // 4 with 6 left. With n of 0 nothing is written and the result is true.
    while (done < n) {
        ssize_t k = ::write(h, p + done, n - done);
        if (k < 0 && errno == EINTR) continue;
        if (k == 0) errno = EIO;  // no byte taken: a reason to report all the same
        if (k <= 0) return false;
        done += static_cast<std::size_t>(k);
    }
    return true;
}

bool write_at(Handle h, std::uint64_t offset, const void* src, std::size_t n) {
    const char* p = static_cast<const char*>(src);
    std::size_t done = 0;
    while (done < n) {
        const std::uint64_t at = offset + done;
        if (at > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
            errno = EINVAL;
            return false;
        }
        // pwrite leaves the descriptor's own position where it was, so sequential writes can go on
        // afterwards.
        ssize_t k = ::pwrite(h, p + done, n - done, static_cast<off_t>(at));
        if (k < 0 && errno == EINTR) continue;
        if (k == 0) errno = EIO;
        if (k <= 0) return false;
        done += static_cast<std::size_t>(k);
    }
    return true;
}

bool rewind(Handle h) { return ::lseek(h, 0, SEEK_SET) == 0; }

bool seek(Handle h, std::uint64_t offset) {
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
        errno = EINVAL;
        return false;
    }
    const auto to = static_cast<off_t>(offset);
    return ::lseek(h, to, SEEK_SET) == to;
}

bool close(Handle h) { return ::close(h) == 0; }

namespace {

Identity identity_of(const struct stat& st) {
    // An inode number is unique only within its device, so both are needed to tell files apart.
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

std::optional<Identity> identity(Handle h) {
    struct stat st {};
    if (h == none || fstat(h, &st) != 0) return std::nullopt;
    return identity_of(st);
}

std::optional<Identity> identity(const std::string& name, bool follow_links) {
    struct stat st {};
    if ((follow_links ? stat(name.c_str(), &st) : lstat(name.c_str(), &st)) != 0) return std::nullopt;
    return identity_of(st);
}

bool regular(const std::string& name) {
    struct stat st {};
    return stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<Identity> regular_identity(const std::string& name) {
    struct stat st {};
    if (stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return identity_of(st);
}

std::string current_folder_name() {
    std::string path(256, '\0');
    // The buffer doubles (256, 512, 1024) while ERANGE says the path does not fit; any other error
    // gives an empty name.
    while (::getcwd(path.data(), path.size()) == nullptr) {
        if (errno != ERANGE) return {};
        path.resize(path.size() * 2);
    }
    path.resize(path.find('\0'));
    const std::size_t slash = path.find_last_of('/');
    // "/home/work" gives "work"; the root "/" has nothing after its slash and is returned whole.
    if (slash == std::string::npos || slash + 1 == path.size()) return path;
    return path.substr(slash + 1);
}

bool remove_now(const char* name) { return ::unlink(name) == 0; }

}  // namespace plat::file
