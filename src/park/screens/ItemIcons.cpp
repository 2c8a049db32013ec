/*
 * Draws each picture from yes-or-no tests on a point (u, v), where both run from 0 to 1 and v
 * grows upward. The silhouette functions take a growth g, and rimmed paints a shape twice with it:
 * grown in ink, then at true size in colour, which leaves the rim showing. ItemIcons::item picks
 * the silhouette by kind and lets id vary its measures, then lays a highlight on top. Later fills
 * cover earlier ones, so the order of the calls matters. Nothing is kept between calls.
 */
#include "park/screens/ItemIcons.h"

#include "park/screens/SpritePaint.h"

#include <algorithm>
#include <cmath>

using namespace tp;
using spritepaint::fillShape;
using spritepaint::Paint;

namespace {

constexpr glm::vec4 kInk{0.16f, 0.11f, 0.27f, 1.0f};
constexpr glm::vec4 kSkin{0.98f, 0.80f, 0.64f, 1.0f};
constexpr glm::vec4 kShine{1.0f, 1.0f, 1.0f, 0.3f};
// About 3.2 pixels on an item of 72 and 4.3 on a candy of 96.
constexpr float kRim = 0.045f; // outline width, as a share of the picture
constexpr int kSamples = 3;

// A positive g pushes all four edges outward.
bool box(float u, float v, float u0, float v0, float u1, float v1, float g) {
    return u > u0 - g && u < u1 + g && v > v0 - g && v < v1 + g;
}
// Here g is added to both radii. A negative g shrinks the ellipse, which the cut-outs use; it must
// stay smaller in size than the radii, as with the neck's 0.08 - 0.045 = 0.035.
bool ellipse(float u, float v, float cu, float cv, float ru, float rv, float g) {
    const float du = (u - cu) / (ru + g), dv = (v - cv) / (rv + g);
    return du * du + dv * dv < 1.0f;
}

// Each silhouette grown by g: painted once grown in ink (the rim), then in colour.
bool shirt(float u, float v, float g, int id) {
    // Three lengths: 0.16, 0.18 and 0.20. The longest takes the arms from u 0.10 to 0.90.
    const float sleeve = 0.16f + 0.02f * float(id % 3);
    const bool body = box(u, v, 0.30f, 0.12f, 0.70f, 0.74f, g);
    const bool arms = box(u, v, 0.30f - sleeve, 0.50f, 0.70f + sleeve, 0.74f, g);
    // A hole has to shrink as the shirt grows, hence -g: the ink then shows along the neckline
    // too.
    const bool neck = ellipse(u, v, 0.5f, 0.76f, 0.10f, 0.08f, -g);
    return (body || arms) && !neck;
}
bool pants(float u, float v, float g, int id) {
    const float leg = id % 2 ? 0.42f : 0.10f; // shorts and trousers
    // The legs are 0.04 apart, less than two rims, so the gap fills with ink and reads as a seam.
    return box(u, v, 0.24f, 0.70f, 0.76f, 0.86f, g) || box(u, v, 0.24f, leg, 0.48f, 0.72f, g) ||
           box(u, v, 0.52f, leg, 0.76f, 0.72f, g);
}
bool face(float u, float v, float g) {
    return ellipse(u, v, 0.5f, 0.48f, 0.36f, 0.40f, g);
}
// Only the pattern, in four kinds by id. It takes no g because it has no rim, and the caller clips
// it to the face.
bool paint(float u, float v, int id) {
    const float side = std::abs(u - 0.5f);
    switch (id % 4) {
    case 0:
        // The stripes are 0.1 high with gaps of 0.1, and within 0.3 to 0.6 only v from 0.4 to 0.5
        // passes: one bar on each cheek.
        return side > 0.12f && side < 0.28f && std::fmod(v * 10.0f, 2.0f) < 1.0f && v > 0.3f && v < 0.6f;
    case 1:
        return side > 0.1f && side < 0.3f && std::abs(v - 0.45f) < 0.05f;
    case 2:
        return ellipse(u, v, 0.5f, 0.3f, 0.22f, 0.07f, 0.0f);
    default:
        // Folds the right half onto the left, so u 0.67 is tested as 0.33 and one ellipse gives
        // both spots.
        return ellipse(std::min(u, 1.0f - u), v, 0.33f, 0.55f, 0.09f, 0.09f, 0.0f);
    }
}
bool hat(float u, float v, float g, int id) {
    const float brim = 0.30f + 0.04f * float(id % 4);
    // Ids 2, 7, 12 and so on get the straight crown; the rest get the upper half of an ellipse.
    const bool tall = id % 5 == 2;
    const bool crown = tall ? box(u, v, 0.32f, 0.40f, 0.68f, 0.86f, g)
                            : ellipse(u, v, 0.5f, 0.40f, 0.26f, 0.34f, g) && v > 0.40f - g;
    return crown || box(u, v, 0.5f - brim, 0.30f, 0.5f + brim, 0.42f, g);
}
bool hair(float u, float v, float g, int id) {
    bool cap = ellipse(u, v, 0.5f, 0.52f, 0.38f, 0.40f, g) && v > 0.58f - g;
    switch (id % 6) {
    case 2:
        cap = cap || box(u, v, 0.44f, 0.6f, 0.56f, 0.96f, g);
        break;
    case 4:
        cap = ellipse(u, v, 0.5f, 0.62f, 0.46f, 0.34f, g) && v > 0.5f;
        break;
    case 5:
        cap = cap || ellipse(u, v, 0.86f, 0.5f, 0.10f, 0.16f, g);
        break;
    default:
        // Reached with remainders 0, 1 and 3. From id 6 on these gain a lock on each side, so 7
        // differs from 1.
        if (id >= 6)
            cap = cap || box(u, v, 0.12f, 0.16f, 0.24f, 0.6f, g) || box(u, v, 0.76f, 0.16f, 0.88f, 0.6f, g);
    }
    return cap;
}
bool mustache(float u, float v, float g, int id) {
    // Lowers the centre and adds the same to the height, so the top stays at 0.60 while the bottom
    // sinks from 0.40 to as low as 0.24.
    const float droop = 0.04f * float(id % 3);
    return ellipse(u, v, 0.34f, 0.5f - droop, 0.18f, 0.10f + droop, g) ||
           ellipse(u, v, 0.66f, 0.5f - droop, 0.18f, 0.10f + droop, g);
}
bool none(float u, float v, float g) {
    const bool ring =
        ellipse(u, v, 0.5f, 0.5f, 0.34f, 0.34f, g) && !ellipse(u, v, 0.5f, 0.5f, 0.25f, 0.25f, -g);
    // Clipped at radius 0.3, between the ring's inner 0.25 and outer 0.34, so the bar ends inside
    // the ring.
    const bool slash =
        std::abs((u - 0.5f) + (v - 0.5f)) < 0.05f + g && ellipse(u, v, 0.5f, 0.5f, 0.3f, 0.3f, 0.0f);
    return ring || slash;
}

// Ink must come first: painted second, the larger shape would cover the colour.
template <class Shape> void rimmed(Paint& p, glm::vec4 colour, Shape shape) {
    fillShape(
        p, kInk, [&](float u, float v) { return shape(u, v, kRim); }, kSamples);
    fillShape(
        p, colour, [&](float u, float v) { return shape(u, v, 0.0f); }, kSamples);
}

} // namespace

Sprite ItemIcons::item(item_Type kind, int id, glm::vec4 colour) {
    Paint p(kPixels, kPixels);
    // For these kinds id 0 means wearing nothing and gives the grey crossed ring. Shirts and pants
    // draw a garment for 0, and hair shows the bare head.
    const bool zeroIsNone =
        kind == item_Type::facepaint || kind == item_Type::hats || kind == item_Type::mustache;
    if (id == 0 && zeroIsNone) {
        rimmed(p, glm::vec4(0.62f, 0.62f, 0.70f, 1.0f), none);
        return p.sprite();
    }
    switch (kind) {
    case item_Type::shirt:
        rimmed(p, colour, [id](float u, float v, float g) { return shirt(u, v, g, id); });
        break;
    case item_Type::pants:
        rimmed(p, colour, [id](float u, float v, float g) { return pants(u, v, g, id); });
        break;
    case item_Type::facepaint:
        rimmed(p, kSkin, face);
        // Tested against the face at true size, so the pattern can't spill over the rim.
        fillShape(
            p, colour, [id](float u, float v) { return face(u, v, 0.0f) && paint(u, v, id); }, kSamples);
        break;
    case item_Type::hats:
        rimmed(p, colour, [id](float u, float v, float g) { return hat(u, v, g, id); });
        break;
    case item_Type::hair:
        rimmed(p, kSkin, [](float u, float v, float g) { return face(u, v, g); });
        if (id != 0) rimmed(p, colour, [id](float u, float v, float g) { return hair(u, v, g, id); });
        break;
    case item_Type::mustache:
        rimmed(p, colour, [id](float u, float v, float g) { return mustache(u, v, g, id); });
        break;
    default:
        rimmed(p, colour, none);
        break;
    }
    fillShape(
        p, kShine, [](float u, float v) { return ellipse(u, v, 0.36f, 0.66f, 0.08f, 0.05f, 0.0f); },
        kSamples);
    return p.sprite();
}

Sprite ItemIcons::candy(int pixels) {
    Paint p(pixels, pixels);
    auto sweet = [](float u, float v, float g) {
        const float d = std::abs(u - 0.5f);
        // The wrapper's ends flare outward: half the height is 0.028 at d = 0.18 and 0.224 at d =
        // 0.46.
        const bool ends = d > 0.18f && d < 0.46f + g && std::abs(v - 0.5f) < (d - 0.14f) * 0.7f + g;
        return ellipse(u, v, 0.5f, 0.5f, 0.24f, 0.2f, g) || ends;
    };
    fillShape(p, kInk, [&](float u, float v) { return sweet(u, v, kRim); });
    fillShape(p, glm::vec4(1.0f, 0.40f, 0.62f, 1.0f), [&](float u, float v) { return sweet(u, v, 0.0f); });
    // Slanting stripes, since u + v is constant along a diagonal; white takes 0.7 of every 2,
    // about a third, and stays on the middle.
    fillShape(p, glm::vec4(1.0f, 1.0f, 1.0f, 0.85f), [&](float u, float v) {
        return ellipse(u, v, 0.5f, 0.5f, 0.24f, 0.2f, 0.0f) && std::fmod((u + v) * 9.0f, 2.0f) < 0.7f;
    });
    return p.sprite();
}
