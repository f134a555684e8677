#include "wildcards.hpp"

#include <algorithm>

#include "bytes.hpp"

namespace plat {

std::size_t folder_length(std::string_view name, std::string_view seps) {
    const std::size_t p = name.find_last_of(seps);
    return p == std::string_view::npos ? 0 : p + 1;
}

std::string_view last_part(std::string_view name, std::string_view seps) {
    return name.substr(folder_length(name, seps));
}

std::string in_folder(const std::string& dir, const std::string& name, std::string_view seps) {
    const std::string last(last_part(name, seps));
    if (!dir.empty() && seps.find(dir.back()) != std::string_view::npos) return dir + last;
    return dir + "/" + last;
}

namespace wildcards {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The bytes of the character that starts at name[i]: a UTF-8 sequence is
// one character for "?".
std::size_t charsize(std::string_view name, std::size_t i) {
    std::size_t n = 1;
    if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0xC0)
        while (i + n < name.size() && (static_cast<unsigned char>(name[i + n]) & 0xC0) == 0x80) ++n;
    return n;
}

bool match_from(std::string_view p, std::string_view n) {
    // The classic scan: on a mismatch, the last "*" takes one character more.
    std::size_t pi = 0, ni = 0, star = std::string_view::npos, resume = 0;
    while (ni < n.size()) {
        if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            resume = ni;
        } else if (pi < p.size() && p[pi] == '?') {
            ++pi;
            ni += charsize(n, ni);
        } else if (pi < p.size() && lower(p[pi]) == lower(n[ni])) {
            ++pi;
            ++ni;
        } else if (star != std::string_view::npos) {
            pi = star + 1;
            resume += charsize(n, resume);
            ni = resume;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
}

std::string folded(std::string s) {
    downcase(s);
    return s;
}

}  // namespace

bool wild(std::string_view name, std::string_view seps) {
    return last_part(name, seps).find_first_of("*?") != std::string_view::npos;
}

bool matches(std::string_view pattern, std::string_view name) {
    if (match_from(pattern, name)) return true;
    return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
           name.find('.') == std::string_view::npos && match_from(pattern.substr(0, pattern.size() - 2), name);
}

std::vector<std::string> expand(const std::string& word, const Listing& list, std::string_view seps) {
    if (!wild(word, seps)) return {word};
    const std::size_t cut = folder_length(word, seps);
    const std::string folder = word.substr(0, cut);
    const std::string pattern = word.substr(cut);
    std::vector<std::string> found;
    for (const Entry& e : list(folder))
        if (!e.folder && e.name != "." && e.name != ".." && matches(pattern, e.name)) found.push_back(e.name);
    if (found.empty()) return {word};
    std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
        const std::string fa = folded(a), fb = folded(b);
        return fa != fb ? fa < fb : a < b;
    });
    for (std::string& n : found) n = folder + n;
    return found;
}

std::vector<bool> names(Names rule, const std::vector<std::string>& words) {
    std::vector<bool> is(words.size(), false);
    bool options = true;  // slbsplit: until "--"
    bool each = false;    // slbsplit: "--each", which makes every name word a library
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (rule == Names::converter) {
            if (w.empty() || w[0] != '-')
                is[i] = true;
            else if (w == "--dir")
                ++i;
        } else if (rule == Names::library) {
            if (!options || w.size() < 2 || w[0] != '-') {
                is[i] = true;
                continue;
            }
            if (w == "--") {
                options = false;
            } else if (w == "--each") {
                each = true;
            } else if (w[1] != '-') {
                // Letters may be grouped; a "d" takes the rest of the word,
                // or the next word when it is the last letter.
                const std::size_t d = w.find('d', 1);
                if (d == w.size() - 1) ++i;
            }
        }
    }
    if (rule == Names::library && !each) {
        // The first name word alone is the library; the others name members.
        const auto library = std::find(is.begin(), is.end(), true);
        if (library != is.end()) std::fill(library + 1, is.end(), false);
    }
    return is;
}

void expand_words(std::vector<std::string>& words, Names rule, const Listing& list, std::string_view seps) {
    const std::vector<bool> is = names(rule, words);
    std::vector<std::string> result;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (!is[i]) {
            result.push_back(words[i]);
            continue;
        }
        for (std::string& n : expand(words[i], list, seps)) result.push_back(std::move(n));
    }
    words = std::move(result);
}

namespace {
Names rule_given = Names::none;
}  // namespace

void expand_names(Names rule) { rule_given = rule; }
// Filled by the expansion where the words are expanded.
bool matched(int /*i*/) { return false; }
Names expanded_names() { return rule_given; }

}  // namespace wildcards

}  // namespace plat
