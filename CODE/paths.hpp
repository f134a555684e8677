// Paths: a name split into its folder part and its last part, a name
// joined to a folder, and the case of names: an extension in any case, and
// the names Windows keeps for its devices.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

// What ends the folder part of a name: "/", and on Windows "\" and the ":"
// of a drive too.
#ifdef _WIN32
inline constexpr std::string_view separators = "/\\:";
#else
inline constexpr std::string_view separators = "/";
#endif

// The length of the folder part of name, its last separator included; 0
// when it has none.
std::size_t folder_length(std::string_view name, std::string_view seps = separators);

// The last part of name, after its folder part.
std::string_view last_part(std::string_view name, std::string_view seps = separators);

// The name a file of that name takes in the folder dir: the last part of
// name, after dir and a separator (unless dir ends in one).
std::string in_folder(const std::string& dir, const std::string& name, std::string_view seps = separators);

// The name of the file rel below folder: folder, a "/" unless it ends in a
// separator, and rel.
std::string join(const std::string& folder, const std::string& rel);

// Whether s ends in ext (lower case), whatever the case of its letters.
bool ends_in(const std::string& s, std::string_view ext);

// Whether a file's name (its last part) is one that Windows keeps for a
// device: CON, PRN, AUX, NUL, CONIN$, CONOUT$, CLOCK$, COM0 to COM9 and
// LPT0 to LPT9, in any case, with or without an extension ("aux.sld").
bool device_name(std::string_view name);

}  // namespace plat
