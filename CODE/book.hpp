// The book: every page of a command in one PDF document, each page as the
// PDF page of its run alone would be, with an item in the document's
// outline for each; written whole at the end of the command, as a page is.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "file.hpp"
#include "pdfpage.hpp"
#include "savefile.hpp"
#include "stream.hpp"

namespace page {

class Book {
 public:
    explicit Book(std::string name) : name_(std::move(name)), file_(out_), doc_(out_, Pdf::Book{}) {}
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;

    // The document's file name, as typed.
    const std::string& name() const { return name_; }
    // The document, its file created on the first call: false when it
    // cannot be (errno tells why), or it is one of the files in keep.
    bool ready(std::span<const plat::file::Identity> keep);
    // Whether ready() refused the name as a file to keep.
    bool is_input() const { return file_.is_input(); }
    // Whether the document is written in place (a device, a FIFO), once
    // ready(): nothing written can be changed afterwards.
    bool direct() const { return file_.direct(); }
    Pdf& doc() { return doc_; }
    // The document ended and put in place of its name: the status of the
    // command's end, after a line on standard error where it failed (no
    // page was written, or the file could not be written whole).
    int finish();

 private:
    std::string name_;
    plat::Writer out_;
    plat::WholeFile file_;
    Pdf doc_;
    bool created_ = false;
    bool refused_ = false;  // its file could not be created
};

// The status of a command whose runs ended with status: the book, where
// there is one and the command named anything, finished too.
int finish_command(std::optional<Book>& book, int status, bool named);

}  // namespace page
