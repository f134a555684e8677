/*
 * Changes case byte by byte for ASCII letters alone, so UTF-8 sequences pass through intact.
 */
#include "bytes.hpp"

namespace plat {

void upcase(std::string& s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

void downcase(std::string& s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

}  // namespace plat
