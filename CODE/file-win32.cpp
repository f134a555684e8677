#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>

#include "file.hpp"
#include "widename-win32.hpp"

namespace plat::file {

Handle open_read(const std::string& name) {
    const int fd = _wopen(widename(name).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) return none;
    struct _stat64 st {};
    if (_fstat64(fd, &st) == 0 && (st.st_mode & _S_IFMT) == _S_IFDIR) {
        _close(fd);
        errno = EISDIR;
        return none;
    }
    return fd;
}

Handle create(const std::string& name) {
    const int fd = _wopen(widename(name).c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                          _S_IREAD | _S_IWRITE);
    return fd < 0 ? none : fd;
}

long long read_some(Handle h, void* dst, std::size_t n) {
    return _read(h, dst, static_cast<unsigned>(n > INT_MAX ? INT_MAX : n));
}

bool write_all(Handle h, const void* src, std::size_t n) {
    const char* p = static_cast<const char*>(src);
    std::size_t done = 0;
    while (done < n) {
        const std::size_t part = n - done > INT_MAX ? INT_MAX : n - done;
        const int k = _write(h, p + done, static_cast<unsigned>(part));
        if (k == 0) errno = EIO;  // no byte taken: a reason to report all the same
        if (k <= 0) return false;
        done += static_cast<std::size_t>(k);
    }
    return true;
}

bool rewind(Handle h) { return _lseeki64(h, 0, SEEK_SET) == 0; }

bool seek(Handle h, std::uint64_t offset) {
    if (offset > static_cast<std::uint64_t>(LLONG_MAX)) {
        errno = EINVAL;
        return false;
    }
    const auto to = static_cast<long long>(offset);
    return _lseeki64(h, to, SEEK_SET) == to;
}

bool close(Handle h) { return _close(h) == 0; }

bool remove_now(const char* name) {
    // The name in UTF-16 on the stack: the console's break handler may call
    // this while the program is anywhere.
    wchar_t wide[4096];
    const int n = MultiByteToWideChar(CP_UTF8, 0, name, -1, wide, 4096);
    return n > 0 && DeleteFileW(wide) != 0;
}

}  // namespace plat::file
