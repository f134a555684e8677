/*
 * Checks the splitting and joining of names, the test for an extension and the names of devices.
 * Tables of names run through each function, with the failing name added to the message.
 */
#include "paths.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Passed explicitly, so that the Windows cases give the same result on every platform, whatever
// plat::separators holds there.
constexpr std::string_view windows = "/\\:";

TEST(Paths, FolderPartAndTheNameInAnotherFolder) {
    struct Case {
        std::string name;
        std::string_view seps;
        std::size_t folder;
        std::string in_pages;
    };
    // The folder's length counts its last separator: in the last case that is the backslash at
    // index 6, hence 7. With "/" alone a backslash is an ordinary character of the name.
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
    // The drive's ":" is itself a separator, so no "/" comes after it.
    EXPECT_EQ(plat::in_folder("D:", "sub\\plan.ps", windows), "D:plan.ps");
}

// A path below a folder joined to it: one "/" between them, none added
// after a separator, and nothing before it for no folder.
TEST(Paths, JoinedBelowAFolder) {
    EXPECT_EQ(plat::join("archive", "disk1/a.sld"), "archive/disk1/a.sld");
    EXPECT_EQ(plat::join("archive/", "a.sld"), "archive/a.sld");
    EXPECT_EQ(plat::join("", "a.sld"), "a.sld");
    EXPECT_EQ(plat::join("/", "a.sld"), "/a.sld");
}

// An extension in any case, and never one longer than the name.
TEST(Paths, EndsInAnExtensionInAnyCase) {
    for (const char* name : {"plan.sld", "PLAN.SLD", "plan.Sld", ".sld", "a.b.sld"})
        EXPECT_TRUE(plat::ends_in(name, ".sld")) << name;
    for (const char* name : {"plan.sl", "sld", "", "plan.sldx", "plan_sld"})
        EXPECT_FALSE(plat::ends_in(name, ".sld")) << name;
}

TEST(Paths, WindowsDeviceNames) {
    // The stem is what counts: "nul." loses its point, and "prn .sld" its extension and then the
    // space.
    for (const char* name : {"CON", "con", "aux.sld", "Com1.SLD", "LPT9", "nul.", "CONIN$", "clock$.x", "prn .sld"})
        EXPECT_TRUE(plat::device_name(name)) << name;
    // "com10" is one character too long, "COM" lacks its digit and "comA" has a letter in its
    // place.
    for (const char* name : {"console.sld", "com10.sld", "COM", "lpt.sld", "plan.sld", "", "xaux.sld", "comA"})
        EXPECT_FALSE(plat::device_name(name)) << name;
}

}  // namespace
