#include "names.hpp"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "bytes.hpp"
#include "wildcards.hpp"

namespace plat {

namespace {

std::string upper(std::string s) {
    upcase(s);
    return s;
}

}  // namespace

bool ends_in(const std::string& s, std::string_view ext) {
    if (s.size() < ext.size()) return false;
    std::string tail = s.substr(s.size() - ext.size());
    downcase(tail);
    return tail == ext;
}

bool device_name(std::string_view name) {
    std::string n(name.substr(0, name.find('.')));
    // Windows drops the spaces at the end of a name's stem too.
    while (!n.empty() && n.back() == ' ') n.pop_back();
    upcase(n);
    if (n == "CON" || n == "PRN" || n == "AUX" || n == "NUL" || n == "CONIN$" || n == "CONOUT$" || n == "CLOCK$")
        return true;
    return n.size() == 4 && (n.starts_with("COM") || n.starts_with("LPT")) && n[3] >= '0' && n[3] <= '9';
}

Found find_input(const std::string& word, std::string_view ext, const std::function<bool(const std::string&)>& open) {
    std::vector<std::string> tried;
    // Why the input was not found: the reason of the first name tried that
    // is there (a folder, links in a loop), else that of the last of the
    // word's own names, which are then all missing.
    std::string there, own;
    int there_why = 0, own_why = 0;
    // One name, unless it was tried before; true when it opened.
    auto attempt = [&](const std::string& name, bool is_own) {
        for (const std::string& t : tried)
            if (t == name) return false;
        tried.push_back(name);
        if (open(name)) return true;
        const int why = errno;
        if (why != ENOENT && there_why == 0) there = name, there_why = why;
        if (is_own) own = name, own_why = why;
        return false;
    };
    auto missing = [&] {
        return there_why != 0 ? Found{word, there, false, false, there_why} : Found{word, own, false, false, own_why};
    };

    const std::string typed = word + std::string(ext);
    if (attempt(typed, true)) return Found{word, typed, false, true, 0};
    if (attempt(upper(typed), true)) return Found{word, upper(typed), true, true, 0};
    if (!ends_in(word, ext)) return missing();

    const std::string base = word.substr(0, word.size() - ext.size());
    const std::string bare = base + std::string(ext);
    if (attempt(bare, false)) return Found{base, bare, false, true, 0};
    if (attempt(upper(bare), false)) return Found{base, upper(bare), true, true, 0};
    if (attempt(word, false)) return Found{base, word, false, true, 0};
    return missing();
}

Found exact_input(const std::string& name, const std::function<bool(const std::string&)>& open) {
    const std::size_t dot = name.rfind('.');
    const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    if (!open(name)) return Found{base, name, false, false, errno};
    // The page's extension takes the case of the file's own name.
    const std::string_view last = std::string_view(name).substr(name.find_last_of(separators) + 1);
    const bool upper = std::any_of(last.begin(), last.end(), [](char c) { return c >= 'A' && c <= 'Z'; }) &&
                       std::none_of(last.begin(), last.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    return Found{base, name, upper, true, 0};
}

std::string page_name(const Found& found, std::string_view ext) {
    std::string name = found.base + std::string(ext);
    if (found.upper) upcase(name);
    return name;
}

}  // namespace plat
