#include "tree.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "deeptree_test.hpp"
#include "scratch_test.hpp"

namespace plat::tree {
void PrintTo(const Path& p, std::ostream* os) {
    *os << "{" << p.rel.size() << " bytes: " << p.rel.substr(0, 60) << ", " << p.error << "}";
}
}  // namespace plat::tree

namespace {

namespace fs = std::filesystem;
using plat::tree::Path;

struct Folder {
    fs::path dir;
    Folder() {
        std::string t = scratch::pattern("tree-test");
        dir = mkdtemp(t.data());
    }
    ~Folder() { deeptree::remove(dir.string()); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    void file(const std::string& rel) const {
        fs::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel) << "x";
    }
};

TEST(Tree, FilesAtAnyDepthInTheNaturalOrderOfTheirPaths) {
    Folder f;
    for (const char* rel : {"b.sld", "A.SLD", "disk1/PLAN.SLD", "disk1/plan.sld", "disk1/notes.txt", "disk-2/Zeta.Sld",
                            "disk1/deep/er/x.slb", "Child One.Sld", "aux.sld", "disk1/com1.SLD", ".sld", "x.sldx",
                            "disk1.sld", "disk10/x.sld", "disk9/x.sld", "COM2.sld", "disk9/Aux.sld"})
        f.file(rel);
    fs::create_directories(f.dir / "empty");
    fs::create_directories(f.dir / "dir.sld");  // a folder, whatever its name
    fs::create_directory_symlink(f.dir / "disk1", f.dir / "link-to-disk1");
    fs::create_directory_symlink(f.dir, f.dir / "disk1" / "loop");
    fs::create_symlink(f.dir / "b.sld", f.dir / "link.sld");
    fs::create_symlink(f.dir / "gone", f.dir / "dangling.sld");
    ASSERT_EQ(mkfifo((f.dir / "fifo.sld").c_str(), 0600), 0);

    std::vector<std::string> passed;
    const std::vector<Path> found =
        plat::tree::files(f.dir.string(), {".sld", ".slb"}, [&](const std::string& rel) { passed.push_back(rel); });
    // A folder's files stand where the folder stands: disk1 before
    // disk1.sld, disk9 before disk10.
    EXPECT_EQ(found, (std::vector<Path>{{"A.SLD"},
                                        {"b.sld"},
                                        {"Child One.Sld"},
                                        {"disk-2/Zeta.Sld"},
                                        {"disk1/deep/er/x.slb"},
                                        {"disk1/PLAN.SLD"},
                                        {"disk1/plan.sld"},
                                        {"disk1.sld"},
                                        {"disk9/x.sld"},
                                        {"disk10/x.sld"},
                                        {"link.sld"}}));
    EXPECT_EQ(passed, (std::vector<std::string>{"aux.sld", "COM2.sld", "disk1/com1.SLD", "disk9/Aux.sld"}));
    const auto none = [](const std::string&) {};
    EXPECT_TRUE(plat::tree::files((f.dir / "empty").string(), {".sld"}, none).empty());
    // A folder that cannot be read is met, with why, as its own path.
    EXPECT_EQ(plat::tree::files((f.dir / "missing").string(), {".sld"}, none), (std::vector<Path>{{"", ENOENT}}));
    EXPECT_EQ(plat::tree::files((f.dir / "b.sld").string(), {".sld"}, none), (std::vector<Path>{{"", ENOTDIR}}));
}

// Each row is in natural order, every name before each one after it.
void expect_in_order(bool (*before)(std::string_view, std::string_view),
                     const std::vector<std::vector<std::string>>& rows) {
    for (const std::vector<std::string>& row : rows)
        for (std::size_t i = 0; i < row.size(); ++i)
            for (std::size_t j = 0; j < row.size(); ++j)
                EXPECT_EQ(before(row[i], row[j]), i < j) << "\"" << row[i] << "\" before \"" << row[j] << "\"";
}

TEST(Tree, NaturalOrderOfNames) {
    const std::string nines(1000, '9'), zeros(1000, '0'), ten_to_1000 = std::string(1, '1') + zeros;
    expect_in_order(plat::tree::natural_before,
                    {
                        {"DISK1", "disk2", "Disk3", "DISK4", "disk10"},
                        {"", "A", "a", "a b", "a1", "a7", "a7b", "a07", "a007", "a10", "ab", "B", "b"},
                        // Letters as lower case: "_" before them, as "[" is.
                        {"x.", "x0", "x9", "x[", "x_", "xA", "xb", "xZ"},
                        // Numbers of any length, compared without a limit.
                        {"n" + nines, "n" + ten_to_1000, "n" + zeros + ten_to_1000, "na"},
                        {"v" + zeros, "v" + zeros + "0", "v" + zeros + "1", "v2"},
                        {"1.9a", "1.10", "10.1", "10.01", "010.1"},
                        // Bytes past ASCII as they are, no letters folded.
                        {"z", "\xc3\x89", "\xc3\xa9",
                         "\xc3\xa9"
                         "a"},
                    });
}

TEST(Tree, NaturalOrderOfPathsPartByPart) {
    expect_in_order(plat::tree::natural_path_before,
                    {
                        {"", "A/z", "a", "a/b", "a/b/c", "a/B2", "a/b10", "a/c", "a.sld", "a1/x", "a2", "a10/x", "b"},
                        {"disk1/x.sld", "disk1.sld", "disk2/x.sld", "disk10"},
                    });
}

// Over many names made of a few bytes, digits and letters of both cases
// among them: both orders are strict and transitive, and only a name and
// itself are equivalent.
TEST(Tree, NaturalOrdersAreStrictAndTransitive) {
    std::mt19937 random(20270105);
    const std::string alphabet = "aAb017 _./";
    std::vector<std::string> names{""};
    while (names.size() < 150) {
        std::string name(std::uniform_int_distribution<std::size_t>(1, 6)(random), ' ');
        for (char& c : name) c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
        names.push_back(name);
    }
    for (auto before : {plat::tree::natural_before, plat::tree::natural_path_before}) {
        int faults = 0;
        for (const std::string& a : names)
            for (const std::string& b : names) {
                if (before(a, b) == before(b, a) && a != b) ++faults;
                if (before(a, b) && before(b, a)) ++faults;
                if (!before(a, b)) continue;
                for (const std::string& c : names)
                    if (before(b, c) && !before(a, c)) ++faults;
            }
        EXPECT_EQ(faults, 0);
    }
}

// A tree deeper than a name can reach, with a file at its bottom and files
// on the way down beside it: walked in a time that grows with its folders,
// not with their depth, and within a few descriptors; each file whose name
// is past the system's limit met with the reason an open of it gives.
TEST(Tree, DeepTreesInTimeAndWithinTheLimits) {
    Folder f;
    const std::string dir = f.dir.string();
    constexpr int depth = 5000;
    auto at = [](int level) {
        std::string rel;
        for (int i = 0; i < level; ++i) rel += "d/";
        return rel;
    };
    // A level where the names reach the limit: files whose names are one
    // short of it and just at it.
    const std::size_t before = dir.size() + 1;
    const int edge = static_cast<int>((PATH_MAX - before - 200) / 2);
    const std::size_t room = PATH_MAX - before - 2 * static_cast<std::size_t>(edge);
    const std::string fits = std::string(room - 1 - 4, 'y') + ".sld", past = std::string(room - 4, 'w') + ".sld";
    std::vector<Path> want;
    const bool made = deeptree::make(dir, depth, [&](int fd, int level) {
        if (level % 250 == 0 && level < depth) {
            // Beside the way down, before it and after it as the listing goes.
            for (const char* side : {"a", "z"}) {
                ASSERT_EQ(mkdirat(fd, side, 0755), 0);
                ASSERT_TRUE(deeptree::put(fd, std::string(side) + "/x.sld", "x"));
                want.push_back({at(level) + side + "/x.sld"});
            }
        }
        if (level == edge) {
            ASSERT_TRUE(deeptree::put(fd, fits, "x"));
            ASSERT_TRUE(deeptree::put(fd, past, "x"));
            want.push_back({at(level) + fits});
            want.push_back({at(level) + past});
        }
        if (level == depth) {
            ASSERT_TRUE(deeptree::put(fd, "x.sld", "x"));
            want.push_back({at(level) + "x.sld"});
        }
    });
    ASSERT_TRUE(made);
    for (Path& p : want)
        if (before + p.rel.size() >= PATH_MAX) p.error = ENAMETOOLONG;
    std::sort(want.begin(), want.end(),
              [](const Path& a, const Path& b) { return plat::tree::natural_path_before(a.rel, b.rel); });

    rlimit was{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &was), 0);
    rlimit few = was;
    few.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
    const auto t0 = std::chrono::steady_clock::now();
    const std::vector<Path> found = plat::tree::files(dir, {".sld"}, [](const std::string&) {});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    setrlimit(RLIMIT_NOFILE, &was);
    EXPECT_LT(seconds, 2.0);
    EXPECT_EQ(found, want);
    // The system tells the same: what is met as past the limit cannot be
    // opened for that reason, and the rest opens.
    for (const Path& p : found) {
        const int fd = open((dir + "/" + p.rel).c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_EQ(fd < 0 ? errno : 0, p.error) << p.rel.size();
        if (fd >= 0) close(fd);
    }
}

TEST(Tree, FoldersAndTheirNames) {
    Folder f;
    f.file("plan.sld");
    EXPECT_TRUE(plat::tree::is_folder(f.dir.string()));
    EXPECT_FALSE(plat::tree::is_folder((f.dir / "plan.sld").string()));
    EXPECT_FALSE(plat::tree::is_folder((f.dir / "missing").string()));

    const std::string deep = (f.dir / "pages" / "disk1" / "sub").string();
    EXPECT_TRUE(plat::tree::make_folders(deep));
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_TRUE(plat::tree::make_folders(deep + "/"));  // there already
    EXPECT_FALSE(plat::tree::make_folders((f.dir / "plan.sld" / "x").string()));
    EXPECT_EQ(errno, EEXIST);  // a file where a folder must go
}

}  // namespace
