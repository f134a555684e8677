#include "savefile.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

struct Folder {
    fs::path dir;
    Folder() {
        std::string t = "/tmp/savefile-test-XXXXXX";
        dir = mkdtemp(t.data());
    }
    ~Folder() { fs::remove_all(dir); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    std::size_t entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {})); }
};

TEST(SaveFile, ReplacesTheFileWhole) {
    Folder f;
    const fs::path name = f.dir / "pen.cfg";
    std::ofstream(name) << "an older and longer table";
    ASSERT_EQ(plat::save_whole(name.string(), "new", 3), plat::Saved::ok);
    EXPECT_EQ(contents(name), "new");
    EXPECT_EQ(f.entries(), 1u);
}

TEST(SaveFile, ALinkKeepsLeadingToTheSavedFile) {
    Folder f;
    fs::create_directory(f.dir / "shared");
    std::ofstream(f.dir / "shared" / "pen.cfg") << "old";
    fs::create_symlink("shared/pen.cfg", f.dir / "pen.cfg");
    ASSERT_EQ(plat::save_whole((f.dir / "pen.cfg").string(), "new", 3), plat::Saved::ok);
    EXPECT_TRUE(fs::is_symlink(f.dir / "pen.cfg"));
    EXPECT_EQ(contents(f.dir / "shared" / "pen.cfg"), "new");
}

TEST(SaveFile, AFolderThatTakesNoFileLeavesTheOldOne) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
    Folder f;
    std::ofstream(f.dir / "pen.cfg") << "old";
    fs::permissions(f.dir, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(plat::save_whole((f.dir / "pen.cfg").string(), "new", 3), plat::Saved::not_created);
    fs::permissions(f.dir, fs::perms::owner_all);
    EXPECT_EQ(contents(f.dir / "pen.cfg"), "old");
}

}  // namespace
