#pragma once
// Builds the whole game into a scene: the park world and its character, the screens, and the
// long-lived services (session controller, progression, sound, effects), wired together, then
// switches it all on so the first frame starts the game as a player sees it.
#include <string>

namespace tp {
class Scene;
class SoundBank;
} // namespace tp

struct GameOptions {
    std::string parkFile;    // the park layout (assets/park.json)
    std::string wardrobeFile; // the item catalogue; empty: assets/wardrobe.json
    std::string navCacheDir; // where the baked navigation mesh is cached
    const tp::SoundBank* sounds = nullptr;
};

// On failure (a missing or malformed park or wardrobe file) returns false with one line naming the file,
// line and field; the scene is then left without the game.
bool buildGame(tp::Scene& scene, const GameOptions& options, std::string& error);

// Where the game's data files are: the folder given by THUMPALONG_ASSETS when set, else the
// assets folder of the source tree this build came from.
std::string assetsFolder();
