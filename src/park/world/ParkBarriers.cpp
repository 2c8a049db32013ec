/*
 * Turns 2D barrier lines and the park's outline into scene objects: one box collider per wall or
 * side does the blocking, and the child meshes only draw. Both builders put the object on the
 * ground with local z along its length, so blocker and picket work in that local frame and need
 * not know the heading. The collider is sized from the definition, not from the meshes, so a
 * change to one must be carried over to the other by hand.
 */
#include "park/world/ParkBarriers.h"

#include "park/world/ParkBuild.h"
#include "platform/physics/BoxCollider.h"

#include <glm/geometric.hpp>

#include <cmath>

using namespace tp;
using parkbuild::unitBox;
using parkbuild::visual;

namespace {

BoxCollider& blocker(SceneObject& o, glm::vec3 size, glm::vec3 centre) {
    auto& box = o.addComponent<BoxCollider>();
    box.setSize(size);
    box.setCenter(centre);
    box.setNavigationObstacle(true);
    return box;
}

// Posts every spacing metres along local z from -len/2 to len/2, with two rails.
void picket(Scene& scene, SceneObject& o, float len, float height, float spacing, ParkMaterials& mats) {
    auto wood = mats.get("fence", {0.98f, 0.96f, 0.9f, 1.0f});
    auto rail = mats.get("fence_rail", {0.9f, 0.55f, 0.3f, 1.0f});
    // Rounding to whole gaps makes the real gap differ a little from spacing: 10 m at 1.2 m gives
    // 8.33, hence 8 gaps, 9 posts and 1.25 m between them. The minimum of two posts keeps posts -
    // 1 from being zero in the division below.
    const int posts = std::max(2, int(std::round(len / spacing)) + 1);
    for (int i = 0; i < posts; ++i) {
        const float z = -len * 0.5f + len * float(i) / float(posts - 1);
        visual(scene, o, "Post", unitBox(), wood, {0.0f, height * 0.5f, z}, glm::vec3(0.0f),
               {0.16f, height, 0.16f});
        visual(scene, o, "PostTip", parkbuild::unitCone(), wood, {0.0f, height + 0.08f, z}, {0.0f, 45.0f, 0.0f},
               {0.2f, 0.16f, 0.2f});
    }
    for (float h : {0.35f, 0.75f})
        visual(scene, o, "Rail", unitBox(), rail, {0.0f, height * h, 0.0f}, glm::vec3(0.0f), {0.08f, 0.12f, len});
}

} // namespace

SceneObject& makeWall(Scene& scene, SceneObject* parent, const WallDef& def) {
    ParkMaterials& mats = parkbuild::palette(def.materials);
    const ParkBarrier& b = def.barrier;
    const glm::vec2 mid = (b.from + b.to) * 0.5f, d = b.to - b.from;
    const float len = glm::length(d);
    // The y of the 2D points is world z, and atan2(x, y) measures from +z: a line from (0, 0) to
    // (10, 0) gets yaw 90, which points local z along +x.
    const float yaw = glm::degrees(std::atan2(d.x, d.y));
    SceneObject& o = parkbuild::placed(scene, parent, b.kind == "wall" ? "Wall" : b.kind == "fence" ? "Fence" : "Hedge",
                                       {mid.x, 0.0f, mid.y}, yaw);
    o.setTag("Wall");
    blocker(o, {b.thickness, b.height, len}, {0.0f, b.height * 0.5f, 0.0f});
    if (b.kind == "wall") {
        // The bricks stop 0.1 below the full height and the cap fills the top 0.12, so they
        // overlap by 0.02 and the drawn top meets the collider's.
        visual(scene, o, "Bricks", unitBox(), mats.get("brick", {0.9f, 0.45f, 0.32f, 1.0f}),
               {0.0f, b.height * 0.5f - 0.05f, 0.0f}, glm::vec3(0.0f), {b.thickness, b.height - 0.1f, len});
        visual(scene, o, "Cap", unitBox(), mats.get("wall_cap", {0.96f, 0.9f, 0.8f, 1.0f}),
               {0.0f, b.height - 0.06f, 0.0f}, glm::vec3(0.0f), {b.thickness + 0.12f, 0.12f, len + 0.12f});
    } else if (b.kind == "fence") {
        picket(scene, o, len, b.height, 1.2f, mats);
    } else {
        auto leaves = mats.get("hedge", {0.2f, 0.58f, 0.25f, 1.0f});
        visual(scene, o, "Hedge", unitBox(), leaves, {0.0f, b.height * 0.45f, 0.0f}, glm::vec3(0.0f),
               {b.thickness, b.height * 0.9f, len});
        // A bumpy top: half-sunk balls along the length.
        const int n = std::max(2, int(len / (b.thickness * 1.2f)));
        // With length 7 and thickness 1 there are 5 balls, 1.4 apart and 1.82 long, so neighbours
        // overlap.
        for (int i = 0; i < n; ++i) {
            const float z = -len * 0.5f + len * (float(i) + 0.5f) / float(n);
            visual(scene, o, "HedgeTop", parkbuild::unitSphere(), leaves, {0.0f, b.height * 0.9f, z},
                   glm::vec3(0.0f), glm::vec3(b.thickness * 1.05f, b.thickness * 0.7f, len / float(n) * 1.3f));
        }
    }
    return o;
}

SceneObject& makeBoundary(Scene& scene, SceneObject* parent, const BoundaryDef& def) {
    ParkMaterials& mats = parkbuild::palette(def.materials);
    SceneObject& root = scene.createObject("Boundary", parent);
    const glm::vec2 h = def.size * 0.5f;
    struct Side {
        const char* name;
        glm::vec2 at;
        float length;
        float yaw;
    };
    const Side sides[4] = {{"BoundaryNorth", {0.0f, h.y}, def.size.x, 90.0f},
                           {"BoundarySouth", {0.0f, -h.y}, def.size.x, 90.0f},
                           {"BoundaryEast", {h.x, 0.0f}, def.size.y, 0.0f},
                           {"BoundaryWest", {-h.x, 0.0f}, def.size.y, 0.0f}};
    for (const Side& s : sides) {
        SceneObject& o = parkbuild::placed(scene, &root, s.name, {s.at.x, 0.0f, s.at.y}, s.yaw);
        o.setTag("world_collider");
        // One metre thick, standing just outside the edge; long enough to close the corners.
        const float outward = (s.at.x + s.at.y) > 0.0f ? 1.0f : -1.0f;
        // Yaw 90 turns local +x towards world -z, so the north and south sides need the sign
        // flipped. North has outward 1 and sideways -1: local x -0.5 becomes world z +0.5, beyond
        // the edge.
        const float sideways = s.yaw == 0.0f ? outward : -outward;
        blocker(o, {1.0f, def.height, s.length + 2.0f}, {0.5f * sideways, def.height * 0.5f, 0.0f});
        picket(scene, o, s.length, 0.9f, 2.0f, mats);
    }
    return root;
}
