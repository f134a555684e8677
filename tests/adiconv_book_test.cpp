// adiconv's book of a small archive, as a user makes it with the program
// installed: a folder of disks, a plot with its pen table beside it and a
// slide, into one PDF document with a page and an outline item for each.
// Run on the programs of this system and on the Windows ones under Wine.
#include <gtest/gtest.h>

#include <string>

#include "harness.hpp"
#include "pdfread.hpp"
#include "plot_builder.hpp"
#include "slide_builder.hpp"

namespace {

TEST(AdiconvBook, AFolderOfAPlotAndASlide) {
    const harness::Files files = {
        {"archive/disk1/pen.cfg", plot::pencfg({1, 2, 3, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1})},
        {"archive/disk1/PLAN.PLT", plot::Plot().pen(2).move(10, 10).draw(400, 300).end().bytes()},
        {"archive/disk2/DOOR.SLD", slide::Slide().vector(10, 10, 250, 200).end().bytes()},
    };
    const harness::Result r = harness::run(ADICONV_BIN, {"--book", "archive.pdf", "archive"}, files);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out.ends_with("2 of 2 converted, 0 failed\n") || r.out.ends_with("2 of 2 converted, 0 failed\r\n"))
        << r.out;
    ASSERT_EQ(r.files.count("archive.pdf"), 1U) << r.out << r.err;
    const pdfread::Document book = pdfread::read(r.files.at("archive.pdf"));
    EXPECT_TRUE(book.problems.empty()) << book.problems.front();
    EXPECT_EQ(book.pages.size(), 2U);
    EXPECT_EQ(pdfread::outline_text(book.outline, true),
              "archive 1\n"
              "  disk1 1\n"
              "    PLAN.PLT 1\n"
              "  disk2 2\n"
              "    DOOR.SLD 2\n");
}

}  // namespace
