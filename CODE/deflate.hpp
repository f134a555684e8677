// Deflate: the compression of a page's content streams, a zlib stream (a
// two-byte header, deflate blocks, the Adler-32 of the data) written in one
// pass as the data arrives. Strings are found through a hash of their first
// four bytes and a short chain of earlier places, matched lazily by one
// byte; each block gets the Huffman codes fitted to it, or fixed codes, or
// is stored as it is, whichever comes out shortest.
//
// The output is the same bytes however the input is split into pieces.
// Memory stays the same however much comes in: a window of 32 KB of history
// and a block of up to 64 KB ahead of it, the hash tables, the symbols of
// one block and its output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace plat::deflate {

// The Adler-32 of n bytes at p, carried on from the checksum a of the bytes
// before them (1 for none).
std::uint32_t adler32(std::uint32_t a, const void* p, std::size_t n);

// The lengths of a code fitted to the frequencies f (a symbol of frequency 0
// gets length 0), none longer than limit bits, and a complete code where
// two or more symbols occur. Lengths go to len, f.size() of them.
void code_lengths(const std::uint32_t* f, std::size_t n, int limit, std::uint8_t* len);

class Encoder {
 public:
    using Sink = std::function<void(std::string_view)>;

    // The stream goes to out, in pieces of whole blocks.
    explicit Encoder(Sink out);

    // Takes n more bytes of the data.
    void write(const void* p, std::size_t n);
    // Writes what is left, the final block and the checksum; further calls
    // of write() and finish() do nothing.
    void finish();

    // The bytes taken, and the bytes written to the sink.
    std::uint64_t in() const { return in_; }
    std::uint64_t out() const { return out_; }
    // The blocks written so far.
    std::uint64_t blocks() const { return blocks_; }
    // The bytes of the encoder's own buffers: the same from start to end.
    std::size_t capacity() const;

 private:
    void parse(bool last);
    std::uint32_t insert(std::uint32_t p);
    std::uint32_t longest(std::uint32_t p, std::uint32_t cand, std::uint32_t best, std::uint32_t& dist) const;
    void literal(unsigned char c);
    void match(std::uint32_t len, std::uint32_t dist);
    void end_block(bool last);
    void stored(bool last);
    void slide();
    void put(std::uint32_t bits, int n);
    void align();
    void emit();

    Sink sink_;
    std::vector<unsigned char> win_;   // the history, then the data not yet matched
    std::vector<std::uint32_t> head_;  // the latest place of each hash
    std::vector<std::uint32_t> prev_;  // the place before it with the same hash
    std::vector<std::uint32_t> syms_;  // the block's literals and matches
    std::vector<unsigned char> buf_;   // the block's output
    std::uint32_t litf_[288] = {};     // the block's frequencies of literals and lengths
    std::uint32_t distf_[30] = {};     // and of distances
    std::size_t nsyms_ = 0;
    std::size_t nbuf_ = 0;
    std::uint32_t end_ = 0;                       // where the data in the window ends
    std::uint32_t pos_ = 0;                       // the next place to match
    std::uint32_t block_ = 0;                     // where the block's data starts
    std::uint32_t done_ = 0;                      // where the block's symbols end
    std::uint32_t prev_len_ = 0, prev_dist_ = 0;  // the match found at the place before
    bool pending_ = false;                        // the byte before pos_ is not yet a symbol
    std::uint64_t bitbuf_ = 0;
    int bitn_ = 0;
    std::uint32_t adler_ = 1;
    std::uint64_t in_ = 0, out_ = 0, blocks_ = 0;
    bool finished_ = false;
};

}  // namespace plat::deflate
