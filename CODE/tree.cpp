#include "tree.hpp"

#include <algorithm>
#include <cerrno>

#include "paths.hpp"

namespace plat::tree {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The order of two runs of digits as numbers, the shorter first when they
// are equal: below 0, 0 or above 0. Their leading zeros are passed over and
// the rest compared by length, then digit by digit, so a run of any length
// is no trouble.
int compare_runs(std::string_view a, std::string_view b) {
    const std::string_view x = a.substr(std::min(a.find_first_not_of('0'), a.size()));
    const std::string_view y = b.substr(std::min(b.find_first_not_of('0'), b.size()));
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    if (const int c = x.compare(y); c != 0) return c;
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return 0;
}

// The length of the run of digits at the start of s.
std::size_t run_length(std::string_view s) {
    std::size_t n = 0;
    while (n < s.size() && is_digit(s[n])) ++n;
    return n;
}

}  // namespace

bool natural_before(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (is_digit(a[i]) && is_digit(b[j])) {
            const std::size_t m = run_length(a.substr(i)), n = run_length(b.substr(j));
            if (const int c = compare_runs(a.substr(i, m), b.substr(j, n)); c != 0) return c < 0;
            i += m;
            j += n;
            continue;
        }
        const char x = folded(a[i]), y = folded(b[j]);
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size()) return j < b.size();
    return a < b;
}

bool natural_path_before(std::string_view a, std::string_view b) {
    while (true) {
        const std::size_t i = a.find('/'), j = b.find('/');
        const std::string_view x = a.substr(0, i), y = b.substr(0, j);
        if (x != y) return natural_before(x, y);
        if (i == std::string_view::npos || j == std::string_view::npos)
            return i == std::string_view::npos && j != std::string_view::npos;
        a.remove_prefix(i + 1);
        b.remove_prefix(j + 1);
    }
}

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
    std::sort(found.begin(), found.end(),
              [](const Path& a, const Path& b) { return natural_path_before(a.rel, b.rel); });
    std::sort(devices.begin(), devices.end(), natural_path_before);
    for (const std::string& d : devices) passed(d);
    return found;
}

bool make_folders(const std::string& dir) {
    // Each folder from the top down; the first that cannot be made says why.
    for (std::size_t i = 1; i <= dir.size(); ++i) {
        // A part ends before a separator or at the end of dir: "a/b" gives "a", then "a/b".
        // Folders already there count as made, so a trailing separator only repeats the last one.
        if (i < dir.size() && separators.find(dir[i]) == std::string_view::npos) continue;
        const std::string part = dir.substr(0, i);
        if (part.back() == ':') continue;  // a drive
        if (!make_folder(part)) return false;
    }
    return true;
}

}  // namespace plat::tree
