#include <windows.h>

#include <string>

#include "file.hpp"
#include "savefile.hpp"
#include "widename-win32.hpp"

namespace plat {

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
    if (h == INVALID_HANDLE_VALUE) return Saved::not_created;
    bool ok = true;
    const char* p = static_cast<const char*>(bytes);
    for (std::size_t done = 0; ok && done < n;) {
        DWORD k = 0;
        ok = WriteFile(h, p + done, static_cast<DWORD>(n - done), &k, nullptr) != 0 && k > 0;
        done += k;
    }
    ok = CloseHandle(h) != 0 && ok;
    ok = ok && MoveFileExW(tmp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!ok) DeleteFileW(tmp.c_str());
    return ok ? Saved::ok : Saved::not_written;
}

}  // namespace plat
