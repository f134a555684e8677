// The output of a command: one object for all its runs, that owns where
// each page goes and what it may never replace (every file the command
// reads), the single page or the book, the kind of document a page is, and
// its finish. The programs read records into the document it gives them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "book.hpp"
#include "document.hpp"
#include "file.hpp"
#include "runs.hpp"
#include "savefile.hpp"
#include "stream.hpp"

namespace page {

class Output {
 public:
    // The output of a command of these settings, whose inputs are read
    // from the files of reads (sorted; runs::Plan::reads).
    Output(plat::runs::Settings s, std::vector<plat::file::Identity> reads);
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output() { unlisten(); }

    const plat::runs::Settings& settings() const { return s_; }
    // Whether every page goes into the book.
    bool book() const { return book_.has_value(); }

    // Before the first run: false, after its line on standard error, when
    // the book is one of the files the command reads; nothing is written
    // then.
    bool ready();

    // The name the page of that name takes for the input: the book's; or
    // beside the input, or with --dir in the folder of --dir, below it as
    // the input is below its named folder.
    std::string place(const plat::runs::Input& input, const std::string& page) const;
    // The same for the page of a member of the library read under libname,
    // the input: in the members' folder (slidelib::member_folder), beside
    // the library or in its place below --dir.
    std::string place_member(const plat::runs::Input& input, const std::string& libname, const std::string& folder,
                             const std::string& page) const;

    // What the command read and wrote so far.
    plat::runs::Ledger& ledger() { return ledger_; }

    // How a page's opening went.
    enum class Opened {
        yes,
        // It is a file the command reads: its line on standard error said
        // so, and the run fails.
        input,
        // It could not be created: errno tells why.
        no,
    };
    // Makes the folders the page of the input goes into below --dir, where
    // --dir is there and they are not (once a command each); a folder that
    // cannot be made is left to the page's creation to report.
    void make_place(const plat::runs::Input& input);
    // Makes the members' folder of that library, below --dir where --dir is
    // there.
    void make_member_place(const plat::runs::Input& input, const std::string& libname, const std::string& folder);

    // Opens the page of that name for a run of the input whose file is own
    // (none: a device, a pipe), or readies the book. Its PostScript is
    // written in mode psmode.
    Opened open(const std::string& page, std::optional<plat::file::Identity> own, plat::Mode psmode);
    // Whether the page, once open, is written in place (a device, a FIFO):
    // nothing written can be changed afterwards.
    bool direct() const;

    // Whether the page of the settings' kind (eps: a PostScript page is EPS)
    // has its box made of what is drawn: with --tight, an EPS, SVG or PDF
    // page not written in place. One written in place keeps the sheet, and
    // standard error says so under the page's name (once for a book).
    bool tight(bool eps, const std::string& page);

    // From now on to end(): every failure heard (runs::listen()), those
    // before it told in turn; and in a book, for each input that gave no
    // page, a page of text that says what failed in its place (or, for a
    // failure before any input was marked, after the last page).
    void listen();
    // After each input's runs: the failures from now on are of no input
    // marked, until one is.
    void ran() { run_ = Run::none; }

    // The item of the next page in the book's outline, marked at the start
    // of its run, before the first of its failures.
    // The input's item in the book's outline, or that of a member of the
    // library that the input is (its name as shown).
    void mark(const plat::runs::Input& input) {
        if (!book_) return;
        book_->doc().mark(plat::runs::outline(input));
        run_ = Run::marked;
    }
    void mark(const plat::runs::Input& input, const std::string& member) {
        if (!book_) return;
        std::vector<std::string> path = plat::runs::outline(input);
        path.push_back(member);
        book_->doc().mark(std::move(path));
        run_ = Run::marked;
    }
    // The page drawn holds what a file cut short held: its item in the book
    // says so.
    // In a book, the page of text of the input marked, which has a file of
    // its own in place of a page: what is said of it.
    void text_page(const std::string& name, const std::string& said) {
        if (!book_) return;
        book_->text_page(name, said, reads_);
        run_ = Run::paged;
    }
    void cut_short() {
        if (book_) book_->doc().cut_short();
    }

    // draw(document) for the run's document: the book's, or a new one of
    // the settings' kind on the page's file; what draw returns.
    template <plat::Mode PsMode, class F>
    decltype(auto) draw(F&& f) {
        large_ = false;
        if (book_) {
            run_ = Run::paged;
            return std::forward<F>(f)(book_->doc());
        }
        return with_document<PsMode>(s_.kind, out_, [&](auto& doc) {
            auto r = std::forward<F>(f)(doc);
            large_ = too_large(doc);
            return r;
        });
    }

    // How a page's finish went.
    enum class Finished {
        written,
        // Too large for its kind: its line on standard error said so, and
        // the page was left as it was.
        too_large,
        // It could not be written whole: error() tells why.
        failed,
    };
    // The page drawn for the input read under readname put in place (a
    // book's page waits for the command's end).
    Finished finish(const std::string& page, const std::string& readname);
    int error() const { return file_.error(); }
    // Who is told of every page put in place (a book's page once it is in
    // the book): the name its input was read under, the page's name, and in
    // a book its number there, from 1 (else 0).
    using Pages = std::function<void(const std::string& readname, const std::string& page, std::uint32_t number)>;
    void on_page(Pages p) { pages_ = std::move(p); }
    // The files the command reads.
    const std::vector<plat::file::Identity>& reads() const { return reads_; }
    // A page not written: the named file stays as it was.
    void abandon() { file_.abandon(); }

    // The status of the command whose runs ended with status: the book,
    // where there is one and the command named anything, finished too.
    int end(int status, bool named);

 private:
    // The members' folder of the library read under libname, the input.
    std::string members(const plat::runs::Input& input, const std::string& libname, const std::string& folder) const;
    // Makes the folder dir and those above it, where missing (once a
    // command).
    void make_folder(const std::string& dir);
    // A failure heard: the page of text of the input marked, or of the name
    // alone where none is, unless the run has its page.
    void heard(std::string_view name, std::string_view what);
    void unlisten();

    plat::runs::Settings s_;
    std::vector<plat::file::Identity> reads_;
    std::set<std::string> made_;  // the folders made for pages
    plat::runs::Ledger ledger_;
    plat::Writer out_;
    plat::WholeFile file_{out_};
    std::optional<Book> book_;
    bool large_ = false;
    bool told_in_place_ = false;
    Pages pages_;
    // Where the runs of the input stand: none marked yet, its item marked,
    // or its page made (drawn, or the page of text).
    enum class Run { none, marked, paged } run_ = Run::none;
    bool listening_ = false;
    plat::runs::Listener before_;  // the listener before listen()
};

// How a program converts one input into the command's output, reading it
// with the command's reader: how its runs ended.
using Conversion = std::function<plat::runs::Outcome(Output& output, plat::Reader& in, const plat::runs::Input& input)>;

// The runs of a command of these settings, found before the first (plan):
// its output made and the book checked against every input, each input
// converted in turn with one reader, and the book finished where the
// command named anything. The command's exit status.
int run_command(const plat::runs::Settings& s, const plat::runs::Plan& plan, bool named, const Conversion& convert);

}  // namespace page
