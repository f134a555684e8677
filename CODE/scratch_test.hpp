// For the tests: where a test makes the files and folders of its own that
// it removes when it ends. Under $TMPDIR where that names a folder, else
// under /tmp, so that a suite run with TMPDIR set leaves nothing in /tmp.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace scratch {

// The folder the tests' files and folders go in.
inline std::string base() {
    const char* dir = std::getenv("TMPDIR");
    return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

// A name for mkstemp() or mkdtemp() in that folder: base()/prefix-XXXXXX.
inline std::string pattern(const std::string& prefix) { return base() + "/" + prefix + "-XXXXXX"; }

// A folder of the test's own, made empty, removed with all it holds when
// the test is done with it.
struct Folder {
    std::filesystem::path dir;
    explicit Folder(const std::string& prefix) {
        std::string t = pattern(prefix);
        dir = mkdtemp(t.data());
    }
    ~Folder() { std::filesystem::remove_all(dir); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
};

// The bytes of a file.
inline std::string contents(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The standard output of a shell command, and its exit status.
inline std::string run(const std::string& command, int& status) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) {
        status = -1;
        return out;
    }
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    status = pclose(p);
    return out;
}

}  // namespace scratch
