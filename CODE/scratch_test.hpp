// For the tests: where a test makes the files and folders of its own that
// it removes when it ends. Under $TMPDIR where that names a folder, else
// under /tmp, so that a suite run with TMPDIR set leaves nothing in /tmp.
#pragma once

#include <cstdlib>
#include <string>

namespace scratch {

// The folder the tests' files and folders go in.
inline std::string base() {
    const char* dir = std::getenv("TMPDIR");
    return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

// A name for mkstemp() or mkdtemp() in that folder: base()/prefix-XXXXXX.
inline std::string pattern(const std::string& prefix) { return base() + "/" + prefix + "-XXXXXX"; }

}  // namespace scratch
