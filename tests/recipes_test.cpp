// The README's recipes, run as written, one line after another: for whole
// folders on a small archive of mixed-case names, spaces, subfolders, a
// slide library and a slide cut short, and for figures and drawings on a
// plot and a slide; each line gives the pages it must.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "harness.hpp"
#include "plot_builder.hpp"
#include "slide_builder.hpp"

namespace {

using harness::Files;

// The shell lines of the README's section of that heading: every line of
// its ```sh blocks that is neither blank nor a comment.
std::vector<std::string> recipes(const std::string& heading) {
    std::ifstream f(README_FILE);
    std::vector<std::string> lines;
    bool in_section = false, in_block = false;
    for (std::string line; std::getline(f, line);) {
        if (line.starts_with("## ")) in_section = line == "## " + heading;
        if (!in_section) continue;
        if (line.starts_with("```")) {
            in_block = !in_block && line == "```sh";
            continue;
        }
        if (in_block && !line.empty() && !line.starts_with("#")) lines.push_back(line);
    }
    return lines;
}

std::string a_slide(std::uint16_t x) { return slide::Slide().vector(10, 10, x, 200).end().bytes(); }

// What a line must do: its exit status, its standard error, and the files
// it adds or changes.
struct Want {
    int status;
    std::string err;
    std::set<std::string> written;
};

// Runs the recipes of the section one line after another, each on the
// files the lines before it left, each as the wants say.
void run_recipes(const std::string& heading, Files files, const std::map<std::string, Want>& wants,
                 const harness::Options& o) {
    const std::string bin = std::filesystem::path(ORBISK_BIN).parent_path().string();
    const std::vector<std::string> lines = recipes(heading);
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        // The line as written, its comment and all.
        std::string command = line.substr(0, line.find(" # "));
        while (command.ends_with(' ')) command.pop_back();
        const auto want = wants.find(command);
        ASSERT_NE(want, wants.end()) << "a recipe this test does not know";
        const harness::Result r = harness::run("/bin/sh", {"-c", "PATH='" + bin + "':$PATH; " + line}, files, "", o);
        EXPECT_EQ(r.status, want->second.status) << r.err;
        EXPECT_EQ(r.err, want->second.err);
        std::set<std::string> written;
        for (const auto& [name, bytes] : r.files)
            if (const auto before = files.find(name); before == files.end() || before->second != bytes)
                written.insert(name);
        EXPECT_EQ(written, want->second.written);
        files = r.files;
    }
}

TEST(Recipes, WholeFoldersAsWritten) {
    if (harness::windows()) GTEST_SKIP() << "the POSIX shell's recipes";
    const Files files = {
        {"archive/disk1/PLAN.SLD", a_slide(100)},
        {"archive/disk1/door.sld", a_slide(110)},
        {"archive/disk2/PLAN.SLD", a_slide(120)},
        {"archive/disk2/Child One.Sld", a_slide(130)},
        {"archive/disk2/old.sld", slide::Slide().vector(1, 1, 5, 5).bytes()},
        {"archive/disk2/icons.slb", slide::library({{"DOOR", a_slide(140)}, {"WINDOW", a_slide(150)}})},
        {"pen.cfg", plot::pencfg({1, 2, 3, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1})},
        {"plots/a.plt", plot::Plot().move(10, 10).draw(300, 300).end().bytes()},
        {"plots/sub/B.PLT", plot::Plot().pen(2).move(10, 10).draw(600, 30).end().bytes()},
        {"plan.sld", a_slide(160)},
        {"-R.sld", a_slide(170)},
        {"symbols.slb", slide::library({{"ARROW", a_slide(180)}})},
        {"icons.slb", slide::library({{"DOOR", a_slide(185)}, {"WINDOW", a_slide(187)}})},
        {"cdrom/x.sld", a_slide(190)},
        {"cdrom/Y.SLD", a_slide(200)},
        {"psplots/p.plt", "%!PS-Adobe-1.0\n%%BoundingBox: 0 0 100 100\n%%EndComments\n0 0 moveto 9 9 lineto stroke\n"},
        // An archive of every kind, each told by its content: a slide, a
        // plot with its disk's pen table, a PostScript plot and a text file.
        {"ARCHIVE/DISK1/DOOR.SLD", a_slide(210)},
        {"ARCHIVE/disk2/PEN.CFG", plot::pencfg({2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2})},
        {"ARCHIVE/disk2/FLOOR.PLT", plot::Plot().pen(3).move(10, 10).draw(500, 400).end().bytes()},
        {"ARCHIVE/Disk3/SHAFT.PLT", "%!PS-Adobe-1.0\n%%BoundingBox: 0 0 50 50\n0 0 moveto 5 5 lineto stroke\n"},
        {"ARCHIVE/Disk3/NOTES.TXT", "disk 3: the shaft\n"},
    };
    const std::string cut = "orbisk: archive/disk2/old.sld: the slide file ends before its end record\n";
    const std::map<std::string, Want> wants = {
        {"adiconv --book archive.pdf ARCHIVE", {0, "", {"archive.pdf", "ARCHIVE/Disk3/SHAFT.EPS"}}},
        {"adiconv --dir pages --index ARCHIVE",
         {0,
          "",
          {"pages/DISK1/DOOR.PDF", "pages/DISK1/DOOR.SVG", "pages/disk2/FLOOR.PDF", "pages/disk2/FLOOR.SVG",
           "pages/Disk3/SHAFT.EPS", "pages/index.html"}}},
        {"mkdir -p pages", {0, "", {}}},
        {"orbisk --each --pdf --dir pages archive",
         {1,
          cut + "orbisk: 1 of 7 failed\n",
          {"pages/disk1/PLAN.PDF", "pages/disk1/door.pdf", "pages/disk2/PLAN.PDF", "pages/disk2/Child One.pdf",
           "pages/disk2/old.pdf", "pages/disk2/icons/door.pdf", "pages/disk2/icons/window.pdf"}}},
        {"orbisk --each --quiet -C -E archive",
         {1,
          cut + "orbisk: 1 of 7 failed\n",
          {"archive/disk1/PLAN.EPS", "archive/disk1/door.eps", "archive/disk2/PLAN.EPS", "archive/disk2/Child One.eps",
           "archive/disk2/old.eps", "archive/disk2/icons/door.eps", "archive/disk2/icons/window.eps"}}},
        {"kalvane --each --quiet --svg --dir pages plots", {0, "", {"pages/a.svg", "pages/sub/B.SVG"}}},
        {"orbisk --each -E -- *.sld", {0, "", {"plan.eps", "-R.eps"}}},
        {"slbsplit --each -d slides *.slb",
         {0, "", {"slides/icons/door.sld", "slides/icons/window.sld", "slides/symbols/arrow.sld"}}},
        {"orbisk --book archive.pdf -C archive", {1, cut + "orbisk: 1 of 7 failed\n", {"archive.pdf"}}},
        {"orbisk --book icons.pdf icons.slb", {0, "", {"icons.pdf"}}},
        {"mkdir -p mono colour", {0, "", {}}},
        {"orbisk --each -E --dir mono cdrom", {0, "", {"mono/x.eps", "mono/Y.EPS"}}},
        {"orbisk --each -C -E --dir colour cdrom", {0, "", {"colour/x.eps", "colour/Y.EPS"}}},
        {R"(find psplots -iname '*.plt' -exec sh -c 'for f; do fenwix "$f" || echo "failed: $f"; done' sh {} +)",
         {0, "", {"psplots/p.eps"}}},
    };
    harness::Options o;
    o.native = true;
    // Empty folders do not carry over from one line to the next, as files
    // do: those the lines make are made before each.
    o.dirs = {"slides", "pages", "mono", "colour"};
    o.readonly = {"cdrom"};
    run_recipes("Whole folders", files, wants, o);
}

TEST(Recipes, FiguresAndDrawingsAsWritten) {
    if (harness::windows()) GTEST_SKIP() << "the POSIX shell's recipes";
    const Files files = {
        {"pen.cfg", plot::pencfg({1, 2, 3, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1})},
        {"compass.plt", plot::Plot().pen(1).move(100, 100).draw(900, 100).pen(3).draw(500, 800).end().bytes()},
        {"plan.sld", slide::Slide().vector(10, 10, 300, 200).colour(1).vector(300, 200, 20, 180).end().bytes()},
    };
    const std::map<std::string, Want> wants = {
        {"orbisk --pdf --min-width 0.6 plan", {0, "", {"plan.pdf"}}},
        {"kalvane --svg --tight compass", {0, "", {"compass.svg"}}},
        {"kalvane --dxf compass", {0, "", {"compass.dxf"}}},
        {"orbisk --dxf -C plan", {0, "", {"plan.dxf"}}},
    };
    harness::Options o;
    o.native = true;
    run_recipes("Figures in documents, and drawings back into CAD", files, wants, o);
}

}  // namespace
