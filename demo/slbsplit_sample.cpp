// Writes the demo's slide library, symbols.slb, into the folder given: the
// sample slide and two small drawings of a plan's symbols, a door and a
// window, packed with the tests' library builder.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

#include "slide_builder.hpp"

namespace {

std::uint16_t at(double v) { return static_cast<std::uint16_t>(std::lround(v)); }

// A door in its wall: the leaf, and its swing as a quarter circle.
slide::Slide door() {
    slide::Slide s;
    s.colour(7).vector(40, 60, 200, 60).vector(440, 60, 600, 60);
    s.colour(1).vector(200, 60, 200, 300);
    const double pi = std::acos(-1.0);
    s.colour(3);
    for (int k = 0; k < 24; ++k) {
        const double a0 = k * pi / 48, a1 = (k + 1) * pi / 48;
        s.vector(at(200 + 240 * std::sin(a0)), at(60 + 240 * std::cos(a0)), at(200 + 240 * std::sin(a1)),
                 at(60 + 240 * std::cos(a1)));
    }
    return s.end();
}

// A window in its wall: the frame, filled panes, and the sill.
slide::Slide window() {
    slide::Slide s;
    s.colour(7).vector(40, 150, 180, 150).vector(460, 150, 600, 150);
    s.colour(5);
    for (int pane = 0; pane < 2; ++pane) {
        const auto x0 = static_cast<std::int16_t>(190 + 140 * pane);
        s.fill(0, -1).fill(x0, 110).fill(static_cast<std::int16_t>(x0 + 120), 110);
        s.fill(static_cast<std::int16_t>(x0 + 120), 190).fill(x0, 190).fill(0, -1);
    }
    s.colour(1).vector(180, 100, 460, 100).vector(460, 100, 460, 200).vector(460, 200, 180, 200);
    s.vector(180, 200, 180, 100);
    return s.colour(2).vector(170, 90, 470, 90).end();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string bytes =
        slide::library({{"WHEEL", slide::sample().bytes()}, {"DOOR", door().bytes()}, {"WINDOW", window().bytes()}});
    std::ofstream f(std::string(argv[1]) + "/symbols.slb", std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return f ? 0 : 1;
}
