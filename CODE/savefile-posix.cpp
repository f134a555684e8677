#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "file.hpp"
#include "savefile.hpp"

namespace plat {

Saved save_whole(const std::string& name, const void* bytes, std::size_t n) {
    // A name that is a symbolic link: the file it leads to is replaced, so
    // that a table shared through the link stays shared.
    std::string target = name;
    struct stat st {};
    if (lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = realpath(name.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    std::string tmp = target + ".XXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) return Saved::not_created;
    mode_t mask = umask(0);
    umask(mask);
    bool ok = fchmod(fd, 0666 & ~mask) == 0;
    ok = ok && file::write_all(fd, bytes, n);
    ok = file::close(fd) && ok;
    ok = ok && std::rename(tmp.c_str(), target.c_str()) == 0;
    if (!ok) {
        const int why = errno;  // the reason, kept past the clean-up
        ::unlink(tmp.c_str());
        errno = why;
    }
    return ok ? Saved::ok : Saved::not_written;
}

}  // namespace plat
