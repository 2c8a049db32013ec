#pragma once
// thumpalong-demo --park: builds the park world from a layout file and takes two screenshots,
// one from the game camera behind the character and one from the menu camera.
#include <glm/vec2.hpp>
#include <string>

namespace tp {
class RenderSystem;

// Writes <prefix>_game.png and <prefix>_menu.png; returns the process exit status.
int runParkDemo(RenderSystem& render, const std::string& layoutFile, const std::string& prefix, bool stats);

} // namespace tp
