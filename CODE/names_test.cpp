/*
 * Runs find_input over a table of words against a pretend disk, a map from names to errno values,
 * so what opens depends on the case and not on the machine. The open callback logs the names it is
 * asked for, and that log is compared with the case's list along with the four fields of the
 * Found. The same Found then goes to page_name, which ties the lookup to the name of the page made
 * from it. A new rule of the lookup needs just a new row in the table.
 */
#include "names.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

namespace {

// Each case: a word, the names that exist (0: opens; else the errno an open
// of it gives), and what the lookup must try and find. Every other name
// gives ENOENT.
struct Case {
    const char* what;
    // The extension is given in lower case with its dot, as find_input asks. It is upper-cased
    // together with the whole name, folders included: "dir/plan" with ".sld" is tried as
    // "dir/plan.sld" and then "DIR/PLAN.SLD".
    std::string word, ext;
    // Keys are compared letter by letter, so "plan.plt" and "PLAN.PLT" are two files here even on
    // a system whose folders ignore case.
    std::map<std::string, int> disk;
    // The full sequence of opens, in order. A name tried twice, or tried after one has opened,
    // makes the case fail even if the right file is found.
    std::vector<std::string> tried;
    // When nothing opens, the base stays the whole word, even if the name reported comes from a
    // later try: "plan.plt" in a loop of links gives base "plan.plt", not "plan".
    std::string base, name;  // as found, or as the reason names it
    bool opened;
    // The errno value that belongs to the name above, or 0 when it opened.
    int error;
    // With the output extension ".ps": in upper case when the last part of
    // the name opened is, whatever the folder part.
    std::string page;
};

TEST(Names, TypedThenUpperCaseThenWithoutTheTypedExtension) {
    // The rows are filled by position, so a field added to Case anywhere but at its end shifts the
    // values of the rows below.
    const Case cases[] = {
        {"as typed", "plan", ".plt", {{"plan.plt", 0}}, {"plan.plt"}, "plan", "plan.plt", true, 0, "plan.ps"},
        {"in upper case",
         "plan",
         ".plt",
         {{"PLAN.PLT", 0}},
         {"plan.plt", "PLAN.PLT"},
         "plan",
         "PLAN.PLT",
         true,
         0,
         "PLAN.PS"},
        {"nowhere, but a folder: the name and the reason of the folder",
         "plan",
         ".plt",
         {{"plan.plt", EISDIR}},
         {"plan.plt", "PLAN.PLT"},
         "plan",
         "plan.plt",
         false,
         EISDIR,
         "plan.ps"},
        {"nowhere at all: the name and the reason of the last of the word's own",
         "plan",
         ".plt",
         {},
         {"plan.plt", "PLAN.PLT"},
         "plan",
         "PLAN.PLT",
         false,
         ENOENT,
         "plan.ps"},
        {"nowhere, but links in a loop under a later name: its name and reason",
         "plan.plt",
         ".plt",
         {{"plan.plt", ELOOP}},
         {"plan.plt.plt", "PLAN.PLT.PLT", "plan.plt", "PLAN.PLT"},
         "plan.plt",
         "plan.plt",
         false,
         ELOOP,
         "plan.plt.ps"},
        {"nowhere: the upper-case name cannot be opened",
         "Plan",
         ".plt",
         {{"PLAN.PLT", EISDIR}},
         {"Plan.plt", "PLAN.PLT"},
         "Plan",
         "PLAN.PLT",
         false,
         EISDIR,
         "Plan.ps"},
        {"a typed extension is dropped when the doubled name is missing",
         "plan.plt",
         ".plt",
         {{"plan.plt", 0}},
         {"plan.plt.plt", "PLAN.PLT.PLT", "plan.plt"},
         "plan",
         "plan.plt",
         true,
         0,
         "plan.ps"},
        {"the doubled name comes first",
         "plan.plt",
         ".plt",
         {{"plan.plt.plt", 0}, {"plan.plt", 0}},
         {"plan.plt.plt"},
         "plan.plt",
         "plan.plt.plt",
         true,
         0,
         "plan.plt.ps"},
        {"a typed upper-case extension, found in upper case",
         "PLAN.PLT",
         ".plt",
         {{"PLAN.PLT", 0}},
         {"PLAN.PLT.plt", "PLAN.PLT.PLT", "PLAN.plt", "PLAN.PLT"},
         "PLAN",
         "PLAN.PLT",
         true,
         0,
         "PLAN.PS"},
        {"the word itself comes last",
         "plan.PLT",
         ".plt",
         {{"plan.PLT", 0}},
         {"plan.PLT.plt", "PLAN.PLT.PLT", "plan.plt", "PLAN.PLT", "plan.PLT"},
         "plan",
         "plan.PLT",
         true,
         0,
         "plan.ps"},
        {"folders, and the extension of another program",
         "dir/Plan.Sld",
         ".sld",
         {{"dir/Plan.sld", 0}},
         {"dir/Plan.Sld.sld", "DIR/PLAN.SLD.SLD", "dir/Plan.sld"},
         "dir/Plan",
         "dir/Plan.sld",
         true,
         0,
         "dir/Plan.ps"},
        {"an upper-case folder found with the upper-case name",
         "dir/plan",
         ".sld",
         {{"DIR/PLAN.SLD", 0}},
         {"dir/plan.sld", "DIR/PLAN.SLD"},
         "dir/plan",
         "DIR/PLAN.SLD",
         true,
         0,
         "DIR/PLAN.PS"},
        {"an upper-case name in a folder that is not: found as typed, and its page upper case as in its own folder",
         "archive/DOOR.SLD",
         ".sld",
         {{"archive/DOOR.SLD", 0}},
         {"archive/DOOR.SLD.sld", "ARCHIVE/DOOR.SLD.SLD", "archive/DOOR.sld", "ARCHIVE/DOOR.SLD", "archive/DOOR.SLD"},
         "archive/DOOR",
         "archive/DOOR.SLD",
         true,
         0,
         "archive/DOOR.PS"},
        {"an upper-case folder makes no upper-case page",
         "DISK1/Plan.SLD",
         ".sld",
         {{"DISK1/Plan.SLD", 0}},
         {"DISK1/Plan.SLD.sld", "DISK1/PLAN.SLD.SLD", "DISK1/Plan.sld", "DISK1/PLAN.SLD", "DISK1/Plan.SLD"},
         "DISK1/Plan",
         "DISK1/Plan.SLD",
         true,
         0,
         "DISK1/Plan.ps"},
        {"no letter in the base: the extension's count",
         "12",
         ".sld",
         {{"12.SLD", 0}},
         {"12.sld", "12.SLD"},
         "12",
         "12.SLD",
         true,
         0,
         "12.PS"},
        {"nowhere: the run is that of the word's own names, and the reason that of the first name there",
         "plan.plt",
         ".plt",
         {{"PLAN.PLT.PLT", EACCES}, {"plan.plt", EISDIR}},
         {"plan.plt.plt", "PLAN.PLT.PLT", "plan.plt", "PLAN.PLT"},
         "plan.plt",
         "PLAN.PLT.PLT",
         false,
         EACCES,
         "plan.plt.ps"},
        {"the extension is dropped once",
         "plan.plt.plt",
         ".plt",
         {{"plan.plt", 0}},
         {"plan.plt.plt.plt", "PLAN.PLT.PLT.PLT", "plan.plt.plt", "PLAN.PLT.PLT"},
         "plan.plt.plt",
         "PLAN.PLT.PLT.PLT",
         false,
         ENOENT,
         "plan.plt.plt.ps"},
        {"another extension is kept",
         "plan.ps",
         ".plt",
         {{"plan.ps", 0}},
         {"plan.ps.plt", "PLAN.PS.PLT"},
         "plan.ps",
         "PLAN.PS.PLT",
         false,
         ENOENT,
         "plan.ps.ps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so the names of one lookup do not leak into the next.
        std::vector<std::string> tried;
        const plat::Found f = plat::find_input(c.word, c.ext, [&](const std::string& name) {
            tried.push_back(name);
            const auto at = c.disk.find(name);
            // errno has to be set on each call: find_input reads it right after a false return,
            // and a value left from an earlier name would be taken for the reason of this one.
            errno = at == c.disk.end() ? ENOENT : at->second;
            return errno == 0;
        });
        // These checks do not stop the test, so a failing case shows its log and its fields
        // together.
        EXPECT_EQ(tried, c.tried);
        EXPECT_EQ(f.base, c.base);
        EXPECT_EQ(f.name, c.name);
        EXPECT_EQ(f.opened, c.opened);
        EXPECT_EQ(f.error, c.error);
        // The page takes as many letters of the opened name as the base has, then the extension in
        // the case of the last part: "archive/DOOR.SLD" gives "archive/DOOR" and ".PS", while
        // "DISK1/Plan.SLD" keeps ".ps".
        EXPECT_EQ(plat::page_name(f, ".ps"), c.page);
    }
}

}  // namespace
