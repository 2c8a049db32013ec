#pragma once
// The menu camera's framings of the display character, one per screen shape: its animator
// (`cc.ui_cam`, on the camera's own object, which becomes `ggc.ui_cam`) has the states
// "pos_iphonex", "pos_iphone8" and "pos_tablet" that `setAspectRatio` plays, each holding the
// home screen's view, and for each a "..._wardrobe" state with the view that puts the whole
// character in the open middle of the wardrobe screen. The bool parameter
// customizeController::framingParameter slides the camera from one to the other of its shape
// and back (0.35 s, unscaled time).
//
// The wardrobe views are solved from the screen's shape, the camera's field of view and the
// character's tallest outline (every hat, hair and mustache model counted): its feet and the
// top of its tallest hat land on the edges of the free band between the wardrobe's title and
// the colour row above the detail panel, the camera at eye height looking down as far as the
// band's place on the screen asks.
//
//   cc.ui_cam = &addWardrobeFraming({ggc.cams[0], ggc.ui_character, band});
//
// Build once, after the character is dressed. Main thread only.
#include <glm/vec3.hpp>
#include <string_view>

namespace tp {
class Animator;
class Camera;
class SceneObject;
} // namespace tp

// The free band of the wardrobe screen in canvas units of the 1080 x 1920 reference: how far
// below the top its upper edge lies (top-anchored elements) and how far above the bottom its
// lower edge lies (bottom-anchored elements).
struct WardrobeFreeBand {
    float belowTop = 0.0f;
    float aboveBottom = 0.0f;
};

struct WardrobeFramingDef {
    tp::Camera* camera = nullptr;          // the menu camera, at its home view
    tp::SceneObject* character = nullptr;  // the display character on its podium
    WardrobeFreeBand band;
    float eyeHeight = 0.7f;                // camera height, as a fraction from feet to top
};

// A screen shape that setAspectRatio tells apart, with the size that stands for it.
struct WardrobeScreenShape {
    std::string_view state;
    float width = 0.0f;
    float height = 0.0f;
};
inline constexpr WardrobeScreenShape kWardrobeShapes[] = {
    {"pos_iphonex", 1080.0f, 2340.0f},
    {"pos_iphone8", 750.0f, 1334.0f},
    {"pos_tablet", 1536.0f, 2048.0f},
};

// The world box around every part of the character, shown or not (every hat, hair and
// mustache model it may wear): from its feet to the top of its tallest item.
void characterOutline(const tp::SceneObject& character, glm::vec3& min, glm::vec3& max);

tp::Animator& addWardrobeFraming(const WardrobeFramingDef& def);
