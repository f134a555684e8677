// The platform layer's number formatting must give exactly what printf gives.
#include "platform.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

std::string via_writer(void (*f)(plat::Writer&)) {
    char name[] = "/tmp/plat-test-XXXXXX";
    int fd = mkstemp(name);
    plat::Writer w;
    w.attach(fd, plat::Mode::binary);
    f(w);
    w.close();
    std::string s;
    lseek(fd, 0, SEEK_SET);
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<std::size_t>(n));
    close(fd);
    unlink(name);
    return s;
}

std::string printed(const char* fmt, double v) {
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

TEST(Formatting, FixedMatchesPrintf) {
    static const float values[] = {0.0f,   -0.0f, 0.1f,          2.5f,   0.0005f, 0.0015f, 1.0995f, 123456.789f,
                                   -3.25f, 1e-7f, 3.4028235e38f, 1.099f, 1.5085f, 0.4375f, 2.4375f};
    for (float v : values) {
        double d = v;
        static double cur;
        cur = d;
        EXPECT_EQ(via_writer([](plat::Writer& w) { w.fixed(cur, 6); }), printed("%f", d)) << d;
        EXPECT_EQ(via_writer([](plat::Writer& w) { w.fixed(cur, 3, 5); }), printed("%5.3f", d)) << d;
        EXPECT_EQ(via_writer([](plat::Writer& w) { w.fixed(cur, 3, 10); }), printed("%10.3f", d)) << d;
    }
}

TEST(Formatting, TextModeStoresCrLf) {
    EXPECT_EQ(via_writer([](plat::Writer& w) {
                  w.str("a\nb");
                  w.put('\n');
                  w.u(65535);
                  w.d(-1);
              }),
              "a\nb\n65535-1");
    char name[] = "/tmp/plat-test-XXXXXX";
    int fd = mkstemp(name);
    {
        plat::Writer w;
        w.attach(fd, plat::Mode::text);
        w.str("x\ny\n");
        w.put('\n');
        w.close();
    }
    plat::Reader r;
    ASSERT_TRUE(r.open(name, plat::Mode::binary));
    char buf[16] = {};
    EXPECT_EQ(r.read(buf, sizeof buf), 8u);
    EXPECT_EQ(std::string(buf, 8), "x\r\ny\r\n\r\n");
    close(fd);
    unlink(name);
}

// Text copied as stored, in pieces cut anywhere, must come out as a
// text-mode read and write of it would have it: every CR dropped, and in
// text mode every line feed as CR LF. CR LF runs are copied whole, so the
// cases put a stray CR or line feed at every place in and around them.
TEST(Formatting, TranscribedTextLosesItsCrs) {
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
            // Cut into three pieces at places that depend on the case.
            const std::size_t a = t.empty() ? 0 : next() % (t.size() + 1);
            const std::size_t b = a + (t.size() == a ? 0 : next() % (t.size() - a + 1));
            char name[] = "/tmp/plat-test-XXXXXX";
            int fd = mkstemp(name);
            {
                plat::Writer w;
                w.attach(fd, mode);
                w.transcribe(std::string_view(t).substr(0, a));
                w.transcribe(std::string_view(t).substr(a, b - a));
                w.transcribe(std::string_view(t).substr(b));
                w.close();
            }
            std::string got(want.size() + 16, '\0');
            got.resize(static_cast<std::size_t>(pread(fd, got.data(), got.size(), 0)));
            close(fd);
            unlink(name);
            EXPECT_EQ(got, want) << testing::PrintToString(t) << " cut at " << a << ", " << b;
        }
    }
}

// A file larger than the read-ahead is read by a thread of its own; taken
// byte by byte, in record-sized pieces and in runs straight from the
// read-ahead (topped up in place), it must give back every byte in order,
// and again after a rewind.
TEST(Reading, LargeFileComesWholeInAnyMixOfReads) {
    std::string bytes(3 * plat::Reader::capacity + 12345, '\0');
    std::uint32_t seed = 7;
    for (char& c : bytes) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
    char name[] = "/tmp/plat-test-XXXXXX";
    int fd = mkstemp(name);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
    plat::Reader r;
    ASSERT_TRUE(r.open(name, plat::Mode::binary));
    for (int pass = 0; pass < 2; ++pass) {
        std::string got;
        for (unsigned step = 0; got.size() < bytes.size(); ++step) {
            switch (step % 4) {
                case 0: {
                    int c = r.get();
                    if (c >= 0) got.push_back(static_cast<char>(c));
                    break;
                }
                case 1: {
                    const std::size_t n = 1 + step % 16;
                    if (const unsigned char* p = r.take(n)) got.append(reinterpret_cast<const char*>(p), n);
                    break;
                }
                case 2: {
                    const std::size_t want = 1 + step * 37 % 4096;
                    const std::size_t have = r.ensure(want);
                    const std::size_t n = std::min(have, want);
                    got.append(reinterpret_cast<const char*>(r.ahead()), n);
                    r.skip_to(r.ahead() + n);
                    break;
                }
                default: {
                    char buf[3000];
                    got.append(buf, r.read(buf, 1 + step * 101 % sizeof buf));
                }
            }
            if (step > 10 * bytes.size()) break;
        }
        EXPECT_EQ(got.size(), bytes.size());
        EXPECT_TRUE(got == bytes) << "pass " << pass;
        EXPECT_EQ(r.get(), -1);
        ASSERT_TRUE(r.rewind());
    }
    unlink(name);
}

TEST(Reading, TextModeDropsCrAndEndsAtCtrlZ) {
    char name[] = "/tmp/plat-test-XXXXXX";
    int fd = mkstemp(name);
    std::string bytes =
        "one\r\ntw\ro\r\n\x1a"
        "after\n";
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
    plat::Reader r;
    ASSERT_TRUE(r.open(name, plat::Mode::text));
    std::string l;
    ASSERT_TRUE(r.line(l));
    EXPECT_EQ(l, "one\n");
    ASSERT_TRUE(r.line(l));
    EXPECT_EQ(l, "two\n");
    EXPECT_FALSE(r.line(l));
    ASSERT_TRUE(r.rewind());
    ASSERT_TRUE(r.line(l));
    EXPECT_EQ(l, "one\n");
    ASSERT_TRUE(r.rewind());
    char buf[32] = {};
    EXPECT_EQ(r.read(buf, sizeof buf), 8u);
    EXPECT_EQ(std::string(buf, 8), "one\ntwo\n");
    r.close();
    ASSERT_TRUE(r.open(name, plat::Mode::binary));
    ASSERT_TRUE(r.line(l));
    EXPECT_EQ(l, "one\r\n");
    unlink(name);
}

}  // namespace
