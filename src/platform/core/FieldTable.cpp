/*
 * Looks names up in the two maps and reports an unknown one as an empty optional, an error text or
 * a failed result, depending on the entry point.
 */
#include "platform/core/FieldTable.h"

namespace tp {

std::optional<Value> FieldTable::get(std::string_view member) const {
    auto it = fields_.find(member);
    if (it == fields_.end()) return std::nullopt;
    return it->second.get();
}

std::string FieldTable::set(std::string_view member, const Value& value) {
    auto it = fields_.find(member);
    if (it == fields_.end()) return "no field " + std::string(member);
    // An empty setter is the only mark of a read-only field.
    if (!it->second.set) return "read-only: " + std::string(member);
    return it->second.set(value);
}

CallResult FieldTable::call(std::string_view op, std::span<const Value> args) {
    auto it = ops_.find(op);
    if (it == ops_.end()) return {false, {}, "no operation " + std::string(op)};
    return it->second(args);
}

} // namespace tp
