/*
 * Builds the sign from a generated plate and red boxes, then gives the outer object a single clip
 * that scales, lifts and finally switches it off. The clip animates the outer object's scale while
 * the requested size sits on the "Sign" child, so neither overwrites the other.
 */
#include "park/world/WarningMarker.h"

#include "park/world/ParkBuild.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/render/MeshFactory.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

using namespace tp;
using parkbuild::visual;

SceneObject& makeWarningMarker(Scene& scene, SceneObject* parent, const WarningMarkerDef& def) {
    ParkMaterials& mats = parkbuild::palette(def.materials);
    SceneObject& o = scene.createObject("WarningMarker", parent, false);
    SceneObject& sign = scene.createObject("Sign", &o);
    sign.transform().setLocalScale(glm::vec3(def.size));
    // A round-cornered triangle plate.
    std::vector<glm::vec2> plate;
    // Corners lie at 90, 210 and 330 degrees, 0.48 from the centre. Each gets three points on a
    // 0.1 circle, at -60, 0 and +60 degrees from its own direction, which rounds it off: nine
    // points in all, in counter-clockwise order.
    for (int i = 0; i < 3; ++i) {
        const float a = glm::half_pi<float>() + float(i) * glm::two_pi<float>() / 3.0f;
        const glm::vec2 c(std::cos(a) * 0.48f, std::sin(a) * 0.48f);
        for (int k = -1; k <= 1; ++k) {
            const float b = a + float(k) * glm::pi<float>() / 3.0f;
            plate.push_back(c + 0.1f * glm::vec2(std::cos(b), std::sin(b)));
        }
    }
    visual(scene, sign, "Plate", MeshFactory::extrusion(plate, 0.1f), mats.get("warning", {1.0f, 0.85f, 0.1f, 1.0f}),
           glm::vec3(0.0f));
    auto red = mats.get("warning_mark", {0.9f, 0.15f, 0.15f, 1.0f});
    // One mark for each face, set at 0.06 so that it stands out from the 0.1 thick plate.
    for (float side : {-1.0f, 1.0f}) {
        visual(scene, sign, "Bar", parkbuild::unitBox(), red, {0.0f, 0.06f, 0.06f * side}, glm::vec3(0.0f),
               {0.1f, 0.3f, 0.03f});
        visual(scene, sign, "Dot", parkbuild::unitBox(), red, {0.0f, -0.18f, 0.06f * side}, glm::vec3(0.0f),
               {0.1f, 0.1f, 0.03f});
    }
    auto pop = std::make_shared<AnimationClip>("showQuick");
    const float end = kWarningShowSeconds;
    // With an end of 1.1 the sign overshoots at 0.18, settles at 0.3, holds until 0.85 and is gone
    // at 1.1. The end must stay above 0.55 to keep these keys in order.
    pop->scale("", {{0.0f, glm::vec3(0.0f)},
                    {0.18f, glm::vec3(1.3f)},
                    {0.3f, glm::vec3(1.0f)},
                    {end - 0.25f, glm::vec3(1.0f)},
                    {end, glm::vec3(0.0f)}});
    pop->position("Sign", {{0.0f, glm::vec3(0.0f)}, {0.3f, {0.0f, 0.15f, 0.0f}}, {end, {0.0f, 0.3f, 0.0f}}},
                  Interpolation::Smooth);
    pop->active("", {{0.0f, true}, {end, false}});
    auto& anim = o.addComponent<Animator>();
    anim.addState({"showQuick", pop});
    return o;
}
