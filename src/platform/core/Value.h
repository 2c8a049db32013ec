#pragma once
// A value read from or written to the game by name: what the automation console prints and
// parses, what animation events pass. Formats follow the console's fixed rules: integers in
// decimal, floats in the shortest form that reads back the same, bools true/false, strings in
// double quotes with \" \\ \n escaped, vectors as (x y z).
#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tp {

class Node;

struct Value {
    using Storage = std::variant<std::monostate, bool, int64_t, float, std::string, glm::vec3, std::shared_ptr<Node>>;
    Storage v;

    Value() = default;
    Value(bool b) : v(b) {}
    Value(int i) : v(int64_t(i)) {}
    Value(int64_t i) : v(i) {}
    Value(float f) : v(f) {}
    Value(double d) : v(float(d)) {}
    Value(std::string s) : v(std::move(s)) {}
    Value(const char* s) : v(std::string(s)) {}
    Value(glm::vec3 p) : v(p) {}
    Value(std::shared_ptr<Node> n) : v(std::move(n)) {}

    bool isNone() const { return std::holds_alternative<std::monostate>(v); }
    bool isNumber() const { return std::holds_alternative<int64_t>(v) || std::holds_alternative<float>(v); }
    const bool* asBool() const { return std::get_if<bool>(&v); }
    const std::string* asString() const { return std::get_if<std::string>(&v); }
    const glm::vec3* asVec3() const { return std::get_if<glm::vec3>(&v); }
    Node* asNode() const;
    std::optional<int64_t> asInt() const;   // exact integers only (an integral float counts)
    std::optional<double> asDouble() const; // any number

    // Console text form. A node prints as its description.
    std::string format() const;
};

std::string formatFloat(float f);
std::string quoteString(std::string_view s);

// Parses one literal (int, float, bool, quoted string, (x y z)). Returns nullopt on bad text.
std::optional<Value> parseValue(std::string_view text);
// Splits "a, (1 2 3), \"x, y\"" at top-level commas and parses each literal.
std::optional<std::vector<Value>> parseArguments(std::string_view text, std::string& error);

// Compares two values with one of == != < <= > >=; numbers compare numerically, strings
// lexicographically, bools and vectors only for equality. Returns nullopt for a bad pairing.
std::optional<bool> compareValues(const Value& a, std::string_view op, const Value& b);

} // namespace tp
