#pragma once
// Something the automation console can walk into by name: a component's exposed fields and
// operations, a scene object's .active and .name, a list's [i] entries.
#include "platform/core/Value.h"

#include <span>
#include <string>
#include <string_view>

namespace tp {

struct CallResult {
    bool ok = false;
    Value value;       // none when the operation returns nothing
    std::string error; // set when !ok
};

class Node {
public:
    virtual ~Node() = default;
    // Reads a member; nullopt when there is no such member.
    virtual std::optional<Value> get(std::string_view member) const = 0;
    // Writes a member; returns an error text, empty on success.
    virtual std::string set(std::string_view member, const Value& value) { return "read-only: " + std::string(member); }
    virtual CallResult call(std::string_view op, std::span<const Value> args) {
        return {false, {}, "no operation " + std::string(op)};
    }
    // List entry; nullopt when this is not a list or the index is out of range.
    virtual std::optional<Value> at(size_t index) const { return std::nullopt; }
    virtual std::string describe() const { return "<node>"; }
};

} // namespace tp
