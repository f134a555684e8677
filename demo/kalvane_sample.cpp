// Writes the demo's plot file and pen table: a framed compass rose drawn
// with four pens, as a plotter would receive it.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

#include "plot_builder.hpp"

namespace {

void save(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::uint16_t at(double v) { return static_cast<std::uint16_t>(std::lround(v)); }

}  // namespace

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : ".";
    const double pi = std::acos(-1.0);
    const double cx = 1200, cy = 1500;
    plot::Plot p;
    p.speed(10).ltype(0);

    // The frame, with the heavy pen.
    p.pen(4).move(100, 100).draw(2300, 100).draw(2300, 2900).draw(100, 2900).draw(100, 100).raise();

    // Rings, with the fine pen.
    p.pen(1);
    for (double r : {300.0, 700.0, 950.0}) {
        p.move(at(cx + r), at(cy));
        for (int i = 1; i <= 120; ++i)
            p.draw(at(cx + r * std::cos(2 * pi * i / 120)), at(cy + r * std::sin(2 * pi * i / 120)));
        p.raise();
    }

    // An eight-pointed star, with the medium pen.
    p.pen(3);
    for (int i = 0; i <= 16; ++i) {
        double r = i % 2 ? 260.0 : 900.0;
        double a = pi / 2 + pi * i / 8;
        if (i == 0)
            p.move(at(cx + r * std::cos(a)), at(cy + r * std::sin(a)));
        else
            p.draw(at(cx + r * std::cos(a)), at(cy + r * std::sin(a)));
    }
    p.raise();

    // Tick marks around the outer ring, with the second pen.
    p.pen(2);
    for (int i = 0; i < 72; ++i) {
        double a = 2 * pi * i / 72, r0 = i % 9 ? 950.0 : 900.0;
        p.move(at(cx + r0 * std::cos(a)), at(cy + r0 * std::sin(a)));
        p.draw(at(cx + 1000 * std::cos(a)), at(cy + 1000 * std::sin(a)));
    }
    // The north mark.
    p.raise().pen(4).move(at(cx - 60), 2600).draw(at(cx - 60), 2760).draw(at(cx + 60), 2600).draw(at(cx + 60), 2760);
    p.end();

    save(dir + "/compass.plt", p);
    save(dir + "/pen.cfg", plot::pencfg({2, 4, 6, 12}));
    return 0;
}
