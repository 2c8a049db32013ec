#pragma once
// A picture in a UI rectangle: a sprite (texture plus its uv rectangle), tinted by color, with
// an optional partial fill (fillAmount 0..1; horizontal from fillOrigin 0 = left / 1 = right,
// vertical from 0 = bottom / 1 = top, or radial clockwise from the top). No sprite draws a
// plain coloured rectangle.
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiPainter.h"

#include <memory>

namespace tp {

struct Sprite {
    std::shared_ptr<Texture> texture;
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{1.0f};
    explicit operator bool() const { return texture != nullptr; }
};

// A sprite reads as its texture's name, "" when it has none.
template <>
struct ValueCodec<Sprite> {
    static constexpr bool readOnly = true;
    static Value to(const Sprite& s) { return Value(s.texture ? s.texture->name : std::string()); }
    static bool from(const Value&, Sprite&) { return false; }
};

class Image : public Graphic {
  public:
    Sprite sprite;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    void draw(UiPainter& painter, const RectTransform& rect) override;
    float* animatedFloat(std::string_view property) override;
    void expose(FieldTable& t) override;
};

} // namespace tp
