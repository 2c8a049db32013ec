#pragma once
// The building blocks every screen is made of, as definition structs and factories: laid-out
// rectangles, outlined labels, chunky buttons with a drop shadow and a darker lip, panels, and
// the animators that slide or scale them in. One look for the whole game comes from here.
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

namespace tp {
class Animator;
class Button;
class RectTransform;
class Scene;
class SceneObject;
class VectorImage;
} // namespace tp

namespace screens {

// The palette: saturated toy colours on a deep ink outline.
namespace colour {
inline constexpr glm::vec4 white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 ink{0.16f, 0.11f, 0.27f, 1.0f};
inline constexpr glm::vec4 shade{0.16f, 0.11f, 0.27f, 0.55f};
inline constexpr glm::vec4 yellow{0.99f, 0.86f, 0.25f, 1.0f};
inline constexpr glm::vec4 green{0.32f, 0.80f, 0.33f, 1.0f};
inline constexpr glm::vec4 blue{0.24f, 0.60f, 1.0f, 1.0f};
inline constexpr glm::vec4 pink{1.0f, 0.40f, 0.62f, 1.0f};
inline constexpr glm::vec4 orange{1.0f, 0.58f, 0.18f, 1.0f};
inline constexpr glm::vec4 purple{0.62f, 0.40f, 0.95f, 1.0f};
inline constexpr glm::vec4 red{0.95f, 0.29f, 0.29f, 1.0f};
inline constexpr glm::vec4 teal{0.18f, 0.78f, 0.74f, 1.0f};
inline constexpr glm::vec4 grey{0.62f, 0.62f, 0.70f, 1.0f};
inline constexpr glm::vec4 cream{1.0f, 0.97f, 0.90f, 1.0f};
} // namespace colour

struct RectDef {
    std::string name;
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 pos{0.0f};
    glm::vec2 size{100.0f};
};

struct LabelDef {
    std::string text;
    float size = 56.0f;
    glm::vec4 color = colour::white;
    bool outline = true;
    tp::Text::Align align = tp::Text::Align::Center;
};

struct PanelDef {
    RectDef rect;
    glm::vec4 color = colour::cream;
    float radius = 56.0f;
    bool shadow = true;
    bool animated = true; // a CanvasGroup and the stock UI states ("show", "hide", ...)
};

struct ButtonDef {
    RectDef rect;
    std::string label;
    glm::vec4 color = colour::green;
    float labelSize = 64.0f;
    bool round = false;     // a disc instead of a rounded rectangle
    bool animated = false;  // the stock UI states, for buttons the game shows and hides
};

// A rectangle under parent (a canvas or another element).
tp::RectTransform& rect(tp::Scene& scene, tp::SceneObject& parent, const RectDef& def);
// A label filling the parent's rectangle (inset by margin on every side).
tp::Text& label(tp::Scene& scene, tp::SceneObject& parent, const LabelDef& def, const std::string& name = "label",
                float margin = 0.0f);
// A label in its own rectangle.
tp::Text& label(tp::Scene& scene, tp::SceneObject& parent, const RectDef& at, const LabelDef& def);
// A static title as a picture (big outlined text costs the live glyph atlas too much room).
tp::SceneObject& title(tp::Scene& scene, tp::SceneObject& parent, const RectDef& at, const std::string& text, int pixelSize,
                       glm::vec4 fill);
tp::SceneObject& panel(tp::Scene& scene, tp::SceneObject& parent, const PanelDef& def);
// A picture in its own rectangle, keeping its aspect, not catching taps.
tp::Image& picture(tp::Scene& scene, tp::SceneObject& parent, const RectDef& at, const tp::Sprite& sprite);
tp::Button& button(tp::Scene& scene, tp::SceneObject& parent, const ButtonDef& def);
// An element whose alpha and scale animate as a whole: a CanvasGroup (added before any graphic
// so the stock "alpha" tracks fade the whole subtree) and an animator with the stock states.
// UI animates on the real clock so that it still moves while the game is paused.
tp::Animator& animated(tp::SceneObject& object, bool unscaled = true);
// A full-screen stretch container without a graphic.
tp::SceneObject& layer(tp::Scene& scene, tp::SceneObject& parent, const std::string& name);
// A canvas root at the 1080 x 1920 reference that keeps the whole reference area on screen.
tp::SceneObject& canvas(tp::Scene& scene, const std::string& name, int sortOrder);

} // namespace screens
