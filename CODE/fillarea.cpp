#include "fillarea.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <set>
#include <utility>

// How the loops are found. A polygon is first tried for being simple, by a
// sweep that stops at the first two sides that meet. Otherwise every side
// is cut where another side crosses or touches it (the pairs that meet
// found by a sweep too, so the time is (n + k) log n for k such pairs),
// and each piece between two cuts is kept when the winding number on its
// left and the one on its right are one zero and one not. The winding
// number left of the first side of each part is counted the usual way (a
// ray to the right, each side crossing it upward +1, downward -1), for a
// point a tiny step along the side and a tinier one to its left: every
// test is decided on the whole numbers of the corners, term by term.
// Walking on along the side, the count changes at each cut by the sides
// that leave or reach it on the left, and round the corner to the next
// side by the sides that leave or reach the corner between the two. The kept pieces, turned to have the painted side on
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

// The corners of the path, clamped, repeats dropped; each part that keeps
// three corners or more, from its start to the next.
struct Path {
    std::vector<Vec> corners;
    std::vector<std::size_t> starts{0};
    std::size_t parts = 0;

    std::span<const Vec> part(std::size_t i) const {
        return std::span<const Vec>(corners).subspan(starts[i], starts[i + 1] - starts[i]);
    }
};

void gather(std::span<const std::vector<Corner>> parts, Path& path) {
    std::size_t all = 0;
    for (const std::vector<Corner>& part : parts) all += part.size();
    path.corners.reserve(all);
    for (const std::vector<Corner>& part : parts) {
        const std::size_t start = path.corners.size();
        for (const Corner& c : part) {
            const Vec k{std::clamp(c.x, -largest, largest), std::clamp(c.y, -largest, largest)};
            if (path.corners.size() > start && same(path.corners.back(), k)) continue;
            path.corners.push_back(k);
        }
        while (path.corners.size() - start >= 2 && same(path.corners.back(), path.corners[start]))
            path.corners.pop_back();
        if (path.corners.size() - start < 3) {
            path.corners.resize(start);
            continue;
        }
        path.starts.back() = start;
        path.starts.push_back(path.corners.size());
        ++path.parts;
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

// Points in order of x, then y: the order the sweep meets them in.
bool before(Vec a, Vec b) { return a.x != b.x ? a.x < b.x : a.y < b.y; }

// A side as the sweep meets it, from its first end to its last.
struct Span {
    Vec lo, hi;
    std::size_t index;
};

// Which side of the span the point is on: above (1), on its line (0) or
// below (-1), along the sweep.
int above(const Span& s, Vec p) { return sign(cross(s.hi - s.lo, p - s.lo)); }

// Of two spans the sweep holds at once, that do not cross, whether the
// first lies below the second; neither, for two along one line.
struct Below {
    bool operator()(const Span* s, const Span* t) const {
        if (s == t) return false;
        if (!before(t->lo, s->lo)) {
            if (const int a = above(*s, t->lo); a != 0) return a > 0;
            return above(*s, t->hi) > 0;
        }
        if (const int a = above(*t, s->lo); a != 0) return a < 0;
        return above(*t, s->hi) < 0;
    }
};

// Whether the closed polygon is simple: no two sides meet, except each
// with the next at their shared corner, and there without folding back.
// A sweep across the sides in order of x (the sides it holds in order of
// y) finds the leftmost place where two of them meet, if any, between two
// that are neighbours there: only those are tried.
// A small polygon's sides are tried pair by pair, quicker than the sweep
// is set up.
bool simple(std::span<const Vec> c) {
    const std::size_t n = c.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec p = c[i], q = c[(i + 1) % n], r = c[(i + 2) % n];
        if (cross(q - p, r - q) == 0 && dot(q - p, r - q) < 0) return false;
    }
    if (n <= 32) {
        for (std::size_t i = 0; i + 2 < n; ++i) {
            for (std::size_t j = i + 2; j < n; ++j) {
                if (i == 0 && j == n - 1) continue;
                if (meet(c[i], c[i + 1], c[j], c[(j + 1) % n])) return false;
            }
        }
        return true;
    }
    std::vector<Span> spans(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec a = c[i], b = c[(i + 1) % n];
        spans[i] = before(a, b) ? Span{a, b, i} : Span{b, a, i};
    }
    // The sweep's stops: each side's first end (false) and last (true), the
    // last ends at a place before the first.
    struct Stop {
        Vec at;
        bool last;
        std::size_t span;
    };
    std::vector<Stop> stops;
    stops.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        stops.push_back({spans[i].lo, false, i});
        stops.push_back({spans[i].hi, true, i});
    }
    std::sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) {
        if (!same(a.at, b.at)) return before(a.at, b.at);
        return a.last && !b.last;
    });
    // A corner is the end of two sides: a place that ends more is where the
    // polygon touches itself.
    for (std::size_t i = 2; i < stops.size(); ++i)
        if (same(stops[i].at, stops[i - 2].at)) return false;
    const auto apart = [&](const Span* s, const Span* t) {
        const std::size_t d = s->index > t->index ? s->index - t->index : t->index - s->index;
        if (d == 1 || d == n - 1) return true;
        return !meet(s->lo, s->hi, t->lo, t->hi);
    };
    std::set<const Span*, Below> held;
    std::vector<std::set<const Span*, Below>::iterator> where(n);
    for (const Stop& stop : stops) {
        const Span* s = &spans[stop.span];
        if (stop.last) {
            const auto at = where[stop.span];
            const auto up = std::next(at);
            if (at != held.begin() && up != held.end() && !apart(*std::prev(at), *up)) return false;
            held.erase(at);
            continue;
        }
        const auto [at, fresh] = held.insert(s);
        if (!fresh) return false;  // along another side
        where[stop.span] = at;
        if (at != held.begin() && !apart(*std::prev(at), s)) return false;
        if (const auto up = std::next(at); up != held.end() && !apart(s, *up)) return false;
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

// Points in order of x, then y, as fractions.
int sweepOrder(const Exact& p, const Exact& q) {
    const wide px = static_cast<wide>(p.x) * q.d, qx = static_cast<wide>(q.x) * p.d;
    if (px != qx) return px < qx ? -1 : 1;
    const wide py = static_cast<wide>(p.y) * q.d, qy = static_cast<wide>(q.y) * p.d;
    if (py != qy) return py < qy ? -1 : 1;
    return 0;
}

// Which side of the span the point is on: above (1), on its line (0) or
// below (-1). The point's numerators stay below 2^57, so the products do
// below 2^76.
int above(const Span& s, const Exact& p) {
    const Vec d = s.hi - s.lo;
    const wide v = static_cast<wide>(d.x) * (p.y - s.lo.y * p.d) - static_cast<wide>(d.y) * (p.x - s.lo.x * p.d);
    return static_cast<int>(v > 0) - static_cast<int>(v < 0);
}

// The sweep's spans in order of y at the place it has reached, p: those
// through p in order of their directions past it, the two probes below
// and above those.
struct AtPlace {
    const Exact* p;
    const Span* low;
    const Span* high;

    // Where the span lies from p: below (-1), through it (0), above (1).
    int from(const Span* s) const { return -above(*s, *p); }
    bool operator()(const Span* s, const Span* t) const {
        if (s == t) return false;
        if (s == low) return from(t) >= 0;
        if (t == low) return from(s) < 0;
        if (s == high) return from(t) > 0;
        if (t == high) return from(s) <= 0;
        const int fs = from(s), ft = from(t);
        if (fs == 0 && ft == 0) return cross(s->hi - s->lo, t->hi - t->lo) > 0;
        if (fs == 0) return ft > 0;
        if (ft == 0) return fs < 0;
        return false;  // not asked: one of two spans compared lies through p
    }
};

// The sides that each side meets (itself left out), found by a sweep
// across them in order of x: at each place where a side starts or two
// cross, the sides through it meet one another, and the sides that go on
// are held again in their order past it, each pair of new neighbours
// tried for a crossing ahead. The time is (n + k) log n for n sides that
// meet one another k times.
// The sides each side meets, side k's from at[k] to at[k + 1] of all.
struct Meetings {
    std::vector<std::size_t> at, all;
    std::span<const std::size_t> of(std::size_t k) const {
        return std::span<const std::size_t>(all).subspan(at[k], at[k + 1] - at[k]);
    }
};

constexpr std::size_t few = 48;

Meetings meetings(std::span<const Side> sides) {
    const std::size_t n = sides.size();
    Meetings met;
    met.at.reserve(n + 1);
    met.at.push_back(0);
    if (n <= few) {
        // A few sides are tried pair by pair, quicker than the sweep is set
        // up.
        std::array<std::array<bool, few>, few> meets{};
        for (std::size_t k = 0; k < n; ++k)
            for (std::size_t j = k + 1; j < n; ++j)
                meets[k][j] = meets[j][k] = meet(sides[k].a, sides[k].b, sides[j].a, sides[j].b);
        for (std::size_t k = 0; k < n; ++k) {
            for (std::size_t j = 0; j < n; ++j)
                if (meets[k][j]) met.all.push_back(j);
            met.at.push_back(met.all.size());
        }
        return met;
    }
    std::vector<Span> spans(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Side& e = sides[i];
        spans[i] = before(e.a, e.b) ? Span{e.a, e.b, i} : Span{e.b, e.a, i};
    }
    // The places where every side starts and ends: 2i where side i starts,
    // 2i + 1 where it ends.
    std::vector<std::size_t> stops(2 * n);
    for (std::size_t i = 0; i < 2 * n; ++i) stops[i] = i;
    const auto stop = [&](std::size_t i) { return i % 2 == 0 ? spans[i / 2].lo : spans[i / 2].hi; };
    std::sort(stops.begin(), stops.end(), [&](std::size_t a, std::size_t b) {
        const Vec p = stop(a), q = stop(b);
        return before(p, q) || (same(p, q) && a < b);
    });
    std::vector<Exact> ahead;  // a heap of crossings, the first in order of x on top
    const auto later = [](const Exact& a, const Exact& b) { return sweepOrder(a, b) > 0; };
    Exact place;
    const Span low{}, high{};
    std::multiset<const Span*, AtPlace> held(AtPlace{&place, &low, &high});
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    // Where two neighbours cross ahead of the place, if they cross there.
    const auto tryPair = [&](const Span* s, const Span* t) {
        const Vec sd = s->hi - s->lo, td = t->hi - t->lo;
        whole den = cross(sd, td);
        if (den == 0) return;
        const Vec q = t->lo - s->lo;
        whole tn = cross(q, td), un = cross(q, sd);
        if (den < 0) den = -den, tn = -tn, un = -un;
        if (tn < 0 || tn > den || un < 0 || un > den) return;
        const Exact at{s->lo.x * den + tn * sd.x, s->lo.y * den + tn * sd.y, den};
        if (sweepOrder(at, place) > 0) {
            ahead.push_back(at);
            std::push_heap(ahead.begin(), ahead.end(), later);
        }
    };
    std::vector<const Span*> through;
    std::size_t next = 0;
    bool first = true;
    while (next < 2 * n || !ahead.empty()) {
        // The next place: a side's start or a crossing, whichever comes
        // first; a place reached before is passed.
        Exact at;
        if (next < 2 * n) at = {stop(stops[next]).x, stop(stops[next]).y, 1};
        if (!ahead.empty() && (next == 2 * n || sweepOrder(ahead.front(), at) < 0)) at = ahead.front();
        while (!ahead.empty() && sweepOrder(ahead.front(), at) == 0) {
            std::pop_heap(ahead.begin(), ahead.end(), later);
            ahead.pop_back();
        }
        if (!first && sweepOrder(at, place) == 0) continue;
        first = false;
        place = at;
        // The sides held through the place, and those that start there.
        const auto from = held.lower_bound(&low), to = held.upper_bound(&high);
        through.assign(from, to);
        held.erase(from, to);
        const auto here = [&](Vec v) { return sweepOrder({v.x, v.y, 1}, place) == 0; };
        for (; next < 2 * n && here(stop(stops[next])); ++next)
            if (stops[next] % 2 == 0) through.push_back(&spans[stops[next] / 2]);
        for (std::size_t i = 0; i < through.size(); ++i) {
            for (std::size_t j = i + 1; j < through.size(); ++j) {
                pairs.emplace_back(through[i]->index, through[j]->index);
                pairs.emplace_back(through[j]->index, through[i]->index);
            }
        }
        // Those that go on, held again, and the new neighbours tried.
        const Span *lowest = nullptr, *highest = nullptr;
        std::multiset<const Span*, AtPlace>::iterator bottom{}, top{};
        for (const Span* t : through) {
            if (here(t->hi)) continue;
            const auto it = held.insert(t);
            if (lowest == nullptr || held.key_comp()(t, lowest)) lowest = t, bottom = it;
            if (highest == nullptr || !held.key_comp()(t, highest)) highest = t, top = it;
        }
        if (lowest == nullptr) {
            const auto up = held.upper_bound(&high);
            if (up != held.begin() && up != held.end()) tryPair(*std::prev(up), *up);
            continue;
        }
        if (bottom != held.begin()) tryPair(*std::prev(bottom), lowest);
        if (const auto up = std::next(top); up != held.end()) tryPair(highest, *up);
    }
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    met.all.reserve(pairs.size());
    for (std::size_t k = 0, i = 0; k < n; ++k) {
        for (; i < pairs.size() && pairs[i].first == k; ++i) met.all.push_back(pairs[i].second);
        met.at.push_back(met.all.size());
    }
    return met;
}

// The winding number just left of the start of side next, from w, the one
// just left of the end of side k, where next starts: turning clockwise
// round that corner from side k to side next, each side met there that
// leaves it counts -1, each that reaches it +1.
int turn(std::span<const Side> sides, std::size_t k, std::size_t next, std::span<const std::size_t> met, int w) {
    const Vec corner = sides[k].b, in = -sides[k].d, out = sides[next].d;
    // Whether a direction lies past out, counterclockwise from in.
    const auto half = [&](Vec v) { return cross(in, v) > 0 || (cross(in, v) == 0 && dot(in, v) > 0) ? 0 : 1; };
    const auto past = [&](Vec v) {
        if (cross(in, v) == 0 && dot(in, v) > 0) return false;  // along in
        if (cross(in, out) == 0 && dot(in, out) > 0) return true;
        const int hv = half(v), ho = half(out);
        if (hv != ho) return hv > ho;
        return cross(out, v) > 0;
    };
    for (const std::size_t j : met) {
        const Side& e = sides[j];
        const bool starts = same(e.a, corner), ends = same(e.b, corner);
        const bool through = !starts && !ends && cross(e.d, corner - e.a) == 0 && between(e.a, e.b, corner);
        if ((starts || through) && past(e.d)) --w;
        if ((ends || through) && past(-e.d)) ++w;
    }
    return w;
}

// The cuts along side k, in order, from its start to its end; met: the
// sides that meet it.
void cutsAlong(std::size_t k, std::span<const Side> sides, std::span<const std::size_t> met, std::vector<Cut>& cuts) {
    const Side& s = sides[k];
    cuts.clear();
    cuts.push_back({0, 1, {s.a.x, s.a.y, 1}});
    cuts.push_back({1, 1, {s.b.x, s.b.y, 1}});
    for (const std::size_t j : met) {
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
// pieces that lie on one another, only the first side's. From w, the
// winding number just left of its start; returns the one just left of its
// end.
int keep(std::size_t k, std::span<const Side> sides, std::span<const std::size_t> met, int w, std::vector<Cut>& cuts,
         std::vector<Piece>& pieces) {
    cutsAlong(k, sides, met, cuts);
    const Side& s = sides[k];
    int c = 1, low = 0;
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
    return w;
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
    const Meetings met = meetings(sides);
    std::vector<Cut> cuts;
    std::vector<Piece> pieces;
    for (std::size_t i = 0, k = 0; i < path.parts; ++i) {
        // Each part's first side counted from afar, the rest from the one
        // before.
        const std::size_t end = k + path.part(i).size();
        int w = windingAtStart(sides[k], sides);
        for (; k < end; ++k) {
            w = keep(k, sides, met.of(k), w, cuts, pieces);
            if (k + 1 < end) w = turn(sides, k, k + 1, met.of(k), w);
        }
    }
    for (const std::vector<Exact>& loop : chain(pieces)) {
        std::vector<Point>& points = out.emplace_back();
        points.reserve(loop.size());
        for (const Exact& p : loop) points.push_back({coordinate(p.x, p.d), coordinate(p.y, p.d)});
    }
    return out;
}

}  // namespace page::fillarea
