/*
 * Turns UI markup into a flat list of styled text runs in one left-to-right pass. RichText::parse
 * finds the brackets, hands plain stretches to Parser::text and tag bodies to Parser::tag, which
 * changes the open style or refuses. A refused tag goes back in as visible text, so bad markup
 * stays on screen and is logged. The parser keeps stacks of open sizes and colours, and text reads
 * their tops at the moment it is added, so text and tags must arrive in source order.
 */
#include "platform/ui/RichText.h"

#include "platform/core/Log.h"

#include <cctype>
#include <charconv>

namespace tp {
namespace {

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: std::tolower is undefined for a negative char, which a byte of UTF-8 text
    // can be.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Gives -1 for a character that is no hex digit, which parseColor takes as the sign to refuse the
// whole value.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Removes one pair of matching quotes. A lone quote or a mismatched pair stays in place, so the
// value then fails as a size or colour.
std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

struct Style {
    float size;
    glm::vec4 color;
};

// Writes into the caller's vector, which must outlive the parser and be empty at the start, or the
// first text could be joined to an older run.
class Parser {
  public:
    Parser(float baseSize, glm::vec4 baseColor, std::vector<TextRun>& out)
        : base_{baseSize, baseColor}, out_(out) {}

    void text(std::string_view s) {
        if (s.empty()) return;
        const Style st = current();
        // Runs are compared by style, not by tag, so a tag that changes nothing does not split the
        // text: bold around the middle letter of abc still gives one run.
        if (!out_.empty() && out_.back().size == st.size && out_.back().color == st.color) {
            out_.back().text.append(s);
            return;
        }
        out_.push_back({std::string(s), st.size, st.color});
    }

    // Applies the tag body (between < and >). False when it is not a well-formed known tag.
    bool tag(std::string_view body) {
        if (body.empty()) return false;
        const bool closing = body.front() == '/';
        if (closing) body.remove_prefix(1);
        const size_t eq = body.find('=');
        const std::string_view name = body.substr(0, eq);
        const std::string_view value =
            eq == std::string_view::npos ? std::string_view{} : unquote(body.substr(eq + 1));
        // A closing tag may not carry a value: /size closes, while /size=20 is refused.
        if (closing) return eq == std::string_view::npos && close(name);
        // These tags change neither size nor colour. Pushing them only counts them as open, so
        // that close can tell a matched closing tag from a stray one.
        if (iequals(name, "b") || iequals(name, "i") || iequals(name, "u"))
            return eq == std::string_view::npos && push(name, current());
        if (iequals(name, "br") && eq == std::string_view::npos) return text("\n"), true;
        if (iequals(name, "size")) return size(value);
        if (iequals(name, "color") || iequals(name, "colour")) {
            // push keeps only the colour of this copy. Both spellings share one stack, so a tag
            // opened with one can be closed with the other.
            Style s = current();
            if (!RichText::parseColor(value, s.color)) return false;
            return push("color", s);
        }
        return false;
    }

  private:
    // Each open tag sets one property, and a closing tag pops the innermost open tag of its
    // name, so tags may close out of order. One stack per name keeps every step constant-time:
    // the style is the top of the size and colour stacks, whatever else is open.
    Style current() const {
        return {sizes_.empty() ? base_.size : sizes_.back(), colors_.empty() ? base_.color : colors_.back()};
    }

    bool push(std::string_view name, Style s) {
        if (iequals(name, "size"))
            sizes_.push_back(s.size);
        else if (iequals(name, "color"))
            colors_.push_back(s.color);
        else
            ++plainOpen_[plainIndex(name)];
        return true;
    }

    static size_t plainIndex(std::string_view name) { return iequals(name, "b") ? 0 : iequals(name, "i") ? 1 : 2; }

    bool size(std::string_view v) {
        if (v.empty()) return false;
        bool percent = v.back() == '%';
        if (percent) v.remove_suffix(1);
        // The length test leaves a bare px as it is, and it then fails as a number below.
        if (!percent && v.size() > 2 && iequals(v.substr(v.size() - 2), "px")) v.remove_suffix(2);
        float n = 0.0f;
        auto r = std::from_chars(v.data(), v.data() + v.size(), n);
        // The number must use up the whole value, so 20em is refused. Written as !(n > 0), the
        // test also refuses NaN, which from_chars can read, and the upper limit refuses infinity.
        // The limit applies to the number as written, before a percentage is worked out.
        if (r.ec != std::errc() || r.ptr != v.data() + v.size() || !(n > 0.0f) || n > 1000.0f) return false;
        Style s = current();
        // A percentage is of the base size, not of the enclosing tag: with a base of 36, 50% gives
        // 18 even inside another size tag.
        s.size = percent ? base_.size * n / 100.0f : n;
        return push("size", s);
    }

    // False means nothing of that name is open; tag passes this on, and parse then shows the
    // closing tag as text.
    bool close(std::string_view name) {
        if (iequals(name, "size")) return popBack(sizes_);
        if (iequals(name, "color") || iequals(name, "colour")) return popBack(colors_);
        if (!iequals(name, "b") && !iequals(name, "i") && !iequals(name, "u")) return false;
        size_t& open = plainOpen_[plainIndex(name)];
        if (open == 0) return false;
        return --open, true;
    }

    template <class T> static bool popBack(std::vector<T>& v) {
        if (v.empty()) return false;
        return v.pop_back(), true;
    }

    Style base_;
    std::vector<TextRun>& out_;
    std::vector<float> sizes_;
    std::vector<glm::vec4> colors_;
    size_t plainOpen_[3] = {0, 0, 0}; // <b>, <i>, <u>
};

} // namespace

// Writes out only once the value is accepted, so the caller's colour survives a failure.
bool RichText::parseColor(std::string_view v, glm::vec4& out) {
    v = unquote(v);
    if (!v.empty() && v.front() == '#') {
        v.remove_prefix(1);
        // Also keeps the digits within the eight places of d.
        if (v.size() != 3 && v.size() != 6 && v.size() != 8) return false;
        int d[8];
        for (size_t i = 0; i < v.size(); ++i)
            if ((d[i] = hexDigit(v[i])) < 0) return false;
        if (v.size() == 3) {
            // A short digit counts as the same digit twice, which is a factor of 17: A is 10, and
            // 10 * 17 = 170 = 0xAA.
            out = glm::vec4(float(d[0] * 17), float(d[1] * 17), float(d[2] * 17), 255.0f) / 255.0f;
            return true;
        }
        // Joins two digits into 0 to 1: in #FF8000 the green pair 8 and 0 gives 128, about 0.502.
        auto byte = [&](int k) { return float(d[k * 2] * 16 + d[k * 2 + 1]) / 255.0f; };
        out = glm::vec4(byte(0), byte(1), byte(2), v.size() == 8 ? byte(3) : 1.0f);
        return true;
    }
    struct Named {
        const char* name;
        glm::vec4 c;
    };
    static const Named names[] = {{"white", {1, 1, 1, 1}},         {"black", {0, 0, 0, 1}},
                                  {"red", {1, 0, 0, 1}},           {"green", {0, 1, 0, 1}},
                                  {"blue", {0, 0, 1, 1}},          {"yellow", {1, 0.92f, 0.016f, 1}},
                                  {"orange", {1, 0.5f, 0, 1}},     {"grey", {0.5f, 0.5f, 0.5f, 1}},
                                  {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"purple", {0.63f, 0.13f, 0.94f, 1}}};
    for (const Named& n : names)
        if (iequals(v, n.name)) return out = n.c, true;
    return false;
}

// markup must not point into the strings held by out, because they are destroyed before it is
// read. Tags still open at the end are not an error.
bool RichText::parse(std::string_view markup, float baseSize, glm::vec4 baseColor,
                     std::vector<TextRun>& out) {
    out.clear();
    Parser p(baseSize, baseColor, out);
    bool wellFormed = true;
    size_t i = 0;
    size_t close = std::string_view::npos;
    bool noClose = false;
    while (i < markup.size()) {
        const size_t open = markup.find('<', i);
        if (open == std::string_view::npos) {
            p.text(markup.substr(i));
            break;
        }
        p.text(markup.substr(i, open - i));
        // A tag ends at the first '>' unless another '<' comes first (then this '<' is text).
        // The '>' found is kept for the following '<'s, so a run of '<' costs one scan in all.
        if (!noClose && (close == std::string_view::npos || close <= open)) {
            close = markup.find('>', open + 1);
            noClose = close == std::string_view::npos;
        }
        const size_t nextOpen = markup.find('<', open + 1);
        // With '<' at 1 and 3 and '>' at 5, the first '<' becomes text because 3 comes before 5,
        // and the scan goes on from 2. The second then has position 4 as its body and reuses the 5
        // already found. A lone '<' does not count as malformed.
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
            p.text("<");
            i = open + 1;
            continue;
        }
        const std::string_view body = markup.substr(open + 1, close - open - 1);
        // A refused tag has pushed and popped nothing, so the text after it keeps the style it
        // had.
        if (!p.tag(body)) {
            p.text(markup.substr(open, close - open + 1));
            wellFormed = false;
        }
        i = close + 1;
    }
    if (!wellFormed)
        Log::once("rich text: malformed markup shown as text in \"" + std::string(markup) + "\"");
    return wellFormed;
}

// Going through parse keeps this in step with what a label shows: a line-break tag becomes a
// newline and refused tags stay in. The size and colour passed here do not reach the result.
std::string RichText::plain(std::string_view markup) {
    std::vector<TextRun> runs;
    parse(markup, 1.0f, glm::vec4(1.0f), runs);
    std::string s;
    for (const TextRun& r : runs) s += r.text;
    return s;
}

} // namespace tp
