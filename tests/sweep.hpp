// What the sweeps share: the values a byte is changed to, the file-size
// limits of a full disk, and the pages kept for Ghostscript.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "harness.hpp"

namespace sweep {

// The values a byte holding `was` is changed to. All 255 others when
// `every`; else a sample: each single-bit flip, the extremes around the sign
// bit, and a spread from a fixed generator that differs from byte to byte.
inline std::vector<int> changes(unsigned char was, bool every, std::size_t position) {
    std::set<int> v;
    if (every) {
        for (int b = 0; b < 256; ++b) v.insert(b);
    } else {
        for (int bit = 0; bit < 8; ++bit) v.insert(was ^ (1 << bit));
        for (int b : {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF, (was + 1) & 0xFF, (was - 1) & 0xFF}) v.insert(b);
        std::uint32_t x = static_cast<std::uint32_t>(position) * 2654435761u + 12345u;
        for (int k = 0; k < 8; ++k) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            v.insert(static_cast<int>(x & 0xFF));
        }
    }
    v.erase(was);
    return {v.begin(), v.end()};
}

// File-size limits from 0 to just below `full` bytes: the first and last few
// bytes, each side of every multiple of the output buffer, and an even
// spread between.
inline std::vector<long long> limits(long long full, int spread = 24) {
    std::set<long long> v;
    for (long long k = 0; k < 3; ++k) v.insert({k, full - 1 - k});
    for (long long b = 1LL << 18; b < full; b += 1LL << 18) v.insert({b - 1, b, b + 1});
    for (int i = 1; i < spread; ++i) v.insert(full * i / spread);
    std::vector<long long> out;
    for (long long l : v)
        if (l >= 0 && l < full) out.push_back(l);
    return out;
}

// Pages written from damaged inputs, each distinct page once, for
// Ghostscript to render: at most `most` of them, evenly spread over all
// that were kept.
class Pages {
 public:
    explicit Pages(std::size_t most) : most_(most) {}

    void add(const std::string& page, const std::string& what) {
        if (!page.empty() && seen_.insert(page).second) kept_.emplace_back(what, page);
    }

    // Renders the chosen pages; a page that does not render cleanly fails
    // the test, named by the damage that made it.
    void render(const std::vector<std::string>& gs_args = {}, const std::string& name = "page.ps") const {
        if (!harness::have_gs()) return;
        const std::size_t n = std::min(most_, kept_.size());
        for (std::size_t i = 0; i < n; ++i) {
            const auto& [what, page] = kept_[i * kept_.size() / n];
            EXPECT_EQ(harness::gs_problem(page, gs_args, name), "") << what;
        }
    }
    std::size_t size() const { return kept_.size(); }

 private:
    std::size_t most_;
    std::set<std::string> seen_;
    std::vector<std::pair<std::string, std::string>> kept_;
};

// How a damaged input is named in a failure message.
inline std::string cut_at(std::size_t n) { return "cut after " + std::to_string(n) + " bytes"; }
inline std::string changed(std::size_t at, int from, int to) {
    return "byte " + std::to_string(at) + " changed from " + std::to_string(from) + " to " + std::to_string(to);
}

}  // namespace sweep
