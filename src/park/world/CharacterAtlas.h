#pragma once
// The layout every layer of the character material shares: the body's meshes map their
// texture coordinates into fixed regions of the unit square, and the painted layers (skin,
// shirt, pants, shoes, face paint) draw into the same regions. Layers may differ in size: the
// coordinates are fractions, so a face paint can be finer than a shirt.
//
// Within a region, u runs once around the part (0.5 is its front, the side facing +z; the
// seam is at its back) and v runs from its bottom (0) to its top (1). The head's v is the
// latitude (0 the chin pole, 0.5 the eyes' level, 1 the crown).
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <functional>
#include <memory>

namespace tp {
class Mesh;
class Texture;
} // namespace tp

namespace characterAtlas {

struct Region {
    float u0, v0, u1, v1;
};

inline constexpr Region kHead{0.0f, 0.5f, 0.5f, 1.0f};   // the skull (face paint lives here)
inline constexpr Region kTorso{0.5f, 0.5f, 1.0f, 1.0f};  // the belly
inline constexpr Region kArm{0.5f, 0.25f, 0.75f, 0.5f};  // both arms; v = 1 at the shoulder
inline constexpr Region kHips{0.75f, 0.25f, 1.0f, 0.5f}; // the ring below the belly
inline constexpr Region kLeg{0.0f, 0.0f, 0.25f, 0.5f};   // both legs; v = 1 at the hip
inline constexpr Region kShoe{0.25f, 0.0f, 0.5f, 0.25f}; // both shoes; v = 1 at the ankle
inline constexpr Region kBare{0.25f, 0.25f, 0.5f, 0.5f}; // hands, ears, nose: skin only

// Wraps the mesh's coordinates around y (a limb, the belly) into the region, v from the
// mesh's lowest to its highest point.
void mapCylinder(tp::Mesh& mesh, Region r);
// Wraps a sphere around its centre into the region, v by latitude.
void mapSphere(tp::Mesh& mesh, Region r);
// Every vertex at the region's centre (parts that show only the skin).
void mapFlat(tp::Mesh& mesh, Region r);

// What one layer paints in one region: the colour at region coordinates (u, v), alpha 0 where
// the layer leaves what is below.
using Paint = std::function<glm::vec4(glm::vec2 uv)>;

// A transparent layer of pixels x pixels.
std::shared_ptr<tp::Texture> blankLayer(int pixels, const char* name);
// Paints every texel of the region whose centre lies inside it; a texel's coordinates are
// those of its centre.
void paintRegion(tp::Texture& layer, Region r, const Paint& paint);

} // namespace characterAtlas
