// SLBSPLIT: takes the slides out of a slide library, each into a slide file
// of its own, or lists them; with --each, out of every library named, each
// into a folder of its own.
//
// A run: the library, found under its name as typed or in upper case; its
// header and directory, read once (slidelib.hpp); then the members in the
// order they lie in the file, each checked and copied whole, through a
// fixed buffer, into a file named after it.

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "console.hpp"
#include "file.hpp"
#include "longopts.hpp"
#include "names.hpp"
#include "paths.hpp"
#include "savefile.hpp"
#include "slide.hpp"
#include "slidelib.hpp"
#include "wildcards.hpp"

#ifndef ADICONV_VERSION
#define ADICONV_VERSION "unknown"
#endif

namespace {

namespace slb = plat::slidelib;
using slb::Member;

// The run ends done when everything asked for was written or listed, or
// the usage text was asked for.
using plat::status::done, plat::status::failed, plat::status::nothing;
constexpr std::string_view program = "slbsplit";

plat::Writer& con = plat::out();

// ================================================================ the run's state

bool listing = false;  // -l: list, write nothing
bool replace = false;  // -f: replace files that exist
bool each = false;     // --each: every word a library, each into a folder of its own
std::string outdir;    // -d DIR: where the slides go; empty: the current directory

// Of the library's run.
std::string libname;   // the library's name as found (as typed when not found; empty before the look)
std::string slidedir;  // where its slides go; empty: the current directory
plat::Reader in;       // the library, binary
plat::Writer out;      // the slide being written, binary
std::uint64_t at = 0;  // bytes of the library read so far
int problems = 0;

// The slide files the command has written (their device and number,
// file::Identity), each with the member it came from: none is replaced by
// a later one.
std::map<std::pair<std::uint64_t, std::uint64_t>, std::string> written;

// ================================================================ names

std::string upper(std::string s) {
    plat::upcase(s);
    return s;
}

std::string path_of(const std::string& file) { return slidedir.empty() ? file : plat::in_folder(slidedir, file); }

// A name as the file system takes it: UTF-8, as the console gives it.
std::filesystem::path fs_path(const std::string& name) { return {std::u8string(name.begin(), name.end())}; }

// ================================================================ messages

void line(std::string_view text) {
    con.str(text);
    con.put('\n');
    con.pace();
}

// A problem with the library as a whole, or one of its members.
void problem(std::string_view text) {
    ++problems;
    line(libname + ": " + std::string(text));
}
void problem(const Member& m, std::string_view text) { problem(slb::designation(m) + ": " + std::string(text)); }

std::string reason() { return std::strerror(errno); }

// Whether the slides can go into dir; when not, the line that says so.
bool usable(const std::string& dir) {
    std::error_code ec;
    if (std::filesystem::is_directory(fs_path(dir), ec)) return true;
    line("cannot write into " + dir + ": it is not a directory");
    return false;
}

// ================================================================ reading

// The last two bytes passed, for the end record.
unsigned char tail[2] = {};

// Passes up to n bytes of the library on to the writer, or over them when
// there is none, through the reader's buffer. The bytes passed.
std::uint64_t pass(plat::Writer* to, std::uint64_t n) {
    std::uint64_t moved = 0;
    while (moved < n) {
        if (in.buffered() == 0 && in.ensure(1) == 0) break;
        const auto k = static_cast<std::size_t>(std::min<std::uint64_t>(in.buffered(), n - moved));
        const unsigned char* p = in.ahead();
        if (to) to->raw(std::string_view(reinterpret_cast<const char*>(p), k));
        tail[0] = k >= 2 ? p[k - 2] : tail[1];
        tail[1] = p[k - 1];
        in.skip_to(p + k);
        moved += k;
    }
    at += moved;
    return moved;
}

// Opens the library under the names people type (names.hpp). False when
// none opens; errno then tells why.
bool openlibrary(const std::string& word) {
    const plat::Found found =
        plat::find_input(word, ".slb", [](const std::string& name) { return in.open(name, plat::Mode::binary); });
    if (found.opened) {
        libname = found.name;
        return true;
    }
    // Not found: told as typed, with its extension when it was typed.
    const bool typed = word.size() > 4 && plat::ends_in(word, ".slb");
    libname = typed ? word : word + ".slb";
    errno = found.error;
    return false;
}

// ================================================================ one member

// Takes the member that lies from here: lists it, or writes it whole into
// its file, unless a file of this run has its file name.
void take(const Member& m, std::set<std::string>& files) {
    const std::uint64_t limit = m.length();
    const std::size_t head = in.ensure(plat::slide::mark.size());
    if (const std::string why = slb::not_a_slide(m, in.ahead(), std::min<std::uint64_t>(head, limit)); !why.empty()) {
        problem(why);
        return;
    }
    // A slide ends with its end record. A member that does not is taken all
    // the same, and told: the file may have ended before the next member's
    // offset, or in the last member.
    auto ended = [&m](std::uint64_t n) {
        if (n < 2 || !plat::slide::is_end_record(tail[0], tail[1])) problem(slb::unended(m, n));
    };

    if (listing) {
        const std::uint64_t n = pass(nullptr, limit);
        std::string row = slb::shown(m.name);
        row.resize(std::max<std::size_t>(row.size() + 1, slb::name_size), ' ');
        const std::string offset = std::to_string(m.offset), size = std::to_string(n);
        row += std::string(10 - std::min<std::size_t>(10, offset.size()), ' ') + offset;
        row += std::string(11 - std::min<std::size_t>(10, size.size()), ' ') + size;
        line(row);
        ended(n);
        return;
    }

    const std::string file = slb::file_name(m), path = path_of(file);
    if (!files.insert(file).second) {
        problem(m, "not written: a member before it has the same file name, " + path);
        return;
    }
    // Another library's member wrote it (--each, two libraries of one
    // name): kept, -f or not.
    const std::optional<plat::file::Identity> id =
        plat::file::regular(path) ? plat::file::identity(path, false) : std::nullopt;
    if (const auto before = id ? written.find({id->device, id->number}) : written.end(); before != written.end()) {
        problem(m,
                "its file " + path + " was written earlier in this command, from " + before->second + "; not replaced");
        return;
    }
    std::error_code ec;
    if (!replace &&
        std::filesystem::symlink_status(fs_path(path), ec).type() != std::filesystem::file_type::not_found && !ec) {
        problem(m, "not written: " + path + " exists and is kept (-f replaces it)");
        return;
    }
    // The names come from the library: a link or a device found at one is
    // replaced by the slide, never written through.
    // Nor is the library itself, under another name, ever written.
    plat::WholeFile slide(out);
    const std::optional<plat::file::Identity> library = in.identity();
    std::span<const plat::file::Identity> keep;
    if (library) keep = {&*library, 1};
    if (!slide.create(path, plat::Mode::binary, plat::Replacement::Links::replace, keep)) {
        if (slide.is_input())
            problem(m, "not written: " + path + " is the library itself");
        else
            problem(m, "not written: " + path + " cannot be created (" + reason() + ")");
        return;
    }
    const std::uint64_t n = pass(&out, limit);
    if (!slide.finish()) {
        if (slide.unplaced())
            problem(m, "not written: " + path + " could not take its name (" + std::strerror(slide.error()) + ")");
        else
            problem(m, "not written: " + path + " could not be written whole");
        return;
    }
    if (const std::optional<plat::file::Identity> made = plat::file::identity(path, false))
        written[{made->device, made->number}] = libname + "(" + slb::shown(m.name) + ")";
    std::string said = slb::shown(m.name) + " -> " + path + " (" + std::to_string(n) + " bytes)";
    if (m.naming != slb::Naming::ok) said += ", " + std::string(slb::renamed_because(m.naming));
    line(said);
    ended(n);
}

// ================================================================ the members

// Takes the members wanted (by place), in the order they lie in the file.
void takeall(const slb::Library& lib, const std::vector<bool>& wanted) {
    for (const slb::Fault& f : lib.faults)
        if (wanted[f.place]) problem(f.text);
    // The members after the last one wanted need not be read.
    std::size_t count = lib.lying.size();
    while (count > 0 && !wanted[lib.lying[count - 1]]) --count;
    std::set<std::string> files;
    for (std::size_t i = 0; i < count; ++i) {
        const Member& m = lib.at(lib.lying[i]);
        if (at < m.offset) pass(nullptr, m.offset - at);
        if (at < m.offset || in.ensure(1) == 0) {
            // The file ends before this member: so it does for those after it.
            for (std::size_t j = i; j < count; ++j)
                if (wanted[lib.lying[j]]) problem(slb::past_the_end(lib.at(lib.lying[j]), at));
            return;
        }
        if (!wanted[m.place]) {
            pass(nullptr, m.length());
            continue;
        }
        take(m, files);
    }
}

// With --each, the library's own folder in the output directory, named as
// the library without its extension (slidelib::member_folder): made unless
// it is there. False, after the line that says why, when it cannot be had.
bool makefolder() {
    const std::string base = slb::member_folder(libname);
    slidedir = outdir.empty() ? base : plat::in_folder(outdir, base);
    std::error_code ec, there;
    if (std::filesystem::create_directory(fs_path(slidedir), ec) || !ec) return usable(slidedir);
    if (std::filesystem::symlink_status(fs_path(slidedir), there).type() != std::filesystem::file_type::not_found)
        return usable(slidedir);
    line("cannot make the directory " + slidedir + " (" + ec.message() + ")");
    return false;
}

// The run of one library: all its members, or those named. Its problems
// are counted in problems.
void split(const std::string& word, const std::vector<std::string>& names) {
    problems = 0;
    at = 0;
    slidedir = outdir;
    if (!openlibrary(word)) {
        ++problems;
        line("cannot open " + libname + " (" + reason() + ")");
        return;
    }
    const slb::Library lib = slb::read(in);
    at = lib.directory_end;
    if (each && listing && lib.header) line(libname + ":");
    for (const std::string& p : lib.problems) problem(p);
    if (!lib.header) {
        in.close();
        return;
    }
    // Only the members named, when names are given.
    std::vector<bool> wanted(lib.members.size() + 1, names.empty());
    if (!names.empty()) {
        std::set<std::string> asked, found, missing;
        for (const std::string& n : names) asked.insert(upper(n));
        for (const Member& m : lib.members) {
            wanted[m.place] = asked.count(upper(m.name)) != 0;
            if (wanted[m.place]) found.insert(upper(m.name));
        }
        for (const std::string& n : names) {
            if (found.count(upper(n)) != 0 || !missing.insert(upper(n)).second) continue;
            // Another library's name, perhaps, as a shell's wildcard gives them.
            const bool library = n.size() > 4 && plat::ends_in(n, ".slb");
            problem("no member " + slb::shown(n) + (library ? "; --each takes every word as a library" : ""));
        }
    } else if (lib.members.empty() && problems == 0) {
        line(libname + ": no members");
    }
    if (each && !listing && !lib.lying.empty() && !makefolder()) {
        ++problems;
        in.close();
        return;
    }
    takeall(lib, wanted);
    in.close();
}

// The line on standard error after a run with problems.
void told() {
    if (problems == 0) return;
    plat::say(std::to_string(problems) + (problems == 1 ? " problem" : " problems") +
              (libname.empty() ? std::string() : " with " + libname));
}

// ================================================================ the command line

void usage() {
    con.str(
        "Usage: slbsplit [-l] [-f] [-d DIR] LIBRARY [NAME...]\n"
        "       slbsplit --each [-l] [-f] [-d DIR] LIBRARY...\n"
        "Takes the slides out of the slide library LIBRARY.slb: each member\n"
        "becomes a slide file of its own, its name in lower case with .sld\n"
        "(CHILD3 -> child3.sld), in the current directory.\n"
        "\n"
        "  NAME...    only the members named, in any case (else all of them)\n"
        "  -l         list the members (name, offset, size); write nothing\n"
        "  -d DIR     write the slide files into the directory DIR\n"
        "  -f         replace slide files that exist (else they are kept)\n"
        "  --each     every word is a library; the slides of each go into a\n"
        "             directory named as it is, less .slb (ICONS.SLB -> ICONS)\n"
        "  --help     print this text\n"
        "  --version  print the version\n"
        "\n"
        "Exit status: 0 when everything asked for was done, 1 when anything\n"
        "failed, 2 when the command line names no library.\n");
}

[[noreturn]] void badline(const std::string& text) {
    con.str("slbsplit: " + text + "\n");
    usage();
    plat::quit(nothing);
}

// The words the reader of long options reads: the long options, and the
// letter that takes a value (-d DIR, or -dDIR). The usage text is written
// out above.
using Role = plat::longopts::Role;
constexpr std::array<plat::longopts::Item, 5> options{{
    {"--each", "", "", "", Role::setting, nullptr},
    {"--", "", "", "", Role::end, nullptr},
    {"--help", "", "", "", Role::help, nullptr},
    {"--version", "", "", "", Role::version, nullptr},
    {"-d", "DIR", "a directory", "", Role::setting, nullptr},
}};

// The letters of a word of one dash, in order; they may be grouped, and
// the directory of -d is the rest of the word or the next word.
void letters(const plat::longopts::Word& w) {
    for (std::size_t k = 1; k < w.text.size(); ++k) {
        const char opt = w.text[k];
        if (opt == 'l') {
            listing = true;
        } else if (opt == 'f') {
            replace = true;
        } else if (opt == 'd') {
            outdir = w.value;
            if (outdir.empty()) badline("-d needs a directory");
            return;
        } else {
            badline("unknown option " + slb::shown(std::string("-") + opt));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    plat::wildcards::expand_names({plat::wildcards::Names::library});
    plat::start(argc, argv, program);
    std::vector<std::string> words;
    using Is = plat::longopts::Word::Is;
    // A name a wildcard matched is a name, whatever it begins with.
    for (const plat::longopts::Word& w : plat::longopts::read(options, argc, argv, plat::wildcards::matched)) {
        if (w.is == Is::name || (w.is == Is::letter && w.text.size() < 2)) {
            words.emplace_back(w.text);  // a lone "-" too
        } else if (w.is == Is::letter) {
            letters(w);
        } else if (w.is == Is::unknown || w.is == Is::no_value) {
            badline("unknown option " + slb::shown(w.text));
        } else if (w.is == Is::option && w.option->role == Role::help) {
            usage();
            plat::quit(done);
        } else if (w.is == Is::option && w.option->role == Role::version) {
            plat::show_version(program, ADICONV_VERSION);
        } else if (w.is == Is::option && w.option->word == "--each") {
            each = true;
        }
        // Else "--", or the directory of -d, read with its letter.
    }
    if (words.empty()) {
        usage();
        plat::quit(nothing);
    }
    const bool into_outdir = listing || outdir.empty() || usable(outdir);

    if (!each) {
        if (!into_outdir)
            ++problems;
        else
            split(words[0], std::vector<std::string>(words.begin() + 1, words.end()));
        told();
        plat::quit(problems == 0 ? done : failed);
    }

    // Each library a run of its own; none is tried when the output
    // directory is not one.
    std::size_t failures = words.size();
    if (into_outdir) {
        failures = 0;
        for (const std::string& word : words) {
            split(word, {});
            told();
            if (problems > 0) ++failures;
        }
    }
    if (failures > 0) {
        plat::say(std::to_string(failures) + " of " + std::to_string(words.size()) + " failed");
    }
    plat::quit(failures == 0 ? done : failed);
}
