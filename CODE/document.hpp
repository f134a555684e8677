// The one place that turns a kind of page into its document: a program
// hands its drawing function, which takes the document (pspage.hpp,
// svgpage.hpp, pdfpage.hpp, dxfpage.hpp) and is made once for each kind.
#pragma once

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

// draw(document) for a new document of the kind on out, whose stream is in
// stream_mode(kind, PsMode); what draw returns.
template <plat::Mode PsMode, class F>
decltype(auto) with_document(Kind kind, plat::Writer& out, F&& draw) {
    switch (kind) {
        case Kind::svg: {
            Svg doc(out);
            return std::forward<F>(draw)(doc);
        }
        case Kind::pdf: {
            Pdf doc(out);
            return std::forward<F>(draw)(doc);
        }
        case Kind::dxf: {
            Dxf doc(out);
            return std::forward<F>(draw)(doc);
        }
        case Kind::postscript:
            break;
    }
    Ps<PsMode> doc(out);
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
