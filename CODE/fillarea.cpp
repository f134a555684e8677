#include "fillarea.hpp"

#include <utility>

namespace page::fillarea {

std::vector<std::vector<Point>> loops(std::span<const std::vector<Corner>> parts) {
    std::vector<std::vector<Point>> out;
    for (const std::vector<Corner>& part : parts) {
        if (part.size() < 3) continue;
        std::vector<Point> loop;
        for (const Corner& c : part) loop.push_back({static_cast<double>(c.x), static_cast<double>(c.y)});
        out.push_back(std::move(loop));
    }
    return out;
}

}  // namespace page::fillarea
