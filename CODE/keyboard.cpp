#include "keyboard.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "console.hpp"
#include "terminal.hpp"

namespace plat::keyboard {

namespace {

bool space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool digit(int c) { return c >= '0' && c <= '9'; }

// Skips white space; false at the end of input.
bool skipspace(Reader& in) {
    for (;;) {
        const int c = in.peek();
        if (c < 0) return false;
        if (!space(c)) return true;
        in.get();
    }
}

// The significant digits of a real kept, at the most. Every float lies
// between two halfway points that need fewer digits than this, so the
// digits past it only tell whether the number lies above the ones kept: a
// single digit 1 stands for them when any of them is not 0.
constexpr std::size_t kept_digits = 200;
// A decimal exponent beyond which every float is 0 or too large.
constexpr long long far_exponent = 100000;

Reader& input() {
    static Reader r;
    if (!r.is_open()) r.attach(file::standard_input, Mode::binary);
    return r;
}

}  // namespace

Got integer(Reader& in, long long& v) {
    if (!skipspace(in)) return Got::end;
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

Got real(Reader& in, float& v) {
    if (!skipspace(in)) return Got::end;
    // The number as 0.DIGITS times ten to the power point.
    std::string digits;
    bool beyond = false;  // a digit other than 0 past those kept
    long long point = 0;  // the power of ten
    bool any = false;     // a digit was read
    bool taken = false;   // something was taken
    bool negative = false;
    auto take = [&] {
        in.get();
        taken = true;
        return in.peek();
    };
    auto significant = [&](int d) {
        if (digits.size() < kept_digits)
            digits.push_back(static_cast<char>(d));
        else if (d != '0')
            beyond = true;
    };
    int c = in.peek();
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = take();
    }
    for (; digit(c); c = take()) {
        any = true;
        if (digits.empty() && c == '0') continue;  // a leading zero
        significant(c);
        if (point < far_exponent) ++point;
    }
    if (c == '.') {
        for (c = take(); digit(c); c = take()) {
            any = true;
            if (digits.empty() && c == '0') {
                if (point > -far_exponent) --point;
                continue;
            }
            significant(c);
        }
    }
    if (!any) return c < 0 && !taken ? Got::end : Got::other;
    if (c == 'e' || c == 'E') {
        // An exponent mark without digits is taken and ignored, as the C
        // library's reads do.
        c = take();
        bool down = false;
        if (c == '+' || c == '-') {
            down = c == '-';
            c = take();
        }
        long long e = 0;
        for (; digit(c); c = take())
            if (e < far_exponent) e = e * 10 + (c - '0');
        point += down ? -e : e;
    }
    std::string t = negative ? "-" : "";
    if (digits.empty()) {
        t += "0";
    } else {
        point = std::max(-far_exponent, std::min(far_exponent, point));
        t += "0." + digits + (beyond ? "1" : "") + "e" + std::to_string(point);
    }
    errno = 0;
    const float f = std::strtof(t.c_str(), nullptr);
    if (errno == ERANGE && (f > 1.0f || f < -1.0f)) return Got::refused;
    v = f;
    return Got::number;
}

bool skipword(Reader& in) {
    if (!skipspace(in)) return false;
    while (in.peek() >= 0 && !space(in.peek())) in.get();
    return true;
}

int linekey(Reader& in) {
    int c;
    do c = in.get();
    while (c >= 0 && c != '\n');
    return c >= 0 ? in.get() : c;
}

Got integer(long long& v) {
    out().flush();
    return integer(input(), v);
}

Got real(float& v) {
    out().flush();
    return real(input(), v);
}

bool skipword() { return skipword(input()); }

int key() {
    Writer& con = out();
    con.flush();
    const int c = terminal::keyboard() ? terminal::rawkey() : linekey(input());
    if (c >= 0) {
        con.put(static_cast<char>(c));
        con.flush();
    }
    return c;
}

}  // namespace plat::keyboard
