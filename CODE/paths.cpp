/*
 * Splits and joins names as plain text, without asking the file system whether anything exists.
 * folder_length() finds the cut that last_part() and in_folder() build on, while join() keeps the
 * whole relative name.
 */
#include "paths.hpp"

#include "bytes.hpp"

namespace plat {

std::size_t folder_length(std::string_view name, std::string_view seps) {
    const std::size_t p = name.find_last_of(seps);
    return p == std::string_view::npos ? 0 : p + 1;
}

std::string_view last_part(std::string_view name, std::string_view seps) {
    // The result is a view into name, valid only as long as its text; a name ending in a separator
    // gives an empty one.
    return name.substr(folder_length(name, seps));
}

std::string in_folder(const std::string& dir, const std::string& name, std::string_view seps) {
    const std::string last(last_part(name, seps));
    if (!dir.empty() && seps.find(dir.back()) != std::string_view::npos) return dir + last;
    return dir + "/" + last;
}

std::string join(const std::string& folder, const std::string& rel) {
    if (folder.empty()) return rel;
    if (separators.find(folder.back()) != std::string_view::npos) return folder + rel;
    return folder + "/" + rel;
}

bool ends_in(const std::string& s, std::string_view ext) {
    // Tested first, because the unsigned subtraction below would wrap for a shorter name.
    if (s.size() < ext.size()) return false;
    std::string tail = s.substr(s.size() - ext.size());
    downcase(tail);
    return tail == ext;
}

bool device_name(std::string_view name) {
    // The stem ends at the first point, so "aux.tar.gz" is checked as "AUX".
    std::string n(name.substr(0, name.find('.')));
    // Windows drops the spaces at the end of a name's stem too.
    while (!n.empty() && n.back() == ' ') n.pop_back();
    upcase(n);
    if (n == "CON" || n == "PRN" || n == "AUX" || n == "NUL" || n == "CONIN$" || n == "CONOUT$" || n == "CLOCK$")
        return true;
    return n.size() == 4 && (n.starts_with("COM") || n.starts_with("LPT")) && n[3] >= '0' && n[3] <= '9';
}

}  // namespace plat
