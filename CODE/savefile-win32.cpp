#include <windows.h>
// After windows.h.
#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "file.hpp"
#include "savefile.hpp"
#include "widename-win32.hpp"

namespace plat {

namespace {

// The C library's error number for the system's error, for the reason a
// failed save gives.
int errno_of(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        default:
            return EIO;
    }
}

}  // namespace

Saved save_whole(const std::string& name, const void* bytes, std::size_t n) {
    // A new file beside the old one, which then takes its name.
    const std::wstring target = widename(name);
    std::wstring tmp;
    HANDLE h = INVALID_HANDLE_VALUE;
    for (unsigned i = 0; i < 100 && h == INVALID_HANDLE_VALUE; ++i) {
        tmp = target + L"." + std::to_wstring(GetCurrentProcessId()) + L"." + std::to_wstring(i);
        h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (h == INVALID_HANDLE_VALUE) {
        errno = errno_of(GetLastError());
        return Saved::not_created;
    }
    int why = 0;  // the reason of the first step that failed
    auto step = [&why](bool done) {
        if (!done && why == 0) why = errno_of(GetLastError());
        return done;
    };
    bool ok = true;
    const char* p = static_cast<const char*>(bytes);
    for (std::size_t done = 0; ok && done < n;) {
        DWORD k = 0;
        ok = step(WriteFile(h, p + done, static_cast<DWORD>(n - done), &k, nullptr) != 0);
        if (ok && k == 0) ok = false, why = why == 0 ? EIO : why;
        done += k;
    }
    ok = step(CloseHandle(h) != 0) && ok;
    ok = ok && step(MoveFileExW(tmp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0);
    if (!ok) {
        DeleteFileW(tmp.c_str());
        errno = why;
    }
    return ok ? Saved::ok : Saved::not_written;
}

// ------------------------------------------------------------ replacement

namespace {

// The temporary file still pending, for remove_pending(): a path in a
// static buffer, and whether it holds one.
constexpr std::size_t pending_room = 4096;
wchar_t pending_path[pending_room];
std::atomic<bool> pending{false};

void keep_pending(const std::wstring& path) {
    pending.store(false);
    if (path.size() >= pending_room) return;
    std::memcpy(pending_path, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
    pending.store(true);
}

void drop_pending(const std::wstring& path) {
    if (pending.load() && path == pending_path) pending.store(false);
}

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

Replacement::~Replacement() { abandon(); }

// Windows has no symbolic links in the users' way, nor permission bits to
// keep: the name itself is replaced, with a file of the usual attributes.
bool Replacement::open(const std::string& name, Links /*links*/) {
    abandon();
    const std::wstring wname = widename(name);
    const DWORD attributes = GetFileAttributesW(wname.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        errno = EISDIR;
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
    const std::string dir = directory_of(name);
    const std::string base = name.substr(dir.size(), 200);
    HANDLE h = INVALID_HANDLE_VALUE;
    std::wstring temp;
    for (unsigned i = 0; i < 1000 && h == INVALID_HANDLE_VALUE; ++i) {
        temp = widename(dir + "." + base + "." + std::to_string(GetCurrentProcessId()) + "." + std::to_string(i));
        // Shared for deletion, so that it can be removed while still open.
        h = CreateFileW(temp.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (h != INVALID_HANDLE_VALUE) {
        keep_pending(temp);
        h_ = descriptor_of(h);
        if (h_ == file::none) {
            DeleteFileW(temp.c_str());
            drop_pending(temp);
            errno = EIO;
            return false;
        }
        target_ = name;
        temp_ = utf8name(temp.c_str());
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

void Replacement::abandon() {
    if (open_ && !temp_.empty()) {
        const int why = errno;
        DeleteFileW(widename(temp_).c_str());
        errno = why;
    }
    forget();
}

void Replacement::forget() {
    if (!temp_.empty()) drop_pending(widename(temp_));
    target_.clear();
    temp_.clear();
    h_ = file::none;
    open_ = false;
}

void remove_pending() {
    if (pending.load()) {
        DeleteFileW(pending_path);
        pending.store(false);
    }
}

}  // namespace plat
