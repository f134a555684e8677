// The PDF document: a path's settings written before it, the bounded
// buffer that holds a path until it is painted, the Info strings, a
// document of one page or of several, and one too large for its table.
// The book: its pages and outline, and what it holds of each page.
#include "pdfpage.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "../tests/pdfread.hpp"
#include "book.hpp"
#include "scratch_test.hpp"

// The bytes that operator new has handed out and not been given back, now
// and at their most since the peak was last set: each block is counted in
// a head before it.
namespace heap {
std::atomic<std::size_t> live{0}, peak{0};
constexpr std::size_t head = 16;  // keeps the block as aligned as malloc's
}  // namespace heap

void* operator new(std::size_t n) {
    void* p = std::malloc(n + heap::head);
    if (p == nullptr) throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = n;
    const std::size_t now = heap::live += n;
    for (std::size_t was = heap::peak; now > was && !heap::peak.compare_exchange_weak(was, now);) {
    }
    return static_cast<char*>(p) + heap::head;
}

void operator delete(void* q) noexcept {
    if (q == nullptr) return;
    void* p = static_cast<char*>(q) - heap::head;
    heap::live -= *static_cast<std::size_t*>(p);
    std::free(p);
}

void operator delete(void* q, std::size_t /*n*/) noexcept { operator delete(q); }

namespace {

// The whole document a cursor's calls give on a page of 100 by 100.
template <class F>
std::string document(F f, const std::string& title = "") {
    plat::Writer out;
    out.to_memory(plat::Mode::binary);
    page::Setup s;
    s.hix = 100;
    s.hiy = 100;
    s.title = title;
    s.producer = "p 1";
    page::Pdf doc(out);
    doc.begin(s);
    doc.pen(0, 2.0f);
    doc.pen(1, 0.25f);
    doc.colour(2, 1, 0, 0);
    doc.colour(3, 0, 0.5f, 1);
    page::Pdf::Cursor w(doc);
    f(w);
    w.commit();
    doc.end();
    return out.taken();
}

// The document read: a failure of the test where it does not read whole.
pdfread::Document read(const std::string& pdf) {
    pdfread::Document d = pdfread::read(pdf);
    EXPECT_EQ(d.told(), "");
    return d;
}

// Its content stream after the join that every one begins with.
template <class F>
std::string content(F f) {
    const pdfread::Document d = read(document(f));
    if (d.pages.size() != 1 || d.pages[0].content.rfind("1 j\n", 0) != 0) {
        ADD_FAILURE() << "not a page of one line join";
        return "";
    }
    return d.pages[0].content.substr(4);
}

// A line, the page's whole drawing.
void line(page::PdfPages& doc) {
    page::PdfPages::Cursor w(doc);
    w.move(1, 2);
    w.line(3, 4);
    w.stroke();
}

// A document of the objects given, in the order given: each object's
// offset in the cross-reference table is where it was last written.
std::string pdf(const std::vector<std::pair<unsigned, std::string>>& objects, unsigned info) {
    std::string d = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::map<unsigned, std::size_t> offsets;
    for (const auto& [n, body] : objects) {
        offsets[n] = d.size();
        d += std::to_string(n) + " 0 obj\n" + body + "endobj\n";
    }
    const std::size_t xref = d.size();
    d += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const auto& [n, offset] : offsets) {
        const std::string o = std::to_string(offset);
        d += std::string(10 - o.size(), '0') + o + " 00000 n \n";
    }
    return d + "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R /Info " +
           std::to_string(info) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
}

TEST(PdfPage, SettingsComeBeforeThePathTheyPaint) {
    // Settings changed inside a path paint all of it; unchanged ones are
    // not written again; moves alone paint nothing and are left out.
    EXPECT_EQ(content([](page::Pdf::Cursor& w) {
                  w.room(1000);
                  w.move(1, 2);
                  w.line(3, 4);
                  w.use(2);
                  w.use(0);
                  w.line(5, 6);
                  w.stroke();
                  w.move(7, 8);
                  w.line(9, 9);
                  w.fill();
                  w.move(1, 1);
                  w.use(3);
                  w.stroke();
                  w.use(1);
                  w.move_signed(-1, -2);
                  w.line_signed(-3, 4);
                  w.stroke();
              }),
              "1 0 0 RG 1 0 0 rg\n2 w\n1 2 m\n3 4 l\n5 6 l\nS\n7 8 m\n9 9 l\nf\n"
              "0 0.5 1 RG 0 0.5 1 rg\n0.25 w\n-1 -2 m\n-3 4 l\nS\n");
}

TEST(PdfPage, APathThatOutgrowsTheBufferKeepsTheSettingsOfThatMoment) {
    // A path far longer than the buffer is written on as it comes, after
    // the settings current when the buffer filled; a setting changed after
    // that paints the next path.
    std::string expected = "1 0 0 RG 1 0 0 rg\n";
    const int corners = 3 * static_cast<int>(page::Pdf::held) / 8;
    const std::string text = content([&](page::Pdf::Cursor& w) {
        w.use(2);
        w.room(64);
        w.move(0, 0);
        for (int i = 0; i < corners; ++i) {
            w.room(64);
            w.line(static_cast<std::uint32_t>(i % 10), 7);
            if (i == corners - 10) w.use(3);
        }
        w.stroke();
        w.room(64);
        w.move(1, 1);
        w.line(2, 2);
        w.stroke();
    });
    expected += "0 0 m\n";
    for (int i = 0; i < corners; ++i) expected += std::to_string(i % 10) + " 7 l\n";
    expected += "S\n0 0.5 1 RG 0 0.5 1 rg\n1 1 m\n2 2 l\nS\n";
    EXPECT_EQ(text, expected);
}

TEST(PdfPage, AFillThatOutgrowsTheBufferIsOnePath) {
    // Written on as it comes, the path is still one, filled by one
    // operator: it paints what the whole path paints.
    const int corners = 3 * static_cast<int>(page::Pdf::held) / 8;
    const std::string text = content([&](page::Pdf::Cursor& w) {
        w.room(64);
        w.move(0, 0);
        for (int i = 0; i < corners; ++i) {
            w.room(64);
            w.line(static_cast<std::uint32_t>(i % 10), static_cast<std::uint32_t>(i % 3));
        }
        w.fill();
    });
    std::string expected = "0 0 m\n";
    for (int i = 0; i < corners; ++i) expected += std::to_string(i % 10) + " " + std::to_string(i % 3) + " l\n";
    EXPECT_EQ(text.substr(text.find("0 0 m\n")), expected + "f\n");
}

TEST(PdfPage, TheTitleIsATextString) {
    // Printable ASCII as a literal string, its delimiters and backslash
    // escaped; anything else as UTF-16BE, a character beyond U+FFFF as its
    // surrogate pair, a byte of no character as U+FFFD.
    const struct {
        std::string title, text;
    } cases[] = {
        {"a\\b", "(a\\\\b)"},
        {"(x)", "(\\(x\\))"},
        {"p\xF0\x9F\x98\x80", "<FEFF0070D83DDE00>"},
        {"\xC3\xA9\xE2\x82", "<FEFF00E9FFFDFFFD>"},
    };
    for (const auto& c : cases) {
        const std::string stream = "1 j\n1 2 m\n3 4 l\nS\n";
        EXPECT_EQ(document(
                      [](page::Pdf::Cursor& w) {
                          w.move(1, 2);
                          w.line(3, 4);
                          w.stroke();
                      },
                      c.title),
                  pdf({{1, "<< /Type /Catalog /Pages 2 0 R >>\n"},
                       {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>\n"},
                       {3,
                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << >> /Contents 4 0 R "
                        ">>\n"},
                       {4, "<< /Length 5 0 R >>\nstream\n" + stream + "endstream\n"},
                       {5, std::to_string(stream.size()) + "\n"},
                       {6, "<< /Producer (p 1) /Title " + c.text + " >>\n"}},
                      6))
            << c.title;
    }
}

TEST(PdfPage, ADocumentWhoseTableWouldBeginAtTheLimitIsTooLarge) {
    // The table of the document below begins at byte 358: a limit past
    // that gives the whole document; one at it or before leaves the
    // document without its table and trailer, and too large.
    const std::string stream = "1 j\n1 2 m\n3 4 l\nS\n";
    const std::string whole =
        pdf({{1, "<< /Type /Catalog /Pages 2 0 R >>\n"},
             {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>\n"},
             {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << >> /Contents 4 0 R >>\n"},
             {4, "<< /Length 5 0 R >>\nstream\n" + stream + "endstream\n"},
             {5, std::to_string(stream.size()) + "\n"},
             {6, "<< /Producer (p) /Title () >>\n"}},
            6);
    const std::string cut = whole.substr(0, whole.find("xref\n"));
    ASSERT_EQ(cut.size(), 358u);
    const struct {
        std::uint64_t limit;
        bool large;
        std::string document;
    } cases[] = {{page::Pdf::largest, false, whole}, {359, false, whole}, {358, true, cut}, {10, true, cut}};
    for (const auto& c : cases) {
        plat::Writer out;
        out.to_memory(plat::Mode::binary);
        page::Pdf doc(out, c.limit);
        page::Setup s;
        s.hix = 100;
        s.hiy = 100;
        s.producer = "p";
        doc.begin(s);
        page::Pdf::Cursor w(doc);
        w.move(1, 2);
        w.line(3, 4);
        w.stroke();
        doc.end();
        EXPECT_EQ(doc.too_large(), c.large) << c.limit;
        EXPECT_EQ(out.taken(), c.document) << c.limit;
    }
}

TEST(PdfPage, PagesFollowOneAnother) {
    // Each page has its own box and content stream, which starts from the
    // defaults and the setup's transformation; the page tree, written
    // again at the end, lists them all.
    plat::Writer out;
    out.to_memory(plat::Mode::binary);
    const page::Setup s{{.hix = 100, .hiy = 100, .steps = {{page::Step::scale, {2}, {2}}}, .linewidth = 0.5},
                        {},
                        {.title = "t", .producer = "p"}};
    page::Pdf doc(out);
    doc.begin(s);
    doc.colour(0, 1, 0, 0);
    for (int p = 0; p < 3; ++p) {
        if (p > 0) doc.page(0, 0, 10 * p, 20 * p);
        page::Pdf::Cursor w(doc);
        w.use(0);
        w.move(1, 2);
        w.line(3, 4);
        w.stroke();
    }
    doc.end();
    const std::string stream = "1 j\n0.5 w\n2 0 0 2 0 0 cm\n1 0 0 RG 1 0 0 rg\n1 2 m\n3 4 l\nS\n";
    const std::string length = std::to_string(stream.size()) + "\n";
    auto page = [](unsigned n, const std::string& box) {
        return "<< /Type /Page /Parent 2 0 R /MediaBox [" + box + "] /Resources << >> /Contents " +
               std::to_string(n + 1) + " 0 R >>\n";
    };
    auto contents = [&](unsigned n) {
        return "<< /Length " + std::to_string(n + 2) + " 0 R >>\nstream\n" + stream + "endstream\n";
    };
    EXPECT_EQ(out.taken(), pdf({{1, "<< /Type /Catalog /Pages 2 0 R >>\n"},
                                {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>\n"},
                                {3, page(3, "0 0 100 100")},
                                {4, contents(3)},
                                {5, length},
                                {6, page(6, "0 0 10 20")},
                                {7, contents(6)},
                                {8, length},
                                {9, page(9, "0 0 20 40")},
                                {10, contents(9)},
                                {11, length},
                                {2, "<< /Type /Pages /Kids [3 0 R 6 0 R 9 0 R] /Count 3 >>\n"},
                                {12, "<< /Producer (p) /Title (t) >>\n"}},
                               12));
}

TEST(PdfPage, ABookOfPagesWithSetupsOfTheirOwnAndAnOutline) {
    // Each page is begun with its own setup; the outline's items hold the
    // items of the pages below them; the catalog and the page tree come
    // at the end, with the book's title.
    plat::Writer out;
    out.to_memory(plat::Mode::binary);
    page::PdfBook doc(out);
    const std::vector<std::vector<std::string>> paths = {{"d", "a"}, {"d", "b"}, {"\xC3\xA9"}};
    for (int p = 0; p < 3; ++p) {
        page::Setup s;
        s.hix = 10 * (p + 1);
        s.hiy = 20;
        s.steps = {{page::Step::scale, {p + 1.0}, {p + 1.0}}};
        s.title = "page";
        s.producer = "p";
        doc.mark(paths[static_cast<std::size_t>(p)]);
        doc.begin(s);
        doc.colour(0, 1, 0, 0);
        page::Pdf::Cursor w(doc);
        w.use(0);
        w.move(1, 2);
        w.line(3, 4);
        w.stroke();
        doc.end();
    }
    ASSERT_TRUE(doc.pages());
    doc.finish("book");
    auto page = [](unsigned n, int hix) {
        return "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(hix) +
               " 20] /Resources << >> /Contents " + std::to_string(n + 1) + " 0 R >>\n";
    };
    auto stream = [](int scale) {
        return "1 j\n" + std::to_string(scale) + " 0 0 " + std::to_string(scale) +
               " 0 0 cm\n1 0 0 RG 1 0 0 rg\n1 2 m\n3 4 l\nS\n";
    };
    auto contents = [&](unsigned n, int scale) {
        return "<< /Length " + std::to_string(n + 2) + " 0 R >>\nstream\n" + stream(scale) + "endstream\n";
    };
    auto length = [&](int scale) { return std::to_string(stream(scale).size()) + "\n"; };
    EXPECT_EQ(out.taken(),
              pdf({{3, page(3, 10)},
                   {4, contents(3, 1)},
                   {5, length(1)},
                   {6, page(6, 20)},
                   {7, contents(6, 2)},
                   {8, length(2)},
                   {9, page(9, 30)},
                   {10, contents(9, 3)},
                   {11, length(3)},
                   {12, "<< /Type /Outlines /First 13 0 R /Last 16 0 R /Count 4 >>\n"},
                   {13,
                    "<< /Title (d) /Parent 12 0 R /Next 16 0 R /First 14 0 R /Last 15 0 R /Count 2 /Dest [3 0 R "
                    "/Fit] >>\n"},
                   {14, "<< /Title (a) /Parent 13 0 R /Next 15 0 R /Dest [3 0 R /Fit] >>\n"},
                   {15, "<< /Title (b) /Parent 13 0 R /Prev 14 0 R /Dest [6 0 R /Fit] >>\n"},
                   {16, "<< /Title <FEFF00E9> /Parent 12 0 R /Prev 13 0 R /Dest [9 0 R /Fit] >>\n"},
                   {1, "<< /Type /Catalog /Pages 2 0 R /Outlines 12 0 R /PageMode /UseOutlines >>\n"},
                   {2, "<< /Type /Pages /Kids [3 0 R 6 0 R 9 0 R] /Count 3 >>\n"},
                   {17, "<< /Producer (p) /Title (book) >>\n"}},
                  17));
}

TEST(PdfPage, ABoxSetAtThePagesEndIsStoredInItsMediaBox) {
    // Each page of a book its own box, given before its end, in the room
    // of any box (four numbers of 20 characters), spaces after them; a
    // page given none keeps the box it was begun with. A document written
    // in place keeps its box as a document without a box set at the end.
    const auto room = [](const std::string& box) { return box + std::string(83 - box.size(), ' '); };
    const std::string stream = "1 j\n1 2 m\n3 4 l\nS\n";
    auto page = [](unsigned n, const std::string& box) {
        return "<< /Type /Page /Parent 2 0 R /MediaBox [" + box + "] /Resources << >> /Contents " +
               std::to_string(n + 1) + " 0 R >>\n";
    };
    auto contents = [&](unsigned n) {
        return "<< /Length " + std::to_string(n + 2) + " 0 R >>\nstream\n" + stream + "endstream\n";
    };
    const std::string length = std::to_string(stream.size()) + "\n";
    page::Setup tight;
    tight.hix = tight.hiy = 100;
    tight.tight = true;
    tight.title = "t";
    tight.producer = "p";

    plat::Writer out;
    out.to_memory(plat::Mode::binary);
    page::PdfBook book(out);
    for (int p = 0; p < 3; ++p) {
        book.mark({"a"});
        book.begin(tight);
        line(book);
        if (p != 1) book.box(-2147483648LL - p, -7, 305, 2147483647);
        book.end();
    }
    book.finish("b");
    EXPECT_EQ(out.taken(), pdf({{3, page(3, room("-2147483648 -7 305 2147483647"))},
                                {4, contents(3)},
                                {5, length},
                                {6, page(6, room("0 0 100 100"))},
                                {7, contents(6)},
                                {8, length},
                                {9, page(9, room("-2147483650 -7 305 2147483647"))},
                                {10, contents(9)},
                                {11, length},
                                {12, "<< /Type /Outlines /First 13 0 R /Last 15 0 R /Count 3 >>\n"},
                                {13, "<< /Title (a) /Parent 12 0 R /Next 14 0 R /Dest [3 0 R /Fit] >>\n"},
                                {14, "<< /Title (a) /Parent 12 0 R /Prev 13 0 R /Next 15 0 R /Dest [6 0 R /Fit] >>\n"},
                                {15, "<< /Title (a) /Parent 12 0 R /Prev 14 0 R /Dest [9 0 R /Fit] >>\n"},
                                {1, "<< /Type /Catalog /Pages 2 0 R /Outlines 12 0 R /PageMode /UseOutlines >>\n"},
                                {2, "<< /Type /Pages /Kids [3 0 R 6 0 R 9 0 R] /Count 3 >>\n"},
                                {16, "<< /Producer (p) /Title (b) >>\n"}},
                               16));

    page::Setup in_place = tight;
    in_place.in_place = true;
    out.to_memory(plat::Mode::binary);
    page::Pdf doc(out);
    doc.begin(in_place);
    line(doc);
    doc.box(1, 2, 3, 4);
    doc.end();
    EXPECT_EQ(out.taken(), pdf({{1, "<< /Type /Catalog /Pages 2 0 R >>\n"},
                                {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>\n"},
                                {3, page(3, "0 0 100 100")},
                                {4, contents(3)},
                                {5, length},
                                {6, "<< /Producer (p) /Title (t) >>\n"}},
                               6));
}

// The outline of a book of a page for each path (none: the page not
// marked), read back: each item with the page it opens.
std::string outline(const std::vector<std::vector<std::string>>& paths) {
    plat::Writer out;
    out.to_memory(plat::Mode::binary);
    page::PdfBook book(out);
    page::Setup s;
    s.hix = s.hiy = 10;
    for (const auto& path : paths) {
        if (!path.empty()) book.mark(path);
        book.begin(s);
        line(book);
        book.end();
    }
    book.finish("b");
    const pdfread::Document d = read(out.taken());
    EXPECT_EQ(d.pages.size(), paths.size());
    return pdfread::outline_text(d.outline, true);
}

TEST(PdfBook, OnlyTheFoldersOfPagesNextToEachOtherShareTheirItems) {
    // A page's item holds no other; a folder's holds the items of the
    // pages after it whose paths go on through it, as long as they follow
    // one another; the same title at another depth, or under another
    // folder, is another item. A page not marked has no item.
    const struct {
        std::vector<std::vector<std::string>> paths;
        std::string outline;
    } cases[] = {
        {{{"a", "a"}, {"a", "b"}, {"a"}}, "a 1\n  a 1\n  b 2\na 3\n"},
        {{{"a"}, {"a", "x"}}, "a 1\na 2\n  x 2\n"},
        {{{"a", "a"}, {"a", "a", "x"}, {"a", "a", "y"}}, "a 1\n  a 1\n  a 2\n    x 2\n    y 3\n"},
        {{{"arch", "a", "x"}, {"arch2", "a", "y"}, {"arch2", "a", "z"}},
         "arch 1\n  a 1\n    x 1\narch2 2\n  a 2\n    y 2\n    z 3\n"},
        {{{"d", "s", "a"}, {"d", "t", "a"}, {"d", "s", "b"}}, "d 1\n  s 1\n    a 1\n  t 2\n    a 2\n  s 3\n    b 3\n"},
        {{{"a", "x"}, {"b", "y"}, {"a", "z"}}, "a 1\n  x 1\nb 2\n  y 2\na 3\n  z 3\n"},
        {{{"a", "x"}, {}, {"a", "y"}}, "a 1\n  x 1\n  y 3\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(outline(c.paths), c.outline) << c.outline;
}

TEST(PdfBook, APageAddsAtMost64BytesToTheBook) {
    // A book of 100,000 pages, a folder for each thousand of them, written
    // to no file: what it holds grows by no more than 64 bytes a page
    // (the page's name among them), and at its most, its end written,
    // stays below 16 MB.
    plat::Writer out;
    out.attach(plat::file::none, plat::Mode::binary);
    page::Setup s;
    s.hix = s.hiy = 10;
    constexpr int pages = 100000, first = 1000;
    const std::size_t before = heap::live;
    heap::peak = before;
    std::size_t at_first = 0, at_all = 0;
    {
        page::PdfBook book(out);
        for (int k = 0; k < pages; ++k) {
            char name[16];
            std::snprintf(name, sizeof name, "P%07d.PLT", k);
            book.mark({"archive", "disk" + std::to_string(k / 1000), name});
            book.begin(s);
            line(book);
            book.end();
            if (k + 1 == first) at_first = heap::live;
        }
        at_all = heap::live;
        book.finish("b");
        EXPECT_FALSE(book.too_large());
    }
    EXPECT_LE(static_cast<double>(at_all - at_first) / (pages - first), 64.0);
    EXPECT_LT(heap::peak - before, std::size_t{16} << 20);
    EXPECT_EQ(heap::live, before);
}

TEST(PdfPage, OffsetsPastFourGigabytesKeepTheirHighBits) {
    // A document of two pages whose first content stream holds 2^32 bytes
    // more than it draws, written to a file but for those bytes: each
    // object of the table is where it says, counting the bytes left out,
    // the objects after them at offsets of more than 32 bits.
    class Padded : public page::Pdf {
     public:
        using Pdf::Pdf;
        void pad(plat::Writer& out, std::uint64_t n) {
            static const std::string block(std::size_t{1} << 20, ' ');
            out.mute(true);
            for (; n > 0; n -= std::min<std::uint64_t>(n, block.size()))
                emit(std::string_view(block).substr(
                    0, static_cast<std::size_t>(std::min<std::uint64_t>(n, block.size()))));
            out.mute(false);
        }
    };
    std::string name = scratch::pattern("pdfpage");
    const plat::file::Handle h = mkstemp(name.data());
    ASSERT_NE(h, plat::file::none);
    std::remove(name.c_str());
    constexpr std::uint64_t left_out = (std::uint64_t{1} << 32) + 5;
    std::uint64_t from = 0;
    {
        plat::Writer out;
        out.attach(h, plat::Mode::binary);
        Padded doc(out);
        page::Setup s;
        s.hix = s.hiy = 10;
        doc.begin(s);
        from = out.tell();
        doc.pad(out, left_out);
        line(doc);
        doc.page(0, 0, 20, 20);
        line(doc);
        doc.end();
        out.flush();
        EXPECT_FALSE(doc.too_large());
    }
    std::string file;
    ASSERT_TRUE(plat::file::rewind(h));
    char buf[4096];
    for (long long n; (n = plat::file::read_some(h, buf, sizeof buf)) > 0;)
        file.append(buf, static_cast<std::size_t>(n));
    plat::file::close(h);
    // What stands in the file at a byte of the document.
    const auto in_file = [&](std::uint64_t at) -> std::string {
        const std::uint64_t f = at < from ? at : at - left_out;
        return at >= from && at < from + left_out ? "left out" : f < file.size() ? file.substr(f, 8) : "past the end";
    };
    const std::size_t xref = file.rfind("xref\n0 10\n");
    ASSERT_NE(xref, std::string::npos);
    EXPECT_EQ(file.substr(file.rfind("startxref\n") + 10), std::to_string(xref + left_out) + "\n%%EOF\n");
    for (unsigned n = 1; n < 10; ++n) {
        const std::string entry = file.substr(xref + 10 + 20 * n, 20);
        const std::uint64_t at = std::stoull(entry.substr(0, 10));
        EXPECT_EQ(at >= left_out, n >= 5 || n == 2) << n;
        EXPECT_EQ(in_file(at), std::to_string(n) + " 0 obj\n") << n;
    }
}

}  // namespace
