#pragma once
// Builds the park into a scene and wires the session controller's world references.
//
//   ParkLayout park;
//   std::string error;
//   if (!loadParkLayout("assets/park.json", park, error)) return fail(error);
//   WorldOptions options;
//   options.navigationCache = Files::inDataFolder("navcache");
//   World world = buildWorld(scene, ggc, park, options);
//   if (!world.error.empty()) log(world.error);   // the world is still usable
//
// Scene roots made here:
//   "Park"          the static park, shared by both worlds: ground, paths, pond, mud and
//                   flowers (batched per material)
//   "ParkCover"     what can stand between the game camera and the character, one object
//                   each (World::cover): trees, pines, bushes, walls, fences, hedges and the
//                   boundary's sides
//   "GameWorld"     ggc.game_wereld: start points, police, drone and bird spawn points, the
//                   placements of later parts
//   "MenuWorld"     ggc.menu_wereld: the podium the display character stands on
//   "Cameras"       menu camera (ggc.cams[0], enabled) and game camera (ggc.cams[1], tagged
//                   "MainCamera", disabled; ggc.cam_pos is its transform)
//   "Sun"           the directional light
//   "Warnings"      the warning-marker pool (ggc.warnings, all inactive)
//   "Player"        ggc.game_character, at start point 0 (outside both worlds: the tutorial
//                   plays it in the menu world)
//   "UiCharacter"   ggc.ui_character, on the podium facing the menu camera
//   "TutorialSet"   ggc.tutorial_scene (inactive) with its content, and "TutorialSetup"
//                   ggc.tutc (inactive): see TutorialSet.h
// Both worlds start active; the session controller's first frame picks what is shown.
// Main thread only; call once per scene, with the PhysicsWorld (and Navigation, for the bake)
// already on the scene.
#include "park/world/ParkLayout.h"
#include "park/world/PlayerCharacter.h"

#include <functional>
#include <string>
#include <vector>

namespace tp {
class Material;
class Scene;
class SceneObject;
class Transform;
} // namespace tp
class gameController;

struct WorldOptions {
    // Folder of the navigation-mesh cache; empty bakes without a cache.
    std::string navigationCache;
    bool bakeNavigation = true;
    // Builds one placement (prop, person, animal) under parent; returns false for kinds it does
    // not know. Unset or false: the placement is skipped.
    std::function<bool(tp::Scene&, tp::SceneObject& parent, const ParkPlacement&)> placementBuilder;
    // The layered material both characters wear (CharacterLook::body); unset: a plain outfit.
    std::shared_ptr<tp::Material> characterBody;
};

struct World {
    tp::SceneObject* park = nullptr;
    tp::SceneObject* gameWorld = nullptr;
    tp::SceneObject* menuWorld = nullptr;
    tp::SceneObject* parkCover = nullptr;
    std::vector<tp::SceneObject*> cover; // for the game camera's occlusion
    PlayerCharacter player;
    PlayerCharacter display;
    std::vector<tp::Transform*> policeSpawns; // for the police spawners of a later part
    int batchedRenderers = 0;   // renderers folded into static batches
    int skippedPlacements = 0;  // placements no builder took
    bool navigationBaked = false;
    bool navigationFromCache = false;
    std::string error; // empty when everything was built; the world is usable either way
};

World buildWorld(tp::Scene& scene, gameController& ggc, const ParkLayout& park, const WorldOptions& options = {});
