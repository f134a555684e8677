// The terminal and the process's signals: what the console needs of the
// operating system beyond its streams.
#pragma once

namespace plat::terminal {

// Called once at the start of a program, before it opens anything. Where
// one of the standard descriptors is closed, it is opened onto the null
// device. From then on an interrupt, a hangup, a termination or a quit
// signal removes a pending temporary file (pending.hpp) before it ends the
// program; a signal the program was started to ignore stays ignored.
void start();
// The command line as the program was started with it, in UTF-8.
void arguments(int& argc, char**& argv);
// Whether standard input is a terminal, where keys can be read one by one.
bool keyboard();
// One key from the terminal, without waiting for Enter and without its
// echo: the byte, or -1. The terminal is put back as it was afterwards,
// also when a signal ends the program while the key is awaited.
int rawkey();
// Puts the terminal back as it was, if a key read left it changed.
void restore();

}  // namespace plat::terminal
