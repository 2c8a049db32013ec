#pragma once
// thumpalong-demo --park: builds the whole game from a park layout file, as the game itself does
// (props, people, screens), for a returning player, and takes two screenshots: the home screen
// and a run under way (the game camera behind the character, the run's UI on top). With stats,
// what each frame cost, pass by pass.
#include <glm/vec2.hpp>
#include <string>

namespace tp {
class RenderSystem;

// Writes <prefix>_menu.png and <prefix>_game.png; returns the process exit status.
int runParkDemo(RenderSystem& render, const std::string& layoutFile, const std::string& prefix, bool stats);

} // namespace tp
