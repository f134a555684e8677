#include "runs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console.hpp"

namespace {

using plat::runs::Settings;

TEST(Runs, TheWordsThatSetHowNamesConvert) {
    std::vector<std::string> words = {"prog",    "--each",    "plan", "--dir", "pages",
                                      "--quiet", "--dir=out", "-E",   "--dirt"};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    const int argc = static_cast<int>(argv.size());
    Settings s;
    std::vector<std::string> others;
    for (int i = 1; i < argc; ++i)
        if (!plat::runs::take(s, argv[static_cast<std::size_t>(i)], i, argc, argv.data()))
            others.emplace_back(argv[static_cast<std::size_t>(i)]);
    EXPECT_TRUE(s.each);
    EXPECT_TRUE(s.quiet);
    EXPECT_EQ(s.outdir, "out");  // the last one counts; "pages" is no name
    EXPECT_EQ(others, (std::vector<std::string>{"plan", "-E", "--dirt"}));
}

std::vector<std::string> ran;
plat::runs::Outcome run(const plat::runs::Input& input) {
    ran.push_back(input.name);
    return plat::runs::one(input.name == "bad"  ? plat::status::failed
                           : input.name.empty() ? plat::status::nothing
                                                : plat::status::done);
}

TEST(Runs, TheLastNameOrEveryOne) {
    struct Case {
        std::vector<std::string> names, ran;
        int status;
        bool each;
    };
    const Case cases[] = {
        {{"a", "bad", "c"}, {"c"}, plat::status::done, false},
        {{"a", "bad"}, {"bad"}, plat::status::failed, false},
        {{}, {""}, plat::status::nothing, false},
        {{"a", "bad", "c", "a"}, {"a", "bad", "c", "a"}, plat::status::failed, true},
        {{"a", "c"}, {"a", "c"}, plat::status::done, true},
        {{}, {""}, plat::status::nothing, true},
    };
    for (const Case& c : cases) {
        ran.clear();
        Settings s;
        s.each = c.each;
        EXPECT_EQ(plat::runs::convert(s, c.names, {{".sld"}, ".sld files"}, run), c.status);
        EXPECT_EQ(ran, c.ran);
    }
}

}  // namespace
