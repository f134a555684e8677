/*
 * Carries a command's pages from their names to their finish, either into one book or each into
 * its own file; the constructor makes that choice once and the methods branch on it. For a page,
 * the folders are made, open checks it against the command's inputs, and finish puts it in place
 * or leaves it to the book. Meanwhile failures are heard through a listener, and the state of the
 * current run decides whether one becomes a page of the book. run_command sets the order: ready,
 * listen, the conversions with ran after each, then end.
 */
#include "output.hpp"

#include <algorithm>
#include <cerrno>

#include "console.hpp"
#include "tree.hpp"
#include "wildcards.hpp"

namespace page {

// The identities must arrive sorted, since they are searched by halves here and in open.
Output::Output(plat::runs::Settings s, std::vector<plat::file::Identity> reads)
    : s_(std::move(s)), reads_(std::move(reads)) {
    // Reads the member s_, as the parameter s has been moved from by now.
    if (!s_.book.empty()) book_.emplace(s_.book);
}

namespace {

// No identity counts as not among the inputs.
bool among(const std::vector<plat::file::Identity>& reads, const std::optional<plat::file::Identity>& id) {
    return id && std::binary_search(reads.begin(), reads.end(), *id);
}

}  // namespace

bool Output::ready() {
    if (!book_ || !among(reads_, plat::file::identity(book_->name(), true))) return true;
    plat::runs::failure(book_->name(), "is an input of this command; not replaced");
    return false;
}

std::string Output::place(const plat::runs::Input& input, const std::string& page) const {
    if (book_) return book_->name();
    if (s_.outdir.empty()) return page;
    return plat::in_folder(plat::tree::join(s_.outdir, input.below), page);
}

// Gives the folder's name without making it; make_member_place does that from the same result, so
// the two cannot drift apart.
std::string Output::members(const plat::runs::Input& input, const std::string& libname,
                            const std::string& folder) const {
    if (s_.outdir.empty()) return libname.substr(0, plat::folder_length(libname)) + folder;
    return plat::tree::join(s_.outdir, plat::tree::join(input.below, folder + "/"));
}

std::string Output::place_member(const plat::runs::Input& input, const std::string& libname, const std::string& folder,
                                 const std::string& page) const {
    if (book_) return book_->name();
    const std::string dir = members(input, libname, folder);
    return s_.outdir.empty() ? plat::tree::join(dir, page) : plat::in_folder(dir, page);
}

void Output::make_folder(const std::string& dir) {
    if (dir.empty() || made_.count(dir) != 0) return;
    // Only a folder that was made is remembered, so one that failed is tried again for the next
    // page that needs it.
    if (plat::tree::make_folders(dir)) made_.insert(dir);
}

void Output::make_place(const plat::runs::Input& input) {
    // The folder of --dir itself has to be there already; just what lies below it is made.
    if (!s_.outdir.empty() && !input.below.empty() && plat::tree::is_folder(s_.outdir))
        make_folder(plat::tree::join(s_.outdir, input.below));
}

void Output::make_member_place(const plat::runs::Input& input, const std::string& libname, const std::string& folder) {
    if (book_ || (!s_.outdir.empty() && !plat::tree::is_folder(s_.outdir))) return;
    make_folder(members(input, libname, folder));
}

Output::Opened Output::open(const std::string& page, std::optional<plat::file::Identity> own, plat::Mode psmode) {
    // The command's inputs, and the run's own one (read from a device it
    // need not be among them).
    std::vector<plat::file::Identity> one;
    // Points at the shared list unless the run's own file has to be added. The copy is declared
    // outside the branch so that it outlives the pointer's use.
    const std::vector<plat::file::Identity>* keep = &reads_;
    if (own && !std::binary_search(reads_.begin(), reads_.end(), *own)) {
        one = reads_;
        // Inserted at its sorted place, which keeps the copy in the order of the original.
        one.insert(std::lower_bound(one.begin(), one.end(), *own), *own);
        keep = &one;
    }
    const bool opened = book_
                            ? book_->ready(*keep)
                            : file_.create(page, stream_mode(s_.kind, psmode), plat::Replacement::Links::follow, *keep);
    if (opened) return Opened::yes;
    if (!(book_ ? book_->is_input() : file_.is_input())) return Opened::no;
    const std::optional<plat::file::Identity> at = plat::file::identity(page, true);
    // The test of own comes first because two empty optionals compare equal: without it, a run
    // from a pipe could be told that the page is its input when neither has an identity.
    plat::runs::failure(page,
                        own && at == own ? "is the input; not replaced" : "is an input of this command; not replaced");
    return Opened::input;
}

bool Output::direct() const { return book_ ? book_->direct() : file_.direct(); }

// Ask after open, since the answer depends on whether the page is written in place.
bool Output::tight(bool eps, const std::string& page) {
    const bool boxed = s_.tight && (row(s_.kind).tight || (s_.kind == Kind::postscript && eps));
    if (!boxed) return false;
    if (!direct()) return true;
    if (!(book_ && told_in_place_)) plat::runs::note(page, "written in place; its box is the sheet's");
    // Stays false for single pages, so each of them gets its own note.
    told_in_place_ = book_.has_value();
    return false;
}

Output::Finished Output::finish(const std::string& page, const std::string& readname) {
    // A book is written whole at the command's end.
    if (book_) {
        if (pages_) pages_(readname, page, static_cast<std::uint32_t>(book_->doc().page_count()));
        return Finished::written;
    }
    // Set by draw for this page. The file is abandoned before anything can put it in place.
    if (large_) {
        file_.abandon();
        plat::runs::failure(page, "too large for a PDF document");
        return Finished::too_large;
    }
    // A page that failed reaches neither the ledger nor the callback.
    if (!file_.finish()) return Finished::failed;
    ledger_.wrote(page, readname);
    if (pages_) pages_(readname, page, 0);
    return Finished::written;
}

void Output::listen() {
    // A second registration would store this object's own listener in before_, and the first
    // failure would then call itself without end.
    if (listening_) return;
    listening_ = true;
    before_ = plat::runs::listen([this](std::string_view name, std::string_view what) {
        heard(name, what);
        if (before_) before_(name, what);
    });
}

void Output::unlisten() {
    if (!listening_) return;
    listening_ = false;
    plat::runs::listen(std::move(before_));
}

void Output::heard(std::string_view name, std::string_view what) {
    // After mark, two failures give one page, as the first moves the run to paged. After ran, two
    // failures give two pages, as the state stays at none.
    if (!book_ || run_ == Run::paged) return;
    book_->failure(name, what, reads_);
    // Of an input marked, one page; each failure of none has one.
    if (run_ == Run::marked) run_ = Run::paged;
}

int Output::end(int status, bool named) {
    // The book's own failures are the command's, of no input.
    unlisten();
    return finish_command(book_, status, named);
}

int run_command(const plat::runs::Settings& s, const plat::runs::Plan& plan, bool named, const Conversion& convert) {
    Output output(s, plan.reads);
    if (!output.ready()) return plat::status::failed;
    output.listen();
    plat::Reader in;
    const int status = plat::runs::convert(plan, [&](const plat::runs::Input& input) {
        const plat::runs::Outcome o = convert(output, in, input);
        // Comes after the conversion, so that a failure between two inputs is not taken for one of
        // the input just done.
        output.ran();
        return o;
    });
    return output.end(status, named);
}

}  // namespace page
