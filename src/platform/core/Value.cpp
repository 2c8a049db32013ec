/*
 * Turns values into console text and back, and compares them. format() visits the variant and
 * writes one text form per type; parseValue() tries the literal forms in turn, from bools through
 * quoted strings and vectors to integers and last floats. parseArguments() cuts a list at its
 * top-level commas and hands the pieces to parseValue(). Bad input gives an empty optional, and
 * only parseArguments() adds an error text.
 */
#include "platform/core/Value.h"

#include "platform/core/Node.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace tp {

// Null both for a value of another type and for an empty node pointer. The result is borrowed; the
// caller does not own it.
Node* Value::asNode() const {
    auto* p = std::get_if<std::shared_ptr<Node>>(&v);
    return p ? p->get() : nullptr;
}

std::optional<int64_t> Value::asInt() const {
    if (auto* i = std::get_if<int64_t>(&v)) return *i;
    if (auto* f = std::get_if<float>(&v)) {
        // The bound stays under 2^63, about 9.22e18, so the cast cannot overflow: 3.0 gives 3,
        // while 2.5, infinity and 1e19 give nothing.
        if (std::isfinite(*f) && std::floor(*f) == *f && std::fabs(*f) < 9.0e18f) return int64_t(*f);
    }
    return std::nullopt;
}

std::optional<double> Value::asDouble() const {
    if (auto* i = std::get_if<int64_t>(&v)) return double(*i);
    if (auto* f = std::get_if<float>(&v)) return double(*f);
    return std::nullopt;
}

std::string formatFloat(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    char buf[48];
    // Without a precision, to_chars writes the shortest text that reads back as the same float:
    // 0.1f gives 0.1, and 3.0f gives 3, which parseValue() then reads as an integer.
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    std::string s(buf, res.ptr);
    if (s == "-0") s = "0";
    return s;
}

std::string quoteString(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out.push_back('"');
    for (char c : s) {
        // parseQuoted() undoes exactly these escapes and the newline one, so the two functions
        // must change together.
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
    return out;
}

std::string Value::format() const {
    struct Visitor {
        // This word, and null for an empty node, are output only; parseValue() reads neither back.
        std::string operator()(std::monostate) const { return "none"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int64_t i) const { return std::to_string(i); }
        std::string operator()(float f) const { return formatFloat(f); }
        std::string operator()(const std::string& s) const { return quoteString(s); }
        std::string operator()(const glm::vec3& p) const {
            return "(" + formatFloat(p.x) + " " + formatFloat(p.y) + " " + formatFloat(p.z) + ")";
        }
        std::string operator()(const std::shared_ptr<Node>& n) const { return n ? n->describe() : "null"; }
    };
    return std::visit(Visitor{}, v);
}

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::optional<float> parseFloatText(std::string_view s) {
    if (s.empty()) return std::nullopt;
    float f = 0;
    const char* first = s.data();
    if (*first == '+') ++first;
    auto res = std::from_chars(first, s.data() + s.size(), f);
    // The number must use up the whole text: 1.5x stops at the x and is refused.
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
    return f;
}

std::optional<std::string> parseQuoted(std::string_view s) {
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') return std::nullopt;
    std::string out;
    for (size_t i = 1; i + 1 < s.size(); ++i) {
        char c = s[i];
        if (c == '"') return std::nullopt; // unescaped quote inside
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        // The last character is the closing quote and cannot also be an escaped one: the four
        // characters quote, a, backslash, quote stop here at i = 2, since 2 + 2 >= 4.
        if (i + 2 >= s.size()) return std::nullopt; // escape runs into the closing quote
        char n = s[++i];
        if (n == 'n')
            out.push_back('\n');
        else if (n == '"' || n == '\\')
            out.push_back(n);
        else
            return std::nullopt;
    }
    return out;
}

} // namespace

std::optional<Value> parseValue(std::string_view text) {
    std::string_view s = trim(text);
    if (s.empty()) return std::nullopt;
    if (s == "true") return Value(true);
    if (s == "false") return Value(false);
    if (s.front() == '"') {
        auto str = parseQuoted(s);
        if (!str) return std::nullopt;
        return Value(std::move(*str));
    }
    if (s.front() == '(') {
        if (s.back() != ')') return std::nullopt;
        std::string_view inner = s.substr(1, s.size() - 2);
        float comp[3];
        int n = 0;
        while (true) {
            inner = trim(inner);
            if (inner.empty()) break;
            size_t end = inner.find_first_of(" \t");
            std::string_view tok = inner.substr(0, end);
            // Checked before the store, so a fourth component is refused instead of running past
            // comp.
            if (n == 3) return std::nullopt;
            auto f = parseFloatText(tok);
            if (!f) return std::nullopt;
            comp[n++] = *f;
            if (end == std::string_view::npos) break;
            inner = inner.substr(end);
        }
        if (n != 3) return std::nullopt;
        return Value(glm::vec3(comp[0], comp[1], comp[2]));
    }
    // Integer when it reads wholly as one, else float.
    {
        int64_t i = 0;
        const char* first = s.data();
        if (*first == '+') ++first;
        auto res = std::from_chars(first, s.data() + s.size(), i);
        // 4.2 stops at the point and 1e3 at the e, so both go on to the float parse, as does an
        // integer too large for 64 bits.
        if (res.ec == std::errc() && res.ptr == s.data() + s.size()) return Value(i);
    }
    if (auto f = parseFloatText(s)) return Value(*f);
    return std::nullopt;
}

std::optional<std::vector<Value>> parseArguments(std::string_view text, std::string& error) {
    std::vector<Value> out;
    if (trim(text).empty()) return out;
    int depth = 0;
    bool inString = false;
    size_t start = 0;
    auto flush = [&](size_t end) -> bool {
        std::string_view piece = text.substr(start, end - start);
        auto v = parseValue(piece);
        if (!v) {
            error = "bad argument " + std::string(trim(piece));
            return false;
        }
        out.push_back(std::move(*v));
        return true;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Jumps over the escaped character, so an escaped quote does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '(') ++depth;
        else if (c == ')') --depth;
        else if (c == ',' && depth == 0) {
            // For 1, (1 2 3) the comma at index 1 yields the piece 1, and the next piece starts at
            // index 2 with its leading space left to trim().
            if (!flush(i)) return std::nullopt;
            start = i + 1;
        }
    }
    if (inString || depth != 0) {
        error = "unbalanced arguments";
        return std::nullopt;
    }
    // The last piece has no comma after it. A trailing comma leaves this piece empty, which is an
    // error.
    if (!flush(text.size())) return std::nullopt;
    return out;
}

std::optional<bool> compareValues(const Value& a, std::string_view op, const Value& b) {
    int cmp = 0;
    bool ordered = true;
    if (a.isNumber() && b.isNumber()) {
        auto ai = std::get_if<int64_t>(&a.v);
        auto bi = std::get_if<int64_t>(&b.v);
        if (ai && bi) {
            cmp = (*ai < *bi) ? -1 : (*ai > *bi ? 1 : 0);
        } else {
            double x = *a.asDouble(), y = *b.asDouble();
            // Compare at float precision: the game holds floats, literals are parsed as floats.
            float fx = float(x), fy = float(y);
            // An integer against a float is rounded too: 16777217 equals 16777216.0, because a
            // float cannot hold the former.
            cmp = (fx < fy) ? -1 : (fx > fy ? 1 : 0);
        }
    } else if (a.asString() && b.asString()) {
        int c = a.asString()->compare(*b.asString());
        cmp = c < 0 ? -1 : (c > 0 ? 1 : 0);
    } else if (a.asBool() && b.asBool()) {
        // The pointers tested above only say that both sides hold a bool; cmp tells equal from
        // unequal here and carries no order.
        cmp = (*a.asBool() == *b.asBool()) ? 0 : 1;
        ordered = false;
    } else if (a.asVec3() && b.asVec3()) {
        cmp = (*a.asVec3() == *b.asVec3()) ? 0 : 1;
        ordered = false;
    } else if (a.isNone() && b.isNone()) {
        ordered = false;
    } else {
        // Mixed types end here, and so do nodes, even when both sides are nodes.
        return std::nullopt;
    }
    if (op == "==") return cmp == 0;
    if (op == "!=") return cmp != 0;
    if (!ordered) return std::nullopt;
    if (op == "<") return cmp < 0;
    if (op == "<=") return cmp <= 0;
    if (op == ">") return cmp > 0;
    if (op == ">=") return cmp >= 0;
    return std::nullopt;
}

} // namespace tp
