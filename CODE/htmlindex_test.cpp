// The archive's index: its bytes, its links and sources encoded and kept
// inside its folder, and the page as a browser shows it: every thumbnail
// loaded and drawn, every link to a file below the folder.
#include "htmlindex.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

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
using page::archive::Index;
using page::archive::Status;

using scratch::contents;
using scratch::run;

// A folder of the test's own.
struct Folder : scratch::Folder {
    Folder() : scratch::Folder("htmlindex-test") {}
};

// The shell's "command -v" exits with 0 when it finds the tool, and its output is thrown away. The
// name goes into the command unquoted, so it has to be a plain word.
bool have(const char* tool) {
    return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// Each entry brings in a case of its own: a card at the top with no heading, a page whose
// thumbnail is another file, a failure with no page, a deeper folder with an EPS file, a return to
// the top, and a page with no thumbnail.
TEST(Index, SmallIndexByteForByte) {
    Index index("Plans & <slides>");
    index.add({{}, "cover.sld", "cover.svg", "cover.svg", "", Status::converted, ""});
    index.add({{"disk 1"}, "a#1.plt", "disk 1/a#1.ps", "disk 1/a#1.svg", "", Status::cut_short, "ends in a record"});
    index.add({{"disk 1"}, "b.plt", "", "", "", Status::failed, "not a \"plot\" <file> & more"});
    // The "%3F" here is part of the file's name, so its "%" is encoded in turn and the link reads
    // "p%253F.svg". The name shown, "p?.ps", is escaped but never percent-encoded.
    index.add({{"disk 1", "\xc3\xa9t\xc3\xa9"},
               "p?.ps",
               "disk 1/\xc3\xa9t\xc3\xa9/p%3F.svg",
               "disk 1/\xc3\xa9t\xc3\xa9/p%3F.svg",
               "disk 1/\xc3\xa9t\xc3\xa9/p%3F.eps",
               Status::converted,
               ""});
    // Back at the top after other folders, which is what brings out the "./" heading; the first
    // entry, also at the top, gets none.
    index.add({{}, "notes.txt", "", "", "", Status::passed_over, "not a plot or a slide"});
    index.add({{}, "big.pdf", "big.pdf", "", "", Status::converted, ""});
    EXPECT_EQ(index.entries(), 6U);
    Folder f;
    // Goes through write() and the disk rather than text(), so the joining of head, body and tail
    // in the file is tested as well.
    const page::archive::Written w = index.write(f.dir.string());
    ASSERT_TRUE(w.ok) << w.error;
    // The style is spelled out here and not shared with the code under test, so a change to the
    // look or the markup has to be made in both places.
    EXPECT_EQ(
        contents(f.dir / "index.html"),
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Plans &amp; &lt;slides&gt;</title>\n"
        "<style>\n"
        "body{margin:16px;font:14px/1.4 sans-serif;color:#222;background:#fff}\n"
        "h1{font-size:20px;margin:0 0 4px}\n"
        "h2{font-size:16px;margin:20px 0 8px;padding-bottom:2px;border-bottom:1px solid "
        "#ccc;overflow-wrap:anywhere}\n"
        "p.summary{margin:0 0 12px;color:#555}\n"
        "ul.cards{list-style:none;margin:0;padding:0;display:grid;grid-template-columns:repeat(auto-fill,176px);"
        "gap:12px}\n"
        "li.card{box-sizing:border-box;width:176px;padding:7px;border:1px solid #ccc;border-radius:4px;"
        "background:#fafafa;overflow-wrap:anywhere}\n"
        "li.card a{color:#0645ad;text-decoration:none}\n"
        ".thumb{display:block;box-sizing:border-box;width:160px;height:120px;border:1px solid #ddd;background:#fff}\n"
        "img.thumb{object-fit:contain}\n"
        "span.thumb{display:flex;align-items:center;justify-content:center;color:#888}\n"
        ".name{display:block;margin-top:4px}\n"
        ".note{display:block;font-size:12px;color:#555}\n"
        "li.failed{background:#fdf0f0;border-color:#e0b4b4}\n"
        "li.failed .note{color:#a00}\n"
        "</style>\n</head>\n<body>\n<h1>Plans &amp; &lt;slides&gt;</h1>\n"
        "<p class=\"summary\">6 inputs: 3 converted, 1 cut short, 1 failed, 1 passed over</p>\n"
        "<ul class=\"cards\">\n"
        "<li class=\"card\"><a href=\"cover.svg\"><img class=\"thumb\" src=\"cover.svg\" alt=\"\" width=\"160\" "
        "height=\"120\"><span class=\"name\">cover.sld</span></a></li>\n"
        "</ul>\n<h2>disk 1/</h2>\n<ul class=\"cards\">\n"
        "<li class=\"card\"><a href=\"disk%201/a%231.ps\"><img class=\"thumb\" src=\"disk%201/a%231.svg\" alt=\"\" "
        "width=\"160\" height=\"120\"><span class=\"name\">a#1.plt</span></a><span class=\"note\">cut short: ends in a "
        "record</span></li>\n"
        "<li class=\"card failed\"><span class=\"thumb\">failed</span><span class=\"name\">b.plt</span><span "
        "class=\"note\">failed: not a &quot;plot&quot; &lt;file&gt; &amp; more</span></li>\n"
        "</ul>\n<h2>disk 1/\xc3\xa9t\xc3\xa9/</h2>\n<ul class=\"cards\">\n"
        "<li class=\"card\"><a href=\"disk%201/%C3%A9t%C3%A9/p%253F.svg\"><img class=\"thumb\" "
        "src=\"disk%201/%C3%A9t%C3%A9/p%253F.svg\" alt=\"\" width=\"160\" height=\"120\"><span "
        "class=\"name\">p?.ps</span></a><a class=\"note\" href=\"disk%201/%C3%A9t%C3%A9/p%253F.eps\">EPS</a></li>\n"
        "</ul>\n<h2>./</h2>\n<ul class=\"cards\">\n"
        "<li class=\"card failed\"><span class=\"thumb\">passed over</span><span class=\"name\">notes.txt</span><span "
        "class=\"note\">passed over: not a plot or a slide</span></li>\n"
        "<li class=\"card\"><a href=\"big.pdf\"><span class=\"thumb\">no thumbnail</span><span "
        "class=\"name\">big.pdf</span></a></li>\n"
        "</ul>\n</body>\n</html>\n");
}

// What comes before the body is taken from the page itself, so the test is of the rest: a summary
// with no colon after it, and no list opened or closed.
TEST(Index, NoEntries) {
    EXPECT_EQ(Index("x").text(), Index("x").text().substr(0, Index("x").text().find("<body>")) +
                                     "<body>\n<h1>x</h1>\n<p class=\"summary\">0 inputs</p>\n</body>\n</html>\n");
}

TEST(Index, EncodingAndEscaping) {
    struct Case {
        const char* in;
        const char* encoded;
        const char* escaped;
    };
    // The two functions get the same inputs and treat them differently: bytes outside ASCII, even
    // ones that are not UTF-8 such as 0xFF, are encoded in a path but left alone in text. A
    // backslash is encoded too; it is link() that takes it for a separator.
    const Case cases[] = {
        {"plain-name_1.0~x/y.svg", "plain-name_1.0~x/y.svg", "plain-name_1.0~x/y.svg"},
        {"a b#c?d%e.svg", "a%20b%23c%3Fd%25e.svg", "a b#c?d%e.svg"},
        {"&<>\"'", "%26%3C%3E%22%27", "&amp;&lt;&gt;&quot;&#39;"},
        {"\xc3\xbc\xff\x01", "%C3%BC%FF%01", "\xc3\xbc\xff\x01"},
        {"c:\\x+y=z;", "c%3A%5Cx%2By%3Dz%3B", "c:\\x+y=z;"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(page::archive::percent_encoded(c.in), c.encoded) << c.in;
        EXPECT_EQ(page::archive::escaped(c.in), c.escaped) << c.in;
    }
}

TEST(Index, NoLinkLeadsOutOfTheFolder) {
    // Each path that would leave the folder is taken as none; a name that
    // merely begins with dots is kept.
    struct Case {
        const char* path;
        bool linked;
    };
    // The check is by parts and not by where the path ends up: "a/.." names the folder itself and
    // is still refused, while a single dot, as in "./a.svg", is let through.
    const Case cases[] = {
        {"../up.svg", false},
        {"a/../../b.svg", false},
        {"/etc/x.svg", false},
        {R"(a\..\..\b.svg)", false},
        {R"(\\host\x.svg)", false},
        {"..", false},
        {"a/..", false},
        {"..a/b...svg", true},
        {"./a.svg", true},
    };
    for (const Case& c : cases) {
        Index index("t");
        // The path serves as page, thumbnail and EPS file at once, so for a refused path a link
        // made from any one of the three fails the test.
        index.add({{}, "n", c.path, c.path, c.path, Status::converted, ""});
        const std::string text = index.text();
        // The search covers the whole page, which works because neither the style nor the title
        // and name used here contain "href=" or "src=".
        EXPECT_EQ(text.find("href=") != std::string::npos, c.linked) << c.path << "\n" << text;
        EXPECT_EQ(text.find("src=") != std::string::npos, c.linked) << c.path;
    }
}

// The test's thumbnails: a page of 4 by 3 filled with one colour, each
// thumbnail's its own, so that where it is drawn can be found.
struct Thumb {
    std::vector<std::string> folder;
    std::string file;  // below the folder
    // From 0 to 255 each. The checker takes a pixel within 6 of a colour in all three channels, so
    // two thumbnails have to differ by more than 12 in at least one channel, or a pixel could
    // count for both. They should keep as far from the page's own colours.
    int r, g, b;
};

std::string svg_of(const Thumb& t) {
    // Room for "#", six hex digits and the closing zero, which is just enough while each channel
    // is at most 255: 220, 30, 30 gives "#dc1e1e".
    char fill[8];
    std::snprintf(fill, sizeof fill, "#%02x%02x%02x", t.r, t.g, t.b);
    // The picture is 4 by 3 like the frame it is shown in, so that, scaled to fit, it fills the
    // frame almost to its border.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"300\" viewBox=\"0 0 400 300\">"
           "<rect width=\"400\" height=\"300\" fill=\"" +
           std::string(fill) + "\"/></svg>\n";
}

// Reads the screenshot (an 8-bit RGB or RGBA PNG) and, for each colour
// given as R,G,B, prints the box it is drawn in and how many pixels it
// takes ("x0 y0 x1 y1 n", or "none"); then reads the index's links and
// sources, and prints each that does not lead to a file below the folder.
constexpr const char* checker = R"(import os, struct, sys, zlib
from html.parser import HTMLParser
from urllib.parse import urlsplit, unquote_to_bytes

def png(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n'
    pos, idat = 8, b''
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b'IHDR':
            w, h, depth, ctype, _, _, interlace = struct.unpack('>IIBBBBB', body)
            assert depth == 8 and ctype in (2, 6) and interlace == 0
        elif kind == b'IDAT':
            idat += body
    bpp = 3 if ctype == 2 else 4
    raw, stride = zlib.decompress(idat), w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, bpp, rows

w, h, bpp, rows = png(sys.argv[1])
colours = [tuple(int(v) for v in c.split(',')) for c in sys.argv[3:]]
boxes = {c: [w, h, -1, -1, 0] for c in colours}
for y, line in enumerate(rows):
    for x in range(w):
        px = tuple(line[x * bpp:x * bpp + 3])
        for c in colours:
            if all(abs(px[k] - c[k]) <= 6 for k in range(3)):
                bx = boxes[c]
                bx[0], bx[1], bx[2], bx[3], bx[4] = min(bx[0], x), min(bx[1], y), max(bx[2], x), max(bx[3], y), bx[4] + 1
for c in colours:
    bx = boxes[c]
    print('none' if bx[4] == 0 else ' '.join(str(v) for v in bx))

top = os.path.realpath(os.path.dirname(sys.argv[2]))
class Links(HTMLParser):
    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if name not in ('href', 'src'):
                continue
            print('link', tag, name)
            u = urlsplit(value)
            if u.scheme or u.netloc or u.query or u.fragment or value.startswith('/'):
                print('bad', value)
                continue
            target = os.path.realpath(os.path.join(top.encode(), unquote_to_bytes(u.path)))
            if not target.startswith(top.encode() + b'/') or not os.path.isfile(target):
                print('bad', value)
Links().feed(open(sys.argv[2], encoding='utf-8').read())
)";

// The list of thumbnails ties the steps together: its order is that of the cards, of the colours
// given to the checker, and of the lines the checker prints back, which are then read against the
// list again.
TEST(Index, InABrowserEveryThumbnailDrawsAndEveryLinkLeadsToAFileBelowTheFolder) {
    if (!have("chromium")) GTEST_SKIP() << "chromium is not on the PATH";
    if (!have("python3")) GTEST_SKIP() << "python3 is not on the PATH";
    Folder f;
    // The pages get a folder below the test's own, so that the screenshot, the script, the log and
    // the browser's profile lie outside the folder that links must stay in.
    const fs::path dir = f.dir / "pages";
    // Names that a link must encode to reach: spaces, #, ?, %, and bytes
    // of UTF-8, in the folders and the files.
    const std::vector<Thumb> thumbs = {
        {{}, "cover.svg", 220, 30, 30},
        {{"disk 1"}, "a#1 ?.svg", 30, 170, 30},
        {{"disk 1"}, "100%.svg", 30, 30, 220},
        {{"disk 1", "\xc3\xa9t\xc3\xa9"}, "\xe6\x97\xa5 plan.svg", 200, 30, 200},
        {{"disk 1", "\xc3\xa9t\xc3\xa9"}, "x&y'z.svg", 240, 150, 20},
        {{"q?"}, "last.svg", 20, 200, 200},
    };
    Index index("Archive");
    std::vector<std::string> colours;
    for (std::size_t i = 0; i < thumbs.size(); ++i) {
        const Thumb& t = thumbs[i];
        // The same unencoded path names the file on the disk and goes to the index; turning it
        // into a link that reaches the file is left to the index, and is what the test is about.
        std::string rel;
        for (const std::string& part : t.folder) rel += part + "/";
        rel += t.file;
        // For "cover.svg" the parent is empty, so this makes the pages folder itself, which has to
        // be there before a file can be written to it.
        fs::create_directories(dir / fs::path(rel).parent_path());
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the browser opens it.
        std::ofstream(dir / rel, std::ios::binary) << svg_of(t);
        colours.push_back(std::to_string(t.r) + "," + std::to_string(t.g) + "," + std::to_string(t.b));
        // A PostScript plot's page with its EPS, and a failure among them.
        std::string eps;
        if (i == 2) {
            // Takes the four characters of ".svg" off the end, "disk 1/100%.svg" to "disk
            // 1/100%.eps". This is the one EPS link that the count at the end allows for.
            eps = rel.substr(0, rel.size() - 4) + ".eps";
            std::ofstream(dir / eps) << "%!PS-Adobe-3.0 EPSF-3.0\n";
        }
        index.add({t.folder, t.file, rel, rel, eps, Status::converted, ""});
        // The failed card fills a place in the grid between two thumbnails, but has no picture,
        // link or source, so it adds nothing to what the checker finds.
        if (i == 3) index.add({t.folder, "bad.plt", "", "", "", Status::failed, "not a plot"});
    }
    ASSERT_TRUE(index.write(dir.string()).ok);

    // The screenshot is of a window 800 by 1200, and a thumbnail lying below it would be reported
    // as not drawn; more folders in the list may need a taller window.
    const fs::path shot = f.dir / "shot.png";
    const fs::path script = f.dir / "check.py";
    std::ofstream(script) << checker;
    int status = 0;
    // Run as root, the browser needs its sandbox off; its profile is kept
    // outside the folder, and its time bounded.
    run("timeout 120 chromium --headless=new --no-sandbox --disable-gpu --hide-scrollbars "
        "--force-device-scale-factor=1 --user-data-dir=" +
            (f.dir / "profile").string() + " --screenshot=" + shot.string() + " --window-size=800,1200 'file://" +
            (dir / "index.html").string() + "' >" + (f.dir / "chromium.log").string() + " 2>&1",
        status);
    // The test goes by the screenshot and not by the browser's exit status, which is just shown
    // with the log when there is no picture.
    ASSERT_TRUE(fs::exists(shot)) << "status " << status << "\n" << contents(f.dir / "chromium.log");
    std::string command =
        "timeout 120 python3 " + script.string() + " " + shot.string() + " '" + (dir / "index.html").string() + "'";
    // The colours follow the two paths as arguments of their own, "220,30,30" and so on, and the
    // checker answers in the order they are given.
    for (const std::string& c : colours) command += " " + c;
    const std::string said = run(command, status);
    // An assertion that fails in the script, such as one on the kind of PNG, ends it with a status
    // other than 0; what it printed is then shown.
    ASSERT_EQ(status, 0) << said;

    std::istringstream lines(said);
    std::string line;
    // Each thumbnail drawn whole in its frame (160 by 120, less the
    // frame's border), after the one before it in reading order.
    int last_x = -1000, last_y = -1000;
    for (const Thumb& t : thumbs) {
        // The checker prints one line for each colour before it turns to the links, so this loop
        // uses up exactly the lines of the boxes.
        ASSERT_TRUE(std::getline(lines, line));
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        long n = 0;
        // "none" has no number to read, so the count comes out as 0 and the thumbnail is reported
        // as not drawn.
        ASSERT_EQ(std::sscanf(line.c_str(), "%d %d %d %d %ld", &x0, &y0, &x1, &y1, &n), 5)
            << t.file << ": not drawn (" << line << ")";
        // Both ends of the box are pixels of the thumbnail, hence the 1. Inside its border the
        // frame is 158 by 118; a picture of 4 by 3 is then 118 high and about 157 wide, within the
        // limits below.
        const int width = x1 - x0 + 1, height = y1 - y0 + 1;
        EXPECT_GE(width, 154) << t.file;
        EXPECT_LE(width, 160) << t.file;
        EXPECT_GE(height, 114) << t.file;
        EXPECT_LE(height, 120) << t.file;
        // The box has to be nearly full: one of 157 by 118 is 18526 pixels and needs 17599 of the
        // colour. A few stray pixels of that colour elsewhere would stretch the box and fail here.
        EXPECT_GE(n, static_cast<long>(width) * height * 95 / 100) << t.file;
        // Either a new row, more than 100 pixels further down, or the same row further right,
        // where cards of 176 with gaps of 12 put the next thumbnail 188 along. The first passes
        // because last_y starts at -1000.
        EXPECT_TRUE(y0 > last_y + 100 || (std::abs(y0 - last_y) <= 1 && x0 > last_x + 150))
            << t.file << " at " << x0 << "," << y0 << " after " << last_x << "," << last_y;
        last_x = x0;
        last_y = y0;
    }
    // Every link and source leads to a file below the folder: a link for
    // each page and its name, a source for each thumbnail, and the EPS.
    int links = 0;
    // What is left is a "link" line for each href or src, followed by a "bad" line where it leads
    // nowhere allowed.
    while (std::getline(lines, line)) {
        if (line.starts_with("link ")) ++links;
        EXPECT_FALSE(line.starts_with("bad ")) << line;
    }
    // Six thumbnails give six links and six sources, and the EPS file makes 13. Without the count,
    // an index that had lost its links would pass, having no bad ones.
    EXPECT_EQ(links, static_cast<int>(2 * thumbs.size()) + 1);
}

}  // namespace
