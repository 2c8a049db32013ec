/*
 * Turns JSON text into one DataValue tree and hands out DataField cursors, each a pointer into
 * that tree plus the path and line for messages. operator[] and list() mark the values they reach
 * in the reader's touched_ set; the typed reads then check the kind and return the value, or
 * record an error and return a default. The fields share the reader's one error_, so ok() covers
 * only the reads made before it. warnUnknownFields() walks the tree last, looking for members left
 * unmarked.
 */
#include "platform/assets/DataReader.h"

#include "platform/core/Log.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tp {
namespace {
const std::string kEmpty;

// Gives six significant digits without trailing zeros: 0.5 prints as "0.5", where std::to_string
// gives "0.500000".
std::string formatNumber(double d) {
    std::ostringstream s;
    s << d;
    return s.str();
}

// Bytes below 0x20 and DEL as \xNN: a message is one line whatever the file holds.
std::string escapeControls(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        // Plain char may be signed, and bytes from 0x80 up would then compare as negative; the
        // cast lets UTF-8 through unescaped.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7F) {
            out += c;
            continue;
        }
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", u);
        out += hex;
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

bool DataReader::loadFile() {
    std::string text;
    return readText(text) && loadText(text);
}

bool DataReader::readText(std::string& text) {
    std::error_code ec;
    // Asked before opening because on Linux a directory can open as a stream and would then read
    // as empty text. A path that does not exist fails at the open below.
    if (std::filesystem::is_directory(file_, ec)) {
        error_ = escapeControls(file_) + ": is a directory";
        return false;
    }
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        error_ = escapeControls(file_) + ": cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    text = std::move(ss).str();
    return true;
}

bool DataReader::loadText(std::string_view text) {
    std::string err;
    root_ = DataValue::parse(text, err);
    if (!root_) {
        error_ = escapeControls(file_ + ":" + err);
        return false;
    }
    return true;
}

DataField DataReader::root() { return DataField(this, root_ ? &*root_ : nullptr, "", root_ ? root_->line() : 0); }

void DataReader::fail(int line, const std::string& path, const std::string& message) {
    if (!error_.empty()) return;
    // The root has an empty path and gets no prefix. The whole line is escaped, since path and
    // message may carry keys and strings from the file.
    error_ = escapeControls(file_ + ":" + std::to_string(line) + ": " + (path.empty() ? "" : path + ": ") + message);
}

void DataReader::warnUnknownFields() const {
    if (root_) warnUnknownIn(*root_, "");
}

// Goes down only through values that were read. An unread member is logged without its contents,
// so a misspelt key of an object gives one line, not one per field inside.
void DataReader::warnUnknownIn(const DataValue& v, const std::string& path) const {
    if (v.isArray())
        for (size_t i = 0; i < v.items().size(); ++i) {
            const DataValue& item = v.items()[i];
            // Unmarked entries are passed over silently; numbers() reads its entries without
            // marking them.
            if (touched_.count(&item)) warnUnknownIn(item, path + "[" + std::to_string(i) + "]");
        }
    if (!v.isObject()) return;
    for (const auto& [key, member] : v.members()) {
        const std::string sub = path.empty() ? key : path + "." + key;
        // Marks are addresses within root_'s tree, so members must be walked by reference; a copy
        // would never match.
        if (touched_.count(&member))
            warnUnknownIn(member, sub);
        else
            Log::once(escapeControls(file_ + ":" + std::to_string(member.line()) + ": " + sub + ": unknown field (ignored)"));
    }
}

void DataField::fail(const std::string& message) const { reader_->fail(line_, path_, message); }

// When this returns true, value_ is not null and its accessor for that kind may be used. A JSON
// null counts as present and is reported as "found null".
bool DataField::expect(DataValue::Kind kind) const {
    if (!value_) {
        fail("missing");
        return false;
    }
    if (value_->kind() != kind) {
        fail(std::string("expected ") + DataValue::kindName(kind) + ", found " + DataValue::kindName(value_->kind()));
        return false;
    }
    return true;
}

// An absent member is no error here: the child keeps the full path and the parent's line, so a
// required read of it can report "props[2].pos: missing". Indexing an absent field stays quiet
// too, but indexing a present non-object fails.
DataField DataField::operator[](std::string_view key) const {
    std::string sub = path_.empty() ? std::string(key) : path_ + "." + std::string(key);
    if (!value_ || !value_->isObject()) {
        if (value_) fail(std::string("expected an object, found ") + DataValue::kindName(value_->kind()));
        return DataField(reader_, nullptr, sub, line_);
    }
    const DataValue* v = value_->find(key);
    if (v) reader_->touch(v);
    return DataField(reader_, v, sub, v ? v->line() : line_);
}

std::vector<DataField> DataField::list(bool required, size_t maxEntries) const {
    std::vector<DataField> out;
    if (!value_ && !required) return out;
    if (!expect(DataValue::Kind::Array)) return out;
    const auto& items = value_->items();
    // Refused before any entry is marked; the result is empty, not cut down to the first
    // maxEntries.
    if (items.size() > maxEntries) {
        fail(std::to_string(items.size()) + " entries; at most " + std::to_string(maxEntries));
        return out;
    }
    out.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        reader_->touch(&items[i]);
        out.emplace_back(reader_, &items[i], path_ + "[" + std::to_string(i) + "]", items[i].line());
    }
    return out;
}

double DataField::number() const { return expect(DataValue::Kind::Number) ? value_->number() : 0.0; }

int DataField::integer() const {
    if (!expect(DataValue::Kind::Number)) return 0;
    double d = value_->number();
    // The 2e9 limit lies inside a 32-bit int (2147483647), so the cast below cannot overflow. 3.0
    // passes as 3; 3.5 fails.
    if (d != std::floor(d) || std::fabs(d) > 2e9) {
        fail("expected a whole number, found " + formatNumber(d));
        return 0;
    }
    return int(d);
}

bool DataField::boolean() const { return expect(DataValue::Kind::Bool) ? value_->boolean() : false; }

// The reference points into the reader's tree or at kEmpty, so it must not be kept longer than the
// reader.
const std::string& DataField::string() const { return expect(DataValue::Kind::String) ? value_->string() : kEmpty; }

// Returns either nothing or between minCount and maxCount numbers, so callers need test only the
// size. A bad entry halfway drops those already gathered. numbers(3, 4) words its errors as "3 to
// 4 numbers".
std::vector<double> DataField::numbers(size_t minCount, size_t maxCount) const {
    std::vector<double> out;
    const std::string want = minCount == maxCount ? std::to_string(minCount) : std::to_string(minCount) + " to " +
                                                                                  std::to_string(maxCount);
    if (!value_ || !value_->isArray()) {
        fail("expected a list of " + want + " numbers" +
             (value_ ? std::string(", found ") + DataValue::kindName(value_->kind()) : ""));
        return out;
    }
    const auto& items = value_->items();
    if (items.size() < minCount || items.size() > maxCount) {
        fail("expected " + want + " numbers, found " + std::to_string(items.size()));
        return out;
    }
    for (const DataValue& v : items) {
        if (!v.isNumber()) {
            fail(std::string("expected numbers, found ") + DataValue::kindName(v.kind()));
            return {};
        }
        out.push_back(v.number());
    }
    return out;
}

glm::vec2 DataField::vec2() const {
    auto n = numbers(2, 2);
    return n.size() == 2 ? glm::vec2(float(n[0]), float(n[1])) : glm::vec2(0.0f);
}

glm::vec3 DataField::vec3() const {
    auto n = numbers(3, 3);
    return n.size() == 3 ? glm::vec3(float(n[0]), float(n[1]), float(n[2])) : glm::vec3(0.0f);
}

glm::vec4 DataField::color() const {
    if (value_ && value_->isString()) {
        const std::string& s = value_->string();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float c[4] = {0, 0, 0, 1};
            bool good = true;
            // Digit pair i sits at characters 1+2i and 2+2i. Seven characters fill c[0..2] and
            // leave alpha at 1; nine fill all four. "#FF8000" gives 1, 128/255 (about 0.502), 0,
            // 1.
            for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                int hi = hexDigit(s[1 + 2 * i]), lo = hexDigit(s[2 + 2 * i]);
                if (hi < 0 || lo < 0) good = false;
                c[i] = float(hi * 16 + lo) / 255.0f;
            }
            if (good) return {c[0], c[1], c[2], c[3]};
        }
        fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + s + "\"");
        return glm::vec4(1.0f);
    }
    auto n = numbers(3, 4);
    if (n.empty()) return glm::vec4(1.0f);
    for (double d : n)
        if (d < 0 || d > 1) {
            fail("colour components must lie in 0..1");
            return glm::vec4(1.0f);
        }
    return {float(n[0]), float(n[1]), float(n[2]), n.size() == 4 ? float(n[3]) : 1.0f};
}

// The fallback covers absence only. A present value of the wrong kind records an error and returns
// the required read's own default, not the fallback.
double DataField::number(double fallback) const { return present() ? number() : fallback; }
int DataField::integer(int fallback) const { return present() ? integer() : fallback; }
bool DataField::boolean(bool fallback) const { return present() ? boolean() : fallback; }
std::string DataField::string(std::string_view fallback) const {
    return present() ? string() : std::string(fallback);
}
glm::vec3 DataField::vec3(glm::vec3 fallback) const { return present() ? vec3() : fallback; }
glm::vec4 DataField::color(glm::vec4 fallback) const { return present() ? color() : fallback; }

// Both ends are allowed. A failure is only recorded; the caller still holds the value that is out
// of range.
void DataField::requireRange(double value, double lo, double hi) const {
    if (value < lo || value > hi)
        fail("must lie in " + formatNumber(lo) + ".." + formatNumber(hi) + ", found " + formatNumber(value));
}

void DataField::requireOneOf(std::string_view value, std::initializer_list<std::string_view> allowed) const {
    for (auto a : allowed)
        if (a == value) return;
    std::string list;
    for (auto a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
    fail("\"" + std::string(value) + "\" is not one of " + list);
}

} // namespace tp
