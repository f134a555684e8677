// The console: its output streams, the start and end of a program, its exit
// statuses, and the messages of a failure.
#pragma once

#include <string_view>

#include "longopts.hpp"
#include "stream.hpp"

namespace plat {

// Standard output and standard error, binary.
Writer& out();
Writer& err();

// How a program ends, the same for every one.
namespace status {
constexpr int done = 0;     // it did what was asked
constexpr int failed = 1;   // any other end: a file not found, a damaged input, a write error...
constexpr int nothing = 2;  // the command line names nothing to do
}  // namespace status

// Called first by every program, with its command line, which it may give
// back in UTF-8 where the system keeps it otherwise, and its own name as
// the reason for a failure gives it.
void start(int& argc, char**& argv, std::string_view program);

// The program's name, as start() was given it.
std::string_view program();

// Ends the program: flushes the console, restores the terminal, and exits
// with the status given.
[[noreturn]] void quit(int status);

// The two words every program knows besides its own: "--help" asks for the
// banner and the usage text, "--version" for the version line. Looked for
// in the words after the program's name (only in the first of them with
// first_only), as the program's table of long options reads them
// (longopts.hpp): not after "--", nor as the value of an option, nor as a
// name a wildcard matched. The first one found counts.
enum class Asked { nothing, help, version };
Asked asked(const longopts::Table& options, int argc, const char* const* argv, bool first_only);

// One line on standard error, "PROGRAM: TEXT", standard output flushed
// first so that a terminal shows the two in order: every line a program
// writes there is one.
void say(std::string_view text);

// A line kept current on standard error, such as a long run's progress:
// each call shows its text in place of the last one's, "" clears it, and
// every line say() writes is written above it.
void keep_line(std::string_view text);
// A line on standard output, written above the kept line where there is
// one (standard error and output may be one terminal).
void show(std::string_view line);

// The words that point to the long options, at the end of the lines that do.
constexpr std::string_view long_options_pointer = "--help lists the long options";

// After the usage text that no words at all give: one line on standard
// error that points to the long options.
void long_options_hint();

// The version line, "PROGRAM VERSION", and nothing else; ends the program
// with status 0.
[[noreturn]] void show_version(std::string_view program, std::string_view version);

// The reason a file could not be opened, created, written, closed or
// replaced, after the program's own message on standard output: one line
// on standard error, "PROGRAM: NAME: REASON", with the name as the program
// last tried it and the C library's text for the error (an errno value;
// file::not_regular: "not a regular file").
void reason(std::string_view name, int error);
// The text of that reason.
std::string reason_text(int error);
// Whom reason() tells of each of its lines, after the line: its name and the
// reason's text (runs::listen() sets it); none: nobody.
void on_reason(void (*heard)(std::string_view name, std::string_view what));

// A program's message for a file that failed: the text before the name,
// the text after it, and whether the name is shown in upper case.
struct FileMessage {
    std::string_view before, after;
    bool upper;
};
// The message with the name shown, on standard output.
void message(const FileMessage& m, std::string_view shown);
// The message with the name shown, then the reason for the name tried.
void report(const FileMessage& m, std::string_view shown, std::string_view tried, int error);
// The same, and the end of the program with status failed.
[[noreturn]] void fail(const FileMessage& m, std::string_view shown, std::string_view tried, int error);

}  // namespace plat
