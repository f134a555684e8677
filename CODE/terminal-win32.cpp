#include <windows.h>
// After windows.h.
#include <conio.h>
#include <fcntl.h>
#include <io.h>

#include "terminal.hpp"

namespace plat::terminal {

void start() {
    // The console and the standard streams pass bytes unchanged: the
    // programs apply the text-mode rule of their files themselves.
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
    _setmode(2, _O_BINARY);
}

bool keyboard() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

int rawkey() {
    // One key from the console, without its echo; the Enter key gives CR.
    const int c = _getch();
    return c < 0 ? -1 : c & 0xFF;
}

void restore() {}

}  // namespace plat::terminal
