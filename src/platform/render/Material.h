#pragma once
// Named colour and texture properties read by the shader. Materials are shared: every renderer
// holding the same material changes with it. "_BaseColor" tints everything; the character
// shader also layers the textures "skin", "shirt", "pants", "schoenen" and "facepaint" (each
// tinted by its "<name>_color" where one exists) over each other by their alpha; "schoenen"
// only where the vertex colour's alpha is 1 (the shoes), so a layer holding a whole outfit can
// serve as the shoes. The character shader draws opaque whatever its vertex alpha.
#include "platform/core/FieldTable.h"
#include "platform/render/Texture.h"

#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace tp {

class Material {
  public:
    enum class Shader : uint8_t { Standard, Character, Unlit };

    explicit Material(std::string name = "material", Shader shader = Shader::Standard);
    // A copy is a material of its own (own id) with the same properties.
    Material(const Material& other);
    Material& operator=(const Material& other);

    const std::string& name() const { return name_; }
    Shader shader() const { return shader_; }
    void setShader(Shader s) { shader_ = s; }

    void setColor(std::string_view property, glm::vec4 color);
    // The property's value, or white when unset.
    glm::vec4 getColor(std::string_view property) const;
    bool hasColor(std::string_view property) const;
    void setTexture(std::string_view property, std::shared_ptr<Texture> texture);
    Texture* getTexture(std::string_view property) const;
    // Pointer for animation tracks; created white when missing.
    glm::vec4* colorSlot(std::string_view property);
    // "_BaseColor" without a lookup (the renderer reads it for every instance).
    const glm::vec4& baseColor() const { return base_ ? *base_ : kWhite; }
    // Whether any texture is set: a material that is only a colour can share a draw with others.
    bool hasTextures() const { return textured_; }

    // Sorting key so draws sharing a material batch together.
    uint32_t id() const { return id_; }
    bool transparent = false;

  private:
    std::string name_;
    Shader shader_;
    uint32_t id_;
    std::map<std::string, glm::vec4, std::less<>> colors_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
    const glm::vec4* base_ = nullptr; // into colors_ (map nodes do not move)
    bool textured_ = false;
    static constexpr glm::vec4 kWhite{1.0f};
};

// A shared material reads as its name, "" when there is none.
template <>
struct ValueCodec<std::shared_ptr<Material>> {
    static constexpr bool readOnly = true;
    static Value to(const std::shared_ptr<Material>& m) { return Value(m ? m->name() : std::string()); }
    static bool from(const Value&, std::shared_ptr<Material>&) { return false; }
};

} // namespace tp
