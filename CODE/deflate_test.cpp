/*
 * Runs the encoder over generated data and checks the result against Python's zlib module, so that
 * an error shared by the encoder and these tests would still show. Data comes from page_text() and
 * random_bytes(), goes through encode(), which gathers the sink's pieces into one string, and from
 * there through python(), which passes bytes in and out by way of scratch files. Tests that
 * compare with Python skip themselves where it is missing. Those of the code lengths, the speed
 * and the memory need no Python and check properties of the encoder directly.
 */
#include "deflate.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "scratch_test.hpp"

namespace {

bool have_python() { return std::system("python3 -c 'import zlib' >/dev/null 2>&1") == 0; }

// What a Python script prints for the input on its standard input; the
// script has no single quotes. Fails the test when the script fails.
std::string python(const std::string& script, const std::string& input) {
    std::string in = scratch::pattern("deflate-in"), out = scratch::pattern("deflate-out");
    // mkstemp() writes the name it chose back into its argument, so from here on in and out name
    // real, empty files. The descriptors are not used further: the files are opened again by name.
    const int fi = mkstemp(in.data()), fo = mkstemp(out.data());
    EXPECT_GE(fi, 0);
    EXPECT_GE(fo, 0);
    close(fo);
    close(fi);
    std::ofstream(in, std::ios::binary).write(input.data(), static_cast<std::streamsize>(input.size()));
    // The script stands between the shell's single quotes, which pass its double quotes,
    // semicolons and parentheses through untouched; a single quote inside it would end it early.
    const std::string cmd = "python3 -c '" + script + "' <" + in + " >" + out;
    EXPECT_EQ(std::system(cmd.c_str()), 0) << script;
    std::ifstream f(out, std::ios::binary);
    std::string r{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    std::remove(in.c_str());
    std::remove(out.c_str());
    return r;
}

// The data a zlib stream holds, by a real decoder that also checks that the
// stream ends where the bytes end.
std::string inflate(const std::string& z) {
    return python(
        "import sys,zlib; d=zlib.decompressobj(); o=d.decompress(sys.stdin.buffer.read()); "
        "assert d.eof and not d.unused_data; sys.stdout.buffer.write(o)",
        z);
}

struct Encoded {
    std::string z;
    std::uint64_t blocks = 0;
};

// The stream of data, written in pieces of piece bytes (0 for all at once).
Encoded encode(const std::string& data, std::size_t piece) {
    Encoded e;
    plat::deflate::Encoder enc([&e](std::string_view s) { e.z += s; });
    // One more than the size makes the loop run once with everything, and keeps the step above
    // zero for empty data. The loop then never runs, so an empty stream comes from finish() alone.
    if (piece == 0) piece = data.size() + 1;
    for (std::size_t i = 0; i < data.size(); i += piece) enc.write(data.data() + i, std::min(piece, data.size() - i));
    enc.finish();
    enc.finish();  // once finished, more calls change nothing
    // Had this byte been taken, in() would be one more than data.size() in the check below.
    enc.write("x", 1);
    EXPECT_EQ(enc.in(), data.size());
    EXPECT_EQ(enc.out(), e.z.size());
    e.blocks = enc.blocks();
    return e;
}

// The standard fixes the sequence of mt19937, so a seed gives the same bytes on each run.
std::string random_bytes(std::size_t n, std::uint32_t seed) {
    std::mt19937 r(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(r() & 0xFF);
    return s;
}

// Text like a page's content: paths of lines in a random walk, with changes
// of pen, colour and width between them, and now and then a path as a
// drawing's markup writes it.
std::string page_text(std::size_t n, std::uint32_t seed) {
    std::mt19937 r(seed);
    auto u = [&r](std::uint32_t m) { return static_cast<unsigned>(r() % m); };
    std::string s;
    // The longest form is the path markup: 34 fixed characters and colour digits, and four numbers
    // of at most 11 characters each, 78 in all. Nothing is cut short, so snprintf's result k is
    // the true length to append.
    char line[96];
    int x = 4000, y = 3000;
    while (s.size() < n) {
        const unsigned what = u(64);
        int k = 0;
        if (what == 0) {
            k = std::snprintf(line, sizeof line, "S\n%u %u %u RG\n", u(2), u(2), u(2));
        } else if (what == 1) {
            k = std::snprintf(line, sizeof line, "S\n%u.%u w\n1 J 1 j\n", u(3), u(10));
        } else if (what == 2) {
            x = static_cast<int>(u(8000));
            y = static_cast<int>(u(6000));
            k = std::snprintf(line, sizeof line, "S\n%d %d m\n", x, y);
        } else if (what == 3) {
            k = std::snprintf(line, sizeof line, "<path d=\"M%d %dL%d %d\" stroke=\"#%06x\"/>\n", x, y, x + 40, y - 7,
                              u(0x1000000));
        } else {
            // A step from -20 to 20. The cast comes before the subtraction, which in unsigned
            // arithmetic would wrap below zero. 60 of the 64 values of what lead here, so short
            // line steps make up most of the text.
            x += static_cast<int>(u(41)) - 20;
            y += static_cast<int>(u(41)) - 20;
            k = std::snprintf(line, sizeof line, "%d %d l\n", x, y);
        }
        s.append(line, static_cast<std::size_t>(k));
    }
    // The last line may run past n; cutting it gives exactly n bytes, possibly ending mid-line.
    s.resize(n);
    return s;
}

// Reads four bytes, highest first, as zlib stores its checksum; at + 4 must not pass the end. The
// cast keeps a byte of 0x80 or more from being sign-extended over the bytes already read.
std::uint32_t be32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
    return v;
}

TEST(Deflate, RoundTripsThroughARealDecoderHoweverTheInputIsSplit) {
    if (!have_python()) GTEST_SKIP() << "no python3 with zlib";
    std::string all(256, '\0');
    for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<char>(i);
    const std::string text = page_text(4 << 20, 1);
    const std::string mixed =
        page_text(200000, 2) + random_bytes(100000, 3) + std::string(50000, 'q') + text.substr(0, 90000);
    struct Case {
        const char* name;
        std::string data;
        bool stored;  // incompressible
    };
    const Case cases[] = {
        {"empty", "", false},
        {"one byte", "A", false},
        {"all byte values", all, false},
        {"a run of 300 zeros", std::string(300, '\0'), false},
        {"a run longer than the window", std::string(100000, 'a'), false},
        {"random bytes", random_bytes(300000, 4), true},
        {"page text of several MB", text, false},
        {"text, random bytes and a run", mixed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Encoded once = encode(c.data, 0);
        // The same bytes whatever the pieces.
        EXPECT_EQ(encode(c.data, 7).z, once.z);
        EXPECT_EQ(encode(c.data, 1).z, once.z);
        // Two bytes of header and four of checksum are the least a stream can have; stopping here
        // keeps the indexing below within the string.
        ASSERT_GE(once.z.size(), 6u);
        EXPECT_EQ(static_cast<unsigned char>(once.z[0]), 0x78);
        // The header's two bytes, read as one number, must be a multiple of 31. 0x7800 leaves 30,
        // so the second byte must leave 1, as 0x9C (156) does.
        EXPECT_EQ((0x78 << 8 | static_cast<unsigned char>(once.z[1])) % 31, 0);
        EXPECT_EQ(be32(once.z, once.z.size() - 4), plat::deflate::adler32(1, c.data.data(), c.data.size()));
        EXPECT_TRUE(inflate(once.z) == c.data);
        if (c.stored) {  // every block stored: a byte of its type, four of its length, then the data
            // A stored block ends on a byte boundary, so the next one's three header bits cost one
            // whole byte. With 5 blocks, 300000 bytes would come to 2 + 300000 + 25 + 4 = 300031.
            EXPECT_EQ(once.z.size(), 2 + c.data.size() + 5 * once.blocks + 4);
        }
        if (c.data.size() > 200000) {
            EXPECT_GT(once.blocks, 2u);
        }
    }
}

TEST(Deflate, Adler32AgreesWithARealOne) {
    if (!have_python()) GTEST_SKIP() << "no python3 with zlib";
    const std::string cases[] = {"", "a", std::string(1 << 20, '\xFF'), random_bytes(100000, 5)};
    for (const std::string& data : cases) {
        const std::uint32_t want = static_cast<std::uint32_t>(
            std::stoul(python("import sys,zlib; print(zlib.adler32(sys.stdin.buffer.read()))", data)));
        EXPECT_EQ(plat::deflate::adler32(1, data.data(), data.size()), want);
        std::uint32_t a = 1;
        // Each result is the start of the next piece. For empty data the loop never runs and a
        // stays 1, the checksum of no bytes.
        for (std::size_t i = 0; i < data.size(); i += 5551)
            a = plat::deflate::adler32(a, data.data() + i, std::min<std::size_t>(5551, data.size() - i));
        EXPECT_EQ(a, want);
    }
}

TEST(Deflate, CodesAreCompleteAndWithinTheirLimit) {
    struct Case {
        std::vector<std::uint32_t> f;
        int limit;
        std::vector<std::uint8_t> want;  // empty: only the limit and completeness checked
    };
    // Fibonacci frequencies give the deepest Huffman tree: 30 symbols would need up to 29 bits and
    // the first 19 up to 18, so limits of 15 and 7 force the lengths to be shortened.
    std::vector<std::uint32_t> fib(30);
    fib[0] = fib[1] = 1;
    for (std::size_t i = 2; i < fib.size(); ++i) fib[i] = fib[i - 1] + fib[i - 2];
    const std::vector<std::uint32_t> fib19(fib.begin(), fib.begin() + 19);
    std::vector<std::uint32_t> wide(286, 1);
    wide[0] = 1u << 30;
    // A lone symbol still gets one bit, since length 0 means it does not occur. For 1, 1, 2, 4 the
    // merges are 1+1, 2+2 and 4+4, giving lengths 3, 3, 2, 1.
    const Case cases[] = {
        {{5}, 15, {1}},
        {{0, 3, 0, 9}, 15, {0, 1, 0, 1}},
        {{1, 1, 2, 4}, 15, {3, 3, 2, 1}},
        {{0, 7, 7, 7, 7}, 15, {0, 2, 2, 2, 2}},
        {fib, 15, {}},
        {fib19, 7, {}},
        {wide, 15, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> len(c.f.size());
        plat::deflate::code_lengths(c.f.data(), c.f.size(), c.limit, len.data());
        if (!c.want.empty()) {
            EXPECT_EQ(len, c.want);
        }
        // A code of length n takes 2^(limit - n) of the 2^limit places. Lengths 3, 3, 2, 1 under
        // limit 15 take 4096 + 4096 + 8192 + 16384 = 32768, exactly all; a larger sum would mean
        // that codes overlap.
        std::uint64_t kraft = 0;
        int used = 0;
        for (std::size_t s = 0; s < len.size(); ++s) {
            EXPECT_LE(len[s], c.limit);
            EXPECT_EQ(len[s] == 0, c.f[s] == 0);
            if (len[s] != 0) kraft += std::uint64_t{1} << (c.limit - len[s]), ++used;
        }
        // A single symbol of length 1 fills just half the places, so completeness is asked only
        // from two symbols up.
        if (used >= 2) {
            EXPECT_EQ(kraft, std::uint64_t{1} << c.limit) << "an incomplete code";
        }
    }
}

TEST(Deflate, PageTextComesCloseToALevelSixStream) {
    if (!have_python()) GTEST_SKIP() << "no python3 with zlib";
    const std::string text = page_text(8 << 20, 6);
    const std::size_t ours = encode(text, 0).z.size();
    const std::string level6 = python(
        "import sys,zlib,time; d=sys.stdin.buffer.read(); t=time.perf_counter(); n=len(zlib.compress(d, 6)); "
        "print(n, len(d) / (time.perf_counter() - t) / 1e6)",
        text);
    std::size_t theirs = 0;
    double rate = 0;
    // Without both numbers, theirs would stay 0 and the size comparison would mean nothing, so the
    // test stops.
    ASSERT_EQ(std::sscanf(level6.c_str(), "%zu %lf", &theirs, &rate), 2);
    std::printf("page text, %zu bytes: %zu here, %zu at level 6 (%.0f MB/s there)\n", text.size(), ours, theirs, rate);
    EXPECT_LE(static_cast<double>(ours), 1.15 * static_cast<double>(theirs));
}

TEST(Deflate, PageTextIsFast) {
    const std::string text = page_text(32 << 20, 7);
    std::uint64_t n = 0;
    // The sink only counts, so the time measured holds no copying of output; the text is likewise
    // made before the clock starts.
    plat::deflate::Encoder enc([&n](std::string_view s) { n += s.size(); });
    const auto t0 = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < text.size(); i += 65536)
        enc.write(text.data() + i, std::min<std::size_t>(65536, text.size() - i));
    enc.finish();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double rate = static_cast<double>(text.size()) / s / 1e6;
    std::printf("page text, %zu bytes to %llu: %.0f MB/s\n", text.size(), static_cast<unsigned long long>(n), rate);
    // A floor far below what it does, that only a fault of its matching (a
    // search without end) would go under, on a loaded machine too.
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    EXPECT_GT(rate, 20);
#endif
}

TEST(Deflate, MemoryStaysTheSameHoweverMuchComesIn) {
    // Taken in turn, these lead the encoder through ordinary matching, incompressible data and one
    // long run, each a megabyte at a time.
    const std::string pieces[] = {page_text(1 << 20, 8), random_bytes(1 << 20, 9), std::string(1 << 20, ' ')};
    std::uint64_t n = 0;
    std::size_t largest = 0;
    plat::deflate::Encoder enc([&](std::string_view s) {
        n += s.size();
        largest = std::max(largest, s.size());
    });
    // Read before any data arrives, so buffers that grew on first use would show as well.
    const std::size_t cap = enc.capacity();
    for (int i = 0; i < 200; ++i) {
        const std::string& p = pieces[i % 3];
        enc.write(p.data(), p.size());
        ASSERT_EQ(enc.capacity(), cap);
    }
    enc.finish();
    EXPECT_EQ(enc.capacity(), cap);
    EXPECT_EQ(enc.in(), 200u << 20);
    EXPECT_EQ(enc.out(), n);
    EXPECT_LE(cap, std::size_t{1} << 20);
    EXPECT_LE(largest, std::size_t{70000});  // a block at a time
    // Each megabyte holds 16 pieces of 64 KB, so blocks of at most that size number at least 3200
    // over the 200 MB.
    EXPECT_GT(enc.blocks(), 200u * 16);
}

}  // namespace
