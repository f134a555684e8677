// Pages rendered by the renderers of this machine, where they are present
// (Ghostscript for PostScript and EPS, pdftoppm for PDF, rsvg-convert for
// SVG), read back as RGB images, and compared for the ink they show.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "harness.hpp"

namespace render {

struct Image {
    int width = 0, height = 0;
    std::string rgb;  // 3 bytes a pixel, rows from the top
    const unsigned char* at(int x, int y) const {
        return reinterpret_cast<const unsigned char*>(rgb.data()) + 3 * (static_cast<std::size_t>(y) * width + x);
    }
};

// A binary PPM (P6, 255 levels), comments allowed in the header.
inline Image read_ppm(const std::string& d) {
    std::size_t i = 0;
    std::vector<std::string> t;
    while (t.size() < 4 && i < d.size()) {
        if (std::isspace(static_cast<unsigned char>(d[i]))) {
            ++i;
        } else if (d[i] == '#') {
            while (i < d.size() && d[i] != '\n') ++i;
        } else {
            std::size_t j = i;
            while (j < d.size() && !std::isspace(static_cast<unsigned char>(d[j]))) ++j;
            t.push_back(d.substr(i, j - i));
            i = j;
        }
    }
    if (t.size() < 4 || t[0] != "P6" || t[3] != "255") throw std::runtime_error("not a binary PPM");
    Image im{std::stoi(t[1]), std::stoi(t[2]), {}};
    im.rgb = d.substr(i + 1, static_cast<std::size_t>(im.width) * im.height * 3);
    if (im.rgb.size() != static_cast<std::size_t>(im.width) * im.height * 3) throw std::runtime_error("short PPM");
    return im;
}

namespace detail {

// The deflate format: stored, fixed and dynamic Huffman blocks.
class Inflate {
 public:
    Inflate(const std::string& in, std::size_t pos) : in_(in), pos_(pos) {}
    std::string run() {
        int last = 0;
        while (!last) {
            last = static_cast<int>(bits(1));
            const unsigned type = bits(2);
            if (type == 0) {
                bitbuf_ = 0;
                bitcnt_ = 0;
                if (pos_ + 4 > in_.size()) throw std::runtime_error("deflate: short");
                const unsigned len = byte(pos_) | byte(pos_ + 1) << 8;
                pos_ += 4;
                if (pos_ + len > in_.size()) throw std::runtime_error("deflate: short");
                out_.append(in_, pos_, len);
                pos_ += len;
            } else if (type == 1) {
                short l[288 + 30];
                for (int k = 0; k < 288; ++k) l[k] = static_cast<short>(k < 144 ? 8 : k < 256 ? 9 : k < 280 ? 7 : 8);
                for (int k = 0; k < 30; ++k) l[288 + k] = 5;
                Huff lit, dist;
                build(lit, l, 288);
                build(dist, l + 288, 30);
                codes(lit, dist);
            } else if (type == 2) {
                dynamic();
            } else {
                throw std::runtime_error("deflate: bad block");
            }
        }
        return out_;
    }

 private:
    struct Huff {
        short count[16];
        short symbol[320];
    };
    unsigned byte(std::size_t i) const { return static_cast<unsigned char>(in_[i]); }
    unsigned bits(int n) {
        while (bitcnt_ < n) {
            if (pos_ >= in_.size()) throw std::runtime_error("deflate: short");
            bitbuf_ |= static_cast<std::uint64_t>(byte(pos_++)) << bitcnt_;
            bitcnt_ += 8;
        }
        const auto v = static_cast<unsigned>(bitbuf_ & ((std::uint64_t{1} << n) - 1));
        bitbuf_ >>= n;
        bitcnt_ -= n;
        return v;
    }
    static void build(Huff& h, const short* length, int n) {
        short offs[16];
        for (short& c : h.count) c = 0;
        for (int k = 0; k < n; ++k) ++h.count[length[k]];
        h.count[0] = 0;
        offs[1] = 0;
        for (int len = 1; len < 15; ++len) offs[len + 1] = static_cast<short>(offs[len] + h.count[len]);
        for (int k = 0; k < n; ++k)
            if (length[k] != 0) h.symbol[offs[length[k]]++] = static_cast<short>(k);
    }
    int decode(const Huff& h) {
        int code = 0, first = 0, index = 0;
        for (int len = 1; len <= 15; ++len) {
            code |= static_cast<int>(bits(1));
            const int count = h.count[len];
            if (code - count < first) return h.symbol[index + (code - first)];
            index += count;
            first += count;
            first <<= 1;
            code <<= 1;
        }
        throw std::runtime_error("deflate: bad code");
    }
    void codes(const Huff& lit, const Huff& dist) {
        static const short lbase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                        31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static const short lext[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        static const int dbase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                      33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                      1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
        static const short dext[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                       6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
        for (;;) {
            int sym = decode(lit);
            if (sym < 256) {
                out_.push_back(static_cast<char>(sym));
            } else if (sym == 256) {
                return;
            } else {
                sym -= 257;
                if (sym >= 29) throw std::runtime_error("deflate: bad length");
                const std::size_t len = static_cast<std::size_t>(lbase[sym]) + bits(lext[sym]);
                const int d = decode(dist);
                if (d >= 30) throw std::runtime_error("deflate: bad distance");
                const std::size_t back = static_cast<std::size_t>(dbase[d]) + bits(dext[d]);
                if (back > out_.size()) throw std::runtime_error("deflate: distance too far");
                for (std::size_t k = 0; k < len; ++k) out_.push_back(out_[out_.size() - back]);
            }
        }
    }
    void dynamic() {
        static const short order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        const int nlen = static_cast<int>(bits(5)) + 257, ndist = static_cast<int>(bits(5)) + 1;
        const int ncode = static_cast<int>(bits(4)) + 4;
        short lengths[320] = {};
        for (int k = 0; k < ncode; ++k) lengths[order[k]] = static_cast<short>(bits(3));
        Huff lencode;
        build(lencode, lengths, 19);
        int k = 0;
        while (k < nlen + ndist) {
            int sym = decode(lencode);
            if (sym < 16) {
                lengths[k++] = static_cast<short>(sym);
                continue;
            }
            short len = 0;
            int rep = 0;
            if (sym == 16) {
                if (k == 0) throw std::runtime_error("deflate: repeat of nothing");
                len = lengths[k - 1];
                rep = 3 + static_cast<int>(bits(2));
            } else if (sym == 17) {
                rep = 3 + static_cast<int>(bits(3));
            } else {
                rep = 11 + static_cast<int>(bits(7));
            }
            if (k + rep > nlen + ndist) throw std::runtime_error("deflate: too many lengths");
            while (rep-- > 0) lengths[k++] = len;
        }
        Huff lit, dist;
        build(lit, lengths, nlen);
        build(dist, lengths + nlen, ndist);
        codes(lit, dist);
    }

    const std::string& in_;
    std::size_t pos_;
    std::uint64_t bitbuf_ = 0;
    int bitcnt_ = 0;
    std::string out_;
};

}  // namespace detail

// An 8-bit RGB or RGBA PNG, not interlaced (alpha over white).
inline Image read_png(const std::string& d) {
    auto be32 = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(d[i])) << 24 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(d[i + 1])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(d[i + 2])) << 8 |
               static_cast<unsigned char>(d[i + 3]);
    };
    if (d.size() < 8 || d.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) throw std::runtime_error("not a PNG");
    Image im;
    int type = 0;
    std::string idat;
    for (std::size_t i = 8; i + 8 <= d.size();) {
        const std::uint32_t n = be32(i);
        const std::string kind = d.substr(i + 4, 4);
        if (kind == "IHDR") {
            im.width = static_cast<int>(be32(i + 8));
            im.height = static_cast<int>(be32(i + 12));
            if (d[i + 16] != 8 || d[i + 18] != 0 || d[i + 19] != 0 || d[i + 20] != 0)
                throw std::runtime_error("PNG kind not read");
            type = static_cast<unsigned char>(d[i + 17]);
        } else if (kind == "IDAT") {
            idat.append(d, i + 8, n);
        }
        i += 12 + n;
    }
    if (type != 2 && type != 6) throw std::runtime_error("PNG colour type not read");
    const std::string raw = detail::Inflate(idat, 2).run();
    const std::size_t bpp = type == 2 ? 3 : 4, stride = bpp * static_cast<std::size_t>(im.width);
    if (raw.size() < (stride + 1) * static_cast<std::size_t>(im.height)) throw std::runtime_error("short PNG");
    std::vector<unsigned char> prev(stride, 0), line(stride);
    im.rgb.reserve(3 * static_cast<std::size_t>(im.width) * im.height);
    for (int y = 0; y < im.height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * (stride + 1);
        const int filter = static_cast<unsigned char>(raw[row]);
        for (std::size_t x = 0; x < stride; ++x) {
            const int a = x >= bpp ? line[x - bpp] : 0, b = prev[x], c = x >= bpp ? prev[x - bpp] : 0;
            int pred = 0;
            if (filter == 1) pred = a;
            if (filter == 2) pred = b;
            if (filter == 3) pred = (a + b) / 2;
            if (filter == 4) {
                const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                pred = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            line[x] = static_cast<unsigned char>(static_cast<unsigned char>(raw[row + 1 + x]) + pred);
        }
        for (int x = 0; x < im.width; ++x) {
            const unsigned char* p = &line[static_cast<std::size_t>(x) * bpp];
            const int alpha = bpp == 4 ? p[3] : 255;
            for (int k = 0; k < 3; ++k) im.rgb.push_back(static_cast<char>((p[k] * alpha + 255 * (255 - alpha)) / 255));
        }
        prev = line;
    }
    return im;
}

// The renderers, at dpi dots an inch. Each gives the image and an empty
// text, or what went wrong.
struct Rendered {
    Image image;
    std::string problem;
};

inline Rendered from(const harness::Result& r, const std::string& name, bool png) {
    Rendered out;
    auto it = r.files.find(name);
    if (r.status != 0 || it == r.files.end()) {
        out.problem = "status " + std::to_string(r.status) + ": " + r.out + r.err;
        return out;
    }
    try {
        out.image = png ? read_png(it->second) : read_ppm(it->second);
    } catch (const std::exception& e) {
        out.problem = e.what();
    }
    return out;
}

inline bool have_renderers() {
    return harness::have_gs() && harness::have_tool("pdftoppm") && harness::have_tool("rsvg-convert");
}

// An EPS page by its bounding box: Ghostscript crops one whose first line
// names EPSF to it; kalvane's, whose first line does not, has its box at
// the origin and is drawn on a sheet of that size.
inline Rendered eps(const std::string& page, int dpi) {
    std::vector<std::string> words = {"-q",
                                      "-dSAFER",
                                      "-dBATCH",
                                      "-dNOPAUSE",
                                      "-dEPSCrop",
                                      "-sDEVICE=ppmraw",
                                      "-r" + std::to_string(dpi),
                                      "-sOutputFile=page.ppm"};
    long box[4] = {};
    const auto at = page.find("%%BoundingBox:");
    if (page.substr(0, page.find('\n')).find("EPSF") == std::string::npos && at != std::string::npos &&
        std::sscanf(page.c_str() + at, "%%%%BoundingBox: %ld %ld %ld %ld", &box[0], &box[1], &box[2], &box[3]) == 4) {
        words.push_back("-dDEVICEWIDTHPOINTS=" + std::to_string(box[2]));
        words.push_back("-dDEVICEHEIGHTPOINTS=" + std::to_string(box[3]));
        words.push_back("-dFIXEDMEDIA");
    }
    words.push_back("page.eps");
    return from(harness::tool("gs", words, {{"page.eps", page}}), "page.ppm", false);
}

inline Rendered pdf(const std::string& page, int dpi) {
    return from(
        harness::tool("pdftoppm", {"-r", std::to_string(dpi), "-singlefile", "page.pdf", "page"}, {{"page.pdf", page}}),
        "page.ppm", false);
}

inline Rendered svg(const std::string& page, int dpi) {
    const std::string d = std::to_string(dpi);
    return from(harness::tool("rsvg-convert", {"-d", d, "-p", d, "-b", "white", "-o", "page.png", "page.svg"},
                              {{"page.svg", page}}),
                "page.png", true);
}

// Ink: a pixel that differs from white by more than a little in some
// channel.
inline bool ink(const unsigned char* p) { return 255 - p[0] > 40 || 255 - p[1] > 40 || 255 - p[2] > 40; }
// A trace of ink: what anti-aliasing leaves of a line far thinner than a
// pixel.
inline bool trace(const unsigned char* p) { return 255 - p[0] > 8 || 255 - p[1] > 8 || 255 - p[2] > 8; }

// Anti-aliasing mixes a colour with the white around it: what a pixel
// lacks of white is then a part of what its colour lacks, the same in
// each channel. So two pixels show about the same colour when those lacks,
// each divided by its largest, are about the same.
inline bool alike(const unsigned char* p, const unsigned char* q) {
    const int dp = std::max({255 - p[0], 255 - p[1], 255 - p[2]}), dq = std::max({255 - q[0], 255 - q[1], 255 - q[2]});
    if (dp == 0 || dq == 0) return dp == dq;
    for (int k = 0; k < 3; ++k)
        if (std::abs((255 - p[k]) * dq - (255 - q[k]) * dp) > dp * dq / 4) return false;
    return true;
}

// Empty when the two images show the same ink in the same colours, up to
// anti-aliasing: a pixel of ink in one has a trace of ink within one pixel
// in the other, and a pixel of about its colour, but for a few pixels in a
// thousand (at 72 dpi, where the slides' lines are thinner than a pixel and
// anti-aliasing leaves the faintest out, a few in a hundred). Else what
// differs. The renderers round a page's size to whole pixels each its own
// way: the sizes may differ by a pixel, and the area both cover is
// compared. With one_way, only the ink of the second image must have ink
// near it in the first (for lines the second renderer leaves out, being
// too thin for it).
inline std::string compare(const Image& a, const Image& b, int dpi, bool one_way = false) {
    if (std::abs(a.width - b.width) > 1 || std::abs(a.height - b.height) > 1)
        return "sizes differ: " + std::to_string(a.width) + "x" + std::to_string(a.height) + " and " +
               std::to_string(b.width) + "x" + std::to_string(b.height);
    const int w = std::min(a.width, b.width), h = std::min(a.height, b.height);
    const long parts = dpi < 150 ? 25 : 500;
    long inks[2] = {0, 0}, lone[2] = {0, 0}, offcolour[2] = {0, 0};
    const Image* ims[2] = {&a, &b};
    for (int k = one_way ? 1 : 0; k < 2; ++k) {
        const Image& one = *ims[k];
        const Image& other = *ims[1 - k];
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned char* p = one.at(x, y);
                if (!ink(p)) continue;
                ++inks[k];
                bool near = false, same = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int xx = x + dx, yy = y + dy;
                        if (xx < 0 || xx >= w || yy < 0 || yy >= h || !trace(other.at(xx, yy))) continue;
                        near = true;
                        same = same || alike(p, other.at(xx, yy));
                    }
                if (!near)
                    ++lone[k];
                else if (!same)
                    ++offcolour[k];
            }
    }
    std::string problem;
    for (int k = 0; k < 2; ++k) {
        const std::string which = "image " + std::to_string(k + 1) + ": ";
        if (lone[k] > 8 + inks[k] / parts)
            problem += which + std::to_string(lone[k]) + " of " + std::to_string(inks[k]) +
                       " pixels of ink have no trace of ink near them in the other; ";
        // Where lines of two colours meet, anti-aliasing mixes them too.
        if (offcolour[k] > 8 + inks[k] / std::min(parts, 50L))
            problem += which + std::to_string(offcolour[k]) + " of " + std::to_string(inks[k]) +
                       " pixels of ink have no colour like theirs near them in the other; ";
    }
    if (inks[1] == 0) problem += "no ink at all; ";
    return problem;
}

}  // namespace render
