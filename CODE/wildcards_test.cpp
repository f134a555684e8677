/*
 * Checks the wildcard rules against folder listings made up in lambdas, so no disk is read and the
 * results are the same on every system. The tests climb from matching one name, through expanding
 * one word, to choosing the name words of a whole command line and replacing them. The last one
 * also passes the flags of an expansion through keep_matched() to matched(). Those flags outlive a
 * test, so the test that sets them empties them again.
 */
#include "wildcards.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "longopts.hpp"
#include "words.hpp"

namespace {

using plat::wildcards::Entry;
using plat::wildcards::Names;
using plat::wildcards::Rule;

// The converters' rule: the names as their table reads the words.
const Rule converter{Names::options, plat::runs::options(plat::runs::Tool::orbisk)};

// Passed explicitly wherever words are expanded, so that the backslash splits "sub\*.sld" into
// folder and pattern whatever system runs the tests.
constexpr std::string_view windows = "/\\:";

TEST(Wildcards, Matching) {
    struct Case {
        const char* pattern;
        std::vector<std::string> match, miss;
    };
    // "d*r?.*" takes "door1.sld" with "oo" for the first star and "1" for "?". It misses "door":
    // without a dot in the name the pattern is retried as "d*r?", and "?" finds no character left.
    // The two bytes C3 A9 are one UTF-8 character, so a single "?" takes both.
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
    // The keys are folder parts exactly as typed, "" being the current folder. "sub\" and "sub/"
    // hold different files, so a folder part altered on its way to the listing would show. The
    // folder c.sld must stay out of the results although its name matches.
    const std::map<std::string, std::vector<Entry>> disk{
        {"",
         {{"b.sld"}, {"A.SLD"}, {"Child One.Sld"}, {"c.sld", true}, {".", true}, {"..", true}, {"a.sld"}, {"x.plt"}}},
        {"sub\\", {{"z.sld"}, {"y.SLD"}}},
        {"sub/", {{"z.sld"}}},
    };
    // Records each folder asked for, which tells a word that was never looked up from one that was
    // looked up and matched nothing.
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
    // Names sort by their lowercase form, so "Child One.Sld" follows "b.sld", where plain byte
    // order would put it before "a.sld". "A.SLD" and "a.sld" are equal in lowercase; the bytes
    // then decide, capitals first.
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
        // "-x" sorts first, as "-" comes before the letters in ASCII, and shows that a match may
        // look like an option.
        return std::vector<Entry>{{"b.sld"}, {"a.sld"}, {"-x"}};
    };
    struct Case {
        Rule rule;
        std::vector<std::string> words, expanded;
        // One flag for each word after the expansion, not before it: "*.sld" turned into two files
        // gives two flags.
        std::vector<bool> matched;
    };
    // A name that matches nothing, such as "x.*", stays as typed with the flag false. For the
    // library rule, "-ld" ends in "d" and so takes the next word, while "-d*" already carries its
    // folder. "--each" counts only as an option: after "--" it is the library word itself, and
    // after "-d" it is the folder, so in both cases later names stay unexpanded.
    const Case cases[] = {
        {converter,
         {"p*", "-E", "*.sld", "--dir", "*", "--dir=*", "-*", "x.*"},
         {"p*", "-E", "a.sld", "b.sld", "--dir", "*", "--dir=*", "-*", "x.*"},
         {false, false, true, true, false, false, false, false, false}},
        {converter, {"p", "*"}, {"p", "-x", "a.sld", "b.sld"}, {false, true, true, true}},
        {converter,
         {"p", "-E", "--", "-*", "--dir", "*.sld", "--"},
         {"p", "-E", "--", "-x", "--dir", "a.sld", "b.sld", "--"},
         {false, false, false, true, false, true, true, false}},
        {converter, {"p", "--dir", "--", "-*"}, {"p", "--dir", "--", "-*"}, {false, false, false, false}},
        {{Names::library},
         {"p", "-f", "*.sld", "*.sld"},
         {"p", "-f", "a.sld", "b.sld", "*.sld"},
         {false, false, true, true, false}},
        {{Names::library},
         {"p", "-d", "*", "*.sld", "*"},
         {"p", "-d", "*", "a.sld", "b.sld", "*"},
         {false, false, false, true, true, false}},
        {{Names::library},
         {"p", "-ld", "*", "*.sld"},
         {"p", "-ld", "*", "a.sld", "b.sld"},
         {false, false, false, true, true}},
        {{Names::library}, {"p", "-d*", "*.sld"}, {"p", "-d*", "a.sld", "b.sld"}, {false, false, true, true}},
        {{Names::library}, {"p", "--", "-*"}, {"p", "--", "-x"}, {false, false, true}},
        {{Names::library},
         {"p", "*.sld", "-d", "*", "--each", "*"},
         {"p", "a.sld", "b.sld", "-d", "*", "--each", "-x", "a.sld", "b.sld"},
         {false, true, true, false, false, false, true, true, true}},
        {{Names::library},
         {"p", "--each", "--", "-*", "*.sld"},
         {"p", "--each", "--", "-x", "a.sld", "b.sld"},
         {false, false, false, true, true, true}},
        {{Names::library},
         {"p", "--", "--each", "*.sld"},
         {"p", "--", "--each", "*.sld"},
         {false, false, false, false}},
        {{Names::library},
         {"p", "-d", "--each", "*.sld", "*.sld"},
         {"p", "-d", "--each", "a.sld", "b.sld", "*.sld"},
         {false, false, false, true, true, false}},
        {{Names::none}, {"p", "*.sld", "*.sld"}, {"p", "*.sld", "*.sld"}, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[1]);
        // A copy, because expand_words() replaces the words in place and the cases are const.
        std::vector<std::string> words = c.words;
        const plat::wildcards::Expanded x = plat::wildcards::expand_words(words, c.rule, list, windows);
        EXPECT_EQ(words, c.expanded);
        EXPECT_EQ(x.matched, c.matched);
        EXPECT_TRUE(x.passed_over.empty());
    }
    // "--" ends the options: it is no name, and every word after it is one.
    EXPECT_EQ(plat::wildcards::names(converter, {"p", "-E", "--", "-x", "--dir", "--"}),
              (std::vector<bool>{false, false, false, true, true, true}));
}

// The converters' rule learns from the long options' table which words take
// the next word as their value: that word is no name, the word after a long
// option that takes none is, and so is the word after a joined value.
TEST(Wildcards, ValuesOfTheLongOptionsAreNoNames) {
    // Counts the options that take a value, so that the test can't pass with the joined form never
    // tried.
    int values = 0;
    for (const plat::runs::Option& o : plat::runs::options(plat::runs::Tool::orbisk)) {
        if (o.role == plat::longopts::Role::end) continue;
        SCOPED_TRACE(o.word);
        const std::string word(o.word);
        const bool takes = !o.value.empty();
        values += takes ? 1 : 0;
        // Only whether the option takes a value matters, not whether the value is acceptable:
        // "*.sld" is no width, yet after "--min-width" it is still the value and no name.
        EXPECT_EQ(plat::wildcards::names(converter, {"p", word, "*.sld", "*.plt"}),
                  (std::vector<bool>{false, false, !takes, true}));
        if (takes) {
            EXPECT_EQ(plat::wildcards::names(converter, {"p", word + "=*", "*.sld"}),
                      (std::vector<bool>{false, false, true}));
        }
    }
    EXPECT_GT(values, 0);
    // A word of two dashes that is no option takes no value.
    EXPECT_EQ(plat::wildcards::names(converter, {"p", "--di", "*.sld"}), (std::vector<bool>{false, false, true}));
}

TEST(Wildcards, DevicesNamesArePassedOverAndMatchesAreNames) {
    const plat::wildcards::Listing list = [](const std::string&) {
        // Device names count in any case and with an extension; "lpt10.sld" is an ordinary file,
        // as its number has two digits. The folder is ignored, so "sub\a*" sees these entries too.
        return std::vector<Entry>{{"aux.sld"}, {"-R.sld"},  {"Com1.SLD"}, {"door.sld"},
                                  {"CON"},     {"con.txt"}, {"lpt10.sld"}};
    };
    std::vector<std::string> words{"p", "*.sld", "sub\\a*", "c*", "-E"};
    const plat::wildcards::Expanded x = plat::wildcards::expand_words(words, converter, list, windows);
    // A word whose matches are all devices stands for no name.
    EXPECT_EQ(words, (std::vector<std::string>{"p", "-R.sld", "door.sld", "lpt10.sld", "-E"}));
    // Word by word, each in name order and with its folder part. "Com1.SLD" comes twice because
    // both "*.sld" and "c*" match it: nothing removes duplicates.
    EXPECT_EQ(x.passed_over,
              (std::vector<std::string>{"aux.sld", "Com1.SLD", "sub\\aux.sld", "Com1.SLD", "CON", "con.txt"}));
    // What the program's words are asked: -R.sld is a name, -E an option.
    plat::wildcards::keep_matched(x.matched);
    // Five words remain, so -1 and 5 lie just outside the flags and must answer false rather than
    // read past them.
    const std::vector<bool> asked{plat::wildcards::matched(-1), plat::wildcards::matched(0),
                                  plat::wildcards::matched(1),  plat::wildcards::matched(3),
                                  plat::wildcards::matched(4),  plat::wildcards::matched(5)};
    EXPECT_EQ(asked, (std::vector<bool>{false, false, true, true, false, false}));
    // An empty set makes matched() false for every index again, so no later test sees these flags.
    plat::wildcards::keep_matched({});
}

}  // namespace
