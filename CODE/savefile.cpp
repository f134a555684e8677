#include "savefile.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <random>
#include <type_traits>

#include "file.hpp"
#include "pending.hpp"

namespace plat {

namespace temporary {

template <class Char>
std::basic_string<Char> name_part(std::basic_string_view<Char> last, std::uint64_t draw) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr std::uint64_t letters = sizeof alphabet - 1;
    const std::size_t room = std::max<std::size_t>(last.size(), 2) - 1;  // after the dot
    const std::size_t random = std::min<std::size_t>(6, room - room / 2);
    // A character goes whole or not at all: no cut before a UTF-8
    // continuation byte, nor between the halves of a UTF-16 pair.
    const auto inside = [](Char c) {
        const auto u = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Char>>(c));
        if constexpr (sizeof(Char) == 1) return (u & 0xC0) == 0x80;
        return u >= 0xDC00 && u <= 0xDFFF;
    };
    std::size_t kept = std::min(room - random, last.size());
    while (kept > 0 && kept < last.size() && inside(last[kept])) --kept;
    std::basic_string<Char> part(1, Char('.'));
    part.append(last.substr(0, kept));
    for (std::size_t i = 0; i < random; ++i, draw /= letters) part.push_back(Char(alphabet[draw % letters]));
    return part;
}

template std::string name_part<char>(std::string_view, std::uint64_t);
template std::wstring name_part<wchar_t>(std::wstring_view, std::uint64_t);

std::uint64_t draw() {
    static std::mt19937_64 numbers = [] {
        std::random_device device;
        const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        std::seed_seq seed{device(), device(), static_cast<unsigned>(now), static_cast<unsigned>(now >> 32)};
        return std::mt19937_64(seed);
    }();
    return numbers();
}

}  // namespace temporary

// ------------------------------------------------------------ replacement

// Opening and putting in place are the system's own (savefile-posix.cpp,
// savefile-win32.cpp); what is left is the same on every system.

Replacement::~Replacement() { abandon(); }

void Replacement::abandon() {
    if (open_ && !temp_.empty()) {
        const int why = errno;
        file::remove_now(temp_.c_str());
        errno = why;
    }
    forget();
}

void Replacement::forget() {
    if (!temp_.empty()) pending::drop(temp_);
    target_.clear();
    temp_.clear();
    h_ = file::none;
    open_ = false;
}

// ------------------------------------------------------------ whole files

WholeFile::~WholeFile() { abandon(); }

void WholeFile::abandon() {
    // Closed first: a system may refuse to remove a file still open.
    w_.close();
    r_.abandon();
}

bool WholeFile::create(const std::string& name, Mode mode, Replacement::Links links,
                       std::span<const file::Identity> keep) {
    error_ = 0;
    unplaced_ = false;
    input_ = false;
    // A file the run reads is never the one it replaces.
    if (!r_.open(name, links, keep)) {
        input_ = r_.kept();
        return false;
    }
    w_.adopt(r_.handle(), mode);
    return true;
}

bool WholeFile::finish() {
    if (!w_.close()) {
        error_ = w_.error();
        r_.abandon();
        return false;
    }
    if (!r_.commit()) {
        error_ = errno;
        unplaced_ = true;
        return false;
    }
    return true;
}

}  // namespace plat
