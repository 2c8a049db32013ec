#pragma once
// How the wardrobe's colours and textures read on the console: a colour as "(r g b a)", a
// texture as its name. Both are set in the scene, never from the console.
#include "platform/core/FieldTable.h"
#include "platform/render/Texture.h"

#include <glm/vec4.hpp>
#include <memory>
#include <string>

namespace tp {

template <>
struct ValueCodec<glm::vec4> {
    static Value to(const glm::vec4& c) {
        return Value("(" + formatFloat(c.x) + " " + formatFloat(c.y) + " " + formatFloat(c.z) + " " +
                     formatFloat(c.w) + ")");
    }
    static constexpr bool readOnly = true;
    static bool from(const Value&, glm::vec4&) { return false; }
};

template <>
struct ValueCodec<std::shared_ptr<Texture>> {
    static constexpr bool readOnly = true;
    static Value to(const std::shared_ptr<Texture>& t) { return Value(t ? t->name : std::string()); }
    static bool from(const Value&, std::shared_ptr<Texture>&) { return false; }
};

} // namespace tp
