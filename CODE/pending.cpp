#include "pending.hpp"

#include <atomic>
#include <cstring>

#include "file.hpp"

namespace plat::pending {

namespace {

// A path in a static buffer, and whether it holds one.
constexpr std::size_t room = 4096;
char path_kept[room];
std::atomic<bool> kept{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler reads the flag");

}  // namespace

void keep(const std::string& path) {
    kept.store(false);
    if (path.size() >= room) return;
    std::memcpy(path_kept, path.c_str(), path.size() + 1);
    kept.store(true);
}

void drop(const std::string& path) {
    if (kept.load() && path == path_kept) kept.store(false);
}

void remove() {
    if (kept.exchange(false)) file::remove_now(path_kept);
}

}  // namespace plat::pending
