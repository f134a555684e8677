/*
 * Routes a program's console traffic through two shared writers, one for standard output and one
 * for standard error, which are attached on first use. start() has to run before say(), since
 * say() puts the stored program name in front of its text. The kept line and its written width are
 * shared state: show() and say() blank that line, write their own and then draw it again. Failures
 * pass from fail() through report() to message() and reason(), and end in quit().
 */
#include "console.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bytes.hpp"
#include "longopts.hpp"
#include "terminal.hpp"
#include "wildcards.hpp"

namespace plat {

Writer& out() {
    static Writer w;
    // Tested on each call, so a writer that is no longer open is attached again.
    if (!w.is_open()) w.attach(file::standard_output, Mode::binary);
    return w;
}

Writer& err() {
    static Writer w;
    if (!w.is_open()) w.attach(file::standard_error, Mode::binary);
    return w;
}

namespace {
std::string_view program_name;
}  // namespace

std::string_view program() { return program_name; }

void start(int& argc, char**& argv, std::string_view program) {
    // The name first: the words' expansion (terminal::arguments) names the
    // program in its lines.
    program_name = program;
    terminal::start();
    terminal::arguments(argc, argv);
}

[[noreturn]] void quit(int status) {
    terminal::restore();
    out().flush();
    err().flush();
    std::exit(status);
}

Asked asked(const longopts::Table& options, int argc, const char* const* argv, bool first_only) {
    // With first_only and argc 5, the count passed is 2: the program's name and one word.
    for (const longopts::Word& w :
         longopts::read(options, first_only ? std::min(argc, 2) : argc, argv, wildcards::matched)) {
        if (w.is != longopts::Word::Is::option) continue;
        if (w.option->role == longopts::Role::help) return Asked::help;
        if (w.option->role == longopts::Role::version) return Asked::version;
    }
    return Asked::nothing;
}

namespace {

// The line keep_line() shows, and how wide it was written.
std::string kept;
std::size_t kept_width = 0;

// The kept line, rubbed out: the cursor back at its start.
void rub_out(Writer& w) {
    // Width 0 means nothing is on screen, though kept may still hold text to redraw. For a width
    // of 3 this writes a return, three spaces and a return.
    if (kept_width == 0) return;
    w.put('\r');
    w.str(std::string(kept_width, ' '));
    w.put('\r');
    kept_width = 0;
}

}  // namespace

void keep_line(std::string_view text) {
    Writer& w = err();
    rub_out(w);
    kept = text;
    w.str(kept);
    kept_width = kept.size();
    w.flush();
}

void show(std::string_view line) {
    Writer& o = out();
    if (kept.empty()) {
        o.str(line);
        o.put('\n');
        return;
    }
    Writer& w = err();
    rub_out(w);
    // The two streams are buffered apart, so the blanking must go out before the line, and the
    // line before the kept text is redrawn.
    w.flush();
    o.str(line);
    o.put('\n');
    o.flush();
    w.str(kept);
    kept_width = kept.size();
    w.flush();
}

void say(std::string_view text) {
    out().flush();
    Writer& w = err();
    rub_out(w);
    w.str(program_name);
    w.str(": ");
    w.str(text);
    w.put('\n');
    // With no kept line this writes nothing and the width stays 0.
    w.str(kept);
    kept_width = kept.size();
    w.flush();
}

void long_options_hint() { say(long_options_pointer); }

[[noreturn]] void show_version(std::string_view program, std::string_view version) {
    Writer& w = out();
    w.str(program);
    w.put(' ');
    w.str(version);
    w.put('\n');
    quit(0);
}

std::string reason_text(int error) { return error == file::not_regular ? "not a regular file" : std::strerror(error); }

namespace {
void (*reason_heard)(std::string_view, std::string_view) = nullptr;
}  // namespace

void on_reason(void (*heard)(std::string_view name, std::string_view what)) { reason_heard = heard; }

void reason(std::string_view name, int error) {
    const std::string what = reason_text(error);
    say(std::string(name) + ": " + what);
    if (reason_heard != nullptr) reason_heard(name, what);
}

void message(const FileMessage& m, std::string_view shown) {
    // A copy, because upcase() changes its string in place.
    std::string name(shown);
    if (m.upper) upcase(name);
    Writer& w = out();
    w.str(m.before);
    w.str(name);
    w.str(m.after);
}

void report(const FileMessage& m, std::string_view shown, std::string_view tried, int error) {
    // Left unflushed here; say(), called through reason(), flushes standard output before it
    // writes the reason.
    message(m, shown);
    reason(tried, error);
}

[[noreturn]] void fail(const FileMessage& m, std::string_view shown, std::string_view tried, int error) {
    report(m, shown, tried, error);
    quit(status::failed);
}

}  // namespace plat
