/*
 * Builds the park's floor as scene objects: ground with an optional round hole, lawns, paths, a
 * pond and mud. Drawn meshes go through visual(), while colliders sit on the objects themselves;
 * lawns, paths and the skirt get none. Hole and pond fit because the ground's ring and the pond's
 * bank take their points from the same ringDir(), so both need the same centre and radius. Heights
 * differ by small steps around y = 0, so stacked surfaces do not share a plane.
 */
#include "park/world/ParkGround.h"

#include "park/world/ParkBuild.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshFactory.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace tp;
using parkbuild::visual;

namespace {

constexpr int kPondSegments = 32; // a multiple of 4, so the ring meets the square's corners

// Collects loose triangles for a drawn mesh or a collider. Triangles share no vertices, so the
// index list simply counts up.
struct Triangles {
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> indices;
    // Adds a triangle facing up (the winding is fixed if needed).
    void up(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
        // x cross z points down here: (0,0,0), (1,0,0), (1,0,1) gives (0,-1,0), so b and c are
        // swapped and the normal becomes +y.
        if (glm::cross(b - a, c - a).y < 0.0f) std::swap(b, c);
        const uint32_t i = uint32_t(vertices.size());
        vertices.insert(vertices.end(), {a, b, c});
        indices.insert(indices.end(), {i, i + 1, i + 2});
    }
    void rect(glm::vec2 lo, glm::vec2 hi, float y) {
        // An empty or inverted strip adds nothing, as when the hole's square touches the park's
        // edge. groundBox() uses the same threshold, so a strip is both drawn and solid or
        // neither.
        if (hi.x - lo.x <= 1e-3f || hi.y - lo.y <= 1e-3f) return;
        up({lo.x, y, lo.y}, {hi.x, y, lo.y}, {hi.x, y, hi.y});
        up({lo.x, y, lo.y}, {hi.x, y, hi.y}, {lo.x, y, hi.y});
    }
};

// Unit direction of rim point i, in steps of 11.25 degrees from 45, so points 0, 8, 16 and 24 lie
// on the diagonals. i = kPondSegments is the start again, so callers can use i + 1 without
// wrapping.
glm::vec2 ringDir(int i) {
    const float a = glm::quarter_pi<float>() + float(i) * glm::two_pi<float>() / float(kPondSegments);
    return {std::cos(a), std::sin(a)};
}

// The ground between the pond's rim and the square around it.
void ring(Triangles& t, glm::vec2 c, float r, float half) {
    for (int i = 0; i < kPondSegments; ++i) {
        const glm::vec2 d0 = ringDir(i), d1 = ringDir(i + 1);
        const glm::vec2 i0 = c + d0 * r, i1 = c + d1 * r;
        // Dividing by the larger component pushes the direction out to the square's edge: with
        // half = 6, (0.707, 0.707) lands on the corner (6, 6) and (1, 0) on (6, 0).
        const glm::vec2 o0 = c + d0 * (half / std::max(std::abs(d0.x), std::abs(d0.y)));
        const glm::vec2 o1 = c + d1 * (half / std::max(std::abs(d1.x), std::abs(d1.y)));
        t.up({i0.x, 0, i0.y}, {i1.x, 0, i1.y}, {o1.x, 0, o1.y});
        t.up({i0.x, 0, i0.y}, {o1.x, 0, o1.y}, {o0.x, 0, o0.y});
    }
}

void groundBox(SceneObject& o, glm::vec2 lo, glm::vec2 hi) {
    if (hi.x - lo.x <= 1e-3f || hi.y - lo.y <= 1e-3f) return;
    auto& box = o.addComponent<BoxCollider>();
    box.setSize({hi.x - lo.x, 1.0f, hi.y - lo.y});
    // Centred half its thickness down, so the top lies at y = 0, level with the drawn ground.
    box.setCenter({(lo.x + hi.x) * 0.5f, -0.5f, (lo.y + hi.y) * 0.5f});
    box.setNavigationWalkable(true);
}

// An inward-facing cylinder wall from y = top down to y = bottom.
std::shared_ptr<Mesh> bank(float r, float top, float bottom) {
    std::vector<glm::vec3> v;
    std::vector<uint32_t> idx;
    for (int i = 0; i < kPondSegments; ++i) {
        // The same points as the ground's hole, so the wall's top edge follows the hole's edge.
        const glm::vec2 d0 = ringDir(i) * r, d1 = ringDir(i + 1) * r;
        const uint32_t b = uint32_t(v.size());
        v.insert(v.end(), {{d0.x, top, d0.y}, {d1.x, top, d1.y}, {d1.x, bottom, d1.y}, {d0.x, bottom, d0.y}});
        // Wound so the faces look towards the centre.
        idx.insert(idx.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
    }
    return parkbuild::triangles(v, idx);
}

} // namespace

SceneObject& makeGround(Scene& scene, SceneObject* parent, const GroundDef& def) {
    ParkMaterials& mats = parkbuild::palette(def.materials);
    SceneObject& g = scene.createObject("Ground", parent);
    g.setTag("Ground");
    const glm::vec2 h = def.size * 0.5f;
    Triangles t;
    if (def.holeRadius > 0.0f) {
        // The square around the hole leaves 1 between rim and side, so the ring has some width at
        // its narrowest. A hole of radius 5 at (10, 0) gives a square of x 4..16, z -6..6. It must
        // stay inside the ground; readWater() keeps the same margin of 1.
        const float half = def.holeRadius + 1.0f;
        const glm::vec2 c = def.holeCenter, lo = c - glm::vec2(half), hi = c + glm::vec2(half);
        // Two strips over the full width, then two that fill the space beside the square, so none
        // overlap.
        const glm::vec2 parts[4][2] = {{{-h.x, -h.y}, {h.x, lo.y}},
                                       {{-h.x, hi.y}, {h.x, h.y}},
                                       {{-h.x, lo.y}, {lo.x, hi.y}},
                                       {{hi.x, lo.y}, {h.x, hi.y}}};
        for (auto& p : parts) {
            t.rect(p[0], p[1], 0.0f);
            groundBox(g, p[0], p[1]);
        }
        // The ring is built alone for the collider and again into t for drawing: the strips
        // already have boxes and would otherwise be solid twice.
        Triangles around;
        ring(around, c, def.holeRadius, half);
        auto& rim = g.addComponent<MeshCollider>();
        rim.setMesh(around.vertices, around.indices);
        rim.setNavigationWalkable(true);
        ring(t, c, def.holeRadius, half);
    } else {
        t.rect(-h, h, 0.0f);
        groundBox(g, -h, h);
    }
    visual(scene, g, "GroundSurface", parkbuild::triangles(t.vertices, t.indices), mats.get("grass", def.color),
           glm::vec3(0.0f));
    // The grass goes on past the boundary so the park does not end at a cliff.
    Triangles skirt;
    const float s = def.skirt;
    // The first two strips include the corners. A park of 120 with a skirt of 90 reaches 150 from
    // the centre.
    skirt.rect({-h.x - s, -h.y - s}, {h.x + s, -h.y}, -0.01f);
    skirt.rect({-h.x - s, h.y}, {h.x + s, h.y + s}, -0.01f);
    skirt.rect({-h.x - s, -h.y}, {-h.x, h.y}, -0.01f);
    skirt.rect({h.x, -h.y}, {h.x + s, h.y}, -0.01f);
    const glm::vec4 darker(glm::vec3(def.color) * 0.9f, 1.0f);
    visual(scene, g, "Skirt", parkbuild::triangles(skirt.vertices, skirt.indices), mats.get("grass_far", darker),
           glm::vec3(0.0f));
    return g;
}

SceneObject& makeLawn(Scene& scene, SceneObject* parent, const LawnDef& def) {
    ParkMaterials& mats = parkbuild::palette(def.materials);
    const ParkLawn& l = def.lawn;
    SceneObject& o = parkbuild::placed(scene, parent, "Lawn", {l.center.x, 0.0f, l.center.y}, l.yaw);
    // A rounded rectangle: the toy look has no sharp lawn corners.
    const float r = std::min({2.0f, l.size.x * 0.3f, l.size.y * 0.3f});
    // Centres of the corner arcs. A 4 by 10 lawn gets r = 1.2, so they lie at 0.8 and 3.8 from the
    // middle; the factor 0.3 keeps r under half the shorter side.
    const glm::vec2 in = l.size * 0.5f - glm::vec2(r);
    std::vector<glm::vec2> outline;
    const glm::vec2 corners[4] = {{in.x, in.y}, {-in.x, in.y}, {-in.x, -in.y}, {in.x, -in.y}};
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k <= 3; ++k) {
            // Corner c sweeps 90 degrees from c * 90 in steps of 30, giving 16 points that run
            // round in one direction.
            const float a = float(c) * glm::half_pi<float>() + float(k) * glm::half_pi<float>() / 3.0f;
            outline.push_back(corners[c] + r * glm::vec2(std::cos(a), std::sin(a)));
        }
    char name[32];
    // The colour is part of the name, so lawns of different colours ask for different materials:
    // (0.36, 0.72, 0.3) becomes lawn_5bb74c.
    std::snprintf(name, sizeof name, "lawn_%02x%02x%02x", int(l.color.x * 255), int(l.color.y * 255),
                  int(l.color.z * 255));
    // Extruded along z, then laid flat (turned 90 degrees about x: the outline's y becomes z).
    visual(scene, o, "LawnSurface", MeshFactory::extrusion(outline, 0.04f), mats.get(name, l.color),
           {0.0f, 0.0f, 0.0f}, {90.0f, 0.0f, 0.0f});
    return o;
}

SceneObject& makePath(Scene& scene, SceneObject* parent, const PathDef& def) {
    ParkMaterials& mats = parkbuild::palette(def.materials);
    auto material = mats.get("path", def.color);
    const ParkPath& p = def.path;
    SceneObject& o = scene.createObject("Path", parent);
    const float y = 0.035f;
    for (size_t i = 0; i + 1 < p.points.size(); ++i) {
        const glm::vec2 a = p.points[i], b = p.points[i + 1], mid = (a + b) * 0.5f;
        const float len = glm::length(b - a);
        // The strip's length runs along z, so yaw is measured from z towards x: from (0, 0) to (3,
        // 4) it is 5 long and turned 36.9 degrees.
        const float yaw = glm::degrees(std::atan2(b.x - a.x, b.y - a.y));
        visual(scene, o, "Strip", parkbuild::unitBox(), material, {mid.x, y, mid.y}, {0.0f, yaw, 0.0f},
               {p.width, 0.03f, len});
    }
    // Strips end square, so a bend would show a notch on its outer side; a disc as wide as the
    // path fills it.
    for (const glm::vec2& q : p.points)
        visual(scene, o, "Joint", parkbuild::unitCylinder(), material, {q.x, y, q.y}, glm::vec3(0.0f),
               {p.width, 0.03f, p.width});
    return o;
}

SceneObject& makePond(Scene& scene, SceneObject* parent, const PondDef& def) {
    ParkMaterials& mats = parkbuild::palette(def.materials);
    const ParkPond& p = def.pond;
    SceneObject& o = scene.createObject("Pond", parent);
    o.transform().setPosition({p.center.x, 0.0f, p.center.y});
    auto banks = bank(p.radius, 0.0f, -p.depth);
    visual(scene, o, "Bank", banks, mats.get("pond_bank", {0.62f, 0.47f, 0.3f, 1.0f}), glm::vec3(0.0f));
    auto& bankCollider = o.addComponent<MeshCollider>();
    bankCollider.setMesh(banks->positions, banks->indices);
    visual(scene, o, "WaterSurface", MeshFactory::cylinder(p.radius, 0.05f, kPondSegments),
           mats.get("water", {0.25f, 0.65f, 0.95f, 1.0f}), {0.0f, -kWaterSurfaceDepth, 0.0f});

    SceneObject& floor = scene.createObject("PondFloor", &o);
    // Puts the top of the box at -depth. It reaches 1 past the pond on each side, so it closes off
    // the foot of the bank.
    floor.transform().setLocalPosition({0.0f, -p.depth - 0.5f, 0.0f});
    floor.addComponent<BoxCollider>().setSize({2.0f * p.radius + 2.0f, 1.0f, 2.0f * p.radius + 2.0f});
    visual(scene, floor, "FloorSurface", MeshFactory::cylinder(p.radius, 0.05f, kPondSegments),
           mats.get("pond_floor", {0.15f, 0.4f, 0.55f, 1.0f}), {0.0f, 0.5f, 0.0f});

    // The trigger starts a little under the surface: walking along the rim does not enter it.
    SceneObject& water = scene.createObject("Water", &o);
    water.setTag("water");
    // The top is at -0.3, which is 0.15 above the water. With a depth of 2 the height is 1.7 and
    // the centre -1.15, so the volume ends at the floor, -2.
    const float top = -kWaterSurfaceDepth + 0.15f, height = p.depth + top;
    water.transform().setLocalPosition({0.0f, top - height * 0.5f, 0.0f});
    auto volume = MeshFactory::cylinder(p.radius - 0.05f, height, 16);
    auto& trigger = water.addComponent<MeshCollider>();
    trigger.setMesh(volume->positions, volume->indices);
    trigger.setConvex(true);
    trigger.setTrigger(true);

    // Pebbles along the rim.
    auto pebble = MeshFactory::rock(0.5f, 7, 0.3f);
    auto stone = mats.get("pebble", {0.78f, 0.78f, 0.8f, 1.0f});
    const int n = std::max(8, int(p.radius * 2.0f));
    for (int i = 0; i < n; ++i) {
        const float a = float(i) * glm::two_pi<float>() / float(n);
        // Offsets of 0.35, 0.5 and 0.65 keep the pebbles' centres on the ring of ground. Variation
        // comes from i alone, so the arrangement repeats on each build.
        const float r = p.radius + 0.35f + 0.15f * float(i % 3);
        visual(scene, o, "Pebble", pebble, stone, {std::cos(a) * r, 0.02f, std::sin(a) * r},
               {0.0f, float(i) * 47.0f, 0.0f}, glm::vec3(0.45f + 0.1f * float(i % 2), 0.22f, 0.4f));
    }
    return o;
}

SceneObject& makeMud(Scene& scene, SceneObject* parent, const MudDef& def) {
    ParkMaterials& mats = parkbuild::palette(def.materials);
    const ParkMud& m = def.mud;
    SceneObject& o = scene.createObject("Mud", parent);
    o.setTag("modder");
    o.transform().setPosition({m.center.x, 0.0f, m.center.y});
    // Centred on the ground plane, so half of the disc is buried and its top stands at kMudHeight.
    auto disc = MeshFactory::cylinder(m.radius, 2.0f * kMudHeight, 14);
    auto& slab = o.addComponent<MeshCollider>();
    slab.setMesh(disc->positions, disc->indices);
    slab.setConvex(true);
    slab.setNavigationWalkable(true);
    visual(scene, o, "MudSurface", disc, mats.get("mud", {0.47f, 0.32f, 0.2f, 1.0f}), glm::vec3(0.0f));
    auto puddle = mats.get("mud_wet", {0.36f, 0.24f, 0.15f, 1.0f});
    // Fractions of the radius, so the puddles scale with the patch: at radius 3 the first lies at
    // (0.9, 0.6).
    const glm::vec2 spots[3] = {{0.3f, 0.2f}, {-0.35f, 0.1f}, {0.0f, -0.4f}};
    for (const glm::vec2& s : spots)
        visual(scene, o, "Puddle", parkbuild::unitCylinder(), puddle,
               {s.x * m.radius, kMudHeight + 0.005f, s.y * m.radius}, glm::vec3(0.0f),
               {m.radius * 0.5f, 0.01f, m.radius * 0.35f});
    return o;
}
