/*
 * Parses JSON text by recursive descent into a tree of DataValue nodes, each with its line.
 * parse() makes one DataParser, whose document() reads a single root value; value() picks a reader
 * by the first character, and array() and object() call back into value() for their contents. The
 * readers share one position and line counter, and each returns false on failure, which passes
 * straight up the recursion. The first message and its line are kept, and the partly built tree is
 * dropped.
 */
#include "platform/assets/DataValue.h"

#include <charconv>
#include <cmath>

namespace tp {

// A linear scan in file order. The pointer leads into members_, so it holds only while that vector
// is unchanged.
const DataValue* DataValue::find(std::string_view key) const {
    for (auto& [k, v] : members_)
        if (k == key) return &v;
    return nullptr;
}

const char* DataValue::kindName(Kind k) {
    switch (k) {
    case Kind::Null: return "null";
    case Kind::Bool: return "a true/false value";
    case Kind::Number: return "a number";
    case Kind::String: return "a string";
    case Kind::Array: return "a list";
    case Kind::Object: return "an object";
    }
    return "?";
}

class DataParser {
public:
    explicit DataParser(std::string_view t) : text_(t) {}

    std::optional<DataValue> document(std::string& error) {
        DataValue v;
        // The comma runs skip() first, so trailing blanks and newlines are allowed, while anything
        // else after the root value, as in "{} x", is an error.
        if (!value(v, 0) || (skip(), pos_ != text_.size() && fail("unexpected text after the end"))) {
            error = std::to_string(errLine_) + ": " + err_;
            return std::nullopt;
        }
        return v;
    }

private:
    // The root is at depth 0, so a value at depth 65 is refused. This bounds the recursion, and
    // with it the stack that nested input can use.
    static constexpr int kMaxDepth = 64;

    // Returns false so that a reader can fail and return in one statement.
    bool fail(std::string msg) {
        if (err_.empty()) {
            err_ = std::move(msg);
            errLine_ = line_;
        }
        return false;
    }
    void skip() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            // The one place where lines are counted. That is enough because string() refuses a raw
            // line break, so every newline passed over is passed here.
            if (c == '\n') ++line_;
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
            ++pos_;
        }
    }
    bool literal(std::string_view word) {
        // substr() stops at the end of the text, so a cut-off word such as "tru" just compares
        // unequal.
        if (text_.substr(pos_, word.size()) != word) return fail("unknown word");
        pos_ += word.size();
        return true;
    }
    bool value(DataValue& out, int depth) {
        if (depth > kMaxDepth) return fail("nesting too deep");
        skip();
        if (pos_ >= text_.size()) return fail("unexpected end of file");
        // Taken after skip(), so it is the line where the value itself starts, even if its key
        // stands on an earlier one.
        out.line_ = line_;
        char c = text_[pos_];
        if (c == '{') return object(out, depth);
        if (c == '[') return array(out, depth);
        if (c == '"') {
            out.kind_ = DataValue::Kind::String;
            return string(out.string_);
        }
        if (c == 't' || c == 'f') {
            out.kind_ = DataValue::Kind::Bool;
            out.bool_ = c == 't';
            return literal(c == 't' ? "true" : "false");
        }
        // Sets no kind, as a new DataValue is already Null.
        if (c == 'n') return literal("null");
        return number(out);
    }
    bool number(DataValue& out) {
        size_t start = pos_;
        while (pos_ < text_.size() && (std::isdigit((unsigned char)text_[pos_]) || text_[pos_] == '-' ||
                                       text_[pos_] == '+' || text_[pos_] == '.' || text_[pos_] == 'e' ||
                                       text_[pos_] == 'E'))
            ++pos_;
        if (start == pos_) return fail("unexpected character '" + std::string(1, text_[pos_]) + "'");
        double d = 0;
        auto r = std::from_chars(text_.data() + start, text_.data() + pos_, d);
        // The scan above takes any run of number characters; the check is that from_chars consumes
        // all of it. "1-2" stops at the second character and fails, "+5" fails at once, and
        // "1e999" is out of range.
        if (r.ec != std::errc() || r.ptr != text_.data() + pos_ || !std::isfinite(d)) return fail("bad number");
        out.kind_ = DataValue::Kind::Number;
        out.number_ = d;
        return true;
    }
    bool string(std::string& out) {
        ++pos_; // opening quote
        while (pos_ < text_.size()) {
            char c = text_[pos_++];
            if (c == '"') return true;
            if (c == '\n') return fail("line break inside a string");
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            // A backslash as the last byte leaves the loop and is reported as an unterminated
            // string.
            if (pos_ >= text_.size()) break;
            char e = text_[pos_++];
            switch (e) {
            case '"': out.push_back('"'); break;
            case '\\': out.push_back('\\'); break;
            case '/': out.push_back('/'); break;
            case 'n': out.push_back('\n'); break;
            case 't': out.push_back('\t'); break;
            case 'r': out.push_back('\r'); break;
            case 'b': out.push_back('\b'); break;
            case 'f': out.push_back('\f'); break;
            case 'u': {
                if (pos_ + 4 > text_.size()) return fail("bad \\u escape");
                unsigned cp = 0;
                auto r = std::from_chars(text_.data() + pos_, text_.data() + pos_ + 4, cp, 16);
                if (r.ptr != text_.data() + pos_ + 4) return fail("bad \\u escape");
                pos_ += 4;
                appendUtf8(out, cp);
                break;
            }
            default: return fail("bad escape in string");
            }
        }
        return fail("unterminated string");
    }
    // Four hex digits reach at most 0xFFFF, so three bytes are enough. 0xE9 takes the two-byte
    // branch and becomes C3 A9; 0x20AC takes the last one and becomes E2 82 AC.
    static void appendUtf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    bool array(DataValue& out, int depth) {
        out.kind_ = DataValue::Kind::Array;
        ++pos_;
        skip();
        // An empty list is accepted only here. After a comma the loop needs another value, so
        // "[1,]" fails on the ']'.
        if (pos_ < text_.size() && text_[pos_] == ']') return ++pos_, true;
        for (;;) {
            DataValue item;
            if (!value(item, depth + 1)) return false;
            out.items_.push_back(std::move(item));
            skip();
            if (pos_ >= text_.size()) return fail("unterminated list");
            char c = text_[pos_++];
            if (c == ']') return true;
            if (c != ',') return fail("expected ',' or ']' in a list");
        }
    }
    bool object(DataValue& out, int depth) {
        out.kind_ = DataValue::Kind::Object;
        ++pos_;
        skip();
        if (pos_ < text_.size() && text_[pos_] == '}') return ++pos_, true;
        for (;;) {
            skip();
            if (pos_ >= text_.size() || text_[pos_] != '"') return fail("expected a field name in quotes");
            std::string key;
            if (!string(key)) return false;
            // Checked before the value is parsed, so member names are unique within an object and
            // find() has one possible match. Each new key is compared with all earlier ones.
            if (out.find(key)) return fail("field '" + key + "' appears twice");
            skip();
            if (pos_ >= text_.size() || text_[pos_] != ':') return fail("expected ':' after '" + key + "'");
            ++pos_;
            DataValue v;
            if (!value(v, depth + 1)) return false;
            out.members_.emplace_back(std::move(key), std::move(v));
            skip();
            if (pos_ >= text_.size()) return fail("unterminated object");
            char c = text_[pos_++];
            if (c == '}') return true;
            if (c != ',') return fail("expected ',' or '}' in an object");
        }
    }

    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
    std::string err_;
    int errLine_ = 0;
};

// The parser only views text, which must stay alive during the call. error is written only on
// failure.
std::optional<DataValue> DataValue::parse(std::string_view text, std::string& error) {
    DataParser p(text);
    return p.document(error);
}

} // namespace tp
