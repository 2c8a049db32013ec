#pragma once
// The character material's layers, painted in code into the shared layout of CharacterAtlas.h:
// one shirt, pants and face-paint layer per wardrobe item (chosen by the item's upper-case
// name), the skin tones and the shoes. Colourable items are painted in white and greys, so the
// material's tint ("shirt_color", ...) gives them their colour; the others carry their own.
// An item whose name has no design here gets a plain layer of its kind, so a new catalogue
// entry never leaves a hole (hasDesign() tells them apart). Each call paints a new texture
// (a fraction of a millisecond); paint them once at start-up.
#include "customize/item_Type.h"

#include <memory>
#include <string_view>

namespace tp {
class Texture;
}

namespace characterTextures {

inline constexpr int kSkinTones = 4; // one per skin swatch of the wardrobe

// shirt, pants or facepaint; nullptr for other kinds.
std::shared_ptr<tp::Texture> paintItem(item_Type kind, std::string_view name);
bool hasDesign(item_Type kind, std::string_view name);
// Skin tone `id` (0 fairest ... kSkinTones - 1 darkest; out of range: the nearest).
std::shared_ptr<tp::Texture> paintSkin(int id);
std::shared_ptr<tp::Texture> paintShoes();

} // namespace characterTextures
