// The temporary file pending: the one a file being written whole goes to
// until it takes its name. A signal that ends the program removes it, so
// that no run leaves one behind.
#pragma once

#include <string>

namespace plat::pending {

// The temporary file now pending, in place of any before it. A path too
// long to keep is not kept.
void keep(const std::string& path);
// The temporary file at path is no longer pending: it took its name or was
// removed.
void drop(const std::string& path);
// Removes the pending temporary file, if there is one. Safe to call from a
// signal handler: it only removes a path kept ready in a static buffer.
void remove();

}  // namespace plat::pending
