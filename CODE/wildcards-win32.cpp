#include "tree.hpp"
#include "wildcards.hpp"

namespace plat::wildcards {

// The folder listing of the walks, whose links to folders are no files
// either.
std::vector<Entry> listing(const std::string& folder) {
    std::vector<Entry> entries;
    for (tree::Entry& e : tree::list(folder)) entries.push_back({std::move(e.name), e.kind != tree::Entry::file});
    return entries;
}

}  // namespace plat::wildcards
