#include <windows.h>
// After windows.h.
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <span>
#include <string>

#include "file.hpp"
#include "pending.hpp"
#include "savefile.hpp"
#include "widename-win32.hpp"

namespace plat {

namespace {

std::string directory_of(const std::string& name) {
    const auto slash = name.find_last_of("/\\:");
    return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}

// A handle the C library's descriptors take over; none on failure.
file::Handle descriptor_of(HANDLE h) {
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY | _O_WRONLY);
    if (fd < 0) CloseHandle(h);
    return fd < 0 ? file::none : fd;
}

}  // namespace

// Windows has no symbolic links in the users' way, nor permission bits to
// keep: the name itself is replaced, with a file of the usual attributes.
bool Replacement::open(const std::string& name, Links /*links*/, std::span<const file::Identity> keep) {
    abandon();
    kept_ = false;
    if (!keep.empty()) {
        const std::optional<file::Identity> at = file::identity(name, true);
        if (at && std::find(keep.begin(), keep.end(), *at) != keep.end()) {
            kept_ = true;
            errno = EINVAL;
            return false;
        }
    }
    const std::wstring wname = widename(name);
    const DWORD attributes = GetFileAttributesW(wname.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        errno = EISDIR;
        return false;
    }
    // A file kept read-only is not replaced, as opening it for writing
    // would be refused.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        errno = EACCES;
        return false;
    }
    // A device (NUL, CON, a pipe) is written as it is.
    HANDLE existing = CreateFileW(wname.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool exists = existing != INVALID_HANDLE_VALUE;
    if (exists && GetFileType(existing) != FILE_TYPE_DISK) {
        h_ = descriptor_of(existing);
        open_ = h_ != file::none;
        return open_;
    }
    if (exists) CloseHandle(existing);
    // A name no other file has, made by this open and no other; its length
    // counted as the system counts it, in UTF-16.
    const std::string dir = directory_of(name);
    const std::wstring wdir = widename(dir), last = widename(name.substr(dir.size()));
    HANDLE h = INVALID_HANDLE_VALUE;
    std::wstring temp;
    for (int i = 0; i < temporary::attempts && h == INVALID_HANDLE_VALUE; ++i) {
        temp = wdir + temporary::name_part<wchar_t>(last, temporary::draw());
        // Shared for deletion, so that it can be removed while still open.
        h = CreateFileW(temp.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (h != INVALID_HANDLE_VALUE) {
        const std::string temp8 = utf8name(temp.c_str());
        pending::keep(temp8);
        h_ = descriptor_of(h);
        if (h_ == file::none) {
            DeleteFileW(temp.c_str());
            pending::drop(temp8);
            errno = EIO;
            return false;
        }
        target_ = name;
        temp_ = temp8;
        open_ = true;
        return true;
    }
    // The folder takes no new file: the file itself, where it can be
    // written.
    const int why = errno_of(GetLastError());
    if (exists) {
        HANDLE direct = CreateFileW(wname.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, TRUNCATE_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (direct != INVALID_HANDLE_VALUE) {
            h_ = descriptor_of(direct);
            open_ = h_ != file::none;
            return open_;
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
    if (!temp_.empty()) {
        const std::wstring temp = widename(temp_);
        if (MoveFileExW(temp.c_str(), widename(target_).c_str(), MOVEFILE_REPLACE_EXISTING) == 0) {
            const int why = errno_of(GetLastError());
            DeleteFileW(temp.c_str());
            errno = why;
            ok = false;
        }
    }
    forget();
    return ok;
}

}  // namespace plat
