// What the archive converter takes of the other programs: how each tells
// its input by its first bytes, and each one's conversion of an input that
// is open, into the command's output, with the same rules as the program
// itself (each defined in the program's own file).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "names.hpp"
#include "output.hpp"
#include "runs.hpp"
#include "stream.hpp"

namespace conversions {

// ---------------------------------------------------------------- plots

namespace plot {

// One pen of a plotter's pen table: its number as shown, and its line
// width in plot units.
struct Pen {
    std::int16_t penno;
    float width;
};
inline constexpr int npens = 16;
using Pens = std::array<Pen, npens>;  // entry k is pen k + 1

// Loads a pen table from the file of that name: false, errno telling why,
// when it cannot be opened.
bool load_pens(Pens& pens, const std::string& name);

// Whether the n bytes at first begin a binary plot file: its header and
// records of known codes as far as they go.
bool is(const unsigned char* first, std::size_t n);

// The plot open in `in` (binary, at its start) converted as the plot
// converter converts it, found as found says, with the pen table given.
plat::runs::Outcome convert(const plat::runs::Settings& s, const Pens& pens, page::Output& output, plat::Reader& in,
                            const plat::runs::Input& input, const plat::Found& found);

}  // namespace plot

// --------------------------------------------------------------- slides

namespace slide {

// Whether the n bytes at first begin a slide or a slide library.
bool is(const unsigned char* first, std::size_t n);

// The slide or library open in `in` (binary, at its start) converted as
// the slide converter converts it (a library: every slide it holds), in
// colour and turned to landscape as asked.
plat::runs::Outcome convert(const plat::runs::Settings& s, bool colour, bool landscape, page::Output& output,
                            plat::Reader& in, const plat::runs::Input& input, const plat::Found& found);

}  // namespace slide

// ----------------------------------------------------- PostScript plots

namespace psplot {

// Whether the n bytes at first are the version line of a PostScript plot.
bool is(const unsigned char* first, std::size_t n);

// The PostScript plot open in `in` (text mode, at its start) written to
// out as its EPS file. Done; or failed, with why: the plot has no version
// line (nothing of the EPS is to be kept), or no bounding-box line (the EPS
// is whole, but its header has none).
int convert(plat::Reader& in, plat::Writer& out, std::string& why, bool& keep);

}  // namespace psplot

}  // namespace conversions
