#include "fillarea.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

// How the loops are found. Every side is cut where another side crosses or
// touches it, and each piece between two cuts is kept when the winding
// number on its left and the one on its right are one zero and one not.
// The winding number left of a side's first piece is counted the usual way
// (a ray to the right, each side crossing it upward +1, downward -1), for a
// point a tiny step along the side and a tinier one to its left: every test
// is decided on the whole numbers of the corners, term by term. Walking on
// along the side, the count changes at each cut by the sides that leave or
// reach it on the left. The kept pieces, turned to have the painted side on
// their left, meet at each point as many coming in as going out, in turn
// around it: each one coming in goes on with the next one clockwise, the
// one that goes out along the same painted corner. So the loops follow the
// edges of the painted area, and part where two painted parts only touch
// at a point.
//
// The sizes: coordinates within 2^17, so a side's length within 2^18 and a
// cross product within 2^37; a cut on a side is a fraction of two such
// products, and a point where two sides cross is a fraction whose
// numerators stay below 2^56. Two of these are compared by products below
// 2^94, in 128 bits.

namespace page::fillarea {

namespace {

__extension__ using wide = __int128;
using whole = std::int64_t;

// A vector or a corner, in whole units. No defaults: the path's array of
// corners is not cleared first on each call.
struct Vec {
    whole x, y;
};

Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator-(Vec a) { return {-a.x, -a.y}; }
whole cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
whole dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
bool same(Vec a, Vec b) { return a.x == b.x && a.y == b.y; }
int sign(whole v) { return static_cast<int>(v > 0) - static_cast<int>(v < 0); }

// The sign of a + b*d + c*e, for d tiny and e tinier still.
int sign(whole a, whole b, whole c) {
    if (a != 0) return sign(a);
    return b != 0 ? sign(b) : sign(c);
}

// A side of the path, from a to b (d = b - a, never zero).
struct Side {
    Vec a, b, d;
};

// A point as fractions: x / d, y / d, d > 0.
struct Exact {
    whole x = 0, y = 0, d = 1;
};

// Points in order of y, then x.
int compare(const Exact& p, const Exact& q) {
    const wide py = static_cast<wide>(p.y) * q.d, qy = static_cast<wide>(q.y) * p.d;
    if (py != qy) return py < qy ? -1 : 1;
    const wide px = static_cast<wide>(p.x) * q.d, qx = static_cast<wide>(q.x) * p.d;
    if (px != qx) return px < qx ? -1 : 1;
    return 0;
}

// Directions counterclockwise from the right (the positive x axis).
bool turnsBefore(Vec a, Vec b) {
    const bool lowerA = a.y < 0 || (a.y == 0 && a.x < 0);
    const bool lowerB = b.y < 0 || (b.y == 0 && b.x < 0);
    if (lowerA != lowerB) return lowerB;
    return cross(a, b) > 0;
}

// A cut along a side, at tn / td of its length: the point, and how the
// counts change there on the way along: the winding number on the left
// (dw), the sides lying along it counted each way (dc), and those of them
// that come before it in the path (dlow).
struct Cut {
    whole tn = 0, td = 1;
    Exact at;
    int dw = 0, dc = 0, dlow = 0;
};

bool sooner(const Cut& a, const Cut& b) { return static_cast<wide>(a.tn) * b.td < static_cast<wide>(b.tn) * a.td; }
bool together(const Cut& a, const Cut& b) { return static_cast<wide>(a.tn) * b.td == static_cast<wide>(b.tn) * a.td; }

// A kept piece, painted on its left; d is the direction of its side.
struct Piece {
    Exact from, to;
    Vec d;
};

// The corners of the path, clamped, at most `most`, repeats dropped; each
// part that keeps three corners or more, from its start to the next.
struct Path {
    std::array<Vec, most> corners;
    std::array<std::size_t, most + 1> starts;
    std::size_t parts = 0;

    std::span<const Vec> part(std::size_t i) const {
        return std::span<const Vec>(corners).subspan(starts[i], starts[i + 1] - starts[i]);
    }
};

void gather(std::span<const std::vector<Corner>> parts, Path& path) {
    std::size_t taken = 0, n = 0;
    for (const std::vector<Corner>& part : parts) {
        const std::size_t start = n;
        for (const Corner& c : part) {
            if (taken == most) break;
            ++taken;
            const Vec k{std::clamp(c.x, -largest, largest), std::clamp(c.y, -largest, largest)};
            if (n > start && same(path.corners[n - 1], k)) continue;
            path.corners[n++] = k;
        }
        while (n - start >= 2 && same(path.corners[n - 1], path.corners[start])) --n;
        if (n - start < 3) {
            n = start;
            continue;
        }
        path.starts[path.parts++] = start;
        path.starts[path.parts] = n;
    }
}

// Whether the point c, on the line through a and b, lies between them.
bool between(Vec a, Vec b, Vec c) {
    return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
           c.y <= std::max(a.y, b.y);
}

// Whether the sides from a to b and from c to d have a point in common.
bool meet(Vec a, Vec b, Vec c, Vec d) {
    if (std::max(a.x, b.x) < std::min(c.x, d.x) || std::max(c.x, d.x) < std::min(a.x, b.x) ||
        std::max(a.y, b.y) < std::min(c.y, d.y) || std::max(c.y, d.y) < std::min(a.y, b.y))
        return false;
    const int ca = sign(cross(d - c, a - c)), cb = sign(cross(d - c, b - c));
    const int cc = sign(cross(b - a, c - a)), cd = sign(cross(b - a, d - a));
    if (ca * cb < 0 && cc * cd < 0) return true;
    return (ca == 0 && between(c, d, a)) || (cb == 0 && between(c, d, b)) || (cc == 0 && between(a, b, c)) ||
           (cd == 0 && between(a, b, d));
}

// Whether the closed polygon is simple: no two sides meet, except each
// with the next at their shared corner, and there without folding back.
bool simple(std::span<const Vec> c) {
    const std::size_t n = c.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec p = c[i], q = c[(i + 1) % n], r = c[(i + 2) % n];
        if (cross(q - p, r - q) == 0 && dot(q - p, r - q) < 0) return false;
    }
    for (std::size_t i = 0; i + 2 < n; ++i) {
        const Vec a = c[i], b = c[i + 1];
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;
            if (meet(a, b, c[j], c[(j + 1) % n])) return false;
        }
    }
    return true;
}

// The winding number just left of the start of side s.
int windingAtStart(const Side& s, std::span<const Side> sides) {
    const Vec left{-s.d.y, s.d.x};
    int w = 0;
    for (const Side& e : sides) {
        const int ya = sign(e.a.y - s.a.y, -s.d.y, -left.y), yb = sign(e.b.y - s.a.y, -s.d.y, -left.y);
        if (ya == yb) continue;
        const int side = sign(cross(e.d, s.a - e.a), cross(e.d, s.d), cross(e.d, left));
        if (ya < 0 && side > 0) ++w;
        if (ya > 0 && side < 0) --w;
    }
    return w;
}

// The cuts along side k, in order, from its start to its end.
void cutsAlong(std::size_t k, std::span<const Side> sides, std::vector<Cut>& cuts) {
    const Side& s = sides[k];
    cuts.clear();
    cuts.push_back({0, 1, {s.a.x, s.a.y, 1}});
    cuts.push_back({1, 1, {s.b.x, s.b.y, 1}});
    for (std::size_t j = 0; j < sides.size(); ++j) {
        if (j == k) continue;
        const Side& e = sides[j];
        const Vec qa = e.a - s.a;
        const whole den = cross(s.d, e.d);
        if (den != 0) {
            whole tn = cross(qa, e.d), un = cross(qa, s.d), td = den;
            if (td < 0) {
                tn = -tn;
                un = -un;
                td = -td;
            }
            if (tn <= 0 || tn >= td || un < 0 || un > td) continue;
            // Side e leaves the cut to the left of s (den > 0) or reaches it
            // from there (den < 0), or both where it goes through.
            int dw = 0;
            if (un < td && den > 0) --dw;
            if (un > 0 && den < 0) ++dw;
            cuts.push_back({tn, td, {s.a.x * td + tn * s.d.x, s.a.y * td + tn * s.d.y, td}, dw});
        } else if (cross(qa, s.d) == 0) {
            // Along the same line: where the two overlap, if they do.
            const whole rr = dot(s.d, s.d);
            whole n0 = dot(qa, s.d), n1 = dot(e.b - s.a, s.d);
            Vec p0 = e.a, p1 = e.b;
            if (n0 > n1) {
                std::swap(n0, n1);
                std::swap(p0, p1);
            }
            if (n0 <= 0) {
                n0 = 0;
                p0 = s.a;
            }
            if (n1 >= rr) {
                n1 = rr;
                p1 = s.b;
            }
            if (n0 >= n1) continue;
            const int way = dot(s.d, e.d) > 0 ? 1 : -1, low = j < k ? 1 : 0;
            cuts.push_back({n0, rr, {p0.x, p0.y, 1}, 0, way, low});
            cuts.push_back({n1, rr, {p1.x, p1.y, 1}, 0, -way, -low});
        }
    }
    std::sort(cuts.begin(), cuts.end(), sooner);
}

// The pieces of side k that part the painted area from the rest; of the
// pieces that lie on one another, only the first side's.
void keep(std::size_t k, std::span<const Side> sides, std::vector<Cut>& cuts, std::vector<Piece>& pieces) {
    cutsAlong(k, sides, cuts);
    const Side& s = sides[k];
    int w = windingAtStart(s, sides), c = 1, low = 0;
    for (std::size_t i = 0; i < cuts.size();) {
        std::size_t j = i;
        for (; j < cuts.size() && together(cuts[i], cuts[j]); ++j) {
            w += cuts[j].dw;
            c += cuts[j].dc;
            low += cuts[j].dlow;
        }
        if (j == cuts.size()) break;
        if (low == 0 && (w != 0) != (w - c != 0)) {
            if (w != 0)
                pieces.push_back({cuts[i].at, cuts[j].at, s.d});
            else
                pieces.push_back({cuts[j].at, cuts[i].at, -s.d});
        }
        i = j;
    }
}

// An end of a piece: where it is, the direction it lies in from there.
struct End {
    Exact at;
    Vec ray;
    std::size_t piece = 0;
    bool out = false;
};

// The loops of the kept pieces, each from its lowest point (the leftmost
// of the lowest), in the order of those points.
std::vector<std::vector<Exact>> chain(const std::vector<Piece>& pieces) {
    const std::size_t n = pieces.size(), none = n;
    std::vector<End> ends;
    ends.reserve(2 * n);
    for (std::size_t k = 0; k < n; ++k) {
        ends.push_back({pieces[k].from, pieces[k].d, k, true});
        ends.push_back({pieces[k].to, -pieces[k].d, k, false});
    }
    std::sort(ends.begin(), ends.end(), [](const End& a, const End& b) {
        if (const int c = compare(a.at, b.at); c != 0) return c < 0;
        if (turnsBefore(a.ray, b.ray)) return true;
        if (turnsBefore(b.ray, a.ray)) return false;
        return a.piece != b.piece ? a.piece < b.piece : a.out < b.out;
    });
    std::vector<std::size_t> next(n, none);
    std::vector<char> taken(n, 0);
    for (std::size_t g = 0; g < ends.size();) {
        std::size_t h = g + 1;
        while (h < ends.size() && compare(ends[g].at, ends[h].at) == 0) ++h;
        const std::size_t m = h - g;
        for (std::size_t i = 0; i < m; ++i) {
            if (ends[g + i].out) continue;
            for (std::size_t step = 1; step <= m; ++step) {
                const End& e = ends[g + (i + m - step) % m];
                if (!e.out || taken[e.piece]) continue;
                taken[e.piece] = 1;
                next[ends[g + i].piece] = e.piece;
                break;
            }
        }
        g = h;
    }
    std::vector<std::vector<Exact>> loops;
    std::vector<char> used(n, 0);
    std::vector<std::size_t> cycle;
    for (std::size_t k = 0; k < n; ++k) {
        if (used[k]) continue;
        cycle.clear();
        for (std::size_t p = k; p != none && !used[p]; p = next[p]) {
            used[p] = 1;
            cycle.push_back(p);
        }
        std::vector<Exact> loop;
        for (std::size_t i = 0; i < cycle.size(); ++i) {
            const Vec before = pieces[cycle[(i + cycle.size() - 1) % cycle.size()]].d, after = pieces[cycle[i]].d;
            if (cross(before, after) == 0 && dot(before, after) > 0) continue;
            loop.push_back(pieces[cycle[i]].from);
        }
        if (loop.size() < 3) continue;
        const auto lowest = std::min_element(loop.begin(), loop.end(),
                                             [](const Exact& a, const Exact& b) { return compare(a, b) < 0; });
        std::rotate(loop.begin(), lowest, loop.end());
        loops.push_back(std::move(loop));
    }
    std::stable_sort(loops.begin(), loops.end(), [](const std::vector<Exact>& a, const std::vector<Exact>& b) {
        return compare(a.front(), b.front()) < 0;
    });
    return loops;
}

// A coordinate of a point, as near as a double comes: the whole part and
// the fraction apart, so that one point gives one value however its
// fraction is written.
double coordinate(whole v, whole d) {
    const whole units = v / d, rest = v % d;
    return static_cast<double>(units) + static_cast<double>(rest) / static_cast<double>(d);
}

}  // namespace

std::vector<std::vector<Point>> loops(std::span<const std::vector<Corner>> parts) {
    std::vector<std::vector<Point>> out;
    Path path;
    gather(parts, path);
    if (path.parts == 1 && simple(path.part(0))) {
        const std::span<const Vec> part = path.part(0);
        std::vector<Point>& loop = out.emplace_back();
        loop.reserve(part.size());
        for (const Vec& c : part) loop.push_back({static_cast<double>(c.x), static_cast<double>(c.y)});
        return out;
    }
    std::vector<Side> sides;
    for (std::size_t i = 0; i < path.parts; ++i) {
        const std::span<const Vec> part = path.part(i);
        for (std::size_t j = 0; j < part.size(); ++j) {
            const Vec a = part[j], b = part[(j + 1) % part.size()];
            sides.push_back({a, b, b - a});
        }
    }
    std::vector<Cut> cuts;
    std::vector<Piece> pieces;
    for (std::size_t k = 0; k < sides.size(); ++k) keep(k, sides, cuts, pieces);
    for (const std::vector<Exact>& loop : chain(pieces)) {
        std::vector<Point>& points = out.emplace_back();
        points.reserve(loop.size());
        for (const Exact& p : loop) points.push_back({coordinate(p.x, p.d), coordinate(p.y, p.d)});
    }
    return out;
}

}  // namespace page::fillarea
