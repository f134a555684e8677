// The words of the drawing converters' command lines: their long options,
// in one table, as the reader of long options (longopts.hpp) reads them,
// each with what it sets in the settings of the runs (runs.hpp).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "longopts.hpp"
#include "runs.hpp"

namespace plat::runs {

using Option = longopts::Option<Settings>;

// The long options of a program, in the order --help lists them.
std::span<const Option> options(Tool tool);

// Whether a value is one --min-width takes: a decimal number of points
// above 0 and at most 72, digits with or without a point, compared as the
// decimal it is written as.
bool takes_min_width(std::string_view value);

// The value of --min-width as a number of points: the double nearest to
// it, and never 0 for a value it takes; 0 for any other word.
double min_width(std::string_view value);

}  // namespace plat::runs
