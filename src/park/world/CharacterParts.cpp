/*
 * Builds hats, hair, mustaches and face paint extras in code from a handful of unit blocks. A
 * design function adds posed, coloured blocks to a Kit, and Kit::build merges them into one named
 * mesh. Hair takes one step more: a style produces a list of tufts, and variantsOf builds a mesh
 * per head cover from the tufts that cover leaves visible. The designs sit in tables searched by
 * item name, and hats, hair and mustaches without a design get a plain fallback shape.
 */
#include "park/world/CharacterParts.h"

#include "platform/render/MeshFactory.h"

#include <cmath>
#include <functional>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

using glm::vec3;
using glm::vec4;
using tp::Mesh;
using tp::MeshFactory;

namespace characterParts {
namespace {

constexpr vec4 kWhite{1.0f};
vec4 grey(float g) { return {g, g, g, 1.0f}; }
// Reads 0xRRGGBB and divides by 255 with no colour space conversion: 0xFF8FC0 becomes about (1.0,
// 0.56, 0.75) with alpha 1.
vec4 rgb(int hex) {
    return {float((hex >> 16) & 255) / 255.0f, float((hex >> 8) & 255) / 255.0f, float(hex & 255) / 255.0f, 1.0f};
}
float rad(float deg) { return glm::radians(deg); }

// Shared building blocks, made once.
const std::shared_ptr<Mesh>& ball() {
    // The blocks are function statics because Kit and Tuft keep plain pointers to them. Ball,
    // cube, drum and spike measure 1 across, so the scale given to a block is its full size, not
    // its radius.
    static auto m = MeshFactory::sphere(0.5f, 10, 7);
    return m;
}
const std::shared_ptr<Mesh>& cube() {
    static auto m = MeshFactory::box(vec3(1.0f));
    return m;
}
const std::shared_ptr<Mesh>& drum() {
    static auto m = MeshFactory::cylinder(0.5f, 1.0f, 14);
    return m;
}
const std::shared_ptr<Mesh>& spike() {
    static auto m = MeshFactory::cone(0.5f, 1.0f, 10);
    return m;
}
const std::shared_ptr<Mesh>& ring() { // radius 0.5, tube 0.1
    // The tube adds to the width: at scale 1 the ring is 1.2 across its outside and 0.2 high.
    static auto m = MeshFactory::torus(0.5f, 0.1f, 16, 5);
    return m;
}
// The upper half of a sphere of radius 0.5, open at y = 0.
const std::shared_ptr<Mesh>& dome() {
    static auto m = [] {
        auto s = MeshFactory::sphere(0.5f, 16, 10);
        MeshFactory::Part whole{s.get(), glm::mat4(1.0f)};
        auto out = MeshFactory::merge({&whole, 1});
        std::vector<uint32_t> keep;
        for (size_t i = 0; i + 2 < out->indices.size(); i += 3) {
            const float y = out->positions[out->indices[i]].y + out->positions[out->indices[i + 1]].y +
                            out->positions[out->indices[i + 2]].y;
            // Keeps a triangle when its three heights sum to about zero or more. One that touches
            // the equator from below has a negative sum and is dropped; the small tolerance guards
            // against rounding. Only the indices are filtered, so the lower vertices stay in the
            // mesh without being used.
            if (y > -1e-3f) keep.insert(keep.end(), {out->indices[i], out->indices[i + 1], out->indices[i + 2]});
        }
        out->indices = std::move(keep);
        out->recalculateBounds();
        return out;
    }();
    return m;
}

// Applied to a point, the order is scale, then z, x and y rotation, then the move. Scale thus
// follows the block's own axes, and the x tilt happens before the turn about y, which standing()
// relies on to aim a block by latitude and longitude.
glm::mat4 pose(vec3 at, vec3 euler, vec3 scale) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), at);
    m = glm::rotate(m, rad(euler.y), {0, 1, 0});
    m = glm::rotate(m, rad(euler.x), {1, 0, 0});
    m = glm::rotate(m, rad(euler.z), {0, 0, 1});
    return glm::scale(m, scale);
}

// A model put together from posed, coloured blocks and merged into one mesh.
struct Kit {
    // Parts refer to their meshes by raw pointer, so a mesh passed to add must stay alive until
    // build has run.
    std::vector<MeshFactory::Part> parts;
    Kit& add(const std::shared_ptr<Mesh>& m, vec3 at, vec3 scale, vec3 euler = vec3(0.0f), vec4 colour = kWhite) {
        parts.push_back({m.get(), pose(at, euler, scale), colour});
        return *this;
    }
    // An empty kit is a normal case here: bald hair, or a cover that hides all the tufts, merges
    // no parts.
    std::shared_ptr<Mesh> build(std::string_view name) const {
        auto m = MeshFactory::merge(parts);
        m->name = std::string(name);
        return m;
    }
};

// A point on (or `lift` above) the skull at a latitude (90 the crown) and a longitude (0 the
// face, 90 the character's left, towards +x), in degrees.
vec3 onSkull(float lat, float lon, float lift = 0.0f) {
    // A negative lift sinks the point into the skull, which the hair uses to root its tufts.
    // Latitude 0 and longitude 90 give the point one radius towards +x from the centre.
    const float r = kSkullRadius + lift;
    return kSkullCentre + r * vec3(std::sin(rad(lon)) * std::cos(rad(lat)), std::sin(rad(lat)),
                                   std::cos(rad(lon)) * std::cos(rad(lat)));
}
// Euler angles that stand a block's y axis along the skull's normal there.
vec3 standing(float lat, float lon) { return {90.0f - lat, lon, 0.0f}; }

// ---- hats: the base sits where the helmet does, over the top of the skull

// A crown of `height` (1 a half sphere) over the head, its rim at the helmet's line.
void crown(Kit& k, float height, vec4 colour = kWhite, float size = 1.06f) {
    // Tipped back like the helmet, so the rim covers the back of the head down to the nape hair.
    k.add(dome(), {0.0f, 0.55f, -0.02f}, vec3(size, height * size, size), {-18.0f, 0.0f, 0.0f}, colour);
}
// Only 0.3 of the length goes into the centre, so a longer visor grows mostly forward. Leaving out
// the tilt, a length of 0.34 runs from z 0.43 to 0.77, with its back edge tucked into the crown.
void visor(Kit& k, vec4 colour, float length = 0.34f) {
    k.add(cube(), {0.0f, 0.6f, 0.5f + length * 0.3f}, {0.62f, 0.035f, length}, {8.0f, 0.0f, 0.0f}, colour);
}
// The drum is 1 wide, hence the doubling: radius 0.52 makes a brim 1.04 across.
void brim(Kit& k, float radius, vec4 colour, float y = 0.72f) {
    k.add(drum(), {0.0f, y, -0.02f}, {radius * 2.0f, 0.035f, radius * 2.0f}, vec3(0.0f), colour);
}
// The radius is measured to the middle of the tube. Thickness stretches the tube in height alone,
// so radius 0.5 with 0.6 gives a band 0.12 high that reaches out to 0.6.
void band(Kit& k, float radius, float y, vec4 colour, float thickness = 0.6f) {
    k.add(ring(), {0.0f, y, -0.02f}, {radius * 2.0f, thickness, radius * 2.0f}, vec3(0.0f), colour);
}

// A stripe running over a crown() of that height and size from the brow to the nape, at x.
void stripeOver(Kit& k, float x, float height, float size, vec4 colour) {
    // The stripe is a ring turned upright, 2 percent larger than the crown so it shows above the
    // surface.
    const float r = 0.5f * size * 1.02f;
    // Off the middle, the crown's cross section is smaller, and inset is that shrinkage. For x 0.1
    // and size 1.06, r is 0.5406 and inset about 0.983. The max keeps the root valid when x lies
    // outside the crown.
    const float inset = std::sqrt(std::max(r * r - x * x, 0.0f)) / r;
    // The scale acts before the quarter turn about z, so the ring's own x is what ends up as
    // height. The -18 tilt and the centre must stay equal to those in crown().
    k.add(ring(), {x, 0.55f, -0.02f}, {2.0f * r * height * inset, 0.3f, 2.0f * r * inset}, {-18.0f, 0.0f, 90.0f}, colour);
}

using HatDesign = void (*)(Kit&);
struct Hat {
    const char* name;
    HatDesign build;
};

// Looked up by exact name, spaces and capitals included, so an entry must be spelled as in the
// catalogue. Adding a row here is enough for both hat() and hasDesign() to find it. The lambdas
// capture nothing, which lets them be stored as plain function pointers.
const Hat kHats[] = {
    {"CAP",
     [](Kit& k) {
         crown(k, 0.8f);
         visor(k, grey(0.8f));
         k.add(ball(), {0.0f, 0.99f, -0.08f}, vec3(0.08f), vec3(0.0f), grey(0.8f));
     }},
    {"BEANIE",
     [](Kit& k) {
         // Places its own dome instead of calling crown() because it leans back by 6 degrees, not
         // 18. Its rim height of 0.52 is also the limit the beanie case in covered() uses, so the
         // two should move together.
         k.add(dome(), {0.0f, 0.52f, -0.02f}, {1.1f, 1.05f, 1.1f}, {-6.0f, 0.0f, 0.0f});
         band(k, 0.5f, 0.56f, grey(0.82f), 1.0f);
         k.add(ball(), {0.0f, 1.12f, -0.1f}, vec3(0.24f), vec3(0.0f), grey(0.9f));
     }},
    {"CANDY HAT",
     [](Kit& k) {
         crown(k, 0.7f, rgb(0xFF8FC0));
         // A wrapped sweet on top: the sweet and its two twists.
         k.add(ball(), {0.0f, 1.05f, -0.04f}, {0.42f, 0.3f, 0.3f}, vec3(0.0f), rgb(0xFF3D7F));
         // The quarter turn makes the ring circle the sweet's long axis, which runs along x.
         k.add(ring(), {0.0f, 1.05f, -0.04f}, {0.32f, 0.5f, 0.32f}, {0.0f, 0.0f, 90.0f}, rgb(0xFFFFFF));
         // Turning by 90 * s points the tips inwards, so the twists flare away from the sweet on
         // both sides.
         for (float s : {-1.0f, 1.0f})
             k.add(spike(), {0.3f * s, 1.05f, -0.04f}, {0.2f, 0.2f, 0.2f}, {0.0f, 0.0f, 90.0f * s}, rgb(0xFFE14D));
     }},
    {"COWBOY",
     [](Kit& k) {
         brim(k, 0.86f, grey(0.85f), 0.8f);
         // The drum runs from y 0.79 to 1.13: it starts just under the brim's centre at 0.8, and
         // the dent straddles its top.
         k.add(drum(), {0.0f, 0.96f, -0.02f}, {0.92f, 0.34f, 0.98f});
         k.add(cube(), {0.0f, 1.13f, -0.02f}, {0.14f, 0.04f, 0.6f}, vec3(0.0f), grey(0.75f)); // the dent
         band(k, 0.47f, 0.85f, rgb(0x5A3A22), 0.5f);
     }},
    {"SPRING",
     [](Kit& k) {
         crown(k, 0.75f);
         // Four coils, centred at y 0.98, 1.05, 1.12 and 1.19; the top one reaches 1.24, so the
         // ball, whose underside is at 1.2, has no gap beneath it.
         for (int i = 0; i < 4; ++i)
             k.add(ring(), {0.0f, 0.98f + 0.07f * float(i), -0.05f}, {0.2f, 0.5f, 0.2f}, {8.0f, 0.0f, 0.0f}, grey(0.75f));
         k.add(ball(), {0.0f, 1.3f, -0.05f}, vec3(0.2f), vec3(0.0f), rgb(0xFF5C5C));
     }},
    {"RACING",
     [](Kit& k) {
         crown(k, 0.8f);
         // The height and size must repeat those of the crown above, where 1.06 is the default
         // size, or the stripes sink in or float.
         for (float x : {-0.1f, 0.1f}) stripeOver(k, x, 0.8f, 1.06f, grey(0.25f));
         visor(k, grey(0.25f), 0.45f);
     }},
    {"POLICE",
     [](Kit& k) {
         // The lower drum ends at about 0.88 and the upper one begins at about 0.87, so the
         // slightly different tilts leave the overlap at the middle intact.
         k.add(drum(), {0.0f, 0.78f, 0.0f}, {1.0f, 0.2f, 1.0f}, {-6.0f, 0.0f, 0.0f}, rgb(0x24306E));
         k.add(drum(), {0.0f, 0.92f, 0.03f}, {1.18f, 0.1f, 1.18f}, {-10.0f, 0.0f, 0.0f}, rgb(0x2C3A84));
         band(k, 0.5f, 0.73f, rgb(0x15152A), 0.7f);
         visor(k, rgb(0x15152A), 0.3f);
         k.add(cube(), {0.0f, 0.83f, 0.52f}, {0.14f, 0.14f, 0.04f}, {-6.0f, 0.0f, 0.0f}, rgb(0xF2C230)); // badge
     }},
    {"VIKING",
     [](Kit& k) {
         crown(k, 0.95f, grey(0.9f), 1.1f);
         band(k, 0.56f, 0.6f, grey(0.6f), 0.7f);
         k.add(cube(), {0.0f, 0.9f, 0.15f}, {0.08f, 0.7f, 0.9f}, {-20.0f, 0.0f, 0.0f}, grey(0.6f)); // the ridge
         // Each horn is two cones: the thick one leans out by 55 degrees and the thin one by 20,
         // which makes the horn appear to curve upwards.
         for (float s : {-1.0f, 1.0f}) {
             k.add(spike(), {0.56f * s, 0.86f, 0.0f}, {0.16f, 0.42f, 0.16f}, {0.0f, 0.0f, -55.0f * s}, rgb(0xF4ECD8));
             k.add(spike(), {0.7f * s, 1.1f, 0.0f}, {0.1f, 0.25f, 0.1f}, {0.0f, 0.0f, -20.0f * s}, rgb(0xF4ECD8));
         }
     }},
    {"PILOT",
     [](Kit& k) {
         crown(k, 0.95f, kWhite, 1.09f);
         for (float s : {-1.0f, 1.0f}) {
             k.add(cube(), {0.5f * s, 0.42f, 0.0f}, {0.08f, 0.34f, 0.26f}, vec3(0.0f), grey(0.85f)); // ear flaps
             k.add(ring(), {0.14f * s, 0.8f, 0.44f}, {0.2f, 0.9f, 0.2f}, {70.0f, 0.0f, 0.0f}, grey(0.3f));
             k.add(ball(), {0.14f * s, 0.8f, 0.46f}, {0.16f, 0.16f, 0.06f}, vec3(0.0f), rgb(0x9FD8FF)); // goggles
         }
     }},
    {"CROWN",
     [](Kit& k) {
         // A velvet cap inside the gold ring, so the crown needs no hair under it.
         crown(k, 0.75f, rgb(0xB0203A), 1.0f);
         k.add(drum(), {0.0f, 0.8f, -0.02f}, {1.06f, 0.18f, 1.06f}, vec3(0.0f), kWhite);
         // Spikes stand 45 degrees apart on a circle of radius 0.5, beginning at the front. Their
         // tips reach 1.09 and the jewels are centred at 1.11, so each sits on its tip; red and
         // blue alternate.
         for (int i = 0; i < 8; ++i) {
             const float a = glm::two_pi<float>() * float(i) / 8.0f;
             const vec3 at{0.5f * std::sin(a), 0.98f, -0.02f + 0.5f * std::cos(a)};
             k.add(spike(), at, {0.14f, 0.22f, 0.14f});
             k.add(ball(), at + vec3(0.0f, 0.13f, 0.0f), vec3(0.07f), vec3(0.0f), i % 2 ? rgb(0xE8243C) : rgb(0x2F8FE0));
         }
     }},
    {"BUNNY",
     [](Kit& k) {
         band(k, 0.5f, 0.82f, kWhite, 0.8f);
         for (float s : {-1.0f, 1.0f}) {
             k.add(ball(), {0.18f * s, 1.2f, -0.05f}, {0.18f, 0.62f, 0.1f}, {0.0f, 0.0f, -12.0f * s});
             // The pink inner ear is thinner but set 0.04 further forward: its front is at z 0.01
             // against 0.0 for the white ear, just enough to show.
             k.add(ball(), {0.18f * s, 1.2f, -0.01f}, {0.09f, 0.46f, 0.04f}, {0.0f, 0.0f, -12.0f * s}, rgb(0xFFB3C8));
         }
     }},
    {"TOP HAT",
     [](Kit& k) {
         brim(k, 0.52f, kWhite, 0.78f);
         // Spans y 0.775 to 1.325, so its foot is sunk into the brim at 0.78.
         k.add(drum(), {0.0f, 1.05f, -0.02f}, {0.7f, 0.55f, 0.7f});
         band(k, 0.35f, 0.86f, grey(0.2f), 0.7f);
     }},
    {"WIZARD",
     [](Kit& k) {
         brim(k, 0.68f, rgb(0x4B2C8C), 0.76f);
         k.add(spike(), {0.0f, 1.25f, -0.1f}, {0.78f, 1.0f, 0.78f}, {-10.0f, 0.0f, 0.0f}, rgb(0x5E36B0));
         const vec3 stars[4] = {{0.2f, 1.05f, 0.26f}, {-0.18f, 1.25f, 0.14f}, {0.06f, 1.45f, 0.05f}, {-0.26f, 0.95f, 0.2f}};
         for (const vec3& s : stars) k.add(ball(), s, vec3(0.08f), vec3(0.0f), rgb(0xFFE14D));
     }},
    {"FOOTBALL",
     [](Kit& k) {
         // Half a football, white panels and black patches.
         crown(k, 0.9f, kWhite, 1.08f);
         for (int i = 0; i < 6; ++i) {
             // Patches go round in steps of 60 degrees and alternate between latitude 60 for even
             // i and 35 for odd i, so neighbours are staggered; the one after the loop closes the
             // crown.
             const float lon = 60.0f * float(i), lat = i % 2 ? 35.0f : 60.0f;
             k.add(ball(), onSkull(lat, lon, 0.05f), {0.2f, 0.05f, 0.2f}, standing(lat, lon), grey(0.1f));
         }
         k.add(ball(), onSkull(90.0f, 0.0f, 0.04f), {0.2f, 0.05f, 0.2f}, vec3(0.0f), grey(0.1f));
     }},
    {"FROG",
     [](Kit& k) {
         crown(k, 0.75f, kWhite, 1.08f);
         for (float s : {-1.0f, 1.0f}) {
             // Eye, white and pupil end at z 0.35, 0.37 and 0.385, each a little in front of the
             // one before, so none is swallowed.
             k.add(ball(), {0.2f * s, 0.98f, 0.22f}, vec3(0.26f), vec3(0.0f), grey(0.92f));
             k.add(ball(), {0.2f * s, 1.0f, 0.34f}, {0.14f, 0.14f, 0.06f}, vec3(0.0f), rgb(0xFFFFFF));
             k.add(ball(), {0.2f * s, 1.0f, 0.37f}, {0.07f, 0.08f, 0.03f}, vec3(0.0f), rgb(0x101014));
         }
         k.add(cube(), {0.0f, 0.64f, 0.5f}, {0.5f, 0.03f, 0.05f}, vec3(0.0f), grey(0.5f)); // the mouth line
     }},
    {"BOWLING",
     [](Kit& k) {
         crown(k, 0.6f, rgb(0x2B2B3A));
         // A pin on top: body, neck with red stripes, head.
         k.add(ball(), {0.0f, 1.08f, -0.04f}, {0.28f, 0.34f, 0.28f}, vec3(0.0f), rgb(0xFAFAF5));
         k.add(drum(), {0.0f, 1.28f, -0.04f}, {0.12f, 0.16f, 0.12f}, vec3(0.0f), rgb(0xFAFAF5));
         // The stripes are wider than the neck, 0.135 against 0.12, so their sides do not coincide
         // with its surface and flicker.
         k.add(drum(), {0.0f, 1.25f, -0.04f}, {0.135f, 0.03f, 0.135f}, vec3(0.0f), rgb(0xE8243C));
         k.add(drum(), {0.0f, 1.31f, -0.04f}, {0.135f, 0.03f, 0.135f}, vec3(0.0f), rgb(0xE8243C));
         k.add(ball(), {0.0f, 1.42f, -0.04f}, vec3(0.16f), vec3(0.0f), rgb(0xFAFAF5));
     }},
    {"BEAR CUB",
     [](Kit& k) {
         crown(k, 0.85f, rgb(0x8A5A34), 1.08f);
         for (float s : {-1.0f, 1.0f}) {
             k.add(ball(), {0.36f * s, 0.98f, -0.04f}, {0.26f, 0.26f, 0.12f}, vec3(0.0f), rgb(0x8A5A34));
             k.add(ball(), {0.36f * s, 0.98f, 0.0f}, {0.14f, 0.14f, 0.06f}, vec3(0.0f), rgb(0xD9A877));
         }
         k.add(ball(), {0.0f, 0.72f, 0.5f}, {0.18f, 0.1f, 0.08f}, vec3(0.0f), rgb(0xD9A877)); // a little snout
     }},
    {"HORNS",
     [](Kit& k) {
         band(k, 0.5f, 0.84f, grey(0.3f), 0.8f);
         for (float s : {-1.0f, 1.0f})
             k.add(spike(), {0.24f * s, 1.04f, 0.05f}, {0.13f, 0.34f, 0.13f}, {10.0f, 0.0f, -22.0f * s});
     }},
    {"MINER",
     [](Kit& k) {
         crown(k, 0.9f, rgb(0xFFCC1F), 1.12f);
         brim(k, 0.62f, rgb(0xFFCC1F), 0.6f);
         // The 80 degree tilt turns the drum's axis nearly forward, so its flat end becomes the
         // lamp's face; the bright disc sits 0.05 further out.
         k.add(drum(), {0.0f, 0.82f, 0.52f}, {0.18f, 0.1f, 0.18f}, {80.0f, 0.0f, 0.0f}, grey(0.3f));
         k.add(drum(), {0.0f, 0.83f, 0.57f}, {0.14f, 0.02f, 0.14f}, {80.0f, 0.0f, 0.0f}, rgb(0xFFF7B0)); // the lamp
     }},
    {"KNIGHT",
     [](Kit& k) {
         // The whole head in steel, a slit for the eyes and a plume.
         k.add(ball(), {0.0f, 0.5f, 0.0f}, {1.12f, 1.14f, 1.12f}, vec3(0.0f), rgb(0xB9C0CC));
         // Reaches z 0.59 while the steel ends at 0.56, so the dark slit stands out of the surface
         // instead of being buried.
         k.add(cube(), {0.0f, 0.5f, 0.53f}, {0.6f, 0.06f, 0.12f}, vec3(0.0f), rgb(0x20232B));
         k.add(cube(), {0.0f, 0.78f, 0.2f}, {0.06f, 0.1f, 0.9f}, {-20.0f, 0.0f, 0.0f}, rgb(0x8C94A3));
         k.add(ball(), {0.0f, 1.13f, -0.15f}, {0.14f, 0.42f, 0.3f}, {-25.0f, 0.0f, 0.0f}, rgb(0xE8243C));
     }},
    {"CHEF",
     [](Kit& k) {
         k.add(drum(), {0.0f, 0.78f, -0.02f}, {1.0f, 0.3f, 1.0f});
         const vec3 puffs[5] = {{0.0f, 1.15f, -0.02f}, {0.24f, 1.06f, 0.1f}, {-0.24f, 1.06f, 0.1f}, {0.18f, 1.08f, -0.24f},
                                {-0.18f, 1.08f, -0.24f}};
         for (const vec3& p : puffs) k.add(ball(), p, vec3(0.5f), vec3(0.0f), grey(0.96f));
         band(k, 0.5f, 0.66f, grey(0.88f), 0.5f);
     }},
    {"HELMET",
     [](Kit& k) {
         crown(k, 0.95f, kWhite, 1.14f);
         // These use the crown's own 0.95 and 1.14; change both calls together.
         for (float x : {-0.2f, 0.0f, 0.2f}) stripeOver(k, x, 0.95f, 1.14f, grey(0.3f)); // vents
         visor(k, grey(0.3f), 0.22f);
         for (float s : {-1.0f, 1.0f})
             k.add(cube(), {0.5f * s, 0.42f, 0.12f}, {0.03f, 0.26f, 0.04f}, {-25.0f, 0.0f, 0.0f}, grey(0.25f)); // straps
     }},
    {"SWEET TOOTH",
     [](Kit& k) {
         // A cupcake: the cup, the frosting and a cherry.
         k.add(drum(), {0.0f, 0.78f, -0.02f}, {1.0f, 0.3f, 1.0f}, vec3(0.0f), rgb(0xC98A52));
         // Layers shrink as they rise: widths 0.95, 0.67 and 0.39 at heights 0.95, 1.07 and 1.19.
         for (int i = 0; i < 3; ++i)
             k.add(ball(), {0.0f, 0.95f + 0.12f * float(i), -0.02f}, vec3(0.95f - 0.28f * float(i), 0.28f, 0.95f - 0.28f * float(i)),
                   vec3(0.0f), rgb(0xFF9CC8));
         k.add(ball(), {0.0f, 1.28f, -0.02f}, vec3(0.16f), vec3(0.0f), rgb(0xE8243C));
     }},
    {"PROPELLER",
     [](Kit& k) {
         // A beanie of four colours with a propeller on a stalk.
         const vec4 panels[4] = {rgb(0xE8243C), rgb(0xFFE14D), rgb(0x2F8FE0), rgb(0x3DBF4A)};
         crown(k, 0.8f, panels[0]);
         // The four discs sit at longitudes 45, 135, 225 and 315, lying flat on the skull's curve.
         // The first has the same colour as the crown below it.
         for (int i = 0; i < 4; ++i)
             k.add(ball(), onSkull(55.0f, 45.0f + 90.0f * float(i), -0.02f), {0.42f, 0.05f, 0.42f}, standing(55.0f, 45.0f + 90.0f * float(i)),
                   panels[i]);
         k.add(drum(), {0.0f, 1.04f, -0.05f}, {0.04f, 0.14f, 0.04f}, vec3(0.0f), grey(0.4f));
         // The two blades are turned 90 degrees apart, at 30 and 120, and rolled by 8 degrees in
         // opposite senses.
         k.add(cube(), {0.0f, 1.12f, -0.05f}, {0.8f, 0.02f, 0.1f}, {0.0f, 30.0f, 8.0f}, rgb(0xE8243C));
         k.add(cube(), {0.0f, 1.12f, -0.05f}, {0.8f, 0.02f, 0.1f}, {0.0f, 120.0f, -8.0f}, rgb(0x2F8FE0));
     }},
};

// ---- hair: tufts on the skull; each variant keeps the tufts its head cover leaves visible

struct Tuft {
    // Points at the block function's static shared pointer, not at a copy, so what is passed to
    // tuft() must be a reference that lasts, as the block functions return.
    const std::shared_ptr<Mesh>* mesh;
    vec3 at, scale, euler;
    float shade;
    // Kept apart from at because a large piece's origin may lie well inside the head and would
    // give a misleading answer; see scalp().
    vec3 where; // the point the covers test
};
using Tufts = std::vector<Tuft>;

void tuft(Tufts& t, const std::shared_ptr<Mesh>& m, vec3 at, vec3 scale, vec3 euler = vec3(0.0f), float shade = 1.0f) {
    // For ordinary tufts the test point is simply their position.
    t.push_back({&m, at, scale, euler, shade, at});
}
// A tuft on the skull at (lat, lon), standing along the normal there.
void onHead(Tufts& t, const std::shared_ptr<Mesh>& m, float lat, float lon, float lift, vec3 scale, float shade = 1.0f) {
    tuft(t, m, onSkull(lat, lon, lift), scale, standing(lat, lon), shade);
}
// The hair that hugs the skull over the crown, tested at the crown.
void scalp(Tufts& t, float size = 1.05f, float drop = 0.0f) {
    // The dome's origin is near the centre of the skull, where a hat would seem not to cover it.
    // Testing 0.45 above the centre makes it disappear along with the crown of the head. The tilt
    // matches that of crown().
    t.push_back({&dome(), kSkullCentre + vec3(0.0f, 0.04f - drop, -0.03f), vec3(size, size * 0.98f, size),
                 {-18.0f, 0.0f, 0.0f}, 0.92f, kSkullCentre + vec3(0.0f, 0.45f, 0.0f)});
}
void sideburns(Tufts& t) {
    // The negative lift sinks the tufts slightly so that they look rooted rather than stuck on.
    for (float s : {-1.0f, 1.0f}) onHead(t, ball(), -2.0f, 78.0f * s, -0.02f, {0.14f, 0.2f, 0.16f}, 0.9f);
}
void nape(Tufts& t, float lat = -22.0f) {
    // Three tufts round the back, where longitude 180 is straight behind; lat sets how low they
    // hang.
    for (float lon : {150.0f, 180.0f, 210.0f}) onHead(t, ball(), lat, lon, -0.03f, {0.28f, 0.24f, 0.18f}, 0.88f);
}

Tufts defaultHair() {
    Tufts t;
    scalp(t);
    // The fringe: five flattened tufts from longitude -40 to 40, with the shade alternating
    // slightly so they read as separate locks.
    for (int i = 0; i < 5; ++i) onHead(t, ball(), 50.0f, -40.0f + 20.0f * float(i), 0.01f, {0.2f, 0.12f, 0.2f}, 0.95f + 0.02f * float(i % 2));
    sideburns(t);
    nape(t);
    return t;
}

Tufts mohawk() {
    Tufts t;
    // A crest from the forehead over the crown down to the nape.
    for (int i = 0; i < 9; ++i) {
        // Nine spikes from 40 to 208 degrees, so the crest ends a little below the skull's middle
        // at the back.
        const float psi = 40.0f + 21.0f * float(i); // in the middle plane: 90 the crown, 180 the back
        // Tallest around i 3 and 4, at about 0.32, and falling to 0.22 at the forehead and 0.18 at
        // the nape.
        const float h = 0.34f - std::abs(float(i) - 3.5f) * 0.035f;
        const vec3 n{0.0f, std::sin(rad(psi)), std::cos(rad(psi))};
        // Raising the centre by 0.4 of the height leaves the lowest tenth inside the skull. The x
        // rotation of 90 - psi lines the spike up with n.
        tuft(t, spike(), kSkullCentre + n * (kSkullRadius + h * 0.4f), {0.14f, h, 0.18f}, {90.0f - psi, 0.0f, 0.0f},
             i % 2 ? 1.0f : 0.88f);
    }
    return t;
}

Tufts curls() {
    Tufts t;
    scalp(t, 1.04f);
    for (int ring = 0; ring < 4; ++ring)
        for (int i = 0; i < 10; ++i) {
            // Rings at latitudes 5, 27, 49 and 71 with ten curls each; odd rings are shifted by
            // half a step of 18 degrees to close the gaps.
            const float lat = 5.0f + 22.0f * float(ring), lon = 36.0f * float(i) + 18.0f * float(ring % 2);
            // remainder folds the longitude to -180 to 180, so 324 counts as -36 and is skipped
            // like 36 is. The two lower rings, at 5 and 27, are affected.
            if (lat < 30.0f && std::abs(std::remainder(lon, 360.0f)) < 50.0f) continue; // keep the face clear
            onHead(t, ball(), lat, lon, 0.03f, vec3(0.2f), 0.85f + 0.05f * float((i + ring) % 3));
        }
    nape(t, -18.0f);
    return t;
}

Tufts afro() {
    Tufts t;
    for (int ring = 0; ring < 3; ++ring)
        for (int i = 0; i < 8; ++i) {
            const float lat = 10.0f + 30.0f * float(ring), lon = 45.0f * float(i) + 22.5f * float(ring % 2);
            // Drops the lowest ring's balls at 0, 45 and 315 degrees, which would hang over the
            // face; the higher rings go all the way round.
            if (ring == 0 && std::abs(std::remainder(lon, 360.0f)) < 60.0f) continue;
            onHead(t, ball(), lat, lon, 0.1f, vec3(0.46f), 0.88f + 0.04f * float(i % 3));
        }
    // Fills the top that the rings at 10, 40 and 70 degrees leave open. This style has no scalp()
    // layer and relies on its large balls overlapping.
    tuft(t, ball(), kSkullCentre + vec3(0.0f, 0.5f, -0.05f), vec3(0.6f), vec3(0.0f), 0.95f);
    nape(t, -15.0f);
    return t;
}

Tufts ponytail() {
    Tufts t;
    scalp(t, 1.03f);
    sideburns(t);
    // The tie and the tail are separate tufts with their own test points, so a cover can hide the
    // scalp and still leave the tail in place.
    tuft(t, ring(), kSkullCentre + vec3(0.0f, 0.2f, -0.5f), {0.16f, 0.6f, 0.16f}, {70.0f, 0.0f, 0.0f}, 0.5f); // the tie
    tuft(t, ball(), kSkullCentre + vec3(0.0f, -0.08f, -0.62f), {0.2f, 0.58f, 0.2f}, {-15.0f, 0.0f, 0.0f}, 0.95f);
    tuft(t, spike(), kSkullCentre + vec3(0.0f, -0.38f, -0.66f), {0.16f, 0.2f, 0.16f}, {180.0f, 0.0f, 0.0f}, 0.9f);
    return t;
}

Tufts quiff() {
    Tufts t;
    // Sits 0.02 lower than usual, leaving room for the raised tufts that form the front.
    scalp(t, 1.03f, 0.02f);
    sideburns(t);
    nape(t);
    for (int i = 0; i < 3; ++i)
        onHead(t, ball(), 55.0f - 6.0f * float(i), -18.0f + 18.0f * float(i), 0.12f, {0.28f, 0.42f, 0.3f}, 0.95f + 0.03f * float(i % 2));
    tuft(t, ball(), onSkull(42.0f, 0.0f, 0.16f), {0.44f, 0.26f, 0.3f}, {-30.0f, 0.0f, 0.0f}, 1.0f);
    return t;
}

Tufts longHair() {
    Tufts t;
    scalp(t, 1.06f);
    for (int i = 0; i < 5; ++i) onHead(t, ball(), 52.0f, -36.0f + 18.0f * float(i), 0.02f, {0.22f, 0.1f, 0.2f}, 0.95f);
    // Down the back and past both ears to the shoulders.
    tuft(t, cube(), kSkullCentre + vec3(0.0f, -0.18f, -0.38f), {0.86f, 0.78f, 0.16f}, {-8.0f, 0.0f, 0.0f}, 0.9f);
    // The side pieces are mirrored by s in both position and lean, so the two always match.
    for (float s : {-1.0f, 1.0f})
        tuft(t, cube(), kSkullCentre + vec3(0.47f * s, -0.14f, -0.08f), {0.12f, 0.7f, 0.5f}, {0.0f, 0.0f, 4.0f * s}, 0.94f);
    return t;
}

// Crude but uniform crops of the plain style for names without a design.
Tufts plainHair() {
    Tufts t;
    scalp(t);
    sideburns(t);
    return t;
}

struct Style {
    const char* name;
    Tufts (*tufts)();
};
// Holds functions rather than finished lists, so a style's tufts are made when hair() asks for
// them.
const Style kStyles[] = {{"DEFAULT", defaultHair}, {"MOHAWK", mohawk}, {"CURLS", curls},   {"AFRO", afro},
                         {"PONYTAIL", ponytail},   {"QUIFF", quiff},   {"LONG", longHair}};

// The rim of the helmet (and of a cap): through this point, facing up and tipped back.
constexpr vec3 kRimCentre{0.0f, 0.56f, -0.02f};
// A unit vector leaning back by about 14 degrees (sine 0.242, cosine 0.970). It has to keep length
// 1 for the dot product in covered() to be a distance.
const vec3 kRimUp{0.0f, 0.970f, -0.242f};

// Decides for a single point, so a tuft is kept or dropped whole and not cut at the rim. The case
// numbers are the variant indexes that the hats refer to, so reordering them would give hats the
// wrong crop.
bool covered(int variant, vec3 p) {
    switch (variant) {
    // Signed height above the tilted rim, with 0.04 of margin below it. At y 0.5, a point at the
    // back with z -0.5 scores about 0.06 and is hidden, while one in front with z 0.4 scores about
    // -0.16 and stays.
    case 0: return glm::dot(kRimUp, p - kRimCentre) > -0.04f;           // helmet or cap
    case 2: return p.y > 0.52f;                                          // beanie
    case 3: return p.y > 0.68f;                                          // wide brim
    case 4: return !(p.y < 0.3f && p.z < -0.1f);                         // hood: only what hangs below
    case 5: return std::abs(p.z) < 0.16f && p.y > 0.72f;                 // a band over the crown
    default: return false;                                               // 1: nothing on the head
    }
}

// Every variant starts from the same tufts and differs only in which ones pass covered(). Meshes
// are named by style and variant, for example hair_AFRO_2.
HairVariants variantsOf(const Tufts& tufts, std::string_view name) {
    HairVariants out;
    for (int v = 0; v < kHairVariants; ++v) {
        Kit k;
        for (const Tuft& t : tufts)
            if (!covered(v, t.where)) k.add(*t.mesh, t.at, t.scale, t.euler, grey(t.shade));
        out[size_t(v)] = k.build(std::string(name) + "_" + std::to_string(v));
    }
    return out;
}

// ---- mustaches: under the nose (the nose tip is at (0, 0.4, 0.55))

using MustacheDesign = void (*)(Kit&);
struct Mustache {
    const char* name;
    MustacheDesign build;
};
// The shared anchor on the upper lip. All designs but the goatee are placed from it, as is the
// fallback bar.
constexpr float kLipY = 0.335f, kLipZ = 0.49f;

const Mustache kMustaches[] = {
    {"PENCIL",
     [](Kit& k) {
         // s mirrors the halves. The turn about y swings the outer ends back around the face, and
         // the roll about z lowers them.
         for (float s : {-1.0f, 1.0f})
             k.add(cube(), {0.075f * s, kLipY + 0.005f, kLipZ}, {0.14f, 0.022f, 0.03f}, {0.0f, 16.0f * s, -8.0f * s});
     }},
    {"WALRUS",
     [](Kit& k) {
         for (int i = 0; i < 5; ++i) {
             const float x = -0.16f + 0.08f * float(i);
             // The outer balls hang lower and further back to follow the face: at x 0.16 they drop
             // 0.048 and recede 0.04.
             k.add(ball(), {x, kLipY - 0.03f - std::abs(x) * 0.3f, kLipZ - std::abs(x) * 0.25f}, {0.12f, 0.16f, 0.09f}, vec3(0.0f),
                   grey(0.9f + 0.05f * float(i % 2)));
         }
     }},
    {"HANDLEBAR",
     [](Kit& k) {
         k.add(ball(), {0.0f, kLipY, kLipZ}, {0.2f, 0.07f, 0.07f});
         for (float s : {-1.0f, 1.0f}) {
             // Here the roll has the opposite sign to the pencil's, lifting the outer ends towards
             // the curls.
             k.add(ball(), {0.13f * s, kLipY + 0.005f, kLipZ - 0.03f}, {0.14f, 0.05f, 0.05f}, {0.0f, 20.0f * s, 10.0f * s});
             k.add(ring(), {0.21f * s, kLipY + 0.05f, kLipZ - 0.06f}, {0.08f, 0.4f, 0.08f}, {90.0f, 30.0f * s, 0.0f}, grey(0.92f));
         }
     }},
    {"HORSESHOE",
     [](Kit& k) {
         k.add(cube(), {0.0f, kLipY, kLipZ}, {0.26f, 0.045f, 0.05f});
         for (float s : {-1.0f, 1.0f})
             k.add(cube(), {0.13f * s, kLipY - 0.11f, kLipZ - 0.04f}, {0.045f, 0.24f, 0.05f}, {-12.0f, 0.0f, 0.0f}, grey(0.92f));
     }},
    {"CHEVRON",
     [](Kit& k) {
         const glm::vec2 outline[] = {{-0.14f, -0.03f}, {0.14f, -0.03f}, {0.1f, 0.04f}, {-0.1f, 0.04f}};
         // Static because the kit holds only a raw pointer to it, and because the shape is the
         // same for each call. The outline is 0.28 wide at the bottom and 0.2 at the top.
         static auto wedge = MeshFactory::extrusion(outline, 0.05f);
         k.add(wedge, {0.0f, kLipY - 0.005f, kLipZ}, vec3(1.0f), {-10.0f, 0.0f, 0.0f});
     }},
    {"GOATEE",
     [](Kit& k) {
         k.add(ball(), {0.0f, 0.12f, 0.42f}, {0.14f, 0.16f, 0.08f}, {-30.0f, 0.0f, 0.0f});
         k.add(cube(), {0.0f, 0.21f, 0.46f}, {0.035f, 0.06f, 0.03f}, {-25.0f, 0.0f, 0.0f}, grey(0.9f)); // the soul patch
     }},
};

// ---- face-paint extras

struct Extra {
    const char* facePaint;
    void (*build)(Kit&);
};
// A row's position is the extra's id, returned by facePaintExtra and taken by facePaintExtraModel,
// so the order matters to both. The name has to equal the face paint's name in the catalogue.
const Extra kExtras[kFacePaintExtras] = {
    {"CLOWN", [](Kit& k) { k.add(ball(), {0.0f, 0.4f, 0.55f}, vec3(0.2f), vec3(0.0f), rgb(0xE8243C)); }},
    {"TIGER",
     [](Kit& k) {
         for (float s : {-1.0f, 1.0f}) {
             // Each ear is an orange cone with a smaller dark one 0.02 further out and 0.03
             // forward, so the inner part shows from the front.
             k.add(spike(), onSkull(40.0f, 55.0f * s, 0.14f), {0.26f, 0.28f, 0.1f}, {0.0f, 0.0f, -45.0f * s}, rgb(0xFF8A1F));
             k.add(spike(), onSkull(40.0f, 55.0f * s, 0.16f) + vec3(0.0f, 0.0f, 0.03f), {0.13f, 0.16f, 0.05f},
                   {0.0f, 0.0f, -38.0f * s}, rgb(0x2A1A10));
         }
     }},
    {"WARRIOR",
     [](Kit& k) {
         // A feather tucked in at the back.
         k.add(ball(), {0.28f, 1.08f, -0.32f}, {0.12f, 0.56f, 0.03f}, {-20.0f, 0.0f, -20.0f}, rgb(0xF4ECD8));
         k.add(ball(), {0.33f, 1.24f, -0.37f}, {0.1f, 0.2f, 0.035f}, {-20.0f, 0.0f, -20.0f}, rgb(0x2A1A10));
     }},
};

template <class T, size_t N>
const T* byName(const T (&list)[N], std::string_view name) {
    // A linear, case-sensitive search returning null when nothing matches. It needs a member
    // called name, which is why the extras, keyed by facePaint, have a loop of their own.
    for (const T& d : list)
        if (name == d.name) return &d;
    return nullptr;
}

} // namespace

std::shared_ptr<Mesh> hat(std::string_view name) {
    // "None" is a null mesh, not an empty one, so callers have to check before they make a
    // renderer.
    if (name == "NONE") return nullptr;
    Kit k;
    if (const Hat* h = byName(kHats, name))
        h->build(k);
    else
        crown(k, 0.85f);
    // The mesh keeps the item's name as given, spaces included, in contrast to the scene object
    // names made from it elsewhere.
    return k.build("hat_" + std::string(name));
}

std::shared_ptr<Mesh> mustache(std::string_view name) {
    if (name == "NONE") return nullptr;
    Kit k;
    if (const Mustache* m = byName(kMustaches, name))
        m->build(k);
    else
        k.add(cube(), {0.0f, kLipY, kLipZ}, {0.24f, 0.05f, 0.05f});
    // A name without a design arrives here with a plain bar, so the result is null for NONE alone.
    return k.build("mustache_" + std::string(name));
}

HairVariants hair(std::string_view name) {
    // Bald goes through the same path with no tufts, so the caller gets a full set of variants and
    // can swap them like those of any other style.
    if (name == "BALD") return variantsOf({}, "hair_BALD");
    const Style* s = byName(kStyles, name);
    return variantsOf(s ? s->tufts() : plainHair(), "hair_" + std::string(name));
}

// Tells real designs from the fallbacks, which the builders do not report. It must accept the same
// "none" names they handle: NONE for hats and mustaches, BALD for hair.
bool hasDesign(item_Type kind, std::string_view name) {
    switch (kind) {
    case item_Type::hats:
        return name == "NONE" || byName(kHats, name);
    case item_Type::hair:
        return name == "BALD" || byName(kStyles, name);
    case item_Type::mustache:
        return name == "NONE" || byName(kMustaches, name);
    case item_Type::facepaint:
        return true; // the paint is the design; an extra model is optional
    default:
        return false;
    }
}

int facePaintExtra(std::string_view facePaintName) {
    for (int i = 0; i < kFacePaintExtras; ++i)
        if (facePaintName == kExtras[i].facePaint) return i;
    // -1 means the paint has no model; passing it on to facePaintExtraModel is allowed and gives
    // null.
    return -1;
}

std::shared_ptr<Mesh> facePaintExtraModel(int index) {
    if (index < 0 || index >= kFacePaintExtras) return nullptr;
    Kit k;
    kExtras[index].build(k);
    // The mesh name set here also becomes the name of the scene object and its material when the
    // look is built.
    return k.build(std::string("facepaint_extra_") + kExtras[index].facePaint);
}

} // namespace characterParts
