// The area a fill paints, for a reader that fills otherwise: the pages
// fill a path by the non-zero rule, and a drawing for a CAD program fills
// its boundaries by the even-odd rule. The path's outline is cut where it
// crosses itself, and what is left is the edge between the painted area
// and the rest, as closed loops: filled even-odd, they paint exactly what
// the non-zero fill of the path paints.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace page::fillarea {

// A corner of a path, in the drawing's whole units.
struct Corner {
    std::int32_t x = 0, y = 0;
    friend bool operator==(const Corner&, const Corner&) = default;
};

// A point of a loop: a corner, or where two sides cross.
struct Point {
    double x = 0, y = 0;
};

// The largest size of a coordinate, for the arithmetic to stay exact.
constexpr std::int32_t largest = 1 << 17;

// The loops whose even-odd fill paints what the non-zero fill of the path
// paints. Each part of the path is a list of corners, closed from its last
// to its first. Parts of fewer than three corners, and the sides of no
// length, paint nothing.
//
// A path of one part (besides those that paint nothing) that does not
// cross or touch itself comes back as it is, less its repeated corners.
// Any other comes back as the edges of the painted area, each loop with
// the painted side on its left (with y upward, outlines counterclockwise
// and holes clockwise), from its lowest corner (the leftmost of the
// lowest), in the order of those corners; a corner in a straight run of
// its loop is left out. Coordinates beyond +-largest are taken as
// +-largest.
std::vector<std::vector<Point>> loops(std::span<const std::vector<Corner>> parts);

}  // namespace page::fillarea
