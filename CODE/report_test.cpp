// The archive's report: its bytes, awkward names read back by Python's csv
// module, and the file written whole or not at all.
#include "report.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scratch_test.hpp"

namespace {

namespace fs = std::filesystem;
using page::archive::Report;
using page::archive::Row;
using page::archive::Status;
using page::archive::What;

using scratch::contents;
using scratch::run;

// A folder of the test's own.
struct Folder : scratch::Folder {
    Folder() : scratch::Folder("report-test") {}
};

// Two lower-case digits for each byte, the high half first, as Python's bytes.hex() writes them,
// so the two sides can be compared as text. An empty string gives an empty one.
std::string hex(const std::string& s) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string h;
    for (const char c : s) {
        // A plain char may be signed, and a byte such as 0xff would then give a negative index; as
        // unsigned it gives 15 and 15, "ff".
        const auto u = static_cast<unsigned char>(c);
        h += digits[u >> 4];
        h += digits[u & 15];
    }
    return h;
}

// The rows take in each value of What and of Status at least once, so a changed word, column order
// or line end shows here. A value added to either enum needs a row of its own.
TEST(Report, EveryKindAndStatusByteForByte) {
    Report r;
    r.add({"plots/a.plt", What::plot, "out/plots/a.ps", Status::converted, ""});
    r.add({"slides/b.sld", What::slide, "book.pdf, page 2", Status::cut_short, "ends inside a vector"});
    r.add({"lib.slb(C1)", What::member, "", Status::failed, "not a slide"});
    r.add({"x.ps", What::psplot, "x.eps", Status::converted, ""});
    r.add({"readme.txt", What::other, "", Status::passed_over, "not a plot or a slide"});
    r.add({"gone.plt", What::other, "", Status::failed, "No such file or directory"});
    EXPECT_EQ(r.rows(), 6U);
    Folder f;
    const fs::path name = f.dir / "report.csv";
    const page::archive::Written w = r.write(name.string());
    // Fatal, as there would be no file to read back below; the errno value is shown with the
    // failure.
    ASSERT_TRUE(w.ok) << w.error;
    EXPECT_EQ(contents(name),
              "path,kind,page,status,reason\r\n"
              "plots/a.plt,plot,out/plots/a.ps,converted,\r\n"
              "slides/b.sld,slide,\"book.pdf, page 2\",cut short,ends inside a vector\r\n"
              "lib.slb(C1),library member,,failed,not a slide\r\n"
              "x.ps,PostScript plot,x.eps,converted,\r\n"
              "readme.txt,other,,passed over,not a plot or a slide\r\n"
              "gone.plt,other,,failed,No such file or directory\r\n");
    // Ties in_book() to the page typed by hand in the second row: K is shown as it is given, not
    // raised by one.
    EXPECT_EQ(page::archive::in_book("book.pdf", 2), "book.pdf, page 2");
}

// A report with no row added is still a file, one that a CSV reader can open for its column names.
TEST(Report, NoRowsIsTheHeaderAlone) {
    Folder f;
    const fs::path name = f.dir / "report.csv";
    ASSERT_TRUE(Report().write(name.string()).ok);
    EXPECT_EQ(contents(name), "path,kind,page,status,reason\r\n");
}

TEST(Report, AwkwardFieldsReadBackByPythonsCsvModule) {
    // The shell's status is 0 when it finds python3; without it the test is skipped, not failed.
    if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not on the PATH";
    // Each field quoted only where it must be; what a reader gets back is
    // the bytes as given.
    const std::vector<Row> rows = {
        {"a,b.plt", What::plot, "a,b.ps", Status::converted, ""},
        {"say \"hi\".sld", What::slide, "", Status::failed, "\"quoted\", and more"},
        {"two\nlines.plt", What::plot, "two\r\nlines.ps", Status::cut_short, "cr\ronly"},
        {"\xc3\xa9t\xc3\xa9.sld", What::slide, "\xe6\x97\xa5.svg", Status::converted, ""},
        {"bad\xff\xfe.plt", What::other, "", Status::failed, "\x80 raw"},
        {"\"", What::other, ",", Status::passed_over, "\"\""},
        {" lead and trail ", What::psplot, "", Status::failed, "  "},
    };
    Report r;
    for (const Row& row : rows) r.add(row);
    Folder f;
    const fs::path name = f.dir / "report.csv";
    ASSERT_TRUE(r.write(name.string()).ok);
    // The fields of each record, in hex, a record a line.
    const fs::path script = f.dir / "read.py";
    // The stream is a temporary, closed at the end of the statement, so the script is whole before
    // it runs. With newline='' Python leaves a CR or LF inside a field alone, surrogateescape
    // carries bytes that are not UTF-8 in and out again, and strict makes bad quoting an error.
    std::ofstream(script)
        << "import csv, sys\n"
           "with open(sys.argv[1], encoding='utf-8', errors='surrogateescape', newline='') as f:\n"
           "    for rec in csv.reader(f, strict=True):\n"
           "        print(' '.join(x.encode('utf-8', 'surrogateescape').hex() or '-' for x in rec))\n";
    int status = 0;
    // A reader that hangs is ended after 60 seconds, with a status other than 0.
    const std::string got = run("timeout 60 python3 " + script.string() + " " + name.string(), status);
    ASSERT_EQ(status, 0) << got;
    // The same rule as the script's: an empty field is "-", so that it still shows between the
    // spaces.
    const auto field = [](const std::string& s) { return s.empty() ? std::string("-") : hex(s); };
    // The reader takes the header for a record like the others, so it is the first line wanted.
    std::string want = field("path") + " " + field("kind") + " " + field("page") + " " + field("status") + " " +
                       field("reason") + "\n";
    for (const Row& row : rows)
        want += field(row.path) + " " + field(std::string(page::archive::word(row.what))) + " " + field(row.page) +
                " " + field(std::string(page::archive::word(row.status))) + " " + field(row.reason) + "\n";
    EXPECT_EQ(got, want);
    // Only the fields that need it are quoted.
    const std::string text = contents(name);
    // Reading back would not show a needless pair of quotes, so the raw lines are looked at too.
    // The CR LF at both ends makes each match a whole line.
    EXPECT_NE(text.find("\r\n\"a,b.plt\",plot,\"a,b.ps\",converted,\r\n"), std::string::npos) << text;
    // Spaces at the ends of a field call for no quotes and are not trimmed.
    EXPECT_NE(text.find("\r\n lead and trail ,PostScript plot,,failed,  \r\n"), std::string::npos) << text;
    // A field of one quote becomes four: the quote doubled, inside a pair. The reason, two quotes,
    // becomes six in the same way.
    EXPECT_NE(text.find("\r\n\"\"\"\",other,\",\",passed over,\"\"\"\"\"\"\r\n"), std::string::npos) << text;
}

// Three ways to fail, told apart by the fields of Written. The device comes last because it needs
// root: for another user the test ends before it.
TEST(Report, WrittenWholeOrNotAtAll) {
    Report r;
    r.add({"a.plt", What::plot, "a.ps", Status::converted, ""});
    Folder f;
    // A folder that is not there: nothing made, and why.
    const page::archive::Written missing = r.write((f.dir / "none" / "report.csv").string());
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.input);
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_FALSE(fs::exists(f.dir / "none"));
    // The name of one of the command's inputs: refused, the input as it was.
    const fs::path input = f.dir / "a.plt";
    std::ofstream(input) << "the plot";
    const auto id = plat::file::identity(input.string(), true);
    ASSERT_TRUE(id.has_value());
    // The span looks at the one value inside the optional, so id has to outlive the call.
    const page::archive::Written kept = r.write(input.string(), std::span(&*id, 1));
    EXPECT_FALSE(kept.ok);
    EXPECT_TRUE(kept.input);
    EXPECT_EQ(contents(input), "the plot");
    // A device that takes no byte: the write's own reason.
    if (geteuid() != 0) return;
    const fs::path full = f.dir / "full";
    // On Linux the character device 1, 7 is the one of /dev/full: it opens, and a write to it
    // fails with ENOSPC. Making such a node needs root.
    ASSERT_EQ(mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    const page::archive::Written failed = r.write(full.string());
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.error, ENOSPC);
}

}  // namespace
