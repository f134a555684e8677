// The converters' fixed console texts, as a run must print them: each
// program's banner and usage text, and what --help adds to it, written once
// for all the tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace texts {

// The long options, which "--help" lists after the usage text.
inline const std::string long_options =
    "  --svg           an SVG page (NAME.svg)\n"
    "  --pdf           a PDF page (NAME.pdf)\n"
    "  --dxf           a DXF drawing for CAD programs (NAME.dxf)\n"
    "  --min-width PT  every line at least PT points wide\n"
    "  --tight         the page's box around the drawing, not the sheet\n"
    "  --caption       each page carries its input's name below the drawing\n"
    "  --each          convert every name given; a folder: every file below it\n"
    "  --dir DIR       write the pages into DIR\n"
    "  --book FILE     every page into one PDF document FILE\n"
    "  --quiet         nothing on standard output\n"
    "  --              the words after it are names\n"
    "  --help          this text\n"
    "  --version       the version\n";

namespace kalvane {
inline const std::string banner = "\nKALVANE Version 1.1\nQuarlo        Winter 1988\n";
inline const std::string usage =
    "\nKALVANE: Postprocesses a Binary ADI plot file to PostScript\n\n"
    "\nCall with: KALVANE <options> <input ADI binary .plt file>\n"
    "\nCommand line options available:"
    "\n                                   -R for Reconfiguring"
    "\n                                   -E for Encapsulated PostScript output"
    "\n                                   -C for C Size output"
    "\n                                   -? to print this message\n\n";

// The pen table as the pen dialogue shows it: a row for each pen, its number
// as the table holds it and its width as shown.
inline std::string pen_table(const std::vector<std::pair<int, std::string>>& rows) {
    std::string s = "\nPen settings are:    Pen Number     Pen  Width";
    for (const auto& [n, w] : rows) {
        const std::string num = std::to_string(n);
        s += "\n                " + std::string(10 - num.size(), ' ') + num + "        " +
             std::string(10 - w.size(), ' ') + w;
    }
    return s + "\n\n\n";
}
inline const std::string help = usage + "Long options:\n" + long_options;  // what --help prints after the banner
}  // namespace kalvane

namespace orbisk {
inline const std::string banner = "\nTindrel Ver 1.1a\nQuarlo,      Winter 1988.\n";
inline const std::string usage =
    "\nORBISK: Dumps an AutoCAD / AutoSketch / AutoShade slide file"
    "\n        to a PostScript file.\n"
    "\nCall as: ORBISK <options> <Input .SLD file>\n"
    "\n\nCommand line options available: "
    "\n                                 -E: Generate Encapsulated PostScript file"
    "\n                                 -C: Output Full color Postscript"
    "\n                                 -R: Rotate plots to landscape orientation"
    "\n                                 -?: Print this message\n";
inline const std::string help = usage + "\nLong options:\n" + long_options;
}  // namespace orbisk

namespace fenwix {
inline const std::string banner =
    "\nPostScript to Encapsulated Postscript PostProcessor\nQuarlo.         Winter 1988\n";
inline const std::string usage = "\nCall as: FENWIX <input .plt file> <output .eps file>\n\n";
}  // namespace fenwix

}  // namespace texts
