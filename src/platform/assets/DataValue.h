#pragma once
// Scene data files (park layout, catalogues, tuning) are JSON. This is a small parser that keeps
// the line of every value, so a loader can name the file, line and field of any mistake.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tp {

class DataValue {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    Kind kind() const { return kind_; }
    int line() const { return line_; }
    bool isNumber() const { return kind_ == Kind::Number; }
    bool isString() const { return kind_ == Kind::String; }
    bool isArray() const { return kind_ == Kind::Array; }
    bool isObject() const { return kind_ == Kind::Object; }
    bool isBool() const { return kind_ == Kind::Bool; }
    double number() const { return number_; }
    bool boolean() const { return bool_; }
    const std::string& string() const { return string_; }
    const std::vector<DataValue>& items() const { return items_; }
    // Object members in file order.
    const std::vector<std::pair<std::string, DataValue>>& members() const { return members_; }
    const DataValue* find(std::string_view key) const;
    static const char* kindName(Kind k);

    // Parses text; on failure returns nullopt and sets error to "LINE: message".
    static std::optional<DataValue> parse(std::string_view text, std::string& error);

private:
    friend class DataParser;
    Kind kind_ = Kind::Null;
    int line_ = 0;
    double number_ = 0;
    bool bool_ = false;
    std::string string_;
    std::vector<DataValue> items_;
    std::vector<std::pair<std::string, DataValue>> members_;
};

} // namespace tp
