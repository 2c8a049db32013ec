/*
 * Assembles the park, game world, menu world, characters and tutorial in one pass and wires the
 * results into the gameController and the returned World. Order carries the dependencies: start
 * points come before the cameras and the player, the player before its display copy and the
 * tutorial camera, and navigation is baked last, when the scene is complete. Scenery is split in
 * two, the part merged into common batches and the cover that must stay separate objects. One
 * material palette is shared by the builders throughout.
 */
#include "park/world/World.h"

#include "park/world/ParkBarriers.h"
#include "park/world/ParkBuild.h"
#include "park/world/ParkDecor.h"
#include "park/world/ParkGround.h"
#include "park/world/TutorialSet.h"
#include "park/world/WarningMarker.h"
#include "platform/core/Scene.h"
#include "platform/navigation/Navigation.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/StaticBatcher.h"
#include "player/DontGoThroughThings.h"
#include "session/gameController.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

using namespace tp;
using parkbuild::visual;

namespace {

// Splits the decoration between buildPark and buildCover, which test it in opposite ways, so each
// item is built exactly once.
bool standsInTheWay(const ParkDecor& d) { return d.kind != "flowers"; }

glm::vec3 forwardOf(float yawDegrees) {
    const float y = glm::radians(yawDegrees);
    return {std::sin(y), 0.0f, std::cos(y)};
}

// Holds only what can be merged: the caller combines everything under this root, so an object that
// must be hidden or moved alone does not belong here.
SceneObject& buildPark(Scene& scene, const ParkLayout& park, ParkMaterials& mats) {
    SceneObject& root = scene.createObject("Park");
    makeGround(scene, &root, {park.size, park.grassColor, park.pond.center, park.pond.radius, 90.0f, &mats});
    for (const ParkLawn& l : park.lawns) makeLawn(scene, &root, {l, &mats});
    for (const ParkPath& p : park.paths) makePath(scene, &root, {p, park.pathColor, &mats});
    makePond(scene, &root, {park.pond, &mats});
    for (const ParkMud& m : park.mud) makeMud(scene, &root, {m, &mats});
    // Decoration outside the boundary is backdrop nobody can reach: no colliders.
    for (const ParkDecor& d : park.decor)
        if (!standsInTheWay(d)) makeDecor(scene, &root, {d, park.insidePark(d.position), &mats});
    return root;
}

// What can stand between the game camera and the character is kept out of the park's batches,
// one object each, so the camera can hide it alone: trees and bushes (drawn as instances of
// shared meshes) and the walls, fences, hedges and boundary sides (each batched on its own).
SceneObject& buildCover(Scene& scene, const ParkLayout& park, ParkMaterials& mats, std::vector<SceneObject*>& out) {
    SceneObject& root = scene.createObject("ParkCover");
    for (const ParkDecor& d : park.decor)
        if (standsInTheWay(d)) out.push_back(&makeDecor(scene, &root, {d, park.insidePark(d.position), &mats}));
    for (const ParkBarrier& b : park.barriers) out.push_back(&makeWall(scene, &root, {b, &mats}));
    SceneObject& boundary = makeBoundary(scene, &root, {park.size, park.boundaryHeight, &mats});
    // The sides are listed one by one rather than their parent, so that hiding one leaves the
    // others visible.
    for (SceneObject* side : boundary.children()) out.push_back(side);
    return root;
}

// Returns the transforms in the layout's order, named by index ("StartPoint0", "StartPoint1").
// Callers rely on that order: entry 0 of the start points places the game camera and the player.
std::vector<Transform*> points(Scene& scene, SceneObject& parent, const char* group, const char* name,
                               const std::vector<ParkPose>& poses) {
    SceneObject& g = scene.createObject(group, &parent);
    std::vector<Transform*> out;
    for (size_t i = 0; i < poses.size(); ++i) {
        SceneObject& p =
            parkbuild::placed(scene, &g, std::string(name) + std::to_string(i), poses[i].position, poses[i].yaw);
        out.push_back(&p.transform());
    }
    return out;
}

int placeAll(Scene& scene, SceneObject& parent, const std::vector<ParkPlacement>& list, const WorldOptions& opt) {
    int skipped = 0;
    for (const ParkPlacement& p : list)
        if (!opt.placementBuilder || !opt.placementBuilder(scene, parent, p)) ++skipped;
    return skipped;
}

Camera& camera(Scene& scene, SceneObject& parent, const char* name, glm::vec3 at, glm::vec3 target) {
    SceneObject& o = scene.createObject(name, &parent);
    o.transform().setPosition(at);
    o.transform().lookAt(target);
    auto& cam = o.addComponent<Camera>();
    cam.fieldOfView = 60.0f;
    cam.farClip = 400.0f;
    return cam;
}

// A round stage under the display character, with balloons on either side.
SceneObject& buildMenuDressing(Scene& scene, const ParkLayout& park, ParkMaterials& mats) {
    SceneObject& menu = scene.createObject("MenuWorld");
    const ParkPose& c = park.menuCharacter;
    SceneObject& stage = parkbuild::placed(scene, &menu, "Podium", c.position, c.yaw);
    // The disc is 0.3 high and centred at -0.15, so its top lies exactly at the character's
    // position.
    visual(scene, stage, "Disc", MeshFactory::cylinder(1.3f, 0.3f, 20), mats.get("podium", {1.0f, 1.0f, 1.0f, 1.0f}),
           {0.0f, -0.15f, 0.0f});
    visual(scene, stage, "Rim", MeshFactory::cylinder(1.42f, 0.16f, 20),
           mats.get("podium_rim", {0.35f, 0.6f, 1.0f, 1.0f}), {0.0f, -0.25f, 0.0f});
    const glm::vec4 colours[3] = {{1.0f, 0.35f, 0.5f, 1.0f}, {0.35f, 0.75f, 1.0f, 1.0f}, {1.0f, 0.85f, 0.2f, 1.0f}};
    const char* names[3] = {"balloon_pink", "balloon_blue", "balloon_yellow"};
    auto string = mats.get("balloon_string", {0.95f, 0.95f, 0.95f, 1.0f});
    // Indices 0 to 2 go left and 3 to 5 right, each further out and higher than the last. Index 4,
    // for example, stands at x 2.25, height 2.85 and z 0.
    for (int i = 0; i < 6; ++i) {
        const float side = i < 3 ? -1.0f : 1.0f;
        const glm::vec3 at(side * (1.9f + 0.35f * float(i % 3)), 2.4f + 0.45f * float(i % 3), 0.4f * float(i % 2));
        visual(scene, stage, "Balloon", parkbuild::unitSphere(), mats.get(names[i % 3], colours[i % 3]), at,
               glm::vec3(0.0f), {0.55f, 0.68f, 0.55f});
        // Runs from the stage's level to 0.4 below the balloon's centre: at height 2.4 the string
        // is 2.0 long and centred at 1.0.
        visual(scene, stage, "String", parkbuild::unitBox(), string, {at.x, at.y * 0.5f - 0.2f, at.z}, glm::vec3(0.0f),
               {0.02f, at.y - 0.4f, 0.02f});
    }
    StaticBatcher::combine(menu);
    return menu;
}

void wireCameras(Scene& scene, gameController& ggc, const ParkLayout& park, const std::vector<Transform*>& starts) {
    SceneObject& rig = scene.createObject("Cameras");
    Camera& menu = camera(scene, rig, "MenuCamera", park.menuCameraPosition, park.menuCameraTarget);
    // Behind and above the first start point, as the follow rig holds it (10 back, 5 up).
    const glm::vec3 at = starts.empty() ? glm::vec3(0.0f) : starts[0]->position();
    const float yaw = starts.empty() ? 0.0f : starts[0]->eulerAngles().y;
    Camera& game = camera(scene, rig, "GameCamera", at - forwardOf(yaw) * 10.0f + glm::vec3(0.0f, 5.0f, 0.0f),
                          at + glm::vec3(0.0f, 1.0f, 0.0f));
    game.gameObject().setTag("MainCamera");
    // Only the menu camera is left enabled at first.
    game.setEnabled(false);
    // The order is fixed here: index 0 is the menu camera and index 1 the game camera.
    ggc.cams = {&menu, &game};
    ggc.cam_pos = &game.transform();
}

// Leaves the outcome in w. A bake that was not asked for is no error; a missing Navigation system
// or a failed bake sets w.error, and the world is still returned. The cache flag is read only
// after a successful bake.
void bakeNavigation(Scene& scene, const WorldOptions& opt, World& w) {
    if (!opt.bakeNavigation) return;
    Navigation* nav = Navigation::of(scene);
    if (!nav) {
        w.error = "buildWorld: the scene has no Navigation system; the navigation mesh was not baked";
        return;
    }
    w.navigationBaked = nav->buildFromScene(opt.navigationCache);
    w.navigationFromCache = w.navigationBaked && nav->mesh().loadedFromCache();
    if (!w.navigationBaked) w.error = "buildWorld: the navigation mesh could not be baked";
}

} // namespace

// Expects to run once on a scene, since it creates new root objects on every call and removes
// none.
World buildWorld(Scene& scene, gameController& ggc, const ParkLayout& park, const WorldOptions& opt) {
    World w;
    // Lives only for this call. The builders receive its address, so none of them may keep that
    // pointer after the world is built.
    ParkMaterials mats;
    SceneObject& sun = scene.createObject("Sun");
    sun.transform().setEulerAngles({50.0f, -35.0f, 0.0f});
    sun.addComponent<DirectionalLight>();

    w.park = &buildPark(scene, park, mats);
    w.batchedRenderers = StaticBatcher::combine(*w.park);
    w.parkCover = &buildCover(scene, park, mats, w.cover);
    // Each remaining cover object is combined on its own, which keeps it a unit the camera can
    // hide. Trees, pines and bushes are recognised by object name and left out to remain
    // instanced, so renaming them would change how they are drawn.
    for (SceneObject* o : w.cover)
        if (o->name() != "tree" && o->name() != "pine" && o->name() != "bush") w.batchedRenderers += StaticBatcher::combine(*o);

    SceneObject& game = scene.createObject("GameWorld");
    w.gameWorld = &game;
    ggc.game_wereld = &game;
    ggc.spawnpoints = points(scene, game, "StartPoints", "StartPoint", park.startPoints);
    w.policeSpawns = points(scene, game, "PoliceSpawns", "PoliceSpawn", park.policeSpawns);
    ggc.enemySpawnPoints = points(scene, game, "DroneSpawns", "DroneSpawn", park.droneSpawns);
    ggc.vogel_spawns = points(scene, game, "BirdSpawns", "BirdSpawn", park.birdSpawns);
    SceneObject& props = scene.createObject("Placements", &game);
    w.skippedPlacements = placeAll(scene, props, park.props, opt);

    w.menuWorld = &buildMenuDressing(scene, park, mats);
    ggc.menu_wereld = w.menuWorld;
    wireCameras(scene, ggc, park, ggc.spawnpoints);

    SceneObject& pool = scene.createObject("Warnings");
    // Emptied first so the list holds just this pool; a pool size of zero leaves it empty.
    ggc.warnings.clear();
    for (int i = 0; i < park.warningPool; ++i) ggc.warnings.push_back(&makeWarningMarker(scene, &pool, {1.2f, &mats}));

    PlayerCharacterDef hero;
    // A layout without start points gives the player no start position.
    hero.startPosition = ggc.spawnpoints.empty() ? nullptr : ggc.spawnpoints[0];
    hero.body = opt.characterBody;
    w.player = makePlayerCharacter(scene, nullptr, hero);
    // Copied from the player's definition, then given the materials the player actually ended up
    // with. When none was supplied these were made by the call above, so both characters share
    // them and a tint shows on both.
    PlayerCharacterDef shown = hero;
    shown.name = "UiCharacter";
    shown.playable = false;
    // The display copy takes its place from the menu pose below instead of a start point.
    shown.startPosition = nullptr;
    shown.helmet = w.player.helmet;
    shown.body = w.player.bodyMaterial;
    w.display = makePlayerCharacter(scene, nullptr, shown);
    w.display.object->transform().setPosition(park.menuCharacter.position);
    w.display.object->transform().setEulerAngles({0.0f, park.menuCharacter.yaw, 0.0f});

    ggc.game_character = w.player.object;
    ggc.ui_character = w.display.object;
    ggc.char_obj = w.player.controller;
    ggc.collider_script = w.player.antiTunnel;
    ggc.head_scale = w.player.head;
    ggc.head = w.player.headGrow;
    ggc.speed_particles = w.player.speedParticles;
    ggc.sugarrush_particles = w.player.sugarRushParticles;
    ggc.helmen_mats = {w.player.helmet};

    buildTutorialSet(scene, ggc, park, mats, w.player.object ? &w.player.object->transform() : nullptr);

    // Stays last so that the bake sees the finished scene; anything built after it would be
    // missing from the mesh.
    bakeNavigation(scene, opt, w);
    return w;
}
