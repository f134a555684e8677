// Writes the slide converter's sample input, sample.sld, into the folder
// given: a colour wheel, primary boxes, offset and common-endpoint vectors.
#include <fstream>
#include <string>

#include "slide_builder.hpp"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string bytes = slide::sample().bytes();
    std::ofstream f(std::string(argv[1]) + "/sample.sld", std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return f ? 0 : 1;
}
