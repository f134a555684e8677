#include "tree.hpp"

#include <algorithm>
#include <cerrno>

#include "paths.hpp"

namespace plat::tree {

namespace {

bool wanted(const std::string& name, const std::vector<std::string_view>& exts) {
    return std::any_of(exts.begin(), exts.end(),
                       [&](std::string_view ext) { return name.size() > ext.size() && ends_in(name, ext); });
}

void walk(const std::string& folder, const std::string& below, const std::vector<std::string_view>& exts,
          const std::function<void(const std::string&)>& passed, std::vector<std::string>& found) {
    for (const Entry& e : list(join(folder, below))) {
        const std::string rel = below.empty() ? e.name : below + "/" + e.name;
        if (e.kind == Entry::folder) {
            walk(folder, rel, exts, passed, found);
        } else if (e.kind == Entry::file && wanted(e.name, exts)) {
            if (device_name(e.name))
                passed(rel);
            else
                found.push_back(rel);
        }
    }
}

}  // namespace

std::vector<std::string> files(const std::string& folder, const std::vector<std::string_view>& exts,
                               const std::function<void(const std::string& rel)>& passed) {
    std::vector<std::string> found;
    std::vector<std::string> devices;
    walk(
        folder, "", exts, [&](const std::string& rel) { devices.push_back(rel); }, found);
    std::sort(found.begin(), found.end());
    std::sort(devices.begin(), devices.end());
    for (const std::string& d : devices) passed(d);
    return found;
}

bool make_folders(const std::string& dir) {
    // Each folder from the top down; the first that cannot be made says why.
    for (std::size_t i = 1; i <= dir.size(); ++i) {
        if (i < dir.size() && separators.find(dir[i]) == std::string_view::npos) continue;
        const std::string part = dir.substr(0, i);
        if (part.back() == ':') continue;  // a drive
        if (!make_folder(part)) return false;
    }
    return true;
}

}  // namespace plat::tree
