/*
 * Paints shirts, pants, face paint, skin and shoes into textures by evaluating small colour
 * functions. A Paint maps a region's uv to a colour, and a design is a named function that hands
 * such Paints to a Layer, which passes them to characterAtlas to fill its texture. paintItem makes
 * the layer, finds the design by kind and name and runs it, or falls back to plain cloth for an
 * unknown name. Inside a Paint the tests run from top to bottom and the first match returns, so a
 * detail has to be tested before the ground it lies on.
 */
#include "park/world/CharacterTextures.h"

#include "park/world/CharacterAtlas.h"
#include "platform/render/Texture.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <string>
#include <vector>

using characterAtlas::Paint;
using characterAtlas::Region;
using glm::vec2;
using glm::vec4;

namespace characterTextures {
namespace {

constexpr int kClothPixels = 128;
constexpr int kFacePixels = 256;
// Alpha 0: what a Paint returns where the cloth or the face paint leaves the body uncovered.
constexpr vec4 kNone{0.0f};
constexpr vec4 kWhite{1.0f};

vec4 grey(float g) { return {g, g, g, 1.0f}; }
// Takes 0xRRGGBB and gives opaque channels of 0..1, with no gamma conversion: 0xFF8A3D becomes
// about (1.0, 0.54, 0.24).
vec4 rgb(int hex) {
    return {float((hex >> 16) & 255) / 255.0f, float((hex >> 8) & 255) / 255.0f, float(hex & 255) / 255.0f, 1.0f};
}
// `w` is half the width of the band around `b`, so near(x, 0.5, 0.06) holds between 0.44 and 0.56.
bool near(float a, float b, float w) { return std::abs(a - b) < w; }
// Distance in a region whose u runs around the part: wraps at the back seam.
float aroundDistance(float a, float b) {
    // Both arguments must lie in 0..1. For 0.95 and 0.05 the plain difference is 0.9, but across
    // the seam they are 0.1 apart; the result never exceeds 0.5.
    const float d = std::abs(a - b);
    return std::min(d, 1.0f - d);
}
// A cheap repeatable hash of a cell, 0..1.
float cellNoise(int x, int y, int seed) {
    // Unsigned on purpose: the products overflow and wrap, which is well defined here but would
    // not be with int. The same cell and seed therefore give the same value on every run, so a
    // pattern looks the same each time it is painted.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float(h & 0xffffu) / 65535.0f;
}
// Soft blotches (camouflage, leather shine): value noise of cells across the region.
float blotch(vec2 uv, float cells, int seed) {
    // Bilinear blend of the noise at the four corners of the cell. The column is taken modulo
    // `cells`, so with 9 cells the right edge of column 8 uses column 0 and the pattern closes at
    // the back seam. `cells` must be a whole number of at least 1 for that; rows do not wrap.
    const vec2 p = uv * cells;
    const int x = int(std::floor(p.x)), y = int(std::floor(p.y));
    const vec2 f = p - glm::floor(p);
    auto at = [&](int dx, int dy) { return cellNoise((x + dx) % int(cells), y + dy, seed); };
    const float a = glm::mix(at(0, 0), at(1, 0), f.x), b = glm::mix(at(0, 1), at(1, 1), f.x);
    return glm::mix(a, b, f.y);
}

struct Layer {
    std::shared_ptr<tp::Texture> tex;
    void paint(Region r, const Paint& p) { characterAtlas::paintRegion(*tex, r, p); }
};
Layer layer(int pixels, const std::string& name) { return {characterAtlas::blankLayer(pixels, name.c_str())}; }

// ---- shirts: the torso and the arms (v = 1 at the shoulder)

// Sleeves down to `length` of the arm (1 long, 0 none).
Paint sleeve(float length, Paint cloth) {
    // The closure is returned and runs later, so it has to hold copies of `length` and `cloth`;
    // capturing by reference would leave them dangling. A length of 0.35 keeps the cloth where v
    // is above 0.65.
    return [=](vec2 uv) { return uv.y > 1.0f - length ? cloth(uv) : kNone; };
}
Paint withCollar(Paint cloth, vec4 collar, float depth = 0.06f) {
    return [=](vec2 uv) { return uv.y > 1.0f - depth ? collar : cloth(uv); };
}
Paint plain(vec4 c) {
    return [=](vec2) { return c; };
}
// Bands are counted from v = 0 upwards: even ones, the lowest included, take `b` and odd ones take
// `a`.
Paint stripes(float count, vec4 a, vec4 b) {
    return [=](vec2 uv) { return int(std::floor(uv.y * count)) % 2 ? a : b; };
}
void shirt(Layer& l, Paint torso, Paint arm) {
    l.paint(characterAtlas::kTorso, torso);
    l.paint(characterAtlas::kArm, arm);
}

using Designer = void (*)(Layer&);
// A plain function pointer, so a design's outer lambda may capture nothing; what it needs must be
// in its own body or at namespace scope. The Paints it builds inside may capture.
struct Design {
    const char* name;
    Designer paint;
};

// Rows are found by exact name, so their order has no meaning, but a repeated name would hide the
// later row.
const Design kShirts[] = {
    {"TANK",
     [](Layer& l) {
         // A scooped neck and no sleeves.
         shirt(l, [](vec2 uv) { return uv.y > 0.86f && aroundDistance(uv.x, 0.5f) < 0.12f ? kNone : kWhite; },
               plain(kNone));
     }},
    {"SHIRT", [](Layer& l) { shirt(l, withCollar(plain(kWhite), grey(0.82f)), sleeve(0.35f, plain(kWhite))); }},
    {"STRIPES",
     [](Layer& l) {
         // The sleeve's stripes are measured over the whole arm, not over the visible part: of 4
         // bands a 0.4 sleeve shows only the upper two, dark from v 0.6 to 0.75 and white above.
         shirt(l, withCollar(stripes(9.0f, kWhite, grey(0.22f)), kWhite), sleeve(0.4f, stripes(4.0f, kWhite, grey(0.22f))));
     }},
    {"HOODIE",
     [](Layer& l) {
         shirt(l,
               [](vec2 uv) {
                   // Distance from the middle of the chest, the same on both sides, so one test
                   // draws a mirrored pair: the strings at 0.05 appear at u 0.45 and 0.55.
                   const float front = aroundDistance(uv.x, 0.5f);
                   if (uv.y > 0.88f) return grey(0.8f);                                       // the hood's rim
                   if (uv.y > 0.6f && uv.y < 0.88f && near(front, 0.05f, 0.008f)) return grey(0.95f); // strings
                   if (uv.y > 0.15f && uv.y < 0.38f && front < 0.13f) return grey(0.78f);     // the pocket
                   if (uv.y < 0.08f) return grey(0.85f);                                      // the band
                   return kWhite;
               },
               [](vec2 uv) { return uv.y < 0.1f ? grey(0.85f) : kWhite; });
     }},
    {"POLO",
     [](Layer& l) {
         shirt(l,
               [](vec2 uv) {
                   const float front = aroundDistance(uv.x, 0.5f);
                   if (uv.y > 0.9f) return grey(0.75f);
                   if (uv.y > 0.7f && front < 0.012f) return grey(0.7f); // the placket
                   if (front < 0.02f && (near(uv.y, 0.8f, 0.015f) || near(uv.y, 0.74f, 0.015f))) return grey(0.2f);
                   return kWhite;
               },
               sleeve(0.3f, [](vec2 uv) { return uv.y < 0.76f ? grey(0.75f) : kWhite; }));
     }},
    {"FOOTBALL",
     [](Layer& l) {
         // Club colours: a tinted body with a dark band down the front and dark sleeves.
         shirt(l,
               [](vec2 uv) {
                   const float front = aroundDistance(uv.x, 0.5f);
                   // The V is 0.1 wide to each side at the shoulder and closes at v 0.9. It comes
                   // before the dark band, which would otherwise fill the neck opening.
                   if (uv.y > 0.86f && front < 0.1f - (1.0f - uv.y)) return kNone; // the V neck
                   if (front < 0.07f) return grey(0.25f);
                   // u 0 is the back seam; the wrapped distance joins the pieces at both ends of
                   // the region, u below 0.09 and above 0.91, into one patch.
                   if (aroundDistance(uv.x, 0.0f) < 0.09f && uv.y > 0.45f && uv.y < 0.8f) return grey(0.25f); // back number
                   return kWhite;
               },
               sleeve(0.4f, [](vec2 uv) { return uv.y < 0.7f ? kWhite : grey(0.25f); }));
     }},
    {"HAWAII",
     [](Layer& l) {
         shirt(l,
               [](vec2 uv) {
                   // Splits the torso into 7 by 6 cells with coordinates from -0.5 to 0.5, so each
                   // flower is drawn around its own origin. A whole number of columns keeps the
                   // cells complete at the seam.
                   const vec2 cell = glm::fract(uv * vec2(7.0f, 6.0f)) - 0.5f;
                   const float d = glm::length(cell);
                   const int k = int(std::floor(uv.x * 7.0f) + std::floor(uv.y * 6.0f) * 3.0f) % 3;
                   if (d < 0.12f) return rgb(0xFFE14D);
                   // The radius swings between 0.22 and 0.38 five times per turn, which makes five
                   // petals. It has to stay below 0.5 or the flowers would be cut off at the cell
                   // border.
                   const float petal = 0.3f + 0.08f * std::cos(5.0f * std::atan2(cell.y, cell.x));
                   if (d < petal) return k == 0 ? rgb(0xFF5C8A) : k == 1 ? rgb(0xFFFFFF) : rgb(0xFF8A3D);
                   return rgb(0x1FB5A8);
               },
               sleeve(0.35f, plain(rgb(0x1FB5A8))));
     }},
    {"TUXEDO",
     [](Layer& l) {
         shirt(l,
               [](vec2 uv) {
                   const float front = aroundDistance(uv.x, 0.5f);
                   // Half the width of the white shirt front: 0.02 at v 0.3, widening to 0.16 at v
                   // 1.
                   const float lapel = 0.02f + (uv.y - 0.3f) * 0.2f;
                   if (uv.y > 0.3f && front < lapel) {
                       // Tested before the studs, which would otherwise run through the bow.
                       if (uv.y > 0.8f && uv.y < 0.9f && front < 0.05f) return rgb(0xD92B3A); // the bow
                       if (front < 0.01f && int(uv.y * 14.0f) % 2 == 0) return grey(0.15f);    // studs
                       return grey(0.97f);
                   }
                   return rgb(0x1C1C28);
               },
               [](vec2 uv) { return uv.y < 0.08f ? grey(0.97f) : rgb(0x1C1C28); });
     }},
    {"CAMO",
     [](Layer& l) {
         auto camo = [](vec2 uv) {
             // Coarse blotches give the shapes and finer ones break up their edges. The weights
             // add up to 1, so n stays in 0..1 as the thresholds expect: 0.5 and 0.3 give 0.42,
             // the middle tone.
             const float n = blotch(uv, 9.0f, 3) * 0.6f + blotch(uv, 17.0f, 5) * 0.4f;
             return n < 0.38f ? grey(0.35f) : n < 0.58f ? grey(0.65f) : kWhite;
         };
         shirt(l, camo, camo);
     }},
    {"ROCKET",
     [](Layer& l) {
         shirt(l,
               [](vec2 uv) {
                   // Flames licking up from the hem.
                   const float lick = 0.35f + 0.15f * std::sin(uv.x * 6.2832f * 8.0f) + 0.07f * std::sin(uv.x * 6.2832f * 19.0f);
                   // `lick` stays within 0.13 to 0.57 and the lower 60% of a flame is yellow: a
                   // lick of 0.5 is yellow up to v 0.3, then orange. Its waves run 8 and 19 whole
                   // times round the body, so the flames meet at the seam.
                   if (uv.y < lick * 0.6f) return rgb(0xFFE14D);
                   if (uv.y < lick) return rgb(0xFF6A1F);
                   if (aroundDistance(uv.x, 0.5f) < 0.03f && uv.y > 0.55f && uv.y < 0.85f) return grey(0.92f); // the rocket
                   return rgb(0x24306E);
               },
               sleeve(0.35f, plain(rgb(0x24306E))));
     }},
    {"CANDY",
     [](Layer& l) {
         shirt(l,
               [](vec2 uv) {
                   const vec2 cell = glm::fract(uv * vec2(10.0f, 7.0f)) - 0.5f;
                   // Moving one column shifts the colour by 7, which is 3 modulo 4, so neighbours
                   // differ both ways. Column 2, row 3 gives 17 % 4 = 1, the blue sweet.
                   const int k = int(std::floor(uv.x * 10.0f) * 7.0f + std::floor(uv.y * 7.0f)) % 4;
                   const vec4 sweets[4] = {rgb(0xFF3D7F), rgb(0x3DC7FF), rgb(0xFFE14D), rgb(0x7CE05A)};
                   if (glm::length(cell * vec2(1.0f, 1.6f)) < 0.25f) return sweets[k];
                   // Diagonal stripes. Once round the body is 24 bands, an even number, so the two
                   // pinks still alternate across the seam.
                   return int(std::floor((uv.x + uv.y) * 24.0f)) % 2 ? rgb(0xFFC2DA) : rgb(0xFFE3EE);
               },
               sleeve(0.35f, stripes(5.0f, rgb(0xFFC2DA), kWhite)));
     }},
    {"GOLDEN",
     [](Layer& l) {
         auto gold = [](vec2 uv) {
             // Cuts a slanted sine wave into three flat tones: roughly a quarter of each wave is
             // highlight, a third mid gold and the rest shadow.
             const float shine = std::sin((uv.x * 3.0f + uv.y) * 12.0f);
             return shine > 0.7f ? rgb(0xFFF1A8) : shine > -0.2f ? rgb(0xF2C230) : rgb(0xC8961E);
         };
         shirt(l, withCollar(gold, rgb(0xFFF1A8)), gold);
     }},
};

// ---- pants: the legs (v = 1 at the hip), the hip ring and, for the first pants, the shoes

// Legs covered from the hip down to `length` of the leg.
void pants(Layer& l, float length, Paint cloth) {
    // The hip ring is covered whatever the leg length. The same `cloth` is evaluated on both
    // regions, so a test on v meant for the leg also takes effect on the hips.
    l.paint(characterAtlas::kHips, cloth);
    l.paint(characterAtlas::kLeg, [=](vec2 uv) { return uv.y > 1.0f - length ? cloth(uv) : kNone; });
}
// Seams down the outer side of each leg (u 0.25 and 0.75 are the sides).
bool onSide(vec2 uv, float w) { return near(uv.x, 0.25f, w) || near(uv.x, 0.75f, w); }

const Design kPants[] = {
    {"JEANS",
     [](Layer& l) {
         pants(l, 1.0f, [](vec2 uv) {
             // Comes before the turn-up, so the seam runs on through it.
             if (onSide(uv, 0.012f)) return grey(0.78f);
             if (uv.y < 0.22f && uv.y > 0.16f) return grey(0.82f); // the turn-up
             return kWhite;
         });
         // Sneakers: the shoes of every pants that keeps this layer in the shoe slot.
         l.paint(characterAtlas::kShoe, [](vec2 uv) {
             // The sole is the lowest 22%; above it the laces take every odd tenth of v close to u
             // 0.5, starting at 0.3 to 0.4.
             if (uv.y < 0.22f) return rgb(0xF24A4A);
             if (near(uv.x, 0.5f, 0.07f) && int(uv.y * 10.0f) % 2) return rgb(0x2B2B33);
             return rgb(0xF7F7F2);
         });
     }},
    {"SHORT", [](Layer& l) { pants(l, 0.42f, [](vec2 uv) { return uv.y < 0.64f ? grey(0.85f) : kWhite; }); }},
    {"CARGO",
     [](Layer& l) {
         pants(l, 1.0f, [](vec2 uv) {
             if (onSide(uv, 0.06f) && uv.y > 0.45f && uv.y < 0.68f) return grey(0.72f); // side pockets
             return kWhite;
         });
     }},
    {"JOGGERS",
     [](Layer& l) {
         pants(l, 1.0f, [](vec2 uv) {
             if (uv.y < 0.26f && uv.y > 0.14f) return grey(0.7f); // the cuffs
             if (onSide(uv, 0.01f)) return grey(0.9f);
             return kWhite;
         });
     }},
    {"PLAID",
     [](Layer& l) {
         pants(l, 0.45f, [](vec2 uv) {
             // Odd columns crossed by odd rows are green, a single odd one is dark red and neither
             // is light red. Sixteen columns, an even number, keep the check alternating across
             // the seam.
             const bool a = int(std::floor(uv.x * 16.0f)) % 2, b = int(std::floor(uv.y * 12.0f)) % 2;
             // A thin yellow thread down the middle of each column, tested first so that it lies
             // over the checks.
             if (near(std::fmod(uv.x * 16.0f, 1.0f), 0.5f, 0.06f)) return rgb(0xFFE14D);
             return a && b ? rgb(0x1E5C33) : a || b ? rgb(0xA3202C) : rgb(0xD6303F);
         });
     }},
    {"TRACKSUIT",
     [](Layer& l) {
         pants(l, 1.0f, [](vec2 uv) {
             // The wide strip minus its narrow core leaves a stripe on either side: around u 0.25
             // these are 0.225 to 0.241 and 0.259 to 0.275.
             if (onSide(uv, 0.025f) && !onSide(uv, 0.009f)) return grey(0.2f); // two stripes
             return kWhite;
         });
     }},
    {"SWIM",
     [](Layer& l) {
         pants(l, 0.2f, [](vec2 uv) {
             // Ten whole waves round the leg, slanted by the v term, so the stripes join at the
             // seam.
             return std::sin(uv.x * 6.2832f * 10.0f + uv.y * 20.0f) > 0.6f ? grey(0.7f) : kWhite;
         });
     }},
    {"LEATHER",
     [](Layer& l) {
         pants(l, 1.0f, [](vec2 uv) {
             const float shine = blotch(uv, 6.0f, 11);
             return shine > 0.7f ? rgb(0x4A4A58) : rgb(0x1A1A22);
         });
     }},
    {"PYJAMA",
     [](Layer& l) {
         pants(l, 1.0f, [](vec2 uv) {
             // One white column in three; 24 divides by 3, so the rhythm continues across the
             // seam.
             if (int(std::floor(uv.x * 24.0f)) % 3 == 0) return kWhite;
             return rgb(0x9CC8FF);
         });
     }},
    {"SKI",
     [](Layer& l) {
         pants(l, 1.0f, [](vec2 uv) {
             // Nine lines up the leg, tested before the bib: the topmost, at v 0.944, therefore
             // shows as a lighter line on the dark band.
             if (near(std::fmod(uv.y * 9.0f, 1.0f), 0.5f, 0.08f)) return grey(0.75f); // quilting
             if (uv.y > 0.9f) return grey(0.3f);                                      // the bib
             return kWhite;
         });
     }},
    {"CLOWN",
     [](Layer& l) {
         pants(l, 1.0f, [](vec2 uv) {
             const vec2 cell = glm::fract(uv * vec2(8.0f, 5.0f)) - 0.5f;
             // Column plus row modulo 3 gives dots of one colour along diagonals, and different
             // colours side by side.
             const int k = int(std::floor(uv.x * 8.0f) + std::floor(uv.y * 5.0f)) % 3;
             if (glm::length(cell) < 0.28f) return k == 0 ? rgb(0xE8243C) : k == 1 ? rgb(0x2F6FE0) : rgb(0x3DBF4A);
             return rgb(0xFFD23D);
         });
     }},
    {"GOLD",
     [](Layer& l) {
         pants(l, 1.0f, [](vec2 uv) {
             const float shine = std::sin((uv.x * 2.0f - uv.y) * 14.0f);
             return shine > 0.7f ? rgb(0xFFF1A8) : shine > -0.2f ? rgb(0xF2C230) : rgb(0xC8961E);
         });
     }},
};

// ---- face paint: the head (u 0.5 the nose, the eyes at u 0.5 +- 0.0625, v 0.51; the mouth at
// v 0.36; the cheeks at u 0.5 +- 0.11, v 0.4)

constexpr float kEyeU = 0.0625f, kEyeV = 0.515f, kMouthV = 0.36f;

// Face coordinates: x across (0 the nose, + towards u > 0.5), y up (0 the eyes' level), in the
// same units on both axes (the head's u spans twice the angle its v does).
vec2 face(vec2 uv) { return {(uv.x - 0.5f) * 2.0f, uv.y - kEyeV}; }

void facePaint(Layer& l, Paint p) { l.paint(characterAtlas::kHead, p); }

// A five-pointed star with a point up.
bool inStar(vec2 p, float outer, float inner) {
    // The angle is measured from straight up. The two added turns keep it positive for fmod and,
    // being exactly ten sectors, do not rotate the star.
    const float sector = glm::two_pi<float>() / 5.0f;
    const float a = std::atan2(p.y, p.x) - glm::half_pi<float>() + 2.0f * glm::two_pi<float>();
    // Falls from 1 at a point to 0 midway between two points. Both ends of a sector give 1, so
    // rounding at the wrap does no harm. Squaring t pulls the edges inwards: at t 0.5 the radius
    // is only a quarter of the way from `inner` to `outer`.
    const float t = std::abs(std::fmod(a, sector) / sector - 0.5f) * 2.0f; // 1 at a point
    return glm::length(p) < glm::mix(inner, outer, t * t);
}
bool inHeart(vec2 p, float size) {
    const vec2 q = p / size;
    const float x = std::abs(q.x), y = q.y;
    // A circle of radius about 0.71 whose centre line is lifted by 0.8 * sqrt(|x|). In units of
    // `size` it leaves a tip at y -0.71 below, a notch at 0.71 above and lobes reaching past 1 on
    // either side.
    const float f = x * x + (y - std::sqrt(std::max(x, 0.0f)) * 0.8f) * (y - std::sqrt(std::max(x, 0.0f)) * 0.8f);
    return f < 0.5f;
}

const Design kFacePaints[] = {
    {"NONE", [](Layer&) {}},
    {"TIGER",
     [](Layer& l) {
         facePaint(l, [](vec2 uv) {
             const vec2 f = face(uv);
             const float side = std::abs(f.x);
             // Three whisker stripes per cheek and three on the forehead, wavy and tapering.
             for (int i = 0; i < 3; ++i) {
                 // Whiskers start 0.09, 0.13 and 0.17 below the eyes and rise slightly outwards.
                 // Each lower one ends 0.03 sooner: at 0.3, 0.27 and 0.24 from the nose line.
                 const float y = -0.09f - 0.04f * float(i);
                 const float wave = 0.012f * std::sin(side * 60.0f);
                 if (side > 0.13f && side < 0.3f - 0.03f * float(i) && near(f.y, y + wave + (side - 0.13f) * 0.2f, 0.016f)) return kWhite;
                 // Forehead stripes at x -0.05, 0 and 0.05; the middle one reaches y 0.2, the
                 // outer two 0.17.
                 const float x = -0.05f + 0.05f * float(i);
                 if (f.y > 0.1f && f.y < 0.2f - 0.03f * std::abs(float(i - 1)) && near(f.x, x + 0.02f * std::sin(f.y * 50.0f), 0.018f))
                     return kWhite;
             }
             return kNone;
         });
     }},
    {"WARRIOR",
     [](Layer& l) {
         facePaint(l, [](vec2 uv) {
             const vec2 f = face(uv);
             const float side = std::abs(f.x);
             if (side > 0.08f && side < 0.28f && (near(f.y, -0.07f, 0.018f) || near(f.y, -0.13f, 0.018f))) return kWhite;
             return kNone;
         });
     }},
    {"CLOWN",
     [](Layer& l) {
         facePaint(l, [](vec2 uv) {
             const vec2 f = face(uv);
             // A wide smile over the mouth and a diamond over each eye.
             const float smile = -0.16f + 0.9f * f.x * f.x;
             // The parabola is lowest at the middle, y -0.16, close to the mouth's level, and
             // rises to -0.124 at x 0.2.
             if (std::abs(f.x) < 0.2f && near(f.y, smile, 0.04f)) return kWhite;
             // Doubling kEyeU turns an offset in u into face units, where x is twice as large; the
             // absolute value mirrors the diamond onto both eyes.
             const vec2 d = vec2(std::abs(f.x) - kEyeU * 2.0f, f.y - 0.07f);
             if (std::abs(d.x) * 1.6f + std::abs(d.y) < 0.04f) return grey(0.2f);
             return kNone;
         });
     }},
    {"SKULL",
     [](Layer& l) {
         facePaint(l, [](vec2 uv) {
             const vec2 f = face(uv);
             const vec2 eye(std::abs(f.x) - kEyeU * 2.0f, f.y + 0.005f);
             // Sockets, nose and teeth must come before the white oval below, which covers the
             // same area and would hide them.
             if (glm::length(eye * vec2(1.0f, 0.85f)) < 0.075f) return grey(0.12f); // sockets
             // A triangle with its base down: 0.04 to each side at y -0.1, narrowing to 0.016 at y
             // -0.04.
             if (std::abs(f.x) < 0.04f - (f.y + 0.1f) * 0.4f && f.y > -0.1f && f.y < -0.04f) return grey(0.12f); // nose
             if (std::abs(f.x) < 0.12f && near(f.y, kMouthV - kEyeV, 0.03f))
                 return near(std::fmod(f.x + 1.0f, 0.04f), 0.02f, 0.005f) ? grey(0.12f) : kWhite; // teeth
             // The bone: an oval reaching 0.325 sideways and 0.26 up and down from the eyes'
             // level.
             if (glm::length(f * vec2(0.8f, 1.0f)) < 0.26f) return kWhite;
             return kNone;
         });
     }},
    {"HEARTS",
     [](Layer& l) {
         facePaint(l, [](vec2 uv) {
             const vec2 f = face(uv);
             const vec2 cheek(std::abs(f.x) - 0.2f, f.y + 0.11f);
             return inHeart(cheek, 0.07f) ? kWhite : kNone;
         });
     }},
    {"STAR",
     [](Layer& l) {
         facePaint(l, [](vec2 uv) {
             // Without the absolute value used in the other paints, the star sits on one eye only,
             // the one at u above 0.5.
             const vec2 f = face(uv) - vec2(kEyeU * 2.0f, 0.0f);
             // The oval cut out around the eye is 0.06 by 0.075, smaller than the star's inner
             // radius of 0.085, so the star stays in one piece.
             return inStar(f, 0.18f, 0.085f) && glm::length(f * vec2(1.0f, 0.8f)) > 0.06f ? kWhite : kNone;
         });
     }},
    {"RAINBOW",
     [](Layer& l) {
         facePaint(l, [](vec2 uv) {
             // Arcs over the nose from cheek to cheek.
             const vec2 f = face(uv);
             const float r = glm::length(vec2(f.x, (f.y + 0.2f) * 1.1f));
             const vec4 bands[6] = {rgb(0xE8243C), rgb(0xFF8A1F), rgb(0xFFE14D), rgb(0x3DBF4A), rgb(0x2F8FE0), rgb(0x8A4FE0)};
             // Bands count inwards from radius 0.3, each 0.018 wide, red outermost. A radius of
             // 0.25 gives 2.78, so band 2, yellow. The range check keeps the index inside the six
             // colours.
             const int band = int((0.3f - r) / 0.018f);
             if (f.y > -0.2f && band >= 0 && band < 6) return bands[band];
             return kNone;
         });
     }},
};

// The list's size is deduced from the array, so a new row needs no count changed. The comparison
// is exact and case-sensitive.
template <size_t N>
const Design* find(const Design (&list)[N], std::string_view name) {
    for (const Design& d : list)
        if (name == d.name) return &d;
    return nullptr;
}

const Design* designOf(item_Type kind, std::string_view name) {
    switch (kind) {
    case item_Type::shirt:
        return find(kShirts, name);
    case item_Type::pants:
        return find(kPants, name);
    case item_Type::facepaint:
        return find(kFacePaints, name);
    default:
        return nullptr;
    }
}

} // namespace

// True only for the kinds painted here. The face paint "NONE" counts as a design although it
// paints nothing.
bool hasDesign(item_Type kind, std::string_view name) { return designOf(kind, name) != nullptr; }

std::shared_ptr<tp::Texture> paintItem(item_Type kind, std::string_view name) {
    // Kinds with no painted layer get nullptr, so a caller has to check for it; an unknown name of
    // a painted kind still gets a texture.
    if (kind != item_Type::shirt && kind != item_Type::pants && kind != item_Type::facepaint) return nullptr;
    const std::string word(itemTypeName(kind));
    // Face paint gets twice the resolution of cloth in each direction. Nothing is remembered
    // between calls, so the same item is painted again each time it is requested.
    Layer l = layer(kind == item_Type::facepaint ? kFacePixels : kClothPixels, word + "_" + std::string(name));
    if (const Design* d = designOf(kind, name)) {
        d->paint(l);
    } else if (kind == item_Type::shirt) {
        shirt(l, plain(kWhite), sleeve(0.35f, plain(kWhite)));
    } else if (kind == item_Type::pants) {
        pants(l, 1.0f, plain(kWhite));
    } // an unknown face paint paints nothing
    return l.tex;
}

std::shared_ptr<tp::Texture> paintSkin(int id) {
    // The tones of the wardrobe's skin swatches.
    static const vec4 tones[kSkinTones] = {{1.0f, 0.87f, 0.74f, 1.0f}, {0.96f, 0.76f, 0.58f, 1.0f},
                                           {0.76f, 0.53f, 0.36f, 1.0f}, {0.45f, 0.29f, 0.19f, 1.0f}};
    // An id out of range takes the nearest tone, for example -3 becomes 0, and the texture is
    // named after the clamped index. kSkinTones has to match the table above: a larger value would
    // leave the added tones all zero.
    const int k = std::clamp(id, 0, kSkinTones - 1);
    auto t = std::make_shared<tp::Texture>(8, 8, tones[k]);
    t->name = "skin_" + std::to_string(k);
    return t;
}

std::shared_ptr<tp::Texture> paintShoes() {
    Layer l = layer(64, "shoes");
    // Laces are the odd twelfths of v above 0.4, the first from 0.417 to 0.5, in a strip 0.12 wide
    // around u 0.5.
    l.paint(characterAtlas::kShoe, [](vec2 uv) {
        if (uv.y < 0.25f) return grey(0.95f); // soles
        if (near(uv.x, 0.5f, 0.06f) && uv.y > 0.4f && int(uv.y * 12.0f) % 2) return grey(0.92f); // laces
        return rgb(0x3A2A4A);
    });
    return l.tex;
}

} // namespace characterTextures
