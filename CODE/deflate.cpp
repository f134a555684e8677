#include "deflate.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

namespace plat::deflate {

namespace {

constexpr std::uint32_t kHist = 32768;  // the farthest a match reaches back
constexpr std::uint32_t kMinMatch = 3;
constexpr std::uint32_t kMaxMatch = 258;
constexpr std::uint32_t kLook = kMaxMatch + kMinMatch + 1;  // the data a place needs ahead of it
// A block ends once it covers this much data, so that stored it is one
// piece, or once it has this many symbols.
constexpr std::uint32_t kBlockRaw = 65535 - kMaxMatch;
constexpr std::size_t kSyms = 16384;
// The window: 32 KB of history and up to 32 KB more before the block (it
// moves by whole 32 KB), the block and what it looks ahead; eight more
// bytes for word-wide reads.
constexpr std::uint32_t kWin = 2 * kHist + kBlockRaw + 1024;
constexpr std::size_t kPad = 8;
constexpr int kHashBits = 15;
constexpr std::uint32_t kHashBytes = 4;  // the bytes a place is found by
constexpr std::uint32_t kChain = 4;      // the earlier places tried for a match
constexpr std::uint32_t kGood = 4;       // a quarter of them after a match this long
constexpr std::uint32_t kLazy = 8;       // no better match is sought after one this long
constexpr std::uint32_t kNice = 32;      // nor a longer one after this
constexpr std::uint32_t kTooFar = 4096;  // a match of three bytes further back costs more than it saves
// The block's output: its data stored as it is, five bytes a stored piece,
// the stream's header and checksum, and room for the last word of bits.
constexpr std::size_t kBuf = kBlockRaw + kMaxMatch + 1024;
constexpr std::size_t kStoredMax = 65535;

constexpr int kLitCodes = 286;
constexpr int kDistCodes = 30;
constexpr int kLenCodes = 19;

struct Tables {
    std::array<std::uint16_t, 29> len_base{};
    std::array<std::uint8_t, 29> len_extra{};
    std::array<std::uint16_t, 30> dist_base{};
    std::array<std::uint8_t, 30> dist_extra{};
    std::array<std::uint8_t, 256> len_code{};   // of a length less three
    std::array<std::uint8_t, 512> dist_code{};  // of a distance less one: below 256, then in steps of 128
};

constexpr Tables make_tables() {
    Tables t;
    std::uint32_t base = 3;
    for (int c = 0; c < 28; ++c) {
        t.len_extra[c] = static_cast<std::uint8_t>(c < 8 ? 0 : (c - 4) / 4);
        t.len_base[c] = static_cast<std::uint16_t>(base);
        for (std::uint32_t k = 0; k < (1u << t.len_extra[c]); ++k)
            t.len_code[base - 3 + k] = static_cast<std::uint8_t>(c);
        base += 1u << t.len_extra[c];
    }
    t.len_base[28] = 258;
    t.len_extra[28] = 0;
    t.len_code[255] = 28;
    base = 1;
    for (int c = 0; c < 30; ++c) {
        t.dist_extra[c] = static_cast<std::uint8_t>(c < 4 ? 0 : (c - 2) / 2);
        t.dist_base[c] = static_cast<std::uint16_t>(base);
        for (std::uint32_t k = 0; k < (1u << t.dist_extra[c]); ++k) {
            const std::uint32_t v = base - 1 + k;
            t.dist_code[v < 256 ? v : 256 + (v >> 7)] = static_cast<std::uint8_t>(c);
        }
        base += 1u << t.dist_extra[c];
    }
    return t;
}

constexpr Tables kT = make_tables();

inline std::uint32_t dist_code(std::uint32_t d) {
    --d;
    return kT.dist_code[d < 256 ? d : 256 + (d >> 7)];
}

// The order the lengths of the code-length code are sent in.
constexpr std::array<std::uint8_t, kLenCodes> kLenOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                           11, 4,  12, 3, 13, 2, 14, 1, 15};

inline std::uint32_t reverse(std::uint32_t c, int n) {
    std::uint32_t r = 0;
    for (int i = 0; i < n; ++i, c >>= 1) r = r << 1 | (c & 1);
    return r;
}

// A code: its lengths and its bit-reversed codes, as they are written.
template <int N>
struct Code {
    std::array<std::uint8_t, N> len{};
    std::array<std::uint16_t, N> bits{};

    void assign() {
        std::array<std::uint16_t, 16> count{};
        for (const std::uint8_t l : len) ++count[l];
        count[0] = 0;
        std::array<std::uint16_t, 16> next{};
        std::uint32_t code = 0;
        for (int l = 1; l < 16; ++l) {
            code = (code + count[l - 1]) << 1;
            next[l] = static_cast<std::uint16_t>(code);
        }
        for (int s = 0; s < N; ++s) {
            const int l = len[s];
            if (l == 0) continue;
            const std::uint32_t c = next[l]++;
            bits[s] = static_cast<std::uint16_t>(reverse(c, l));
        }
    }
};

using LitCode = Code<288>;  // two more than a block can use, for the fixed code
using DistCode = Code<kDistCodes>;

struct Fixed {
    LitCode lit;
    DistCode dist;
    Fixed() {
        for (int s = 0; s < 288; ++s) lit.len[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        dist.len.fill(5);
        lit.assign();
        dist.assign();
    }
};

const Fixed& fixed() {
    static const Fixed f;
    return f;
}

// The lengths of a code fitted to f, at least two of them set: a decoder
// takes a code of one symbol, or of none, as broken.
template <int N>
void fit(const std::uint32_t* f, int limit, Code<N>& code) {
    std::array<std::uint32_t, N> g;
    std::copy(f, f + N, g.begin());
    int used = 0;
    for (const std::uint32_t x : g) used += x != 0;
    for (int s = 0; used < 2; ++s)
        if (g[s] == 0) {
            g[s] = 1;
            ++used;
        }
    code_lengths(g.data(), N, limit, code.len.data());
    code.assign();
}

// The lengths of a block's two codes, run-length coded: a length, 16 for
// three to six more of the one before, 17 and 18 for 3 to 10 and 11 to 138
// zeros.
struct Header {
    int nlit = 257, ndist = 1, nlen = 4;
    std::array<std::uint8_t, kLitCodes + kDistCodes> sym{};
    std::array<std::uint8_t, kLitCodes + kDistCodes> extra{};
    int n = 0;
    std::array<std::uint32_t, kLenCodes> freq{};
    Code<kLenCodes> code;

    void add(int s, int x) {
        sym[n] = static_cast<std::uint8_t>(s);
        extra[n++] = static_cast<std::uint8_t>(x);
        ++freq[s];
    }

    Header(const LitCode& lit, const DistCode& dist) {
        nlit = kLitCodes;
        while (nlit > 257 && lit.len[nlit - 1] == 0) --nlit;
        ndist = kDistCodes;
        while (ndist > 1 && dist.len[ndist - 1] == 0) --ndist;
        std::array<std::uint8_t, kLitCodes + kDistCodes> all{};
        std::copy(lit.len.begin(), lit.len.begin() + nlit, all.begin());
        std::copy(dist.len.begin(), dist.len.begin() + ndist, all.begin() + nlit);
        const int total = nlit + ndist;
        for (int i = 0; i < total;) {
            const int v = all[i];
            int run = 1;
            while (i + run < total && all[i + run] == v) ++run;
            i += run;
            if (v == 0) {
                for (; run >= 11; run -= std::min(run, 138)) add(18, std::min(run, 138) - 11);
                if (run >= 3) {
                    add(17, run - 3);
                    run = 0;
                }
            } else {
                add(v, 0);
                --run;
                for (; run >= 3; run -= std::min(run, 6)) add(16, std::min(run, 6) - 3);
            }
            for (; run > 0; --run) add(v, 0);
        }
        fit(freq.data(), 7, code);
        nlen = kLenCodes;
        while (nlen > 4 && code.len[kLenOrder[nlen - 1]] == 0) --nlen;
    }

    std::uint64_t cost() const {
        std::uint64_t bits = 5 + 5 + 4 + 3 * static_cast<std::uint64_t>(nlen);
        for (int i = 0; i < n; ++i)
            bits += code.len[sym[i]] + (sym[i] == 16 ? 2 : sym[i] == 17 ? 3 : sym[i] == 18 ? 7 : 0);
        return bits;
    }
};

// The bits of a block's symbols in the codes lit and dist, without those
// that follow a length or a distance.
std::uint64_t body(const std::uint32_t* litf, const std::uint32_t* distf, const LitCode& lit, const DistCode& dist) {
    std::uint64_t bits = 0;
    for (int s = 0; s < kLitCodes; ++s) bits += static_cast<std::uint64_t>(litf[s]) * lit.len[s];
    for (int s = 0; s < kDistCodes; ++s) bits += static_cast<std::uint64_t>(distf[s]) * dist.len[s];
    return bits;
}

}  // namespace

std::uint32_t adler32(std::uint32_t a, const void* p, std::size_t n) {
    constexpr std::uint32_t kMod = 65521;
    constexpr std::size_t kRun = 5552;  // the most bytes before the sums can overflow
    const auto* b = static_cast<const unsigned char*>(p);
    std::uint32_t s1 = a & 0xFFFF, s2 = a >> 16;
    while (n > 0) {
        std::size_t k = std::min(n, kRun);
        n -= k;
        for (; k >= 8; k -= 8, b += 8) {
            s1 += b[0];
            s2 += s1;
            s1 += b[1];
            s2 += s1;
            s1 += b[2];
            s2 += s1;
            s1 += b[3];
            s2 += s1;
            s1 += b[4];
            s2 += s1;
            s1 += b[5];
            s2 += s1;
            s1 += b[6];
            s2 += s1;
            s1 += b[7];
            s2 += s1;
        }
        for (; k > 0; --k) {
            s1 += *b++;
            s2 += s1;
        }
        s1 %= kMod;
        s2 %= kMod;
    }
    return s2 << 16 | s1;
}

void code_lengths(const std::uint32_t* f, std::size_t n, int limit, std::uint8_t* len) {
    std::fill(len, len + n, std::uint8_t{0});
    std::vector<std::uint32_t> leaf;  // the symbols that occur, the rarest first
    for (std::size_t s = 0; s < n; ++s)
        if (f[s] != 0) leaf.push_back(static_cast<std::uint32_t>(s));
    const std::size_t m = leaf.size();
    if (m == 0) return;
    if (m == 1) {
        len[leaf[0]] = 1;
        return;
    }
    std::stable_sort(leaf.begin(), leaf.end(), [f](std::uint32_t a, std::uint32_t b) { return f[a] < f[b]; });
    // The tree, built from two queues: the leaves in order, and the inner
    // nodes in the order they are made, which is also by weight.
    std::vector<std::uint64_t> weight(m - 1);
    std::vector<std::uint32_t> up(2 * m - 1);  // a node's parent: the leaves, then the inner nodes
    std::size_t i = 0, j = 0;
    auto take = [&](std::size_t k) {
        if (i < m && (j >= k || f[leaf[i]] <= weight[j])) {
            up[i] = static_cast<std::uint32_t>(k);
            return static_cast<std::uint64_t>(f[leaf[i++]]);
        }
        up[m + j] = static_cast<std::uint32_t>(k);
        return weight[j++];
    };
    for (std::size_t k = 0; k + 1 < m; ++k) {
        const std::uint64_t a = take(k);
        weight[k] = a + take(k);
    }
    // The depth of each node, the root's 0; then how many leaves are at
    // each depth.
    std::vector<std::uint32_t> depth(m - 1);
    std::vector<std::uint32_t> count(m + 1);
    for (std::size_t k = m - 1; k-- > 0;) depth[k] = k + 2 == m ? 0 : depth[up[m + k]] + 1;
    std::uint32_t longest = 0;
    for (std::size_t s = 0; s < m; ++s) {
        const std::uint32_t d = depth[up[s]] + 1;
        ++count[d];
        longest = std::max(longest, d);
    }
    // Too long: the leaves below the limit go up to it, and then, while the
    // code has more than room for, one leaf at the limit goes and a leaf
    // above it splits into two a level down.
    const auto lim = static_cast<std::uint32_t>(limit);
    if (longest > lim) {
        for (std::uint32_t d = lim + 1; d <= longest; ++d) {
            count[lim] += count[d];
            count[d] = 0;
        }
        std::uint64_t kraft = 0;
        for (std::uint32_t d = 1; d <= lim; ++d) kraft += static_cast<std::uint64_t>(count[d]) << (lim - d);
        for (; kraft > std::uint64_t{1} << lim; --kraft) {
            --count[lim];
            for (std::uint32_t d = lim - 1; d > 0; --d)
                if (count[d] != 0) {
                    --count[d];
                    count[d + 1] += 2;
                    break;
                }
        }
        longest = lim;
    }
    // The longest lengths to the rarest symbols.
    std::size_t s = 0;
    for (std::uint32_t d = longest; d > 0; --d)
        for (std::uint32_t k = 0; k < count[d]; ++k) len[leaf[s++]] = static_cast<std::uint8_t>(d);
}

Encoder::Encoder(Sink out)
    : sink_(std::move(out)),
      win_(kWin + kPad),
      head_(std::size_t{1} << kHashBits),
      prev_(kHist),
      syms_(kSyms),
      buf_(kBuf) {
    buf_[0] = 0x78;  // deflate in a window of 32 KB
    buf_[1] = 0x5E;  // no dictionary, a fast level; a multiple of 31 with the byte before
    nbuf_ = 2;
}

std::size_t Encoder::capacity() const {
    return win_.capacity() + head_.capacity() * sizeof(std::uint32_t) + prev_.capacity() * sizeof(std::uint32_t) +
           syms_.capacity() * sizeof(std::uint32_t) + buf_.capacity();
}

void Encoder::write(const void* p, std::size_t n) {
    if (finished_) return;
    adler_ = adler32(adler_, p, n);
    in_ += n;
    const auto* b = static_cast<const unsigned char*>(p);
    while (n > 0) {
        const std::size_t k = std::min<std::size_t>(n, kWin - end_);
        std::memcpy(win_.data() + end_, b, k);
        end_ += static_cast<std::uint32_t>(k);
        b += k;
        n -= k;
        parse(false);
    }
}

void Encoder::finish() {
    if (finished_) return;
    parse(true);
    if (pending_) {
        literal(win_[pos_ - 1]);
        done_ = pos_;
        pending_ = false;
    }
    end_block(true);
    finished_ = true;
}

// The hash of the four bytes at p goes into the tables; what was there
// before is the latest earlier place with that hash.
std::uint32_t Encoder::insert(std::uint32_t p) {
    const unsigned char* s = win_.data() + p;
    const std::uint32_t v = static_cast<std::uint32_t>(s[0]) | static_cast<std::uint32_t>(s[1]) << 8 |
                            static_cast<std::uint32_t>(s[2]) << 16 | static_cast<std::uint32_t>(s[3]) << 24;
    const std::uint32_t h = (v * 0x9E3779B1u) >> (32 - kHashBits);
    const std::uint32_t cand = head_[h];
    prev_[p & (kHist - 1)] = cand;
    head_[h] = p;
    return cand;
}

namespace {

std::uint64_t load64(const unsigned char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// How many of the first cap bytes at a and b are the same.
std::uint32_t common(const unsigned char* a, const unsigned char* b, std::uint32_t cap) {
    std::uint32_t n = 0;
    for (; n + 8 <= cap; n += 8) {
        const std::uint64_t x = load64(a + n) ^ load64(b + n);
        if (x != 0) {
            if constexpr (std::endian::native == std::endian::little)
                return n + static_cast<std::uint32_t>(std::countr_zero(x)) / 8;
            else
                return n + static_cast<std::uint32_t>(std::countl_zero(x)) / 8;
        }
    }
    while (n < cap && a[n] == b[n]) ++n;
    return n;
}

}  // namespace

// The longest match for the data at p longer than best, among the places
// on the chain from cand: its length and distance, or 0 for none.
std::uint32_t Encoder::longest(std::uint32_t p, std::uint32_t cand, std::uint32_t best, std::uint32_t& dist) const {
    const std::uint32_t cap = std::min(kMaxMatch, end_ - p);
    if (cap <= best) return 0;
    const std::uint32_t limit = p > kHist ? p - kHist : 0;
    const unsigned char* s = win_.data() + p;
    std::uint32_t chain = best >= kGood ? std::max(kChain / 4, std::uint32_t{1}) : kChain;
    std::uint32_t found = 0;
    while (cand != 0 && cand >= limit) {
        const unsigned char* c = win_.data() + cand;
        if (c[best] == s[best] && c[0] == s[0] && c[1] == s[1]) {
            const std::uint32_t len = common(c, s, cap);
            if (len > best) {
                best = found = len;
                dist = p - cand;
                if (len >= std::min(kNice, cap)) break;
            }
        }
        if (--chain == 0) break;
        const std::uint32_t next = prev_[cand & (kHist - 1)];
        if (next >= cand) break;
        cand = next;
    }
    return found;
}

void Encoder::literal(unsigned char c) {
    syms_[nsyms_++] = c;
    ++litf_[c];
}

void Encoder::match(std::uint32_t len, std::uint32_t dist) {
    syms_[nsyms_++] = dist << 8 | (len - kMinMatch);
    ++litf_[257 + kT.len_code[len - kMinMatch]];
    ++distf_[dist_code(dist)];
}

// The matching: at each place the longest match is sought; a match found
// at the place before is taken unless this one is longer, in which case
// the byte before goes as a literal.
void Encoder::parse(bool last) {
    for (;;) {
        const std::uint32_t avail = end_ - pos_;
        if (avail == 0 || (!last && avail < kLook)) break;
        std::uint32_t len = 0, dist = 0;
        if (avail >= kHashBytes) {
            const std::uint32_t cand = insert(pos_);
            const std::uint32_t floor = pending_ ? std::max(prev_len_, kMinMatch - 1) : kMinMatch - 1;
            if (cand != 0 && (!pending_ || prev_len_ < kLazy)) {
                len = longest(pos_, cand, floor, dist);
                if (len == kMinMatch && dist > kTooFar) len = 0;
            }
        }
        if (pending_ && prev_len_ >= kMinMatch && len == 0) {
            const std::uint32_t stop = pos_ - 1 + prev_len_;
            match(prev_len_, prev_dist_);
            for (std::uint32_t q = pos_ + 1; q < stop; ++q)
                if (end_ - q >= kHashBytes) insert(q);
            pos_ = stop;
            done_ = stop;
            pending_ = false;
        } else {
            if (pending_) {
                literal(win_[pos_ - 1]);
                done_ = pos_;
            }
            pending_ = true;
            prev_len_ = len;
            prev_dist_ = dist;
            ++pos_;
        }
        if (nsyms_ == kSyms || done_ - block_ >= kBlockRaw) {
            end_block(false);
            if (done_ >= 2 * kHist) slide();
        }
    }
}

// The window moves down by whole windows of history, keeping the last one.
void Encoder::slide() {
    const std::uint32_t shift = (done_ / kHist - 1) * kHist;
    std::memmove(win_.data(), win_.data() + shift, end_ - shift);
    end_ -= shift;
    pos_ -= shift;
    done_ -= shift;
    block_ -= shift;
    for (std::uint32_t& v : head_) v = v > shift ? v - shift : 0;
    for (std::uint32_t& v : prev_) v = v > shift ? v - shift : 0;
}

void Encoder::put(std::uint32_t bits, int n) {
    bitbuf_ |= static_cast<std::uint64_t>(bits) << bitn_;
    bitn_ += n;
    if (bitn_ >= 32) {
        unsigned char* o = buf_.data() + nbuf_;
        o[0] = static_cast<unsigned char>(bitbuf_);
        o[1] = static_cast<unsigned char>(bitbuf_ >> 8);
        o[2] = static_cast<unsigned char>(bitbuf_ >> 16);
        o[3] = static_cast<unsigned char>(bitbuf_ >> 24);
        nbuf_ += 4;
        bitbuf_ >>= 32;
        bitn_ -= 32;
    }
}

// The bits written out to the last whole byte, the last one filled with 0.
void Encoder::align() {
    while (bitn_ > 0) {
        buf_[nbuf_++] = static_cast<unsigned char>(bitbuf_);
        bitbuf_ >>= 8;
        bitn_ = std::max(bitn_ - 8, 0);
    }
    bitbuf_ = 0;
}

// The whole bytes of the output go to the sink.
void Encoder::emit() {
    while (bitn_ >= 8) {
        buf_[nbuf_++] = static_cast<unsigned char>(bitbuf_);
        bitbuf_ >>= 8;
        bitn_ -= 8;
    }
    if (nbuf_ == 0) return;
    out_ += nbuf_;
    sink_(std::string_view(reinterpret_cast<const char*>(buf_.data()), nbuf_));
    nbuf_ = 0;
}

// The block's data as it is, in pieces of up to 65535 bytes.
void Encoder::stored(bool last) {
    std::uint32_t from = block_;
    do {
        const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(done_ - from, kStoredMax));
        const bool final = last && from + n == done_;
        put(final ? 1 : 0, 3);
        align();
        unsigned char* o = buf_.data() + nbuf_;
        o[0] = static_cast<unsigned char>(n);
        o[1] = static_cast<unsigned char>(n >> 8);
        o[2] = static_cast<unsigned char>(~n);
        o[3] = static_cast<unsigned char>(~n >> 8);
        std::memcpy(o + 4, win_.data() + from, n);
        nbuf_ += 4 + n;
        from += n;
    } while (from < done_);
}

// The block so far goes out in whichever form is shortest, and the next
// one starts where it ends.
void Encoder::end_block(bool last) {
    litf_[256] = 1;
    LitCode lit;
    DistCode dist;
    fit(litf_, 15, lit);
    fit(distf_, 15, dist);
    const Header header(lit, dist);

    std::uint64_t extra = 0;
    for (int c = 0; c < 29; ++c) extra += static_cast<std::uint64_t>(litf_[257 + c]) * kT.len_extra[c];
    for (int c = 0; c < kDistCodes; ++c) extra += static_cast<std::uint64_t>(distf_[c]) * kT.dist_extra[c];
    const std::uint64_t dynamic = 3 + header.cost() + body(litf_, distf_, lit, dist) + extra;
    const Fixed& fx = fixed();
    const std::uint64_t fixed_cost = 3 + body(litf_, distf_, fx.lit, fx.dist) + extra;
    const std::uint64_t raw = done_ - block_;
    const std::uint64_t pieces = raw == 0 ? 1 : (raw + kStoredMax - 1) / kStoredMax;
    const std::uint64_t first_pad = (8 - (bitn_ + 3) % 8) % 8;
    const std::uint64_t stored_cost = pieces * (3 + 32) + first_pad + (pieces - 1) * 5 + 8 * raw;

    if (stored_cost <= dynamic && stored_cost <= fixed_cost) {
        stored(last);
    } else {
        const bool dyn = dynamic < fixed_cost;
        const LitCode& lc = dyn ? lit : fx.lit;
        const DistCode& dc = dyn ? dist : fx.dist;
        put((last ? 1 : 0) | (dyn ? 2 : 1) << 1, 3);
        if (dyn) {
            put(static_cast<std::uint32_t>(header.nlit - 257), 5);
            put(static_cast<std::uint32_t>(header.ndist - 1), 5);
            put(static_cast<std::uint32_t>(header.nlen - 4), 4);
            for (int i = 0; i < header.nlen; ++i) put(header.code.len[kLenOrder[i]], 3);
            for (int i = 0; i < header.n; ++i) {
                const int s = header.sym[i];
                put(header.code.bits[s], header.code.len[s]);
                if (s >= 16) put(header.extra[i], s == 16 ? 2 : s == 17 ? 3 : 7);
            }
        }
        for (std::size_t i = 0; i < nsyms_; ++i) {
            const std::uint32_t s = syms_[i];
            if (s < 256) {
                put(lc.bits[s], lc.len[s]);
                continue;
            }
            const std::uint32_t l = s & 0xFF, d = s >> 8;
            const std::uint32_t c = kT.len_code[l];
            put(lc.bits[257 + c], lc.len[257 + c]);
            put(l + kMinMatch - kT.len_base[c], kT.len_extra[c]);
            const std::uint32_t e = dist_code(d);
            put(dc.bits[e], dc.len[e]);
            put(d - kT.dist_base[e], kT.dist_extra[e]);
        }
        put(lc.bits[256], lc.len[256]);
    }
    ++blocks_;
    nsyms_ = 0;
    std::fill(std::begin(litf_), std::end(litf_), 0);
    std::fill(std::begin(distf_), std::end(distf_), 0);
    block_ = done_;
    if (last) {
        align();
        for (int k = 24; k >= 0; k -= 8) buf_[nbuf_++] = static_cast<unsigned char>(adler_ >> k);
    }
    emit();
}

}  // namespace plat::deflate
