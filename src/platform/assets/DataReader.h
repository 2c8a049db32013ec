#pragma once
// Typed, validating access to a scene data file. Every read names its field path; the first
// mistake is kept as "FILE:LINE: FIELD: message" and later reads give defaults, so a loader
// reads everything straight through and checks ok() once at the end.
//
//   DataReader r("assets/park.json");
//   if (!r.loadFile()) return fail(r.error());
//   for (DataField p : r.root()["props"].list()) {
//       PropDef def;
//       def.kind = p["kind"].string();
//       def.position = p["pos"].vec3();
//       def.yaw = p["yaw"].number(0.0);   // optional with a default
//   }
//   if (!r.ok()) return fail(r.error());
//   r.warnUnknownFields();                // once per member no read asked for (a misspelt key)
//
// Every list holds at most kMaxListEntries entries (fewer where a loader says so): a file with
// thousands of entries is refused by line and field, not built for minutes. Control bytes from
// the file are escaped in messages, so an error line is always one printable line.
#include "platform/assets/DataValue.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <initializer_list>
#include <unordered_set>

namespace tp {

class DataReader;

class DataField {
public:
    DataField(DataReader* reader, const DataValue* value, std::string path, int line)
        : reader_(reader), value_(value), path_(std::move(path)), line_(line) {}

    bool present() const { return value_ != nullptr; }
    const std::string& path() const { return path_; }
    int line() const { return line_; }

    // A member of an object (absent members give a field that is not present).
    DataField operator[](std::string_view key) const;
    // The entries of a list; an absent optional list gives none. More than maxEntries is an
    // error (and gives none).
    static constexpr size_t kMaxListEntries = 1000;
    std::vector<DataField> list(bool required = true, size_t maxEntries = kMaxListEntries) const;

    // Required reads: a missing or mistyped value is an error.
    double number() const;
    int integer() const;
    bool boolean() const;
    const std::string& string() const;
    glm::vec2 vec2() const;
    glm::vec3 vec3() const;
    // A colour as "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] in 0..1.
    glm::vec4 color() const;

    // Optional reads: absent gives the fallback; present but wrong is still an error.
    double number(double fallback) const;
    int integer(int fallback) const;
    bool boolean(bool fallback) const;
    std::string string(std::string_view fallback) const;
    glm::vec3 vec3(glm::vec3 fallback) const;
    glm::vec4 color(glm::vec4 fallback) const;

    // Checks.
    void requireRange(double value, double lo, double hi) const;
    void requireOneOf(std::string_view value, std::initializer_list<std::string_view> allowed) const;
    void fail(const std::string& message) const;

private:
    bool expect(DataValue::Kind kind) const;
    std::vector<double> numbers(size_t minCount, size_t maxCount) const;

    DataReader* reader_;
    const DataValue* value_;
    std::string path_;
    int line_;
};

class DataReader {
public:
    explicit DataReader(std::string fileName) : file_(std::move(fileName)) {}

    bool loadFile();                  // reads and parses file_ ("is a directory", "cannot be read")
    bool readText(std::string& text); // only reads file_, with the same errors
    bool loadText(std::string_view text);
    DataField root();

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& file() const { return file_; }
    void fail(int line, const std::string& path, const std::string& message);
    // Logs once, as "FILE:LINE: FIELD: unknown field (ignored)", each object member that no
    // read asked for; a member that was read is looked into in turn.
    void warnUnknownFields() const;
    // Marks a value as asked for by a read.
    void touch(const DataValue* v) { touched_.insert(v); }

private:
    void warnUnknownIn(const DataValue& v, const std::string& path) const;
    std::unordered_set<const DataValue*> touched_;
    std::string file_;
    std::optional<DataValue> root_;
    std::string error_;
};

} // namespace tp
