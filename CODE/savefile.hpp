// Saving a small file whole: a failed save leaves the old file as it was.
#pragma once

#include <cstddef>
#include <string>

namespace plat {

// Replaces the named file whole with the bytes given, atomically: they go
// to a new file beside it, which then takes the name. The file gets the
// permissions of a newly created one. A name that is a symbolic link saves
// to the file it leads to. A failed save leaves the reason in errno.
enum class Saved { ok, not_created, not_written };
Saved save_whole(const std::string& name, const void* bytes, std::size_t n);

}  // namespace plat
