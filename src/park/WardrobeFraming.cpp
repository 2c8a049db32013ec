#include "park/WardrobeFraming.h"

#include "customize/customizeController.h"

#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <memory>
#include <string>
#include <vector>

using namespace tp;

namespace {

constexpr float kReferenceWidth = 1080.0f;
constexpr float kReferenceHeight = 1920.0f;
constexpr float kSlideSeconds = 0.35f;
// Room left inside the band, as a fraction of its height, at each end: the turning character
// and the idle sway reach a little beyond the outline's box.
constexpr float kBandMargin = 0.07f;

struct Pose {
    glm::vec3 localPosition{0.0f};
    glm::vec3 localEuler{0.0f};
};

// Canvas units visible from the bottom to the top of a screen of that size (see CanvasFit: a
// screen narrower than the reference scales by its width, a wider one by its height).
float canvasHeight(float width, float height) {
    const bool wider = width / height > kReferenceWidth / kReferenceHeight;
    return wider ? kReferenceHeight : height * kReferenceWidth / width;
}

// The camera height and distance that put the heights feet and top at the viewport heights
// (0 bottom, 1 top) given, for a camera pitched down by pitch radians (a pitch of 0 looks
// level).
void solveFraming(float feet, float top, float vFeet, float vTop, float fovDegrees, float pitch, float& cameraY,
                  float& distance) {
    const float t = std::tan(glm::radians(fovDegrees) * 0.5f);
    const float c = std::cos(pitch), s = std::sin(pitch);
    // Height above the camera over distance for a point at normalised device height v.
    auto slope = [&](float v) {
        const float ndc = 2.0f * v - 1.0f;
        return (ndc * t * c - s) / (c + ndc * t * s);
    };
    const float kFeet = slope(vFeet), kTop = slope(vTop);
    distance = (top - feet) / std::max(kTop - kFeet, 1e-4f);
    cameraY = feet - distance * kFeet;
}

// The camera's local pose when its world pose is (position, looking at target).
Pose localPoseOf(Transform& camera, glm::vec3 position, glm::vec3 target) {
    const glm::vec3 keepPosition = camera.localPosition();
    const glm::vec3 keepEuler = camera.localEulerAngles();
    camera.setPosition(position);
    camera.lookAt(target);
    const Pose pose{camera.localPosition(), camera.localEulerAngles()};
    camera.setLocalPosition(keepPosition);
    camera.setLocalEulerAngles(keepEuler);
    return pose;
}

std::shared_ptr<AnimationClip> holdClip(const std::string& name, const Pose& pose) {
    auto clip = std::make_shared<AnimationClip>(name);
    clip->position("", {{0.0f, pose.localPosition}});
    clip->rotation("", {{0.0f, pose.localEuler}});
    clip->setLength(kSlideSeconds);
    return clip;
}

Pose wardrobePose(const WardrobeFramingDef& def, const WardrobeScreenShape& shape, glm::vec3 min, glm::vec3 max) {
    Camera& camera = *def.camera;
    Transform& t = camera.transform();
    const float units = canvasHeight(shape.width, shape.height);
    const float bandBottom = def.band.aboveBottom / units;
    const float bandTop = 1.0f - def.band.belowTop / units;
    const float margin = (bandTop - bandBottom) * kBandMargin;
    // The outline's nearest face is what reaches furthest up and down the screen: frame that
    // face, then stand back by the half-depth.
    const glm::vec3 axis{(min.x + max.x) * 0.5f, 0.0f, (min.z + max.z) * 0.5f};
    glm::vec3 toCharacter = axis - t.position();
    toCharacter.y = 0.0f;
    const glm::vec3 ahead = glm::length(toCharacter) > 1e-3f ? glm::normalize(toCharacter) : glm::vec3(0, 0, 1);
    const float halfDepth = 0.5f * std::max(max.x - min.x, max.z - min.z);
    // The higher the band on the screen, the further the camera looks down: the pitch that
    // puts the camera at eye height (it rises with the pitch).
    const float eye = min.y + (max.y - min.y) * def.eyeHeight;
    float cameraY = 0.0f, distance = 0.0f;
    float lo = glm::radians(-30.0f), hi = glm::radians(60.0f);
    for (int i = 0; i < 40; ++i) {
        const float mid = 0.5f * (lo + hi);
        solveFraming(min.y, max.y, bandBottom + margin, bandTop - margin, camera.fieldOfView, mid, cameraY, distance);
        (cameraY < eye ? lo : hi) = mid;
    }
    const float pitch = 0.5f * (lo + hi);
    solveFraming(min.y, max.y, bandBottom + margin, bandTop - margin, camera.fieldOfView, pitch, cameraY, distance);
    const glm::vec3 position = axis - ahead * (distance + halfDepth) + glm::vec3(0.0f, cameraY, 0.0f);
    const glm::vec3 look = ahead * std::cos(pitch) - glm::vec3(0.0f, std::sin(pitch), 0.0f);
    return localPoseOf(t, position, position + look);
}

} // namespace

void characterOutline(const SceneObject& character, glm::vec3& min, glm::vec3& max) {
    std::vector<MeshRenderer*> parts;
    character.getComponentsInChildren(parts, true);
    bool any = false;
    for (const MeshRenderer* r : parts) {
        glm::vec3 lo, hi;
        r->worldBounds(lo, hi);
        min = any ? glm::min(min, lo) : lo;
        max = any ? glm::max(max, hi) : hi;
        any = true;
    }
    if (!any) min = max = character.transform().position();
}

Animator& addWardrobeFraming(const WardrobeFramingDef& def) {
    Camera& camera = *def.camera;
    Animator& a = camera.gameObject().addComponent<Animator>();
    glm::vec3 min{0.0f}, max{0.0f};
    if (def.character) characterOutline(*def.character, min, max);
    const Pose home{camera.transform().localPosition(), camera.transform().localEulerAngles()};
    const std::string flag(customizeController::framingParameter);
    for (const WardrobeScreenShape& shape : kWardrobeShapes) {
        const std::string name(shape.state);
        const std::string wardrobe = name + "_wardrobe";
        a.addState({name, holdClip(name, home)});
        a.addState({wardrobe, holdClip(wardrobe, def.character ? wardrobePose(def, shape, min, max) : home)});
        a.addTransition({name, wardrobe, {{flag, AnimatorCondition::Mode::IsTrue}}, -1.0f, kSlideSeconds});
        a.addTransition({wardrobe, name, {{flag, AnimatorCondition::Mode::IsFalse}}, -1.0f, kSlideSeconds});
    }
    // The reference screen's shape until setAspectRatio names the real one.
    a.setDefaultState("pos_iphone8");
    a.useUnscaledTime = true;
    return a;
}
