/*
 * Checks the byte order of the field helpers, the limits of the case conversion and the alignment
 * of large buffers, each against fixed values.
 */
#include "bytes.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(Bytes, FieldsAreLittleEndian) {
    // The last byte has its top bit set, so a sign extension in le64 would show.
    const unsigned char b[8] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x88};
    EXPECT_EQ(plat::le16(b), 0x0201);
    EXPECT_EQ(plat::le32(b), 0x04030201u);
    EXPECT_EQ(plat::le64(b), 0x8807060504030201ull);
    unsigned char f[4];
    plat::putlefloat(f, 2.5f);  // 0x40200000
    EXPECT_EQ(plat::le32(f), 0x40200000u);
    EXPECT_EQ(plat::lefloat(f), 2.5f);
    const unsigned char d[8] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    EXPECT_EQ(plat::ledouble(d), 1.0);
    unsigned char w[2];
    plat::putle16(w, 0xBEEF);
    EXPECT_EQ(w[0], 0xEF);
    EXPECT_EQ(w[1], 0xBE);
}

TEST(Bytes, UpcaseAndDowncaseTouchOnlyTheLetters) {
    // The backquote and brace lie just outside a to z, and the bytes from 0xE4 on are not ASCII.
    std::string s = "plan-1_a.z/\xe4\xc3\xa4{`}";
    plat::upcase(s);
    EXPECT_EQ(s, "PLAN-1_A.Z/\xe4\xc3\xa4{`}");
    std::string t = "PLAN-1_A.Z/\xc4\xc3\x84[@]";
    plat::downcase(t);
    EXPECT_EQ(t, "plan-1_a.z/\xc4\xc3\x84[@]");
}

TEST(Bytes, BuffersAreAlignedToAPage) {
    auto b = plat::buffer<char>(100);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.get()) % 4096, 0u);
}

}  // namespace
