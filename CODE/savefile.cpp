#include "savefile.hpp"

#include <cerrno>

namespace plat {

WholeFile::~WholeFile() { abandon(); }

void WholeFile::abandon() {
    // Closed first: a system may refuse to remove a file still open.
    w_.close();
    r_.abandon();
}

bool WholeFile::create(const std::string& name, Mode mode, Replacement::Links links) {
    error_ = 0;
    unplaced_ = false;
    if (!r_.open(name, links)) return false;
    w_.adopt(r_.handle(), mode);
    return true;
}

bool WholeFile::finish() {
    if (!w_.close()) {
        error_ = w_.error();
        r_.abandon();
        return false;
    }
    if (!r_.commit()) {
        error_ = errno;
        unplaced_ = true;
        return false;
    }
    return true;
}

}  // namespace plat
