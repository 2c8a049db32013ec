/*
 * Turns colours into "#RRGGBBAA" text and registers them as console fields.
 */
#include "actors/ColorText.h"

#include "platform/ui/RichText.h"

#include <algorithm>
#include <cstdio>

std::string colorText(glm::vec4 c) {
    // Clamps, then rounds to nearest: 0.5 gives 128, shown as 80.
    auto byte = [](float f) { return int(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
    char buf[10];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(c.x), byte(c.y), byte(c.z), byte(c.w));
    return buf;
}

// The table keeps the pointer, so the colour must outlive it.
void colorField(tp::FieldTable& t, const std::string& name, glm::vec4* color) {
    t.computed(
        name, [color] { return tp::Value(colorText(*color)); },
        [color, name](const tp::Value& v) -> std::string {
            const std::string* s = v.asString();
            glm::vec4 c;
            // Parsed into a local first, so bad text leaves the colour unchanged.
            if (!s || !tp::RichText::parseColor(*s, c)) return "bad colour for " + name;
            *color = c;
            return {};
        });
}

void colorListField(tp::FieldTable& t, const std::string& name, const std::vector<glm::vec4>* colors) {
    t.computed(name, [colors] {
        std::string out;
        for (const glm::vec4& c : *colors) out += (out.empty() ? "" : " ") + colorText(c);
        return tp::Value(out);
    });
}
