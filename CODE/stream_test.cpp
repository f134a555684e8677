// The streams: what reaches the file, and what a read gives back.
#include "stream.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scratch_test.hpp"

namespace {

// A temporary file, removed at the end of the test.
struct Temp {
    std::string name = scratch::pattern("stream-test");
    Temp() { ::close(mkstemp(name.data())); }
    ~Temp() { ::unlink(name.c_str()); }
    Temp(const Temp&) = delete;
    Temp& operator=(const Temp&) = delete;
    std::string bytes() const {
        std::ifstream f(name, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    void put(const std::string& b) const { std::ofstream(name, std::ios::binary) << b; }
};

template <class F>
std::string written(plat::Mode mode, F f) {
    Temp t;
    plat::Writer w;
    EXPECT_TRUE(w.create(t.name, mode));
    f(w);
    EXPECT_TRUE(w.close());
    return t.bytes();
}

TEST(Writer, TextModeStoresCrLf) {
    auto lines = [](plat::Writer& w) {
        w.str("a\nb");
        w.put('\n');
        w.u(65535);
        w.d(-1);
        w.fixed(2.5, 3, 7);
        w.commit(plat::Writer::at(w.reserve(64), 7, 8, plat::Writer::snip(" l\n", plat::Mode::text)));
    };
    EXPECT_EQ(written(plat::Mode::binary, lines), "a\nb\n65535-1  2.5007 8 l\r\n");
    EXPECT_EQ(written(plat::Mode::text, lines), "a\r\nb\r\n65535-1  2.5007 8 l\r\n");
}

// Much more than the buffers that go round the writing thread, in pieces of
// every kind: it all arrives, in order, in a file and in memory.
TEST(Writer, ALargePageArrivesWhole) {
    std::string want;
    auto write = [&want](plat::Writer& w) {
        want.clear();
        for (unsigned i = 0; want.size() < 9 * plat::Writer::capacity; ++i) {
            const std::string line = std::to_string(i) + " " + std::to_string(i * 7) + " l\n";
            if (i % 3 == 0) {
                w.str(line);
            } else if (i % 3 == 1) {
                w.commit(plat::Writer::at(w.reserve(64), i, i * 7, plat::Writer::snip(" l\n", plat::Mode::text)));
            } else {
                w.transcribe(w.ready(line));
            }
            want += line;
            if (i % 1000 == 0) {
                const std::string big(70000, 'x');
                w.str(big);
                want += big;
            }
        }
    };
    const std::string page = written(plat::Mode::text, write);
    plat::Writer memory;
    memory.to_memory(plat::Mode::text);
    write(memory);
    const std::string kept = memory.taken();
    std::string stored;
    for (char c : want) {
        if (c == '\n') stored += '\r';
        stored += c;
    }
    EXPECT_EQ(page.size(), stored.size());
    EXPECT_TRUE(page == stored);
    EXPECT_EQ(kept.size(), stored.size());
    EXPECT_TRUE(kept == stored);
    EXPECT_EQ(memory.taken(), "");  // taken once
}

// A head known only at the end is stored over its placeholder, after many
// buffers went round the writing thread, in a file and in memory; offsets
// count the bytes as stored, CRs of text mode and all.
TEST(Writer, APatchReplacesBytesWrittenBefore) {
    const std::string body(3 * plat::Writer::capacity + 5, 'b');
    auto write = [&body](plat::Writer& w) {
        w.str("x\n");
        const std::uint64_t at = w.tell();
        EXPECT_EQ(at, 3U);
        w.str("[....]\n");
        w.str(body);
        EXPECT_EQ(w.tell(), 3 + 8 + body.size());
        EXPECT_TRUE(w.patch(at, "[1234]"));
        EXPECT_FALSE(w.patch(w.tell() - 2, "abc"));  // past what was written
        w.str("z");
    };
    const std::string want = "x\r\n[1234]\r\n" + body + "z";
    EXPECT_TRUE(written(plat::Mode::text, write) == want);
    plat::Writer memory;
    memory.to_memory(plat::Mode::text);
    write(memory);
    EXPECT_TRUE(memory.taken() == want);
}

// A descriptor the stream adopts is written behind like a created file's,
// and closed with the stream.
TEST(Writer, AnAdoptedFileIsClosedWithTheStream) {
    Temp t;
    const int fd = ::open(t.name.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    const std::string page(5 * plat::Writer::capacity / 2, 'p');
    plat::Writer w;
    w.adopt(fd, plat::Mode::text);
    w.str("a\n");
    w.raw(page);
    EXPECT_TRUE(w.close());
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
    EXPECT_TRUE(t.bytes() == "a\r\n" + page);
}

TEST(Writer, AFailedWriteIsReportedAtTheClose) {
    plat::Writer w;
    ASSERT_TRUE(w.create("/dev/full", plat::Mode::binary));
    for (int i = 0; i < 100000; ++i) w.str("0123456789 l\n");
    EXPECT_FALSE(w.close());
}

// Text copied as stored, in pieces cut anywhere, must come out as a
// text-mode read and write of it would have it: every CR dropped, and in
// text mode every line feed as CR LF.
TEST(Writer, TranscribedTextLosesItsCrs) {
    std::vector<std::string> cases;
    std::uint32_t seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int n = 0; n < 400; ++n) {
        std::string t;
        for (int len = static_cast<int>(next() % 60); len > 0; --len) t.push_back("ab\r\n\r\n%"[next() % 7]);
        cases.push_back(t);
    }
    std::string lines;
    for (int i = 0; i < 30; ++i) lines += "12 34 l\r\n";
    for (std::size_t at = 0; at < 48; ++at) {
        for (const char* stray : {"\r", "\n", "\r\r", "x"})
            cases.push_back(lines.substr(0, at) + stray + lines.substr(at));
    }
    for (const std::string& t : cases) {
        for (plat::Mode mode : {plat::Mode::text, plat::Mode::binary}) {
            std::string want;
            for (char c : t) {
                if (c == '\r') continue;
                if (c == '\n' && mode == plat::Mode::text) want.push_back('\r');
                want.push_back(c);
            }
            const std::size_t a = t.empty() ? 0 : next() % (t.size() + 1);
            const std::size_t b = a + (t.size() == a ? 0 : next() % (t.size() - a + 1));
            const std::string got = written(mode, [&](plat::Writer& w) {
                w.transcribe(std::string_view(t).substr(0, a));
                w.transcribe(std::string_view(t).substr(a, b - a));
                w.transcribe(std::string_view(t).substr(b));
            });
            EXPECT_EQ(got, want) << testing::PrintToString(t) << " cut at " << a << ", " << b;
        }
    }
}

// A file larger than the buffer, taken byte by byte, in record-sized
// reads, in runs straight from the buffer (topped up in place) and in
// blocks, gives back every byte in order, and again after a rewind.
TEST(Reader, ALargeFileComesWholeInAnyMixOfReads) {
    std::string bytes(3 * plat::Reader::capacity + 12345, '\0');
    std::uint32_t seed = 7;
    for (char& c : bytes) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
    Temp t;
    t.put(bytes);
    plat::Reader r;
    ASSERT_TRUE(r.open(t.name, plat::Mode::binary));
    for (int pass = 0; pass < 2; ++pass) {
        std::string got;
        for (unsigned step = 0; got.size() < bytes.size() && step < 10 * bytes.size(); ++step) {
            switch (step % 4) {
                case 0: {
                    const int c = r.get();
                    if (c >= 0) got.push_back(static_cast<char>(c));
                    break;
                }
                case 1: {
                    unsigned char b[16];
                    got.append(reinterpret_cast<const char*>(b), r.read(b, 1 + step % 16));
                    break;
                }
                case 2: {
                    const std::size_t want = 1 + step * 37 % 4096;
                    const std::size_t n = std::min(r.ensure(want), want);
                    got.append(reinterpret_cast<const char*>(r.ahead()), n);
                    r.skip_to(r.ahead() + n);
                    break;
                }
                default: {
                    char buf[3000];
                    got.append(buf, r.read(buf, 1 + step * 101 % sizeof buf));
                }
            }
        }
        EXPECT_EQ(got.size(), bytes.size());
        EXPECT_TRUE(got == bytes) << "pass " << pass;
        EXPECT_EQ(r.get(), -1);
        ASSERT_TRUE(r.rewind());
    }
}

TEST(Reader, TextModeDropsCrsAndEndsAtTheEndMark) {
    Temp t;
    t.put(
        "one\r\ntw\ro\r\n\x1a"
        "after\n");
    plat::Reader r;
    ASSERT_TRUE(r.open(t.name, plat::Mode::text));
    char buf[32] = {};
    EXPECT_EQ(r.read(buf, sizeof buf), 8u);
    EXPECT_EQ(std::string(buf, 8), "one\ntwo\n");
    EXPECT_EQ(r.get(), -1);
    ASSERT_TRUE(r.rewind());
    EXPECT_EQ(r.get(), 'o');
    EXPECT_EQ(r.read_stored(buf, sizeof buf), 10u);
    EXPECT_EQ(std::string(buf, 10), "ne\r\ntw\ro\r\n");
    r.close();
    ASSERT_TRUE(r.open(t.name, plat::Mode::binary));
    EXPECT_EQ(r.read(buf, sizeof buf), 18u);
}

// A large stored read goes straight into place; the end mark still ends it.
TEST(Reader, ALargeStoredReadStopsAtTheEndMark) {
    std::string bytes(plat::Reader::capacity + 1000, 'a');
    bytes[plat::Reader::capacity + 10] = '\x1a';
    Temp t;
    t.put(bytes);
    plat::Reader r;
    ASSERT_TRUE(r.open(t.name, plat::Mode::text));
    std::string got(bytes.size(), '\0');
    EXPECT_EQ(r.read_stored(got.data(), got.size()), plat::Reader::capacity + 10);
    EXPECT_EQ(r.read_stored(got.data(), got.size()), 0u);
}

// A window of the file reads as if the file were those bytes alone, in
// every kind of read, wherever it lies against the buffer's size and the
// file's end, in any order; a rewind gives the whole file back.
TEST(Reader, AWindowReadsAsAFileOfItsOwn) {
    constexpr std::size_t cap = plat::Reader::capacity;
    std::string bytes(2 * cap + 999, '\0');
    std::uint32_t seed = 11;
    for (char& c : bytes) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
    Temp t;
    t.put(bytes);
    // All that is left of the input, in one of four ways of reading.
    auto rest = [](plat::Reader& r, int way) {
        std::string got;
        if (way == 0) {
            for (int c = r.get(); c >= 0; c = r.get()) got.push_back(static_cast<char>(c));
        } else if (way == 1) {
            // As a record loop takes the buffer: 7 bytes at a time, then what is left.
            const unsigned char* ip = r.ahead();
            const unsigned char* end = ip + r.buffered();
            while (r.at_least(ip, end, 7)) {
                got.append(reinterpret_cast<const char*>(ip), 7);
                ip += 7;
            }
            got.append(reinterpret_cast<const char*>(ip), static_cast<std::size_t>(end - ip));
            r.skip_to(end);
        } else if (way == 2) {
            char buf[5000];
            for (std::size_t n; (n = r.read(buf, sizeof buf)) > 0;) got.append(buf, n);
        } else {
            std::string all(4 * cap, '\0');
            all.resize(r.read_stored(all.data(), all.size()));
            got = all;
        }
        return got;
    };
    struct Case {
        std::size_t offset, size;
    };
    const Case cases[] = {
        {0, 0},
        {0, 1},
        {100, 4000},
        {cap - 3, 7},
        {5, cap},
        {1, 2 * cap},
        {cap + 1, cap},
        {bytes.size() - 9, 9},
        {bytes.size() - 9, 100},
        {bytes.size(), 5},
        {bytes.size() + 50, 5},
        {0, bytes.size() + 1},
    };
    plat::Reader r;
    ASSERT_TRUE(r.open(t.name, plat::Mode::binary));
    for (int way = 0; way < 4; ++way) {
        // Each window after the one before it, whatever was read of that one.
        for (const Case& c : cases) {
            SCOPED_TRACE("way " + std::to_string(way) + ", " + std::to_string(c.size) + " bytes from " +
                         std::to_string(c.offset));
            r.get();  // something buffered, which the window drops
            ASSERT_TRUE(r.window(c.offset, c.size));
            const std::string want = c.offset < bytes.size() ? bytes.substr(c.offset, c.size) : "";
            const std::string got = rest(r, way);
            EXPECT_EQ(got.size(), want.size());
            EXPECT_TRUE(got == want);
            EXPECT_EQ(r.get(), -1);
            EXPECT_EQ(r.ensure(1), 0u);
        }
    }
    // Read in part, then a window elsewhere, then the whole file again.
    ASSERT_TRUE(r.window(cap, 10));
    EXPECT_EQ(r.get(), static_cast<unsigned char>(bytes[cap]));
    ASSERT_TRUE(r.window(3, 2));
    EXPECT_EQ(rest(r, 0), bytes.substr(3, 2));
    ASSERT_TRUE(r.rewind());
    EXPECT_TRUE(rest(r, 2) == bytes);
    // In text mode the window counts the bytes stored; an end mark in it
    // still ends the input.
    t.put(
        "ab\r\ncd\x1a"
        "ef");
    ASSERT_TRUE(r.open(t.name, plat::Mode::text));
    ASSERT_TRUE(r.window(1, 4));
    EXPECT_EQ(rest(r, 2), "b\nc");
    ASSERT_TRUE(r.window(4, 100));
    EXPECT_EQ(rest(r, 2), "cd");
    r.close();
    // A pipe cannot be positioned: the input stays as it was.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], "xyz", 3), 3);
    ::close(fds[1]);
    r.attach(fds[0], plat::Mode::binary);
    EXPECT_EQ(r.get(), 'x');
    EXPECT_FALSE(r.window(0, 1));
    EXPECT_EQ(rest(r, 0), "yz");
    r.close();
    ::close(fds[0]);
}

TEST(Reader, AFolderIsNotAFile) {
    plat::Reader r;
    EXPECT_FALSE(r.open("/tmp", plat::Mode::binary));
    EXPECT_FALSE(r.open("/nonexistent/x", plat::Mode::binary));
}

}  // namespace
