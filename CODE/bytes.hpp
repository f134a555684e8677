// Bytes: little-endian fields of the file formats, the upper-case rule of
// the names shown, and the large buffers the streams fill.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace plat {

inline std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
inline std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline std::uint64_t le64(const unsigned char* p) {
    return static_cast<std::uint64_t>(le32(p)) | static_cast<std::uint64_t>(le32(p + 4)) << 32;
}
inline float lefloat(const unsigned char* p) {
    std::uint32_t b = le32(p);
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}
inline double ledouble(const unsigned char* p) {
    std::uint64_t b = le64(p);
    double f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}
inline void putle16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
inline void putle32(unsigned char* p, std::uint32_t v) {
    putle16(p, static_cast<std::uint16_t>(v));
    putle16(p + 2, static_cast<std::uint16_t>(v >> 16));
}
inline void putlefloat(unsigned char* p, float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    putle32(p, b);
}

// Turns the letters a to z into A to Z, in place; downcase the other way.
void upcase(std::string& s);
void downcase(std::string& s);

// A large buffer, aligned to a page: the kernel copies into one much faster
// than into one that lies off the alignment of a cache line.
constexpr std::align_val_t page_alignment{4096};
struct Unbuffer {
    void operator()(void* p) const { ::operator delete[](p, page_alignment); }
};
template <class T>
using Buffer = std::unique_ptr<T[], Unbuffer>;
template <class T>
Buffer<T> buffer(std::size_t n) {
    return Buffer<T>(static_cast<T*>(::operator new[](n * sizeof(T), page_alignment)));
}

}  // namespace plat
