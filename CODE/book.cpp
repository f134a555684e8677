#include "book.hpp"

#include <cerrno>

#include "console.hpp"
#include "paths.hpp"
#include "runs.hpp"

namespace page {

bool Book::ready(std::span<const plat::file::Identity> keep) {
    if (created_) return true;
    if (!file_.create(name_, plat::Mode::binary, plat::Replacement::Links::follow, keep)) {
        refused_ = true;
        return false;
    }
    created_ = true;
    return true;
}

int Book::finish() {
    if (!doc_.pages()) {
        file_.abandon();
        // A book that could not be created has said why.
        if (refused_) return plat::status::failed;
        plat::runs::failure(name_, "no page to write");
        return plat::status::failed;
    }
    // The document's title: the file's own name without its extension.
    const std::string_view last = plat::last_part(name_);
    doc_.finish(last.substr(0, last.rfind('.') == std::string_view::npos ? last.size() : last.rfind('.')));
    if (doc_.too_large()) {
        file_.abandon();
        plat::runs::failure(name_, "too large for a PDF document");
        return plat::status::failed;
    }
    if (file_.finish()) return plat::status::done;
    plat::reason(name_, file_.error());
    return plat::status::failed;
}

int finish_command(std::optional<Book>& book, int status, bool named) {
    if (!book || !named) return status;
    return book->finish() == plat::status::done ? status : plat::status::failed;
}

}  // namespace page
