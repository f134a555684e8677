// Slide headers: both levels in both byte orders, a library told from a
// slide, every header cut short, and where the reader is left.
#include "slide.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "../tests/slide_builder.hpp"
#include "scratch_test.hpp"

namespace {

namespace sl = plat::slide;
using slide::Order;

sl::Header parse(const std::string& bytes) {
    return sl::parse_header(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

TEST(SlideHeader, BothLevelsInBothOrders) {
    struct Case {
        const char* what;
        slide::Header made;
        int level;
        bool old, highfirst;
    };
    const Case cases[] = {
        {"new level, low byte first", {.highx = 1023, .highy = 767, .aspect = 13333333}, 2, false, false},
        {"new level, high byte first",
         {.highx = 1023, .highy = 767, .aspect = 13333333, .order = Order::high_first},
         2,
         false,
         true},
        {"new level, a negative aspect", {.highx = 5, .highy = 6, .aspect = -7}, 2, false, false},
        {"a level other than 1 or 2 is the new one",
         {.level = 9, .highx = 1, .highy = 2, .aspect = 3},
         9,
         false,
         false},
        {"old level", {.level = 1, .highx = 639, .highy = 199, .ratio = 1.5}, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = slide::Slide(c.made).vector(1, 2, 3, 4).end();
        const sl::Header h = parse(bytes);
        EXPECT_EQ(h.is, sl::Is::slide);
        EXPECT_EQ(h.level, c.level);
        EXPECT_EQ(h.old, c.old);
        EXPECT_EQ(h.highfirst, c.highfirst);
        EXPECT_EQ(h.highx, c.made.highx);
        EXPECT_EQ(h.highy, c.made.highy);
        EXPECT_EQ(h.aspect, c.old ? 0 : c.made.aspect);
        EXPECT_EQ(h.oldaspect, c.old ? c.made.ratio : 0);
    }
}

// Only the mark is asked of the identification; a library's own mark is
// told however short the file is after it; a header cut short anywhere is
// no slide.
TEST(SlideHeader, LibrariesMarksAndHeadersCutShort) {
    const std::string lib = slide::library_header() + slide::library_entry("", 0);
    EXPECT_EQ(parse(lib).is, sl::Is::library);
    EXPECT_EQ(parse(lib.substr(0, 21)).is, sl::Is::library);
    EXPECT_EQ(parse(lib.substr(0, 20)).is, sl::Is::not_slide);
    EXPECT_EQ(parse(slide::Slide({.id = "AutoCAD Slide????"}).end()).is, sl::Is::slide);
    EXPECT_EQ(parse(slide::Slide({.id = "AutoCAD slide\r\n\x1a"}).end()).is, sl::Is::not_slide);
    for (const std::uint8_t level : {1, 2}) {
        const std::string whole = slide::Slide({.level = level});
        const std::size_t size = level == 1 ? sl::old_header_size : sl::new_header_size;
        ASSERT_EQ(whole.size(), size);
        EXPECT_EQ(parse(whole).is, sl::Is::slide);
        for (std::size_t n = 0; n < size; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(parse(whole.substr(0, n)).is, sl::Is::not_slide);
        }
    }
}

// A temporary file, removed at the end of the test.
struct Temp {
    std::string name = scratch::pattern("slide-test");
    Temp() { ::close(mkstemp(name.data())); }
    ~Temp() { ::unlink(name.c_str()); }
    Temp(const Temp&) = delete;
    Temp& operator=(const Temp&) = delete;
};

// The reader is left at the first record, whichever the level.
TEST(SlideHeader, ReadLeavesTheReaderAtTheFirstRecord) {
    for (const std::uint8_t level : {1, 2}) {
        SCOPED_TRACE(static_cast<int>(level));
        Temp t;
        std::ofstream(t.name, std::ios::binary) << slide::Slide({.level = level}).colour(7).end().bytes();
        plat::Reader in;
        ASSERT_TRUE(in.open(t.name, plat::Mode::binary));
        const sl::Header h = sl::read_header(in);
        EXPECT_EQ(h.is, sl::Is::slide);
        EXPECT_EQ(in.get(), 7);
        EXPECT_EQ(in.get(), 0xFF);
    }
}

}  // namespace
