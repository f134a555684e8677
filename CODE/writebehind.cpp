/*
 * Passes buffers between the stream's thread and one writing thread, with one mutex over the
 * shared state. hand queues a full buffer and waits for a spare; run writes from the front of the
 * queue, which keeps the order, and gives the buffer back. A failure is kept in bad_ and error_
 * for later calls to report.
 */
#include "writebehind.hpp"

#include <cerrno>

namespace plat {

WriteBehind::WriteBehind(file::Handle h, std::size_t size) : h_(h) {
    // One fewer than ring, since the caller brings the buffer it is filling.
    for (std::size_t i = 0; i + 1 < ring; ++i) spare_.push_back(buffer<char>(size));
    worker_ = std::thread([this] { run(); });
}

WriteBehind::~WriteBehind() {
    {
        std::lock_guard<std::mutex> lock(m_);
        stop_ = true;
    }
    cv_.notify_all();
    worker_.join();
}

void WriteBehind::run() {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
        cv_.wait(lock, [this] { return !queue_.empty() || stop_; });
        // stop_ alone does not end the loop: what is queued goes first.
        if (queue_.empty()) return;
        auto [b, n] = std::move(queue_.front());
        queue_.pop_front();
        writing_ = true;
        // After a failure buffers are still taken and returned, unwritten, so that hand does not
        // wait for ever.
        const bool skip = bad_;
        lock.unlock();
        const bool ok = skip || file::write_all(h_, b.get(), n);
        const int why = ok ? 0 : errno;  // this thread's own errno
        lock.lock();
        if (!ok && !bad_) error_ = why;
        if (!ok) bad_ = true;
        writing_ = false;
        spare_.push_back(std::move(b));
        cv_.notify_all();
    }
}

Buffer<char> WriteBehind::hand(Buffer<char> b, std::size_t n) {
    std::unique_lock<std::mutex> lock(m_);
    queue_.emplace_back(std::move(b), n);
    cv_.notify_all();
    cv_.wait(lock, [this] { return !spare_.empty(); });
    Buffer<char> next = std::move(spare_.back());
    spare_.pop_back();
    return next;
}

bool WriteBehind::idle() {
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait(lock, [this] { return queue_.empty() && !writing_; });
    return !bad_;
}

bool WriteBehind::failed() {
    std::lock_guard<std::mutex> lock(m_);
    return bad_;
}

int WriteBehind::error() {
    std::lock_guard<std::mutex> lock(m_);
    return error_;
}

}  // namespace plat
