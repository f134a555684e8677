#include <windows.h>

#include <cerrno>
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

}  // namespace plat
