/*
 * Builds trees, pines, bushes and flower beds from scaled unit meshes. makeDecor places an empty
 * object on the ground, picks a builder by the kind string and lets it hang child meshes on that
 * object. Offsets are local, with y 0 at the ground, and the scale is multiplied into them rather
 * than set on the object.
 */
#include "park/world/ParkDecor.h"

#include "park/world/ParkBuild.h"
#include "platform/physics/CapsuleCollider.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

using namespace tp;
using parkbuild::visual;

namespace {

void trunk(Scene& scene, SceneObject& o, float s, float height, bool collider, ParkMaterials& mats) {
    visual(scene, o, "Trunk", parkbuild::unitCylinder(), mats.get("bark", {0.58f, 0.38f, 0.22f, 1.0f}),
           {0.0f, height * 0.5f, 0.0f}, glm::vec3(0.0f), {0.4f * s, height, 0.4f * s});
    if (!collider) return;
    // The capsule follows s alone, not height, and its centre at half its height puts its foot on
    // the ground. pine passes 0.8 * s, so at scale 1 its capsule has radius 0.24 and height 1.92,
    // against 0.3 and 2.4 for roundTree.
    auto& c = o.addComponent<CapsuleCollider>();
    c.setRadius(0.3f * s);
    c.setHeight(2.4f * s);
    c.setCenter({0.0f, 1.2f * s, 0.0f});
    c.setNavigationObstacle(true);
}

void roundTree(Scene& scene, SceneObject& o, float s, bool collider, ParkMaterials& mats) {
    trunk(scene, o, s, 1.8f * s, collider, mats);
    auto leaves = mats.get("leaves", {0.3f, 0.72f, 0.28f, 1.0f});
    auto light = mats.get("leaves_light", {0.48f, 0.82f, 0.3f, 1.0f});
    // The crown's underside is at (2.9 - 1.3) * s = 1.6 * s, below the trunk's top at 1.8 * s, so
    // no gap shows between them.
    visual(scene, o, "Crown", parkbuild::unitSphere(), leaves, {0.0f, 2.9f * s, 0.0f}, glm::vec3(0.0f),
           glm::vec3(2.6f * s));
    visual(scene, o, "CrownTop", parkbuild::unitSphere(), light, {0.35f * s, 3.7f * s, 0.2f * s},
           {0.0f, 30.0f, 0.0f}, glm::vec3(1.6f * s));
    visual(scene, o, "CrownSide", parkbuild::unitSphere(), light, {-0.8f * s, 2.6f * s, -0.3f * s},
           {0.0f, 70.0f, 0.0f}, glm::vec3(1.4f * s));
}

void pine(Scene& scene, SceneObject& o, float s, bool collider, ParkMaterials& mats) {
    trunk(scene, o, s * 0.8f, 1.2f * s, collider, mats);
    auto needles = mats.get("pine", {0.16f, 0.52f, 0.34f, 1.0f});
    visual(scene, o, "Lower", parkbuild::unitCone(), needles, {0.0f, 2.2f * s, 0.0f}, glm::vec3(0.0f),
           {2.6f * s, 2.4f * s, 2.6f * s});
    visual(scene, o, "Upper", parkbuild::unitCone(), needles, {0.0f, 3.6f * s, 0.0f}, {0.0f, 20.0f, 0.0f},
           {1.8f * s, 2.0f * s, 1.8f * s});
}

void bush(Scene& scene, SceneObject& o, float s, ParkMaterials& mats) {
    auto leaves = mats.get("bush", {0.26f, 0.66f, 0.3f, 1.0f});
    const glm::vec3 balls[3] = {{0.0f, 0.45f, 0.0f}, {0.55f, 0.35f, 0.15f}, {-0.45f, 0.32f, -0.2f}};
    // Each ball dips slightly into the ground, the first by 0.1 * s (centre 0.45, radius 0.55), so
    // the bush does not seem to float.
    for (int i = 0; i < 3; ++i)
        visual(scene, o, "Bush", parkbuild::unitSphere(), leaves, balls[i] * s, {0.0f, float(i) * 40.0f, 0.0f},
               glm::vec3((i == 0 ? 1.1f : 0.8f) * s));
}

void flowers(Scene& scene, SceneObject& o, float s, ParkMaterials& mats) {
    visual(scene, o, "Bed", parkbuild::unitCylinder(), mats.get("flower_bed", {0.5f, 0.34f, 0.22f, 1.0f}),
           {0.0f, 0.06f, 0.0f}, glm::vec3(0.0f), {2.0f * s, 0.12f, 2.0f * s});
    const glm::vec4 colours[4] = {{1.0f, 0.35f, 0.5f, 1.0f}, {1.0f, 0.85f, 0.2f, 1.0f}, {0.7f, 0.45f, 1.0f, 1.0f},
                                  {1.0f, 0.55f, 0.2f, 1.0f}};
    const char* names[4] = {"petal_pink", "petal_yellow", "petal_violet", "petal_orange"};
    auto stem = mats.get("stem", {0.25f, 0.6f, 0.25f, 1.0f});
    for (int i = 0; i < 9; ++i) {
        // Steps of 2.4 radians, about the golden angle, spread the blooms without lining them up.
        // The last radius is 0.25 + 0.08 * 8 = 0.89, inside the bed's 1.0; s scales both, while
        // stems and blooms keep their size.
        const float a = float(i) * 2.4f, r = 0.25f + 0.08f * float(i);
        const glm::vec3 at(std::cos(a) * r * s, 0.0f, std::sin(a) * r * s);
        visual(scene, o, "Stem", parkbuild::unitCylinder(), stem, at + glm::vec3(0.0f, 0.3f, 0.0f),
               glm::vec3(0.0f), {0.05f, 0.4f, 0.05f});
        visual(scene, o, "Bloom", parkbuild::unitSphere(), mats.get(names[i % 4], colours[i % 4]),
               at + glm::vec3(0.0f, 0.55f, 0.0f), {0.0f, a * 30.0f, 0.0f}, glm::vec3(0.26f, 0.18f, 0.26f));
    }
}

} // namespace

SceneObject& makeDecor(Scene& scene, SceneObject* parent, const DecorDef& def) {
    ParkMaterials& mats = parkbuild::palette(def.materials);
    const ParkDecor& d = def.decor;
    SceneObject& o = parkbuild::placed(scene, parent, d.kind, {d.position.x, 0.0f, d.position.y}, d.yaw);
    // Only the two tree builders take def.collider; bushes and flowers never get one. A kind that
    // matches none of the three names becomes flowers.
    if (d.kind == "tree")
        roundTree(scene, o, d.scale, def.collider, mats);
    else if (d.kind == "pine")
        pine(scene, o, d.scale, def.collider, mats);
    else if (d.kind == "bush")
        bush(scene, o, d.scale, mats);
    else
        flowers(scene, o, d.scale, mats);
    return o;
}
