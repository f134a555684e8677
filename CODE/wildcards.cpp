#include "wildcards.hpp"

#include <algorithm>

#include "bytes.hpp"
#include "longopts.hpp"
#include "paths.hpp"

namespace plat::wildcards {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The bytes of the character that starts at name[i]: a UTF-8 sequence is
// one character for "?".
std::size_t charsize(std::string_view name, std::size_t i) {
    std::size_t n = 1;
    // A lead byte takes the continuation bytes (10xxxxxx) after it: C3 A9 counts 2. A sequence cut
    // off by the end of the name stops there, and a stray continuation byte counts 1.
    if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0xC0)
        while (i + n < name.size() && (static_cast<unsigned char>(name[i + n]) & 0xC0) == 0x80) ++n;
    return n;
}

// With "*.sld" against "a.b.sld", the first "." matches but "s" fails on "b"; the scan goes back
// to just after the star, which takes more characters until the second "." fits. Going back to the
// last star is enough, as an earlier one can gain nothing by taking more.
bool match_from(std::string_view p, std::string_view n) {
    // The classic scan: on a mismatch, the last "*" takes one character more.
    std::size_t pi = 0, ni = 0, star = std::string_view::npos, resume = 0;
    while (ni < n.size()) {
        if (pi < p.size() && p[pi] == '*') {
            // The star takes nothing at first; resume marks where its run ends so far.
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
            // Whole characters are taken, so that a retry does not begin inside a UTF-8 sequence.
            // resume is not past ni here, so it lies within the name.
            resume += charsize(n, resume);
            ni = resume;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    // What is left of the pattern needs characters the name no longer has: "a?" does not match
    // "a".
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
    // "*.*" against "README" fails above for want of a dot; without its ".*" it is "*", which
    // matches.
    return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
           name.find('.') == std::string_view::npos && match_from(pattern.substr(0, pattern.size() - 2), name);
}

namespace {

// The names of the files a wild word matches, into found; false when it
// matches none, as it then stands for itself.
bool expand_into(std::vector<std::string>& found, const std::string& word, const Listing& list, std::string_view seps,
                 std::vector<std::string>* passed_over) {
    const std::size_t cut = folder_length(word, seps);
    const std::string folder = word.substr(0, cut);
    const std::string pattern = word.substr(cut);
    std::vector<std::string> names;
    for (const Entry& e : list(folder))
        if (!e.folder && e.name != "." && e.name != ".." && matches(pattern, e.name)) names.push_back(e.name);
    // Tested before the device names are taken out: a word that matched only those returns true
    // and adds nothing, so it vanishes instead of standing for itself.
    if (names.empty()) return false;
    // Names that differ only in case are ordered by their bytes, so the result does not depend on
    // the order of the listing.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string fa = folded(a), fb = folded(b);
        return fa != fb ? fa < fb : a < b;
    });
    for (const std::string& n : names) {
        if (!device_name(n))
            found.push_back(folder + n);
        else if (passed_over != nullptr)
            passed_over->push_back(folder + n);
    }
    return true;
}

}  // namespace

std::vector<std::string> expand(const std::string& word, const Listing& list, std::string_view seps,
                                std::vector<std::string>* passed_over) {
    std::vector<std::string> found;
    if (!wild(word, seps) || !expand_into(found, word, list, seps, passed_over)) return {word};
    return found;
}

std::vector<bool> names(const Rule& rule, const std::vector<std::string>& words) {
    std::vector<bool> is(words.size(), false);
    if (rule.names == Names::options) {
        // The words as the table reads them; none is matched yet.
        const std::vector<std::string_view> views(words.begin(), words.end());
        for (const longopts::Word& w : longopts::read(rule.options, views, [](int) { return false; }))
            is[static_cast<std::size_t>(w.index)] = w.is == longopts::Word::Is::name;
        return is;
    }
    if (rule.names != Names::library) return is;
    bool options = true;  // until "--"
    bool each = false;    // "--each", which makes every name word a library
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (!options || w.size() < 2 || w[0] != '-') {
            is[i] = true;
            continue;
        }
        if (w == "--") {
            options = false;
        } else if (w == "--each") {
            each = true;
        } else if (w[1] != '-') {
            // Letters may be grouped; a "d" takes the rest of the word, or
            // the next word when it is the last letter.
            const std::size_t d = w.find('d', 1);
            if (d == w.size() - 1) ++i;
        }
    }
    if (!each) {
        // The first name word alone is the library; the others name members.
        const auto library = std::find(is.begin(), is.end(), true);
        if (library != is.end()) std::fill(library + 1, is.end(), false);
    }
    return is;
}

Expanded expand_words(std::vector<std::string>& words, const Rule& rule, const Listing& list, std::string_view seps) {
    const std::vector<bool> is = names(rule, words);
    std::vector<std::string> result;
    Expanded x;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (is[i] && wild(words[i], seps) && expand_into(result, words[i], list, seps, &x.passed_over)) {
            x.matched.resize(result.size(), true);
            continue;
        }
        result.push_back(words[i]);
        x.matched.push_back(false);
    }
    words = std::move(result);
    return x;
}

namespace {
Rule rule_given;
// Empty until keep_matched() is called, so matched() answers false for every word before that.
std::vector<bool> matched_words;
}  // namespace

void expand_names(const Rule& rule) { rule_given = rule; }
Rule expanded_names() { return rule_given; }

void keep_matched(std::vector<bool> flags) { matched_words = std::move(flags); }
// i counts the words after the expansion; one outside the kept flags, below zero included, is
// simply not matched.
bool matched(int i) { return i >= 0 && static_cast<std::size_t>(i) < matched_words.size() && matched_words[i]; }

}  // namespace plat::wildcards
