// The terminal and the process's signals: what the console needs of the
// operating system beyond its streams.
#pragma once

namespace plat::terminal {

// Called once at the start of a program, before it opens anything. Where
// one of the standard descriptors is closed, it is opened onto the null
// device. From then on every signal that ends the program and can be
// caught (an interrupt, a hangup, a termination, a quit, the timers, the
// user signals, the CPU limit; on Windows the console's break, close,
// logoff and shutdown) removes a pending temporary file (pending.hpp)
// before it ends the program as it would; a signal the program was started
// to ignore stays ignored. A broken pipe and the file-size limit are
// ignored: a write then fails, and is reported or dropped.
void start();
// The command line as the program was started with it, in UTF-8.
void arguments(int& argc, char**& argv);
// Whether standard input is a terminal, where keys can be read one by one.
bool keyboard();
// Whether standard error is a terminal, where a line can be kept current.
bool error_shown();
// One key from the terminal, without waiting for Enter and without its
// echo: the byte, or -1. The terminal is put back as it was afterwards,
// also when a signal ends the program while the key is awaited.
int rawkey();
// Puts the terminal back as it was, if a key read left it changed.
void restore();

}  // namespace plat::terminal
