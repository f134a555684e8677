#include "textmode.hpp"

#include <cstdint>
#include <cstring>

namespace plat::textmode {

std::size_t before_end(const void* p, std::size_t n) {
    const void* z = std::memchr(p, end_mark, n);
    return z ? static_cast<std::size_t>(static_cast<const unsigned char*>(z) - static_cast<const unsigned char*>(p))
             : n;
}

std::size_t drop_crs(void* dst, const void* src, std::size_t n) {
    auto* o = static_cast<unsigned char*>(dst);
    const auto* b = static_cast<const unsigned char*>(src);
    unsigned char* const start = o;
    // Eight bytes without a CR are copied at once.
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, b + i, 8);
        std::uint64_t x = w ^ 0x0D0D0D0D0D0D0D0DULL;
        if (((x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL) == 0) {
            std::memcpy(o, &w, 8);
            o += 8;
            continue;
        }
        for (std::size_t j = i; j < i + 8; ++j) {
            *o = b[j];
            o += b[j] != '\r';
        }
    }
    for (; i < n; ++i) {
        *o = b[i];
        o += b[i] != '\r';
    }
    return static_cast<std::size_t>(o - start);
}

std::size_t unchanged(const char* p, const char* e) {
    const char* q = p;
    if (q < e && *q == '\n') return 0;  // its CR, if any, is not in the run
    // Sixteen bytes at a time, each compared with the one after it.
    using block = char __attribute__((vector_size(16)));
    while (e - q > 16) {
        block v, w;
        std::memcpy(&v, q, 16);
        std::memcpy(&w, q + 1, 16);
        block bad = (v == '\r') ^ (w == '\n');
        std::uint64_t h[2];
        std::memcpy(h, &bad, 16);
        if ((h[0] | h[1]) != 0) break;
        q += 16;
    }
    // A CR that ended the last block has its line feed next.
    if (q > p && q[-1] == '\r') ++q;
    for (; q < e; ++q) {
        if (*q == '\r') {
            if (e - q < 2 || q[1] != '\n') break;
            ++q;  // and its line feed
        } else if (*q == '\n') {
            break;
        }
    }
    return static_cast<std::size_t>(q - p);
}

}  // namespace plat::textmode
