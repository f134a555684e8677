#include <windows.h>
// After windows.h.
#include <shellapi.h>
// After windows.h.
#include <conio.h>
#include <fcntl.h>
#include <io.h>

#include <string>
#include <vector>

#include "console.hpp"
#include "pending.hpp"
#include "terminal.hpp"
#include "widename-win32.hpp"
#include "wildcards.hpp"

namespace plat::terminal {

namespace {

// Ctrl-C, Ctrl-Break, a closed console window, the user logging off, the
// system shutting down: a file being written whole leaves no temporary
// behind, and the program then ends as it would (the next handler, the
// system's own, ends it).
BOOL WINAPI on_break(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            pending::remove();
            break;
        default:
            break;
    }
    return FALSE;
}

}  // namespace

void start() {
    // The console and the standard streams pass bytes unchanged: the
    // programs apply the text-mode rule of their files themselves.
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
    _setmode(2, _O_BINARY);
    SetConsoleCtrlHandler(on_break, TRUE);
}

// The words as the system keeps them, in UTF-16, turned into UTF-8: a name
// with letters beyond the console's code page then still opens. The shells
// expand no wildcard: the names the program's rule picks are expanded here,
// and a match that names a device is passed over, with a line that says so.
void arguments(int& argc, char**& argv) {
    int n = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n);
    if (wide == nullptr) return;
    static std::vector<std::string> words;
    static std::vector<char*> pointers;
    words.clear();
    for (int i = 0; i < n; ++i) words.push_back(utf8name(wide[i]));
    LocalFree(wide);
    const wildcards::Expanded x = wildcards::expand_words(words, wildcards::expanded_names(), wildcards::listing);
    wildcards::keep_matched(x.matched);
    for (const std::string& name : x.passed_over) say(name + ": a device's name on Windows; passed over");
    pointers.clear();
    for (std::string& w : words) pointers.push_back(w.data());
    pointers.push_back(nullptr);
    argc = static_cast<int>(words.size());
    argv = pointers.data();
}

bool keyboard() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

bool error_shown() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

int rawkey() {
    // One key from the console, without its echo; the Enter key gives CR.
    const int c = _getch();
    return c < 0 ? -1 : c & 0xFF;
}

void restore() {}

}  // namespace plat::terminal
