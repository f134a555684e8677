// The one place that turns a kind of page into its document: a program
// hands its drawing function, which takes the document (pspage.hpp,
// svgpage.hpp, pdfpage.hpp, dxfpage.hpp) and is made once for each kind.
#pragma once

#include <cstddef>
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

// The stream a page of the kind is written to: PostScript in the mode the
// program writes it in, the others binary.
constexpr plat::Mode stream_mode(Kind kind, plat::Mode psmode) {
    return kind == Kind::postscript ? psmode : plat::Mode::binary;
}

// The document of each kind, in the order of Kind.
template <plat::Mode PsMode>
using Documents = std::tuple<Ps<PsMode>, Svg, Pdf, Dxf>;
static_assert(std::tuple_size_v<Documents<plat::Mode::binary>> == std::size(kinds));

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
