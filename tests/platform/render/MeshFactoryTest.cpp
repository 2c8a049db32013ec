// Generated meshes must be closed and wound outwards: a flipped face renders black (its normal
// points inside) and is culled from the front.
#include "platform/render/MeshFactory.h"

#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace tp {
namespace {

// Checks generated meshes by their geometry alone, without drawing them. The signed volume adds up
// one tetrahedron per triangle, spanned by the origin and its three corners, so a closed mesh
// wound outwards gives its true volume wherever the origin lies, and a flipped face pulls the sum
// down. A table of shapes is held against ideal volumes, and the convex ones also have their
// normals compared with the direction away from the centre. Merged parts and degenerate input are
// then checked through the same volume, the bounds and the triangle counts.
float signedVolume(const Mesh& m) {
    double v = 0.0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                        c = m.positions[m.indices[i + 2]];
        v += double(glm::dot(a, glm::cross(b, c))) / 6.0;
    }
    return float(v);
}

struct Case {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> make;
    // Worked out by hand for each entry: the capsule of radius 0.5 and height 2 is a cylinder 1
    // long plus one whole sphere, 0.785 + 0.524 = 1.309.
    float volume;    // of the ideal shape
    float tolerance; // fraction: low poly falls short of the ideal
    // Set only where every face looks away from the middle of the bounds. The inner faces of a
    // torus look towards it, so the normal check would fail on a correct mesh.
    bool convex;
};

TEST(MeshFactory, ShapesAreClosedOutwardAndAboutTheirIdealVolume) {
    const float pi = 3.14159265f;
    const std::vector<glm::vec2> square = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    // A 2 by 2 square less a 1 by 1 corner: area 3, so a depth of 1 gives volume 3.
    const std::vector<glm::vec2> lShape = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    const Case cases[] = {
        {"box",
         [] {
             return MeshFactory::box({1, 2, 3});
         },
         6.0f, 0.001f, true},
        {"sphere", [] { return MeshFactory::sphere(1.0f, 16, 12); }, 4.0f / 3.0f * pi, 0.12f, true},
        {"capsule", [] { return MeshFactory::capsule(0.5f, 2.0f, 16); },
         pi * 0.25f * 1.0f + 4.0f / 3.0f * pi * 0.125f, 0.12f, true},
        {"cylinder", [] { return MeshFactory::cylinder(1.0f, 2.0f, 24); }, 2.0f * pi, 0.05f, true},
        {"cone", [] { return MeshFactory::cone(1.0f, 3.0f, 24); }, pi, 0.05f, true},
        {"torus", [] { return MeshFactory::torus(1.0f, 0.25f, 24, 12); }, 2.0f * pi * pi * 1.0f * 0.0625f,
         0.08f, false},
        {"rock", [] { return MeshFactory::rock(1.0f, 7, 0.2f); }, 4.0f / 3.0f * pi * 0.75f, 0.35f, false},
        {"extruded square", [&] { return MeshFactory::extrusion(square, 0.5f); }, 2.0f, 0.001f, true},
        {"extruded L", [&] { return MeshFactory::extrusion(lShape, 1.0f); }, 3.0f, 0.001f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = c.make();
        ASSERT_EQ(m->indices.size() % 3, 0u);
        ASSERT_EQ(m->normals.size(), m->positions.size());
        ASSERT_EQ(m->colors.size(), m->positions.size());
        const float v = signedVolume(*m);
        EXPECT_GT(v, 0.0f) << "faces wound inwards";
        EXPECT_NEAR(v, c.volume, c.volume * c.tolerance);
        if (!c.convex) continue;
        const glm::vec3 centre = (m->boundsMin + m->boundsMax) * 0.5f;
        for (size_t i = 0; i < m->indices.size(); i += 3) {
            // The normal of the triangle's first corner stands for the face and must point from
            // the centre towards the face's own middle.
            const glm::vec3 fc = (m->positions[m->indices[i]] + m->positions[m->indices[i + 1]] +
                                  m->positions[m->indices[i + 2]]) /
                                 3.0f;
            ASSERT_GT(glm::dot(m->normals[m->indices[i]], fc - centre), 0.0f)
                << "face " << i / 3 << " points inwards";
        }
    }
}

TEST(MeshFactory, MergeBakesTransformsAndTints) {
    auto box = MeshFactory::box();
    const MeshFactory::Part parts[] = {
        {box.get(), glm::translate(glm::mat4(1.0f), glm::vec3(10, 0, 0)), glm::vec4(1, 0, 0, 1)},
        {box.get(), glm::scale(glm::mat4(1.0f), glm::vec3(2.0f)), glm::vec4(0, 1, 0, 1)},
    };
    auto merged = MeshFactory::merge(parts);
    EXPECT_EQ(merged->triangleCount(), 2 * box->triangleCount());
    EXPECT_NEAR(merged->boundsMax.x, 10.5f, 1e-5f);
    EXPECT_NEAR(merged->boundsMin.x, -1.0f, 1e-5f);
    // Doubling each side makes the second box 8 times the volume of the first. The bounds above
    // come from different parts: 10 + 0.5 from the moved box, -1 from the doubled one.
    EXPECT_NEAR(signedVolume(*merged), 1.0f + 8.0f, 1e-3f);
    EXPECT_EQ(merged->colors.front(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(merged->colors.back(), glm::vec4(0, 1, 0, 1));
}

TEST(MeshFactory, DegenerateInputGivesAnEmptyMeshNotACrash) {
    const std::vector<glm::vec2> line = {{0, 0}, {1, 0}};
    // Two points enclose no area, so there is nothing to extrude.
    EXPECT_EQ(MeshFactory::extrusion(line, 1.0f)->triangleCount(), 0u);
    EXPECT_GT(MeshFactory::sphere(1.0f, 0, 0)->triangleCount(), 0u); // clamped to the minimum
    EXPECT_EQ(MeshFactory::merge({})->triangleCount(), 0u);
}

} // namespace
} // namespace tp
