#pragma once
// Parses an application/x-www-form-urlencoded body. Refuses malformed percent escapes and
// repeated fields, so a request means exactly one thing.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tp::hs {

class Form {
  public:
    // Nothing when the body is not a well-formed form; `error` then says why.
    static std::optional<Form> parse(std::string_view body, std::string& error);
    // The field's value, or nothing when it is absent.
    std::optional<std::string_view> get(std::string_view name) const;

  private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

} // namespace tp::hs
