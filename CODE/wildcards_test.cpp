#include "wildcards.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using plat::wildcards::Entry;
using plat::wildcards::Names;

constexpr std::string_view windows = "/\\:";

TEST(Folders, FolderPartAndTheNameInAnotherFolder) {
    struct Case {
        std::string name;
        std::string_view seps;
        std::size_t folder;
        std::string in_pages;
    };
    const Case cases[] = {
        {"plan.ps", "/", 0, "pages/plan.ps"},       {"sub/deep/plan.ps", "/", 9, "pages/plan.ps"},
        {"a\\b.ps", "/", 0, "pages/a\\b.ps"},       {"a\\b.ps", windows, 2, "pages/b.ps"},
        {"C:plan.ps", windows, 2, "pages/plan.ps"}, {"C:\\x/y\\plan.ps", windows, 7, "pages/plan.ps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plat::folder_length(c.name, c.seps), c.folder);
        EXPECT_EQ(plat::in_folder("pages", c.name, c.seps), c.in_pages);
    }
    EXPECT_EQ(plat::last_part("/data/ro/plan.plt"), "plan.plt");
    EXPECT_EQ(plat::last_part("plan.plt"), "plan.plt");
    EXPECT_EQ(plat::in_folder("pages/", "sub/plan.ps", "/"), "pages/plan.ps");
    EXPECT_EQ(plat::in_folder("pages\\", "plan.ps", windows), "pages\\plan.ps");
    EXPECT_EQ(plat::in_folder("D:", "sub\\plan.ps", windows), "D:plan.ps");
}

TEST(Wildcards, Matching) {
    struct Case {
        const char* pattern;
        std::vector<std::string> match, miss;
    };
    const Case cases[] = {
        {"*.sld", {"a.sld", "DOOR.SLD", "Child One.Sld", ".sld", "a.b.sld"}, {"a.sl", "a.sldx", "sld", "a.slb"}},
        {"?.sld", {"a.sld", "B.SLD", "\xC3\xA9.sld"}, {".sld", "ab.sld", "a.sld.sld"}},
        {"d*r?.*", {"door1.sld", "DR1.x", "dxxr1."}, {"door", "dr.sld", "door.sld"}},
        {"*.*", {"plan", "plan.sld", "a.b.c"}, {}},
        {"plan.*", {"plan", "PLAN.SLD"}, {"plans", "pla"}},
        {"*a*b*", {"ab", "xaxbx", "aab", "abb"}, {"ba", "a"}},
        {"plan", {"plan", "PLAN"}, {"plan.sld"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        for (const std::string& n : c.match) EXPECT_TRUE(plat::wildcards::matches(c.pattern, n)) << n;
        for (const std::string& n : c.miss) EXPECT_FALSE(plat::wildcards::matches(c.pattern, n)) << n;
    }
}

TEST(Wildcards, WordsExpandToTheFilesOfTheirFolder) {
    const std::map<std::string, std::vector<Entry>> disk{
        {"",
         {{"b.sld"}, {"A.SLD"}, {"Child One.Sld"}, {"c.sld", true}, {".", true}, {"..", true}, {"a.sld"}, {"x.plt"}}},
        {"sub\\", {{"z.sld"}, {"y.SLD"}}},
        {"sub/", {{"z.sld"}}},
    };
    std::vector<std::string> listed;
    const plat::wildcards::Listing list = [&](const std::string& folder) {
        listed.push_back(folder);
        const auto f = disk.find(folder);
        return f == disk.end() ? std::vector<Entry>{} : f->second;
    };
    struct Case {
        std::string word;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"*.sld", {"A.SLD", "a.sld", "b.sld", "Child One.Sld"}},
        {"?.sld", {"A.SLD", "a.sld", "b.sld"}},
        {"sub\\*.sld", {"sub\\y.SLD", "sub\\z.sld"}},
        {"sub/*", {"sub/z.sld"}},
        {"*.none", {"*.none"}},
        {"nosuch\\*.sld", {"nosuch\\*.sld"}},
        {"c*", {"Child One.Sld"}},
        {"plan", {"plan"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(plat::wildcards::expand(c.word, list, windows), c.names);
    }
    // A wildcard in a folder part is no wildcard: nothing is listed.
    listed.clear();
    EXPECT_EQ(plat::wildcards::expand("s*\\plan", list, windows), std::vector<std::string>{"s*\\plan"});
    EXPECT_TRUE(listed.empty());
}

TEST(Wildcards, OnlyTheWordsThatAreNames) {
    const plat::wildcards::Listing list = [](const std::string&) {
        return std::vector<Entry>{{"b.sld"}, {"a.sld"}, {"-x"}};
    };
    struct Case {
        Names rule;
        std::vector<std::string> words, expanded;
    };
    const Case cases[] = {
        {Names::converter,
         {"p*", "-E", "*.sld", "--dir", "*", "--dir=*", "-*", "x.*"},
         {"p*", "-E", "a.sld", "b.sld", "--dir", "*", "--dir=*", "-*", "x.*"}},
        {Names::converter, {"p", "*"}, {"p", "-x", "a.sld", "b.sld"}},
        {Names::library, {"p", "-f", "*.sld", "*.sld"}, {"p", "-f", "a.sld", "b.sld", "*.sld"}},
        {Names::library, {"p", "-d", "*", "*.sld", "*"}, {"p", "-d", "*", "a.sld", "b.sld", "*"}},
        {Names::library, {"p", "-ld", "*", "*.sld"}, {"p", "-ld", "*", "a.sld", "b.sld"}},
        {Names::library, {"p", "-d*", "*.sld"}, {"p", "-d*", "a.sld", "b.sld"}},
        {Names::library, {"p", "--", "-*"}, {"p", "--", "-x"}},
        {Names::library,
         {"p", "*.sld", "-d", "*", "--each", "*"},
         {"p", "a.sld", "b.sld", "-d", "*", "--each", "-x", "a.sld", "b.sld"}},
        {Names::library, {"p", "--each", "--", "-*", "*.sld"}, {"p", "--each", "--", "-x", "a.sld", "b.sld"}},
        {Names::library, {"p", "--", "--each", "*.sld"}, {"p", "--", "--each", "*.sld"}},
        {Names::library, {"p", "-d", "--each", "*.sld", "*.sld"}, {"p", "-d", "--each", "a.sld", "b.sld", "*.sld"}},
        {Names::none, {"p", "*.sld", "*.sld"}, {"p", "*.sld", "*.sld"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = c.words;
        plat::wildcards::expand_words(words, c.rule, list, windows);
        EXPECT_EQ(words, c.expanded);
    }
}

}  // namespace
