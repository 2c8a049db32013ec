/*
 * Cuts a body at each '&' and each pair at its first '=', then decodes both halves before storing
 * them. The first problem sets the error text and returns no form, so a caller never sees a
 * partial one. Lookup scans the stored pairs in order, and parsing uses the same lookup to catch
 * repeats.
 */
#include "FormParser.h"

namespace tp::hs {
namespace {

constexpr std::size_t kMaxFields = 32; // the game sends seven

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool decode(std::string_view in, std::string& out) {
    out.clear();
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must lie inside the input: "%41" passes and gives 4 * 16 + 1 = 65, 'A',
            // while "%4" is refused.
            if (i + 2 >= in.size()) return false;
            const int hi = hexValue(in[i + 1]), lo = hexValue(in[i + 2]);
            if (hi < 0 || lo < 0) return false;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return true;
}

} // namespace

std::optional<Form> Form::parse(std::string_view body, std::string& error) {
    Form form;
    while (!body.empty()) {
        const auto amp = body.find('&');
        const std::string_view pair = body.substr(0, amp);
        body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
        if (pair.empty()) continue;
        if (form.fields_.size() == kMaxFields) {
            error = "too many form fields";
            return std::nullopt;
        }
        const auto eq = pair.find('=');
        std::string name, value;
        if (!decode(pair.substr(0, eq), name) ||
            (eq != std::string_view::npos && !decode(pair.substr(eq + 1), value))) {
            error = "malformed percent escape in form";
            return std::nullopt;
        }
        // Names are compared after decoding, so "a=1&%61=2" counts as a repeat.
        if (form.get(name)) {
            error = "repeated form field";
            return std::nullopt;
        }
        form.fields_.emplace_back(std::move(name), std::move(value));
    }
    return form;
}

std::optional<std::string_view> Form::get(std::string_view name) const {
    for (const auto& [k, v] : fields_) {
        // The view points into this form's own string, so it must not outlive the form.
        if (k == name) return std::string_view(v);
    }
    return std::nullopt;
}

} // namespace tp::hs
