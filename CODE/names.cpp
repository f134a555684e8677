#include "names.hpp"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "bytes.hpp"
#include "file.hpp"
#include "paths.hpp"

namespace plat {

namespace {

std::string upper(std::string s) {
    upcase(s);
    return s;
}

// Whether a name's letters (a to z) are all upper case, and it has one.
bool all_upper(std::string_view name) {
    bool letter = false;
    for (const char c : name) {
        if (c >= 'a' && c <= 'z') return false;
        letter = letter || (c >= 'A' && c <= 'Z');
    }
    return letter;
}

}  // namespace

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
        return there_why != 0 ? Found{word, there, false, there_why} : Found{word, own, false, own_why};
    };

    // Opened: the name as its folder stores it.
    auto opened = [](const std::string& base, const std::string& name) {
        return Found{base, file::stored_name(name), true, 0};
    };

    const std::string typed = word + std::string(ext);
    if (attempt(typed, true)) return opened(word, typed);
    if (attempt(upper(typed), true)) return opened(word, upper(typed));
    if (!ends_in(word, ext)) return missing();

    const std::string base = word.substr(0, word.size() - ext.size());
    const std::string bare = base + std::string(ext);
    if (attempt(bare, false)) return opened(base, bare);
    if (attempt(upper(bare), false)) return opened(base, upper(bare));
    if (attempt(word, false)) return opened(base, word);
    return missing();
}

Found exact_input(const std::string& name, const std::function<bool(const std::string&)>& open) {
    const std::size_t dot = name.rfind('.');
    const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    if (!open(name)) return Found{base, name, false, errno};
    return Found{base, name, true, 0};
}

std::string page_name(const Found& found, std::string_view ext) {
    if (!found.opened) return found.base + std::string(ext);
    std::string page = found.name.substr(0, found.base.size());
    std::string tail(ext);
    if (all_upper(last_part(found.name))) upcase(tail);
    return page + tail;
}

}  // namespace plat
