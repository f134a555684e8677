#include "tree.hpp"

#include <algorithm>
#include <cerrno>

#include "paths.hpp"

namespace plat::tree {

std::vector<Path> files(const std::string& folder, const std::vector<std::string_view>& exts,
                        const std::function<void(const std::string& rel)>& passed) {
    std::vector<Path> met;
    walk(
        folder,
        [&](const std::string& name) {
            return exts.empty() || std::any_of(exts.begin(), exts.end(), [&](std::string_view ext) {
                       return name.size() > ext.size() && ends_in(name, ext);
                   });
        },
        met);
    std::vector<Path> found;
    std::vector<std::string> devices;
    for (Path& p : met) {
        if (p.error == 0 && device_name(last_part(p.rel, "/")))
            devices.push_back(std::move(p.rel));
        else
            found.push_back(std::move(p));
    }
    std::sort(found.begin(), found.end(), [](const Path& a, const Path& b) { return a.rel < b.rel; });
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
