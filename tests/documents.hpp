// The SVG and PDF pages the drawing converters write, whole, around the
// paths a test expects: the document's frame stated once for the tests.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace documents {

struct Box {
    long lox, loy, hix, hiy;
};

// An SVG page: the transformation of the inner group ("translate(20 20)
// scale(0.24 0.24)") and its paths, one <path> element a line.
inline std::string svg(Box b, const std::string& title, const std::string& transform, const std::string& paths) {
    const std::string w = std::to_string(b.hix - b.lox), h = std::to_string(b.hiy - b.loy);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
           w + "pt\" height=\"" + h + "pt\" viewBox=\"0 0 " + w + " " + h + "\">\n<title>" + title +
           "</title>\n<g transform=\"matrix(1 0 0 -1 " + std::to_string(-b.lox) + " " + std::to_string(b.hiy) +
           ")\" fill=\"none\" stroke-linejoin=\"round\" stroke-linecap=\"butt\">\n<g transform=\"" + transform +
           "\">\n" + paths + "</g>\n</g>\n</svg>\n";
}

// A PDF page: its content stream, and an Info dictionary with the title
// and producer as PDF strings; the offsets counted.
inline std::string pdf(Box b, const std::string& title, const std::string& producer, const std::string& content) {
    std::string d = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> at;
    auto obj = [&](const std::string& body) {
        at.push_back(d.size());
        d += std::to_string(at.size()) + " 0 obj\n" + body + "endobj\n";
    };
    obj("<< /Type /Catalog /Pages 2 0 R >>\n");
    obj("<< /Type /Pages /Kids [3 0 R] /Count 1 >>\n");
    obj("<< /Type /Page /Parent 2 0 R /MediaBox [" + std::to_string(b.lox) + " " + std::to_string(b.loy) + " " +
        std::to_string(b.hix) + " " + std::to_string(b.hiy) + "] /Resources << >> /Contents 4 0 R >>\n");
    obj("<< /Length 5 0 R >>\nstream\n" + content + "endstream\n");
    obj(std::to_string(content.size()) + "\n");
    obj("<< /Producer " + producer + " /Title " + title + " >>\n");
    const std::size_t xref = d.size();
    d += "xref\n0 7\n0000000000 65535 f \n";
    for (std::size_t o : at) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
        d += line;
    }
    return d + "trailer\n<< /Size 7 /Root 1 0 R /Info 6 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
}

}  // namespace documents
