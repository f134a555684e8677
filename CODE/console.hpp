// The console: its output streams, the start and end of a program, and the
// formatted reads of the pen dialogue from standard input.
#pragma once

#include <string_view>

#include "stream.hpp"

namespace plat {

// Standard output and standard error, binary.
Writer& out();
Writer& err();

// Called first by every program, with its command line, which it may give
// back in UTF-8 where the system keeps it otherwise.
void start(int& argc, char**& argv);

// Ends the program: flushes the console, restores the terminal, and exits
// with the status given.
[[noreturn]] void quit(int status);

// The two words every program knows besides its own: "--help" asks for the
// banner and the usage text, "--version" for the version line. Looked for
// in the words after the program's name (only in the first of them with
// first_only); the first one found counts.
enum class Asked { nothing, help, version };
Asked asked(int argc, const char* const* argv, bool first_only);

// The version line, "PROGRAM VERSION", and nothing else; ends the program
// with status 0.
[[noreturn]] void show_version(std::string_view program, std::string_view version);

// The reason a file could not be opened, created, written, closed or
// replaced, after the program's own message on standard output: one line
// on standard error, "PROGRAM: NAME: REASON", with the name as the program
// last tried it and the C library's text for the error (an errno value).
void reason(std::string_view program, std::string_view name, int error);

// Console input from standard input, as the formatted reads of the C
// library do it: white space (line ends included) before a number is
// skipped, and what follows the number stays for the next read.
namespace keyboard {
// number: read; other: no number here, nothing taken; refused: a number was
// taken but cannot be used; end: the input has ended.
enum class Got { number, other, refused, end };
// "%d": a decimal integer. The value is kept whole (no 16-bit wrap), so a
// huge number is simply out of any range the caller accepts.
Got integer(long long& v);
// "%f": a decimal real into a 32-bit float. A number too large for a float
// is refused (it would print as "inf").
Got real(float& v);
// "%*s": skips white space and then one word. False at the end of input.
bool skipword();
// One key, echoed to standard output. From a terminal: read raw, without
// waiting for Enter. Otherwise: the rest of the current line is passed over
// and the key is the first character of the next line ('\n' for an empty
// line). -1 at the end of input.
int key();
}  // namespace keyboard

}  // namespace plat
