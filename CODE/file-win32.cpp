#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <bit>
#include <cerrno>
#include <climits>
#include <cwchar>

#include "file.hpp"
#include "paths.hpp"
#include "widename-win32.hpp"

namespace plat::file {

Handle open_read(const std::string& name) {
    // No file's name holds a wildcard here: a name that does (a word whose
    // wildcard matched nothing) is not there, as it would not be on POSIX,
    // rather than invalid, as the C library has it.
    if (name.find_first_of("*?") != std::string::npos) {
        errno = ENOENT;
        return none;
    }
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

Handle open_found(const std::string& name) {
    const Handle fd = open_read(name);
    if (fd == none) return none;
    struct _stat64 st {};
    const bool known = _fstat64(fd, &st) == 0;
    if (!known || (st.st_mode & _S_IFMT) != _S_IFREG) {
        const int why = known ? not_regular : errno;
        _close(fd);
        errno = why;
        return none;
    }
    return fd;
}

std::string stored_name(const std::string& name) {
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(widename(name).c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return name;
    FindClose(h);
    // The same name in other letters only, of the same length: not a short
    // name's long one, nor one the system found without a dot or a space
    // at its end.
    const std::string_view last = last_part(name);
    const std::wstring typed = widename(std::string(last));
    const std::string stored = utf8name(data.cFileName);
    const int length = static_cast<int>(typed.size());
    if (stored.size() != last.size() || static_cast<int>(wcslen(data.cFileName)) != length ||
        CompareStringOrdinal(typed.c_str(), length, data.cFileName, length, TRUE) != CSTR_EQUAL)
        return name;
    return name.substr(0, name.size() - last.size()) + stored;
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

bool write_at(Handle h, std::uint64_t offset, const void* src, std::size_t n) {
    const long long was = _telli64(h);
    if (was < 0 || !seek(h, offset)) return false;
    const bool ok = write_all(h, src, n);
    const int why = errno;
    if (_lseeki64(h, was, SEEK_SET) != was) return false;
    errno = why;
    return ok;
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

namespace {

std::optional<Identity> identity_of(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(h, &info) == 0) return std::nullopt;
    return Identity{info.dwVolumeSerialNumber,
                    (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace

std::optional<Identity> identity(Handle h) {
    if (h < 0) return std::nullopt;
    // The handle comes as a number: the bits are the handle's.
    HANDLE os = std::bit_cast<HANDLE>(_get_osfhandle(h));
    if (os == INVALID_HANDLE_VALUE) return std::nullopt;
    return identity_of(os);
}

std::optional<Identity> identity(const std::string& name, bool follow_links) {
    // Opened for no access at all, which any file (a folder too) allows,
    // and shared every way: no one else's open is disturbed.
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow_links ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    HANDLE h = CreateFileW(widename(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    const std::optional<Identity> id = identity_of(h);
    CloseHandle(h);
    return id;
}

bool regular(const std::string& name) {
    const DWORD a = GetFileAttributesW(widename(name).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

std::optional<Identity> regular_identity(const std::string& name) {
    if (!regular(name)) return std::nullopt;
    return identity(name, true);
}

std::string current_folder_name() {
    const DWORD n = GetCurrentDirectoryW(0, nullptr);
    if (n == 0) {
        errno = errno_of(GetLastError());
        return {};
    }
    std::wstring wide(n, L'\0');
    const DWORD got = GetCurrentDirectoryW(n, wide.data());
    if (got == 0 || got >= n) {
        errno = got == 0 ? errno_of(GetLastError()) : ERANGE;
        return {};
    }
    wide.resize(got);
    std::string path = utf8name(wide.c_str());
    const std::size_t sep = path.find_last_of("\\/");
    if (sep == std::string::npos || sep + 1 == path.size()) return path;
    return path.substr(sep + 1);
}

bool remove_now(const char* name) {
    // The name in UTF-16 on the stack: the console's break handler may call
    // this while the program is anywhere.
    wchar_t wide[4096];
    const int n = MultiByteToWideChar(CP_UTF8, 0, name, -1, wide, 4096);
    return n > 0 && DeleteFileW(wide) != 0;
}

}  // namespace plat::file
