/*
 * Builds triangle meshes from a few numbers by appending separate triangles to an empty mesh. The
 * round shapes turn a profile around the y axis, the others place quads or triangles directly, and
 * nearly all pass through one last step that derives normals, colours and bounds. Corners run
 * counter-clockwise seen from outside, because the normals are computed from that order. Merging
 * skips the last step, since it carries over normals that its parts already have.
 */
#include "platform/render/MeshFactory.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/mat3x3.hpp>
#include <map>

namespace tp {
namespace {

constexpr float kPi = glm::pi<float>();

// Appends one flat triangle (its own three vertices).
void tri(Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec2 ua = {}, glm::vec2 ub = {},
         glm::vec2 uc = {}) {
    // Taken before the insert, so the indices point at the three new vertices. No vertex is
    // reused, which lets each face keep its own normal.
    const uint32_t base = uint32_t(m.positions.size());
    m.positions.insert(m.positions.end(), {a, b, c});
    m.uvs.insert(m.uvs.end(), {ua, ub, uc});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// Corners go round the edge in order and the split runs from a to c. Six vertices are added, with
// texture coordinates spanning 0 to 1; shapes that call tri() directly leave theirs at (0, 0).
void quad(Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    tri(m, a, b, c, {0, 0}, {1, 0}, {1, 1});
    tri(m, a, c, d, {0, 0}, {1, 1}, {0, 1});
}

std::shared_ptr<Mesh> finish(std::shared_ptr<Mesh> m, const char* name) {
    m->name = name;
    // Needs the final positions and indices. The next call then finds the normals complete and
    // only has to fill in white vertex colours.
    m->recalculateFlatNormals();
    m->completeAttributes();
    m->recalculateBounds();
    return m;
}

// Point on a surface of revolution around y: radius r at height y, angle index i of n.
glm::vec3 around(float r, float y, int i, int n) {
    const float a = 2.0f * kPi * float(i) / float(n);
    // The minus on z makes a growing i run counter-clockwise seen from above, which the corner
    // orders in lathe() rely on to face outward.
    return {r * std::cos(a), y, -r * std::sin(a)};
}

// A lathe: rings given as (radius, height) from bottom to top, with caps closing zero radii.
std::shared_ptr<Mesh> lathe(const std::vector<glm::vec2>& profile, int segments, bool capBottom,
                            bool capTop) {
    auto m = std::make_shared<Mesh>();
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        const glm::vec2 lo = profile[k], hi = profile[k + 1];
        for (int i = 0; i < segments; ++i) {
            const glm::vec3 a = around(lo.x, lo.y, i, segments), b = around(lo.x, lo.y, i + 1, segments);
            const glm::vec3 c = around(hi.x, hi.y, i + 1, segments), d = around(hi.x, hi.y, i, segments);
            // Each band cell is a quad cut along a-c. Where a ring has shrunk to a point, two
            // corners coincide and that half would have no area, so it is left out: a cone with 12
            // segments gets 12 side triangles, not 24.
            if (lo.x > 1e-6f) tri(*m, a, b, c);
            if (hi.x > 1e-6f) tri(*m, a, c, d);
        }
    }
    auto cap = [&](glm::vec2 ring, bool up) {
        if (ring.x <= 1e-6f) return;
        const glm::vec3 centre(0, ring.y, 0);
        for (int i = 0; i < segments; ++i) {
            const glm::vec3 a = around(ring.x, ring.y, i, segments),
                            b = around(ring.x, ring.y, i + 1, segments);
            // Swapping a and b turns the fan over, so the bottom cap faces down and the top cap
            // faces up.
            up ? tri(*m, centre, a, b) : tri(*m, centre, b, a);
        }
    };
    if (capBottom) cap(profile.front(), false);
    if (capTop) cap(profile.back(), true);
    return m;
}

// Advances the caller's state in place, so one seed gives one fixed sequence. A state of zero
// would stay zero for good.
uint32_t nextRandom(uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

} // namespace

std::shared_ptr<Mesh> MeshFactory::box(glm::vec3 size) {
    auto m = std::make_shared<Mesh>();
    const glm::vec3 h = size * 0.5f;
    // Corners 0 to 3 go round the -z face and 4 to 7 repeat them at +z; the quads below pick from
    // these in outward-facing order.
    const glm::vec3 p[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
                            {-h.x, -h.y, h.z},  {h.x, -h.y, h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
    quad(*m, p[4], p[5], p[6], p[7]); // +z
    quad(*m, p[1], p[0], p[3], p[2]); // -z
    quad(*m, p[5], p[1], p[2], p[6]); // +x
    quad(*m, p[0], p[4], p[7], p[3]); // -x
    quad(*m, p[7], p[6], p[2], p[3]); // +y
    quad(*m, p[0], p[1], p[5], p[4]); // -y
    return finish(m, "box");
}

std::shared_ptr<Mesh> MeshFactory::sphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<glm::vec2> profile;
    for (int k = 0; k <= rings; ++k) {
        // Runs from -90 to +90 degrees, bottom to top as lathe() expects. With 2 rings the angles
        // are -90, 0 and 90, which gives two cones base to base.
        const float a = -kPi * 0.5f + kPi * float(k) / float(rings);
        profile.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    // Rounding leaves the cosine at the poles slightly off zero; an exact zero puts both end
    // points on the axis.
    profile.front().x = profile.back().x = 0.0f;
    return finish(lathe(profile, segments, false, false), "sphere");
}

std::shared_ptr<Mesh> MeshFactory::capsule(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    // Half the length of the straight part: radius 0.5 and height 2 give 0.5. A height below twice
    // the radius is clamped to 0, so the result is a sphere of the full radius, taller than asked.
    const float half = std::max(height * 0.5f - radius, 0.0f);
    const int capRings = 3;
    std::vector<glm::vec2> profile;
    for (int k = 0; k <= capRings; ++k) {
        const float a = -kPi * 0.5f + kPi * 0.5f * float(k) / float(capRings);
        profile.push_back({radius * std::cos(a), -half + radius * std::sin(a)});
    }
    // Starts again at the full radius, so the step from the last ring of the lower cap to this
    // first one forms the straight wall.
    for (int k = 0; k <= capRings; ++k) {
        const float a = kPi * 0.5f * float(k) / float(capRings);
        profile.push_back({radius * std::cos(a), half + radius * std::sin(a)});
    }
    profile.front().x = profile.back().x = 0.0f;
    return finish(lathe(profile, segments, false, false), "capsule");
}

std::shared_ptr<Mesh> MeshFactory::cylinder(float radius, float height, int segments) {
    const float h = height * 0.5f;
    return finish(lathe({{radius, -h}, {radius, h}}, std::max(segments, 3), true, true), "cylinder");
}

std::shared_ptr<Mesh> MeshFactory::cone(float radius, float height, int segments) {
    const float h = height * 0.5f;
    return finish(lathe({{radius, -h}, {0.0f, h}}, std::max(segments, 3), true, false), "cone");
}

std::shared_ptr<Mesh> MeshFactory::torus(float radius, float tube, int segments, int sides) {
    auto m = std::make_shared<Mesh>();
    segments = std::max(segments, 3);
    sides = std::max(sides, 3);
    auto point = [&](int i, int j) {
        const float u = 2.0f * kPi * float(i) / float(segments), v = 2.0f * kPi * float(j) / float(sides);
        // The radius is measured to the middle of the tube: 0.5 with a tube of 0.15 spans 0.35 at
        // the hole to 0.65 outside.
        const float r = radius + tube * std::cos(v);
        return glm::vec3(r * std::cos(u), tube * std::sin(v), -r * std::sin(u));
    };
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < sides; ++j)
            quad(*m, point(i, j), point(i + 1, j), point(i + 1, j + 1), point(i, j + 1));
    return finish(m, "torus");
}

std::shared_ptr<Mesh> MeshFactory::rock(float radius, uint32_t seed, float roughness) {
    // Icosahedron subdivided once, each shared corner pushed in or out by the same amount.
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<glm::vec3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                                {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    std::vector<glm::uvec3> f = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                 {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                 {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                 {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> mid;
    auto midpoint = [&](uint32_t a, uint32_t b) {
        // Ordering the pair lets the two triangles on either side of an edge find the same
        // midpoint. Separate copies would be jittered differently and open a crack.
        const std::pair<uint32_t, uint32_t> key(std::min(a, b), std::max(a, b));
        auto it = mid.find(key);
        if (it != mid.end()) return it->second;
        v.push_back((v[a] + v[b]) * 0.5f);
        return mid[key] = uint32_t(v.size() - 1);
    };
    std::vector<glm::uvec3> f2;
    for (auto& tr : f) {
        const uint32_t a = midpoint(tr.x, tr.y), b = midpoint(tr.y, tr.z), c = midpoint(tr.z, tr.x);
        // Three corner triangles and the middle one, all wound like the original: 20 faces become
        // 80, over 42 shared points.
        f2.insert(f2.end(), {{tr.x, a, c}, {tr.y, b, a}, {tr.z, c, b}, {a, b, c}});
    }
    // The multiplication wraps, which is well defined for unsigned values, and the added 1 gives
    // seed 0 a state other than zero.
    uint32_t s = seed * 2654435761u + 1u;
    for (auto& p : v) {
        // The remainder 0 to 999 maps to -1 up to 0.998, so a roughness of 0.25 scales the radius
        // by 0.75 to just under 1.25.
        const float jitter = 1.0f + roughness * (float(nextRandom(s) % 1000) / 500.0f - 1.0f);
        // Normalizing first brings the edge midpoints, which lie inside the sphere, out to the
        // same distance as the original corners.
        p = glm::normalize(p) * radius * jitter;
        p.y *= 0.75f; // rocks sit flatter than they are wide
    }
    auto m = std::make_shared<Mesh>();
    for (auto& tr : f2) tri(*m, v[tr.x], v[tr.y], v[tr.z]);
    return finish(m, "rock");
}

std::shared_ptr<Mesh> MeshFactory::extrusion(std::span<const glm::vec2> outline, float depth) {
    auto m = std::make_shared<Mesh>();
    const size_t n = outline.size();
    // Fewer than three points enclose no area; the caller still gets a mesh, without vertices and
    // with zero bounds.
    if (n < 3) return finish(m, "extrusion");
    const float h = depth * 0.5f;
    // Ear clipping for the caps (outlines are small and simple).
    std::vector<size_t> idx(n);
    for (size_t i = 0; i < n; ++i) idx[i] = i;
    auto cross2 = [](glm::vec2 a, glm::vec2 b, glm::vec2 c) {
        // Twice the signed area of a, b, c: positive when the path turns left, which marks a
        // convex corner only if the outline is counter-clockwise.
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    auto inside = [&](glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
        return cross2(a, b, p) >= 0 && cross2(b, c, p) >= 0 && cross2(c, a, p) >= 0;
    };
    std::vector<glm::uvec3> caps;
    size_t guard = 0;
    // Each pass cuts off one corner. For a square, the first pass takes (3, 0, 1) and leaves 1, 2,
    // 3 as the closing triangle. The guard bounds the number of passes.
    while (idx.size() > 3 && guard++ < n * n) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            const size_t ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i],
                         ic = idx[(i + 1) % idx.size()];
            const glm::vec2 a = outline[ia], b = outline[ib], c = outline[ic];
            if (cross2(a, b, c) <= 0) continue;
            bool ear = true;
            // A corner may go only if no other remaining point lies in its triangle or on its
            // border, otherwise the cut would cross the outline.
            for (size_t j : idx)
                if (j != ia && j != ib && j != ic && inside(outline[j], a, b, c)) ear = false;
            if (!ear) continue;
            caps.push_back({uint32_t(ia), uint32_t(ib), uint32_t(ic)});
            idx.erase(idx.begin() + long(i));
            clipped = true;
            break;
        }
        if (!clipped) break;
    }
    if (idx.size() == 3) caps.push_back({uint32_t(idx[0]), uint32_t(idx[1]), uint32_t(idx[2])});
    for (auto& c : caps) {
        auto at = [&](uint32_t i, float z) { return glm::vec3(outline[i], z); };
        tri(*m, at(c.x, h), at(c.y, h), at(c.z, h));
        // The last two corners are swapped so that the back cap faces -z.
        tri(*m, at(c.x, -h), at(c.z, -h), at(c.y, -h));
    }
    for (size_t i = 0; i < n; ++i) {
        // The modulo joins the last point to the first and closes the wall.
        const glm::vec2 a = outline[i], b = outline[(i + 1) % n];
        quad(*m, {a, -h}, {b, -h}, {b, h}, {a, h});
    }
    return finish(m, "extrusion");
}

std::shared_ptr<Mesh> MeshFactory::plane(glm::vec2 size) {
    auto m = std::make_shared<Mesh>();
    const glm::vec2 h = size * 0.5f;
    // Starts at the +z side so that the computed normal points to +y.
    quad(*m, {-h.x, 0, h.y}, {h.x, 0, h.y}, {h.x, 0, -h.y}, {-h.x, 0, -h.y});
    return finish(m, "plane");
}

std::shared_ptr<Mesh> MeshFactory::merge(std::span<const Part> parts) {
    auto m = std::make_shared<Mesh>();
    for (const Part& part : parts) {
        if (!part.mesh) continue;
        const Mesh& src = *part.mesh;
        const uint32_t base = uint32_t(m->positions.size());
        // The inverse transpose keeps normals perpendicular to their surface under uneven scaling,
        // where the plain matrix would tilt them. The 3x3 part must be invertible, so no axis may
        // be scaled to 0.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(part.transform)));
        for (size_t i = 0; i < src.positions.size(); ++i) {
            m->positions.push_back(glm::vec3(part.transform * glm::vec4(src.positions[i], 1.0f)));
            m->normals.push_back(i < src.normals.size() ? glm::normalize(normalMatrix * src.normals[i])
                                                        : glm::vec3(0, 1, 0));
            m->colors.push_back((i < src.colors.size() ? src.colors[i] : glm::vec4(1.0f)) * part.color);
            m->uvs.push_back(i < src.uvs.size() ? src.uvs[i] : glm::vec2(0.0f));
        }
        // Shifts the part's indices past the vertices already merged: after a box with 36
        // vertices, index 0 of the next part becomes 36.
        for (uint32_t index : src.indices) m->indices.push_back(base + index);
    }
    m->name = "merged";
    m->recalculateBounds();
    return m;
}

void MeshFactory::paint(Mesh& mesh, glm::vec4 color) {
    // Replaces earlier colours, including those merge() multiplied in, and sizes the array to the
    // vertex count.
    mesh.colors.assign(mesh.positions.size(), color);
    mesh.markChanged();
}

} // namespace tp
