#pragma once
// The wardrobe's head-worn models, generated in code (low-poly, flat-shaded, built once): one
// hat, hair style and mustache per catalogue item, chosen by the item's upper-case name, and
// the extra models some face paints bring along. Every model is one mesh in the head's own
// space (the skull's centre is kSkullCentre, its radius kSkullRadius, the face looks along
// +z) with its details in vertex colours: colourable parts are white, so the item's material
// ("_BaseColor") gives them their colour.
//
// Hair comes in kHairVariants variants per style, indexed by a hat's `changeHair`: the hair
// that stays visible under that kind of head cover. Variant 0 is the hair under the helmet or
// a cap (the top and the back above the rim are gone), 1 the whole style (nothing on the
// head), 2 under a beanie or a chef's hat (everything above the ears is gone), 3 under a
// wide brim, 4 under a hood (only what hangs below the nape), 5 under a band over the crown.
// `changeHair` 6 hides the hair altogether and has no mesh.
//
// A name with no design gets a plain model of its kind (a dome hat, a short crop, a straight
// mustache), so a new catalogue entry is never invisible; hasDesign() tells them apart.
#include "customize/item_Type.h"

#include <array>
#include <glm/vec3.hpp>
#include <memory>
#include <string_view>

namespace tp {
class Mesh;
}

namespace characterParts {

inline constexpr glm::vec3 kSkullCentre{0.0f, 0.48f, 0.0f};
inline constexpr float kSkullRadius = 0.5f;
inline constexpr int kHairVariants = 6;

using HairVariants = std::array<std::shared_ptr<tp::Mesh>, kHairVariants>;

// Hats and mustaches; nullptr for "none" (item 0 of the list is worn as nothing).
std::shared_ptr<tp::Mesh> hat(std::string_view name);
std::shared_ptr<tp::Mesh> mustache(std::string_view name);
HairVariants hair(std::string_view name);
bool hasDesign(item_Type kind, std::string_view name);

// The extra model a face paint shows beside its paint (`secondary_model`), -1 for none, and
// the extra models by that index.
int facePaintExtra(std::string_view facePaintName);
inline constexpr int kFacePaintExtras = 3;
std::shared_ptr<tp::Mesh> facePaintExtraModel(int index);

} // namespace characterParts
