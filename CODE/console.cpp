#include "console.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "terminal.hpp"

namespace plat {

Writer& out() {
    static Writer w;
    if (!w.is_open()) w.attach(file::standard_output, Mode::binary);
    return w;
}

Writer& err() {
    static Writer w;
    if (!w.is_open()) w.attach(file::standard_error, Mode::binary);
    return w;
}

void start(int& argc, char**& argv) {
    terminal::start();
    terminal::arguments(argc, argv);
}

[[noreturn]] void quit(int status) {
    terminal::restore();
    out().flush();
    err().flush();
    std::exit(status);
}

Asked asked(int argc, const char* const* argv, bool first_only) {
    const int last = first_only ? std::min(argc, 2) : argc;
    for (int i = 1; i < last; ++i) {
        const std::string_view word = argv[i];
        if (word == "--help") return Asked::help;
        if (word == "--version") return Asked::version;
    }
    return Asked::nothing;
}

[[noreturn]] void show_version(std::string_view program, std::string_view version) {
    Writer& w = out();
    w.str(program);
    w.put(' ');
    w.str(version);
    w.put('\n');
    quit(0);
}

void reason(std::string_view program, std::string_view name, int error) {
    // Standard output first, so that a terminal shows the two in order.
    out().flush();
    Writer& w = err();
    w.str(program);
    w.str(": ");
    w.str(name);
    w.str(": ");
    w.str(std::strerror(error));
    w.put('\n');
    w.flush();
}

namespace {

Reader& stdinput() {
    static Reader r;
    if (!r.is_open()) r.attach(file::standard_input, Mode::binary);
    return r;
}

bool space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool digit(int c) { return c >= '0' && c <= '9'; }

// Skips white space; false at the end of input.
bool skipspace() {
    Reader& in = stdinput();
    for (;;) {
        int c = in.peek();
        if (c < 0) return false;
        if (!space(c)) return true;
        in.get();
    }
}

}  // namespace

namespace keyboard {

Got integer(long long& v) {
    out().flush();
    Reader& in = stdinput();
    if (!skipspace()) return Got::end;
    int c = in.peek();
    bool neg = false;
    if (c == '+' || c == '-') {
        // A sign without a digit after it is taken, as the C library's
        // single character of push-back leaves it taken.
        neg = c == '-';
        in.get();
        c = in.peek();
    }
    if (!digit(c)) return c < 0 ? Got::end : Got::other;
    long long x = 0;
    constexpr long long big = 1LL << 40;
    while (digit(c = in.peek())) {
        in.get();
        if (x < big) x = x * 10 + (c - '0');
    }
    v = neg ? -x : x;
    return Got::number;
}

Got real(float& v) {
    out().flush();
    Reader& in = stdinput();
    if (!skipspace()) return Got::end;
    std::string t;
    auto take = [&] {
        t.push_back(static_cast<char>(in.get()));
        return in.peek();
    };
    int c = in.peek();
    if (c == '+' || c == '-') c = take();
    bool digits = false;
    while (digit(c)) c = take(), digits = true;
    if (c == '.') {
        c = take();
        while (digit(c)) c = take(), digits = true;
    }
    if (!digits) return c < 0 && t.empty() ? Got::end : Got::other;
    if (c == 'e' || c == 'E') {
        std::string mark(1, static_cast<char>(c));
        in.get();
        c = in.peek();
        if (c == '+' || c == '-') {
            mark.push_back(static_cast<char>(c));
            in.get();
            c = in.peek();
        }
        // An exponent mark without digits is taken and ignored, as the C
        // library's reads do.
        if (digit(c)) {
            t += mark;
            while (digit(c)) c = take();
        }
    }
    errno = 0;
    float f = std::strtof(t.c_str(), nullptr);
    if (errno == ERANGE && (f > 1.0f || f < -1.0f)) return Got::refused;
    v = f;
    return Got::number;
}

bool skipword() {
    Reader& in = stdinput();
    if (!skipspace()) return false;
    while (in.peek() >= 0 && !space(in.peek())) in.get();
    return true;
}

int key() {
    Writer& con = out();
    con.flush();
    int c;
    if (terminal::keyboard()) {
        c = terminal::rawkey();
    } else {
        Reader& in = stdinput();
        do c = in.get();
        while (c >= 0 && c != '\n');
        if (c >= 0) c = in.get();
    }
    if (c >= 0) {
        con.put(static_cast<char>(c));
        con.flush();
    }
    return c;
}

}  // namespace keyboard

}  // namespace plat
