/*
 * Builds the tutorial area as one inactive hierarchy and hands its parts to the gameController as
 * pointers. buildTutorialSet positions the root first, because the candy, tree and powerup groups
 * cancel that offset to take world coordinates, while the flags are laid out around the centre.
 * The helpers clear the controller's lists before filling them, so building again leaves no old
 * entries. The start arrow is made outside the set, so it can be shown while the set is still off.
 */
#include "park/world/TutorialSet.h"

#include "actors/DestructiblePrefabs.h"
#include "actors/enemySpawner.h"
#include "park/world/ParkBuild.h"
#include "park/world/ParkMaterials.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/StaticBatcher.h"
#include "player/LookatAndFollowTarget.h"
#include "session/gameController.h"
#include "session/pickupPrefabs.h"
#include "session/powerupController.h"

#include <cmath>

using namespace tp;
using parkbuild::visual;

namespace {

// The candy loops index this with a literal 5, so adding or removing a kind means changing them
// too.
constexpr candy_Type kCandyKinds[] = {candy_Type::lolly, candy_Type::candy_cane, candy_Type::donut,
                                      candy_Type::gummibeer, candy_Type::chocolate};

// Boundary flags at the corners of the area and a pad under the start.
void buildMarkings(Scene& scene, SceneObject& set, const ParkLayout& park, ParkMaterials& mats) {
    // Half extents: the corners below are offsets from the set's centre, not world positions.
    const glm::vec2 h = park.tutorialSize * 0.5f;
    auto pole = mats.get("flag_pole", {0.95f, 0.95f, 0.95f, 1.0f});
    auto flag = mats.get("flag", {1.0f, 0.35f, 0.5f, 1.0f});
    SceneObject& flags = scene.createObject("Flags", &set);
    for (glm::vec2 corner : {glm::vec2(-h.x, -h.y), glm::vec2(h.x, -h.y), glm::vec2(h.x, h.y), glm::vec2(-h.x, h.y)}) {
        // Centred at 1.1 with a height of 2.2, the pole stands on the ground. The flag is 0.7 wide
        // and shifted by 0.35, so its edge meets the pole's axis.
        visual(scene, flags, "Pole", parkbuild::unitCylinder(), pole, {corner.x, 1.1f, corner.y}, glm::vec3(0.0f),
               {0.1f, 2.2f, 0.1f});
        visual(scene, flags, "Flag", parkbuild::unitBox(), flag, {corner.x + 0.35f, 1.95f, corner.y}, glm::vec3(0.0f),
               {0.7f, 0.4f, 0.04f});
    }
    StaticBatcher::combine(flags);
}

// The set stands at the tutorial's centre. Putting the group back at the world origin makes its
// local coordinates equal world ones, which holds only if the set has its final position before
// this runs.
SceneObject& group(Scene& scene, SceneObject& set, const char* name) {
    SceneObject& g = scene.createObject(name, &set);
    // Children are placed in world coordinates.
    g.transform().setPosition(glm::vec3(0.0f));
    return g;
}

void buildCamera(Scene& scene, SceneObject& set, const ParkLayout& park, Transform* character) {
    const ParkPose& s = park.tutorialStart;
    // Yaw 0 faces +Z and yaw 90 faces +X.
    const glm::vec3 forward(std::sin(glm::radians(s.yaw)), 0.0f, std::cos(glm::radians(s.yaw)));
    SceneObject& rig = scene.createObject("TutorialCamera", &set);
    // Starts 9 behind the start point and 5.5 above it, the same figures the follow component gets
    // below; keep the two pairs equal or the camera shifts when following begins.
    rig.transform().setPosition(s.position - forward * 9.0f + glm::vec3(0.0f, 5.5f, 0.0f));
    rig.transform().lookAt(s.position + glm::vec3(0.0f, 1.0f, 0.0f));
    auto& follow = rig.addComponent<LookatAndFollowTarget>();
    follow.target = character;
    follow.distance = 9.0f;
    follow.height = 5.5f;
    SceneObject& cam = scene.createObject("Camera", &rig);
    auto& c = cam.addComponent<Camera>();
    c.fieldOfView = 60.0f;
    c.farClip = 400.0f;
    // The listener hangs under the set like the camera, so both go on and off with it.
    cam.addComponent<AudioListener>();
}

void buildCandy(Scene& scene, SceneObject& set, gameController& ggc, const ParkLayout& park) {
    SceneObject& first = group(scene, set, "FirstCandy");
    // Keeps the layout's order, so an index in the controller's list is the index in the park's
    // list.
    ggc.tut_snoep_step1.clear();
    for (size_t i = 0; i < park.tutorialFirstCandy.size(); ++i)
        ggc.tut_snoep_step1.push_back(
            &makeCandy(scene, &first, kCandyKinds[i % 5], park.tutorialFirstCandy[i].position).gameObject());
    SceneObject& rest = group(scene, set, "Candy");
    ggc.tut_snoep.clear();
    // Starts two kinds further on than the first group: donut, gummibeer, chocolate, then round to
    // lolly.
    for (size_t i = 0; i < park.tutorialCandy.size(); ++i)
        ggc.tut_snoep.push_back(
            &makeCandy(scene, &rest, kCandyKinds[(i + 2) % 5], park.tutorialCandy[i].position).gameObject());
}

// A yellow arrow bobbing over a box; it sits on the box's model, so a broken box loses it too.
SceneObject& boxMarker(Scene& scene, SceneObject& model, ParkMaterials& mats) {
    SceneObject& m = scene.createObject("Marker", &model);
    m.transform().setLocalPosition({0.0f, 2.0f, 0.0f});
    auto arrow = mats.get("tutorial_arrow", {1.0f, 0.85f, 0.1f, 1.0f});
    // The cone is turned over and sits below the shaft, so the arrow points down at the box.
    visual(scene, m, "Tip", parkbuild::unitCone(), arrow, {0.0f, 0.0f, 0.0f}, {180.0f, 0.0f, 0.0f}, {0.6f, 0.5f, 0.6f});
    visual(scene, m, "Shaft", parkbuild::unitBox(), arrow, {0.0f, 0.55f, 0.0f}, glm::vec3(0.0f), {0.22f, 0.6f, 0.22f});
    return m;
}

void buildPowerups(Scene& scene, SceneObject& set, gameController& ggc, const ParkLayout& park, ParkMaterials& mats) {
    SceneObject& g = group(scene, set, "Powerups");
    ggc.tut_powerups.clear();
    ggc.tut_powerup_particles.clear();
    // Each pose adds one entry to both lists, so the box and the marker of the same powerup share
    // an index.
    for (const ParkPose& p : park.tutorialPowerups) {
        powerupController& box = makePowerupBox(scene, &g, p.position, p.yaw);
        ggc.tut_powerups.push_back(&box.gameObject());
        // The marker goes on the animated model when there is one, and otherwise on the box object
        // itself.
        SceneObject* holder = box.animated_obj ? box.animated_obj : &box.gameObject();
        ggc.tut_powerup_particles.push_back(&boxMarker(scene, *holder, mats));
    }
}

void buildHintTriggers(Scene& scene, SceneObject& set, const ParkLayout& park) {
    for (const ParkPose& p : park.tutorialHintTriggers) {
        SceneObject& t = parkbuild::placed(scene, &set, "HintTrigger", p.position, p.yaw);
        t.setTag("tut_trigger");
        auto& box = t.addComponent<BoxCollider>();
        // Spans local heights -0.5 to 2.5, so it reaches below its origin, and is 8 long across
        // the local Z axis; the pose's yaw turns that long side.
        box.setSize({2.0f, 3.0f, 8.0f});
        box.setCenter({0.0f, 1.0f, 0.0f});
        box.setTrigger(true);
    }
}

// A welcome board and a present: what the set shows before the first step.
void buildItems(Scene& scene, SceneObject& set, gameController& ggc, const ParkLayout& park, ParkMaterials& mats) {
    ggc.tut_items.clear();
    // Only the first two poses are used: index 0 becomes the board and index 1 the present. The
    // list gets fewer entries when the layout has fewer.
    for (size_t i = 0; i < park.tutorialItems.size() && i < 2; ++i) {
        const ParkPose& p = park.tutorialItems[i];
        SceneObject& o = parkbuild::placed(scene, &set, "TutorialItem_" + std::to_string(i), p.position, p.yaw);
        if (i == 0) {
            auto post = mats.get("sign_post", {0.72f, 0.45f, 0.22f, 1.0f});
            visual(scene, o, "Post", parkbuild::unitBox(), post, {0.0f, 0.8f, 0.0f}, glm::vec3(0.0f), {0.15f, 1.6f, 0.15f});
            visual(scene, o, "Board", parkbuild::unitBox(), mats.get("sign_board", {1.0f, 0.55f, 0.15f, 1.0f}),
                   {0.0f, 1.7f, 0.0f}, glm::vec3(0.0f), {1.6f, 0.9f, 0.1f});
        } else {
            visual(scene, o, "Box", parkbuild::unitBox(), mats.get("present", {0.35f, 0.75f, 1.0f, 1.0f}),
                   {0.0f, 0.45f, 0.0f}, glm::vec3(0.0f), glm::vec3(0.9f));
            // Slightly larger than the 0.9 box in width and height, so the ribbon's faces stand
            // clear of the box's instead of coinciding with them.
            visual(scene, o, "Ribbon", parkbuild::unitBox(), mats.get("present_ribbon", {1.0f, 0.35f, 0.5f, 1.0f}),
                   {0.0f, 0.46f, 0.0f}, glm::vec3(0.0f), {0.95f, 0.92f, 0.2f});
        }
        ggc.tut_items.push_back(&o);
    }
}

// An arrow hovering over the tutorial's start, shown until the tutorial begins.
SceneObject& buildSetup(Scene& scene, const ParkLayout& park, ParkMaterials& mats) {
    SceneObject& o = parkbuild::placed(scene, nullptr, "TutorialSetup", park.tutorialStart.position, 0.0f);
    auto arrow = mats.get("tutorial_arrow", {1.0f, 0.85f, 0.1f, 1.0f});
    // The shaft covers heights 3.65 to 4.55 and the tip 3.05 to 3.65, so they meet without a gap.
    visual(scene, o, "Shaft", parkbuild::unitBox(), arrow, {0.0f, 4.1f, 0.0f}, glm::vec3(0.0f), {0.3f, 0.9f, 0.3f});
    visual(scene, o, "Tip", parkbuild::unitCone(), arrow, {0.0f, 3.35f, 0.0f}, {180.0f, 0.0f, 0.0f},
           {0.8f, 0.6f, 0.8f});
    StaticBatcher::combine(o);
    o.setActive(false);
    return o;
}

} // namespace

// The character's transform is kept by the follow camera as its target, so the character has to be
// created before this call.
void buildTutorialSet(Scene& scene, gameController& ggc, const ParkLayout& park, ParkMaterials& mats,
                      Transform* character) {
    SceneObject& set = scene.createObject("TutorialSet");
    // The centre is a ground-plane vector: its y is the world's z.
    set.transform().setPosition({park.tutorialCenter.x, 0.0f, park.tutorialCenter.y});
    buildMarkings(scene, set, park, mats);
    const ParkPose& s = park.tutorialStart;
    SceneObject& startObj = parkbuild::placed(scene, &set, "TutorialStart", s.position, s.yaw);
    visual(scene, startObj, "Pad", MeshFactory::cylinder(1.0f, 0.04f, 18), mats.get("start_pad", {1.0f, 1.0f, 1.0f, 1.0f}),
           {0.0f, 0.06f, 0.0f});
    ggc.tutorial_start_position = &startObj.transform();
    buildCamera(scene, set, park, character);
    buildCandy(scene, set, ggc, park);
    SceneObject& trees = group(scene, set, "Trees");
    for (const ParkPose& p : park.tutorialTrees) makeDestructible(scene, &trees, "tree", p.position, p.yaw);
    buildPowerups(scene, set, ggc, park, mats);
    // Reset first, so a layout without a police spawner does not leave a pointer from an earlier
    // build.
    ggc.tut_police_spawner = nullptr;
    if (park.hasTutorialPoliceSpawner)
        ggc.tut_police_spawner =
            &makePoliceSpawner(scene, &set, park.tutorialPoliceSpawner.position, park.tutorialPoliceSpawner.yaw)
                 .gameObject();
    buildHintTriggers(scene, set, park);
    buildItems(scene, set, ggc, park, mats);
    set.setActive(false);
    ggc.tutorial_scene = &set;
    ggc.tutc = &buildSetup(scene, park, mats);
}
