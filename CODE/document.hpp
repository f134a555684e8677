// The document interface that every kind of page satisfies, and the one
// place that turns a kind of page into its document: a program hands its
// drawing function, which takes the document (pspage.hpp, svgpage.hpp,
// pdfpage.hpp, dxfpage.hpp, and the book's, book.hpp) and is made once for
// each kind.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <tuple>
#include <type_traits>
#include <utility>

#include "dxfpage.hpp"
#include "pagesetup.hpp"
#include "pdfpage.hpp"
#include "pspage.hpp"
#include "stream.hpp"
#include "svgpage.hpp"

namespace page {

// What a record loop draws through: a small object it keeps in registers,
// made on its document, that formats a record's page text at once.
template <class C>
concept Cursor = requires(C& c, std::size_t n, std::uint32_t x, std::int32_t sx, unsigned i) {
    // The page text of one record, at most, a path break included.
    { C::most } -> std::convertible_to<std::size_t>;
    c.room(n);   // room for n bytes of page text
    c.commit();  // what was formatted handed to the document
    c.move(x, x);
    c.line(x, x);
    c.move_signed(sx, sx);
    c.line_signed(sx, sx);
    c.stroke();
    c.fill();
    c.use(i);  // setting i, made before with pen() or colour()
};

// A document: told its setup once, then its settings, each made once as
// drawings change them often (setting i: pen i + 1 and its width in the
// drawing's units, or colour number i and its colour, red, green and blue
// from 0 to 1); then drawn through its cursor; given the box of what was
// drawn where it takes one (Setup::tight); and ended.
template <class D>
concept Document = requires(D& d, const Setup& s, unsigned i, float v, std::int64_t e) {
    d.begin(s);
    d.pen(i, v);
    d.colour(i, v, v, v);
    d.box(e, e, e, e);
    d.end();
    requires Cursor<typename D::Cursor>;
    requires std::constructible_from<typename D::Cursor, D&>;
};

// The stream a page of the kind is written to: PostScript in the mode the
// program writes it in, the others binary.
constexpr plat::Mode stream_mode(Kind kind, plat::Mode psmode) {
    return kind == Kind::postscript ? psmode : plat::Mode::binary;
}

// The document of each kind, in the order of Kind.
template <plat::Mode PsMode>
using Documents = std::tuple<Ps<PsMode>, Svg, Pdf, Dxf>;
static_assert(std::tuple_size_v<Documents<plat::Mode::binary>> == std::size(kinds));
static_assert(Document<Ps<plat::Mode::binary>> && Document<Ps<plat::Mode::text>> && Document<Svg> && Document<Pdf> &&
              Document<Dxf>);

// draw(document) for a new document of the kind on out, whose stream is in
// stream_mode(kind, PsMode); what draw returns.
template <plat::Mode PsMode, std::size_t I = 0, class F>
decltype(auto) with_document(Kind kind, plat::Writer& out, F&& draw) {
    if constexpr (I + 1 < std::tuple_size_v<Documents<PsMode>>) {
        if (static_cast<std::size_t>(kind) != I) return with_document<PsMode, I + 1>(kind, out, std::forward<F>(draw));
    }
    std::tuple_element_t<I, Documents<PsMode>> doc(out);
    return std::forward<F>(draw)(doc);
}

// After the document's end(): it grew too large for its kind, and the page
// is to be abandoned. Only a PDF document can.
template <class D>
bool too_large(const D& doc) {
    if constexpr (std::is_base_of_v<PdfPages, D>)
        return doc.too_large();
    else
        return false;
}

}  // namespace page
