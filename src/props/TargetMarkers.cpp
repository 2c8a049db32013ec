// The edge markers on the game canvas: one image per marked place, pointed by targetController.
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/animation/Animator.h"
#include "props/StuntPrefabs.h"
#include "props/targetController.h"
#include "session/gameController.h"

#include <glm/geometric.hpp>

#include <cmath>

using namespace tp;

namespace {

constexpr int kPixels = 96;
constexpr glm::vec4 kFill{1.0f, 0.8f, 0.12f, 1.0f}, kRim{0.16f, 0.11f, 0.27f, 1.0f};

// Paints a picture from a shape: inside(p) for the fill, inside a slightly larger copy for the rim.
template <class Inside>
Sprite painted(const char* name, Inside inside) {
    auto tex = std::make_shared<Texture>(kPixels, kPixels, glm::vec4(0.0f));
    tex->name = name;
    for (int y = 0; y < kPixels; ++y)
        for (int x = 0; x < kPixels; ++x) {
            const glm::vec2 p((float(x) + 0.5f) / kPixels * 2.0f - 1.0f, (float(y) + 0.5f) / kPixels * 2.0f - 1.0f);
            if (inside(p, 0.0f))
                tex->setPixel(x, y, kFill);
            else if (inside(p, 0.12f))
                tex->setPixel(x, y, kRim);
        }
    return Sprite{tex};
}

// A round pin with a dot: the place is on screen.
Sprite pinSprite() {
    return painted("target_marker", [](glm::vec2 p, float grow) {
        const float r = glm::length(p);
        if (grow == 0.0f && r < 0.28f) return false; // the dot shows the rim colour
        return r < 0.72f + grow;
    });
}

// A chevron pointing left: the place is off screen that way.
Sprite arrowSprite() {
    return painted("target_arrow", [](glm::vec2 p, float grow) {
        const float g = grow;
        // Triangle with its tip at (-0.8, 0) and its back at x = 0.6.
        return p.x > -0.8f - g && p.x < 0.6f + g && std::abs(p.y) < (p.x + 0.8f) * 0.6f + g;
    });
}

} // namespace

targetController* makeTargetMarkers(Scene& scene, gameController& ggc, const StuntProps& props) {
    if (!ggc.gameui_screen || props.waypoints.empty()) return nullptr;
    // Part of the run's HUD, so the markers fade out with it (pause, game over) and back in.
    SceneObject* hud = ggc.game_ui ? &ggc.game_ui->gameObject() : ggc.gameui_screen;
    SceneObject& layer = scene.createObject("target_markers", hud);
    auto& full = layer.addComponent<RectTransform>();
    full.stretch();
    auto& t = layer.addComponent<targetController>();
    t.targetSprite = pinSprite();
    t.arrow = arrowSprite();
    for (size_t i = 0; i < props.waypoints.size(); ++i) {
        SceneObject& m = scene.createObject("target_marker_" + std::to_string(i), &layer);
        auto& r = m.addComponent<RectTransform>();
        r.sizeDelta = glm::vec2(110.0f);
        auto& img = m.addComponent<Image>();
        img.sprite = t.arrow;
        img.raycastTarget = false;
        t.targets.push_back(&props.waypoints[i]->transform());
        t.arrows.push_back(&r);
        t.arrowSprite.push_back(&img);
        t.waypoints_transform.push_back(&r);
        t.waypoints.push_back(props.waypoints[i]->getComponent<MeshRenderer>());
    }
    return &t;
}
