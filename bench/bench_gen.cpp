// Makes the benchmark's large inputs, deterministically (each number drawn
// in a statement of its own, so that every compiler draws them in the same
// order), with the fixture builders the tests use:
//   bench_gen plot  RECORDS FILE   a binary ADI plot (mostly draws)
//   bench_gen slide RECORDS FILE   a slide of mixed records
//   bench_gen ps    BYTES   FILE   a PostScript plot file
#include <cstdint>
#include <cstdio>
#include <string>

#include "plot_builder.hpp"
#include "slide_builder.hpp"

namespace {

// A small generator of repeatable pseudo-random numbers.
struct Random {
    // The state must not be zero: shifts and exclusive ors would keep it there. Each file starts
    // from this same value, so a kind and a count fix the bytes.
    std::uint64_t s = 0x9E3779B97F4A7C15ULL;
    std::uint32_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<std::uint32_t>(s >> 11);
    }
    std::uint32_t below(std::uint32_t n) { return next() % n; }
};

bool put(std::FILE* f, const std::string& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
}

bool plot_file(long long records, std::FILE* f) {
    Random r;
    plot::Plot p;
    std::uint16_t x = 5000, y = 5000;
    for (long long i = 0; i < records; ++i) {
        std::uint32_t k = r.below(100);
        x = static_cast<std::uint16_t>((x + r.below(201) + 65436) % 10000);
        y = static_cast<std::uint16_t>((y + r.below(201) + 65436) % 10000);
        // Of 100 records about 84 draw, 10 move, 3 change the pen and 3 raise it. The position has
        // already moved on, even for a record that does not use it.
        if (k < 84)
            p.draw(x, y);
        else if (k < 94)
            p.move(x, y);
        else if (k < 97)
            p.pen(static_cast<std::uint8_t>(1 + r.below(16)));
        else
            p.raise();
        // The bytes go out a mebibyte or so at a time, so memory does not grow with the count.
        if (p.bytes().size() >= (1u << 20)) {
            if (!put(f, p)) return false;
            p.clear();
        }
    }
    p.end();
    return put(f, p);
}

bool slide_file(long long records, std::FILE* f) {
    Random r;
    slide::Header h;
    h.highx = 1023;
    h.highy = 767;
    h.aspect = 13333333;
    slide::Slide s(h);
    int x = 500, y = 400;
    bool infill = false;
    for (long long i = 0; i < records; ++i) {
        std::uint32_t k = r.below(100);
        if (infill) {
            // Corners of the open polygon, then its closing record.
            if (k < 75) {
                // y comes before x in the sequence; swapping the two statements would change the
                // file. A corner's y is 0 to 767, so it cannot be taken for the -1 of an opening
                // or closing record.
                const auto cy = static_cast<std::int16_t>(r.below(768));
                const auto cx = static_cast<std::int16_t>(r.below(1024));
                s.fill(cx, cy);
            } else {
                s.fill(0, -1);
                infill = false;
            }
            continue;
        }
        // Drawn for every record outside a polygon, though vectors alone use them; moving this
        // into their branch would shift all later numbers.
        const int nx = static_cast<int>(r.below(1024));
        const int ny = static_cast<int>(r.below(768));
        if (k < 45) {
            s.vector(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(nx),
                     static_cast<std::uint16_t>(ny));
            x = nx, y = ny;
        } else if (k < 65) {
            // The cast comes before the subtraction, since 3 - 10 in unsigned numbers would wrap
            // instead of giving -7.
            const int dy2 = static_cast<int>(r.below(21)) - 10, dx2 = static_cast<int>(r.below(21)) - 10;
            const int dy1 = static_cast<int>(r.below(21)) - 10, dx1 = static_cast<int>(r.below(21)) - 10;
            s.offset(dx1, dy1, dx2, dy2);
        } else if (k < 85) {
            const int dy = static_cast<int>(r.below(21)) - 10, dx = static_cast<int>(r.below(21)) - 10;
            s.common(dx, dy);
        } else if (k < 92) {
            s.colour(static_cast<std::uint8_t>(r.below(256)));
        } else {
            s.fill(3, -1);
            infill = true;
        }
    }
    // The count can run out inside a polygon, which is closed here before the end record.
    if (infill) s.fill(0, -1);
    s.end();
    return put(f, s);
}

bool ps_file(long long bytes, std::FILE* f) {
    Random r;
    std::string chunk =
        "%!PS-Adobe-1.0\r\n%%Creator: AutoCAD\r\n%%BoundingBox: 18 18 594 774\r\n%%EndComments\r\n"
        "/m {moveto} def /l {lineto} def\r\nnewpath\r\n";
    long long written = 0;
    // written holds what has been put in the file, chunk what has not. The last line and the
    // closing text may go past bytes, and a count smaller than the heading still gives heading and
    // closing text.
    while (written + static_cast<long long>(chunk.size()) < bytes) {
        if (chunk.size() >= (1u << 20)) {
            if (!put(f, chunk)) return false;
            written += static_cast<long long>(chunk.size());
            chunk.clear();
        }
        std::uint32_t k = r.below(100);
        const std::uint32_t py = r.below(10000), px = r.below(10000);
        chunk += std::to_string(px) + ' ' + std::to_string(py) + (k < 80 ? " l\r\n" : " m\r\n");
        if (k == 99) chunk += "stroke\r\nnewpath\r\n";
    }
    chunk += "stroke\r\nshowpage\r\n";
    return put(f, chunk);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_gen plot|slide|ps COUNT FILE\n");
        return 2;
    }
    std::string kind = argv[1];
    // Read before the file is opened: a word that is no number throws while an existing FILE is
    // still untouched.
    long long n = std::stoll(argv[2]);
    std::FILE* f = std::fopen(argv[3], "wb");
    if (!f) return 1;
    bool ok = kind == "plot" ? plot_file(n, f) : kind == "slide" ? slide_file(n, f) : kind == "ps" && ps_file(n, f);
    // The file is closed whatever ok says, and a failed close counts, since buffered bytes may be
    // written only then.
    return std::fclose(f) == 0 && ok ? 0 : 1;
}
