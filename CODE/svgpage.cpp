#include "svgpage.hpp"

#include <cmath>
#include <string>

namespace page {

namespace {

// Text for the document: markup characters as references, and what XML
// cannot hold (control characters, bytes of no character) as U+FFFD.
std::string xmltext(std::string_view s) {
    std::string out;
    for (char32_t c : characters(s)) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if ((c < 0x20 && c != '\t') || c == 0xFFFE || c == 0xFFFF)
            append_utf8(out, 0xFFFD);
        else
            append_utf8(out, c);
    }
    return out;
}

std::string hex(float r, float g, float b) {
    static const char digits[] = "0123456789abcdef";
    std::string t = "#";
    for (float v : {r, g, b}) {
        const double c = std::isfinite(v) ? std::fmin(std::fmax(v, 0.0f), 1.0f) : 0.0;
        const auto n = static_cast<unsigned>(std::lround(c * 255));
        t += digits[n >> 4];
        t += digits[n & 15];
    }
    return t;
}

// hi - lo, for any two numbers.
std::string extent(std::int64_t lo, std::int64_t hi) {
    const auto l = static_cast<std::uint64_t>(lo), h = static_cast<std::uint64_t>(hi);
    if (hi >= lo) return std::to_string(h - l);
    std::string t = "-";
    return t.append(std::to_string(l - h));
}

// -v, for any number.
std::string negated(std::int64_t v) {
    if (v == 0) return "0";
    const std::string t = std::to_string(v);
    if (v < 0) return t.substr(1);
    std::string m = "-";
    return m.append(t);
}

// The <svg> element's size and canvas, and the page's group's matrix: the
// attributes that follow the box. Where the box is set at the end, each is
// padded to the room of any box (spaces between attributes, which XML
// readers pass over).
std::string canvas(std::int64_t lox, std::int64_t loy, std::int64_t hix, std::int64_t hiy, bool room) {
    const std::string widest(widest_number + 1, '9');
    const std::string w = room ? widest : extent(lox, hix), h = room ? widest : extent(loy, hiy);
    std::string t = "width=\"" + w + "pt\" height=\"" + h + "pt\" viewBox=\"0 0 " + w + " " + h + "\"";
    if (room) t = padded(canvas(lox, loy, hix, hiy, false), t.size());
    return t;
}

std::string matrix(std::int64_t lox, std::int64_t hiy, bool room) {
    const std::string widest(widest_number, '9');
    const std::string x = room ? widest : negated(lox), y = room ? widest : std::to_string(hiy);
    std::string t = "transform=\"matrix(1 0 0 -1 " + x + " " + y + ")\"";
    if (room) t = padded(matrix(lox, hiy, false), t.size());
    return t;
}

}  // namespace

std::string Svg::widthtext(double w) const {
    w = std::fabs(w);
    if (!std::isfinite(w) || w < thinnest_) w = thinnest_;
    return " stroke-width=\"" + number(w) + "\"/>\n";
}

void Svg::make(Text& t, std::string_view stroke, std::string_view fill) {
    t.strokesize = static_cast<std::uint32_t>(std::min(stroke.size(), sizeof t.stroke));
    std::memcpy(t.stroke, stroke.data(), t.strokesize);
    t.fillsize = static_cast<std::uint32_t>(std::min(fill.size(), sizeof t.fill));
    std::memcpy(t.fill, fill.data(), t.fillsize);
}

void Svg::begin(const Setup& setup) {
    plat::Writer& out = *out_;
    thinnest_ = 0.24 / width_scale(setup);
    if (!std::isfinite(thinnest_)) thinnest_ = 0.24;
    thinnest_ = std::fmax(thinnest_, thinnest(setup));

    boxed_ = box_at_end(setup);
    out.str("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    out.str(R"(<svg xmlns="http://www.w3.org/2000/svg" version="1.1" )");
    canvas_ = out.tell();
    caption_ = setup.caption;
    lox_ = setup.lox;
    loy_ = setup.loy;
    hix_ = setup.hix;
    hiy_ = setup.hiy;
    out.str(canvas(setup.lox, bottom(setup.loy, setup.caption), setup.hix, setup.hiy, boxed_) + ">\n");
    out.str("<title>" + xmltext(setup.title) + "</title>\n");
    // The page's points, y up, from the box's lower left corner.
    out.str("<g ");
    matrix_ = out.tell();
    out.str(matrix(setup.lox, setup.hiy, boxed_) +
            " fill=\"none\" stroke-linejoin=\"round\" stroke-linecap=\"butt\">\n");
    std::string steps;
    for (const Step& s : setup.steps) {
        if (!steps.empty()) steps += ' ';
        if (s.kind == Step::translate)
            steps += "translate(" + text(s.x, false) + " " + text(s.y, false) + ")";
        else if (s.kind == Step::scale)
            steps += "scale(" + text(s.x, false) + " " + text(s.y, false) + ")";
        else
            steps += "rotate(90)";
    }
    out.str("<g transform=\"" + steps + "\">\n");

    const std::string black = hex(0, 0, 0);
    // The path's attributes follow its data: the colour's text closes it.
    make(texts_[Svg::black], "\" stroke=\"" + black + "\"", "\" fill=\"" + black + "\"/>\n");
    texts_[Svg::black].colour = true;
    make(texts_[initial], widthtext(setup.linewidth.value_or(1.0)), "");
}

char* Svg::cut(char* op) {
    out_->commit(op);
    out_->str("\" id=\"s" + std::to_string(next_++) + "\"/>\n");
    return out_->reserve(0);
}

char* Svg::paint(char* op, bool stroke, std::uint16_t colour, std::uint16_t width, std::size_t n) {
    // The settings' attributes as the path's element ends with them: the
    // colour's after the data's closing quote, the width's before "/>\n".
    const Text& c = texts_[colour];
    std::string group = R"(<g xmlns:xlink="http://www.w3.org/1999/xlink")";
    if (stroke) {
        const Text& w = texts_[width];
        group.append(c.stroke + 1, c.strokesize - 1);
        group.append(w.stroke, w.strokesize - 3);
    } else {
        group.append(c.fill + 1, c.fillsize - 4);
    }
    group += ">\n";
    out_->commit(op);
    if (!stroke && next_ - first_ > 1) {
        // Filled pieces by themselves would each be closed and filled
        // alone: the whole path is filled instead.
        out_->str("<path d=\"");
        out_->raw(whole_);
        out_->raw(std::string_view(c.fill, c.fillsize));
    } else {
        out_->str(group);
        for (unsigned i = first_; i < next_; ++i) out_->str("<use xlink:href=\"#s" + std::to_string(i) + "\"/>\n");
        out_->str("</g>\n");
    }
    whole_.clear();
    first_ = next_;
    return out_->reserve(n);
}

void Svg::box(std::int64_t lox, std::int64_t loy, std::int64_t hix, std::int64_t hiy) {
    if (!boxed_) return;
    lox_ = lox;
    loy_ = loy;
    hix_ = hix;
    hiy_ = hiy;
    boxset_ = true;
}

void Svg::end() {
    out_->str("</g>\n</g>\n");
    // The caption in the document's own coordinates, from the box's upper
    // left corner, y down.
    if (!caption_.empty())
        out_->str("<text x=\"" + extent(lox_, caption_x(lox_)) + "\" y=\"" + extent(caption_y(loy_), hiy_) +
                  "\" font-family=\"" + std::string(caption::font) + ", sans-serif\" font-size=\"" +
                  std::to_string(caption::size) + R"(" xml:space="preserve">)" + xmltext(caption_) + "</text>\n");
    out_->str("</svg>\n");
    if (!boxset_) return;
    out_->patch(canvas_, canvas(lox_, bottom(loy_, caption_), hix_, hiy_, true));
    out_->patch(matrix_, matrix(lox_, hiy_, true));
}

void Svg::pen(unsigned i, float w) {
    make(texts_[i], widthtext(w), "");
    texts_[i].colour = false;
}

void Svg::colour(unsigned i, float r, float g, float b) {
    const std::string c = hex(r, g, b);
    make(texts_[i], "\" stroke=\"" + c + "\"", "\" fill=\"" + c + "\"/>\n");
    texts_[i].colour = true;
}

}  // namespace page
