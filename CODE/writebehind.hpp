// Write-behind: a thread of its own writes each full buffer of a stream
// while the stream fills the next. A few buffers go round, so that neither
// side waits for the other at every turn.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "bytes.hpp"
#include "file.hpp"

namespace plat {

class WriteBehind {
 public:
    // Starts the thread, with buffers of the given size; throws when no
    // thread can be had.
    WriteBehind(file::Handle h, std::size_t size);
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // Hands over the first n bytes of b to be written; returns a buffer to
    // fill next.
    Buffer<char> hand(Buffer<char> b, std::size_t n);
    // Waits until every buffer handed over is written; true when every
    // write so far succeeded.
    bool idle();
    // Whether a write has failed so far.
    bool failed();
    // The reason (an errno value) the first failed write gave; 0 when none.
    int error();

 private:
    static constexpr std::size_t ring = 4;  // buffers, the one being filled among them
    void run();

    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::pair<Buffer<char>, std::size_t>> queue_;
    std::vector<Buffer<char>> spare_;
    bool stop_ = false;
    bool writing_ = false;
    bool bad_ = false;
    int error_ = 0;
    file::Handle h_;
    std::thread worker_;
};

}  // namespace plat
