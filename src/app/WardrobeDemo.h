#pragma once
// thumpalong-demo --wardrobe: line-ups of the character wearing every wardrobe item, one
// picture per page (PREFIX_shirts.png, PREFIX_pants.png, PREFIX_facepaint.png,
// PREFIX_hats_1.png, PREFIX_hats_2.png, PREFIX_hats_back.png (seen from behind), PREFIX_hair.png, PREFIX_mustache.png,
// PREFIX_gender.png), built from the catalogue file with the game's own look.
#include <glm/vec2.hpp>
#include <string>

namespace tp {
class RenderSystem;

// Returns the process exit status.
int runWardrobeDemo(RenderSystem& render, const std::string& catalogueFile, const std::string& prefix, glm::ivec2 size);

} // namespace tp
