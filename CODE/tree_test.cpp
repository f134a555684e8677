#include "tree.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scratch_test.hpp"

namespace {

namespace fs = std::filesystem;

struct Folder {
    fs::path dir;
    Folder() {
        std::string t = scratch::pattern("tree-test");
        dir = mkdtemp(t.data());
    }
    ~Folder() { fs::remove_all(dir); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    void file(const std::string& rel) const {
        fs::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel) << "x";
    }
};

TEST(Tree, FilesAtAnyDepthInTheByteOrderOfTheirPaths) {
    Folder f;
    for (const char* rel : {"b.sld", "A.SLD", "disk1/PLAN.SLD", "disk1/plan.sld", "disk1/notes.txt", "disk-2/Zeta.Sld",
                            "disk1/deep/er/x.slb", "Child One.Sld", "aux.sld", "disk1/com1.SLD", ".sld", "x.sldx"})
        f.file(rel);
    fs::create_directories(f.dir / "empty");
    fs::create_directories(f.dir / "dir.sld");  // a folder, whatever its name
    fs::create_directory_symlink(f.dir / "disk1", f.dir / "link-to-disk1");
    fs::create_directory_symlink(f.dir, f.dir / "disk1" / "loop");
    fs::create_symlink(f.dir / "b.sld", f.dir / "link.sld");
    fs::create_symlink(f.dir / "gone", f.dir / "dangling.sld");
    ASSERT_EQ(mkfifo((f.dir / "fifo.sld").c_str(), 0600), 0);

    std::vector<std::string> passed;
    const std::vector<std::string> found =
        plat::tree::files(f.dir.string(), {".sld", ".slb"}, [&](const std::string& rel) { passed.push_back(rel); });
    EXPECT_EQ(found, (std::vector<std::string>{"A.SLD", "Child One.Sld", "b.sld", "disk-2/Zeta.Sld", "disk1/PLAN.SLD",
                                               "disk1/deep/er/x.slb", "disk1/plan.sld", "link.sld"}));
    EXPECT_EQ(passed, (std::vector<std::string>{"aux.sld", "disk1/com1.SLD"}));
    EXPECT_TRUE(plat::tree::files((f.dir / "empty").string(), {".sld"}, [](const std::string&) {}).empty());
    EXPECT_TRUE(plat::tree::files((f.dir / "missing").string(), {".sld"}, [](const std::string&) {}).empty());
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
