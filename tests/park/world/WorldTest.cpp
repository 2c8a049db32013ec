/*
 * Builds the shipped park into a live scene and checks what comes out: the references handed to
 * the session controller, the player, the solid and trigger parts of the ground, the navigation
 * mesh, and the animations. The fixture's constructor does the build, so a test starts with a
 * finished world and a controller already filled in. Tests then read those references, or drop
 * bodies into the scene and run frames to see what they touch. Some tests build another world in a
 * scene of their own, to try the navigation cache or other build options.
 */
#include "park/world/World.h"

#include "park/world/ParkGround.h"
#include "park/world/WarningMarker.h"
#include "player/DontGoThroughThings.h"
#include "player/playerController.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "session/gameController.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

using namespace tp;

const std::string kPark = TP_ASSETS_DIR "/park.json";

// Records the tags of what touches or enters its object.
struct TagRecorder : Component {
    // One tag is added per enter callback, so a tag can appear several times. Solid contacts and
    // triggers are kept apart because the tests expect ground as a contact and water as a trigger.
    // The lists grow until a test clears them.
    std::vector<std::string> contacts, triggers;
    void onCollisionEnter(const Collision& c) override { contacts.push_back(c.gameObject->tag()); }
    void onTriggerEnter(Collider& c) override { triggers.push_back(c.gameObject().tag()); }
    bool touched(const std::string& tag) const { return std::count(contacts.begin(), contacts.end(), tag) > 0; }
    bool entered(const std::string& tag) const { return std::count(triggers.begin(), triggers.end(), tag) > 0; }
};

// The process id and test name keep test processes that run side by side out of each other's
// cache. Anything left under that name is removed first, so the first build has to bake its mesh.
// The directory itself is not created here.
std::string freshCacheDir(const char* name) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("tp_world_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(dir);
    return dir.string();
}

// A scene with physics, navigation and animation, a session controller and the shipped park.
class WorldTest : public ::testing::Test {
  protected:
    // The systems join the scene before buildWorld runs, so they are in place for the bodies, mesh
    // and animators it makes. Failures are reported with EXPECT because the ASSERT macros return
    // from the function, which a constructor does not allow.
    WorldTest() {
        Log::setQuiet(true);
        scene.addSystem(&physics);
        scene.addSystem(&nav);
        scene.addSystem(&animation);
        // Switched off: these tests are about the world the builder makes, not the session.
        ggc = &scene.createObject("GameController", nullptr, false).addComponent<gameController>();
        std::string error;
        EXPECT_TRUE(loadParkLayout(kPark, park, error)) << error;
        cacheDir = freshCacheDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        WorldOptions opt;
        // The path is kept in the fixture so that a test can point a second build at the same
        // cache.
        opt.navigationCache = cacheDir;
        world = buildWorld(scene, *ggc, park, opt);
    }
    ~WorldTest() override { std::filesystem::remove_all(cacheDir); }

    // Each frame lasts one fixed time step, so a count of steps is the same amount of simulated
    // time on a slow machine as on a fast one.
    void steps(int n) {
        for (int i = 0; i < n; ++i) scene.runFrame(Time::kFixedDeltaTime);
    }
    // Drops a probe that records what it touches. At rest its centre lies one radius above the
    // surface, which the height checks in the tests build on.
    SceneObject& ball(const char* name, glm::vec3 at, float radius = 0.3f) {
        SceneObject& o = scene.createObject(name);
        o.transform().setPosition(at);
        o.addComponent<SphereCollider>().setRadius(radius);
        o.addComponent<Rigidbody>();
        o.addComponent<TagRecorder>();
        return o;
    }

    // Members are initialised in the order they are declared, so the scene must stay ahead of the
    // physics and navigation that are constructed from it.
    Scene scene;
    PhysicsWorld physics{scene};
    Navigation nav{scene};
    AnimationSystem animation;
    gameController* ggc = nullptr;
    ParkLayout park;
    World world;
    std::string cacheDir;
};

TEST_F(WorldTest, SetsEverySessionReferenceItOwns) {
    EXPECT_EQ(world.error, "");
    ASSERT_NE(ggc->game_wereld, nullptr);
    ASSERT_NE(ggc->menu_wereld, nullptr);
    EXPECT_NE(ggc->game_wereld, ggc->menu_wereld);
    EXPECT_EQ(ggc->spawnpoints.size(), park.startPoints.size());
    EXPECT_GE(ggc->spawnpoints.size(), 25u);
    // The session gets four enemy spawn points, while the world separately keeps all eight police
    // spawns of the layout.
    EXPECT_EQ(ggc->enemySpawnPoints.size(), 4u);
    EXPECT_EQ(ggc->vogel_spawns.size(), 4u);
    EXPECT_EQ(world.policeSpawns.size(), 8u);
    for (Transform* t : ggc->spawnpoints) ASSERT_NE(t, nullptr);

    ASSERT_EQ(ggc->cams.size(), 2u);
    ASSERT_NE(ggc->cams[0], nullptr);
    ASSERT_NE(ggc->cams[1], nullptr);
    EXPECT_NE(ggc->cams[0], ggc->cams[1]);
    // The second camera is the game camera, and cam_pos must be the transform of that same object,
    // or moving it would not move the view.
    EXPECT_TRUE(ggc->cams[1]->gameObject().compareTag("MainCamera"));
    EXPECT_EQ(ggc->cam_pos, &ggc->cams[1]->transform());
    // The game camera starts behind the first start point, looking at it.
    const glm::vec3 toStart = ggc->spawnpoints[0]->position() - ggc->cam_pos->position();
    // The dot product of two unit vectors is the cosine of the angle between them, so above 0.9
    // means the camera points within about 26 degrees of the start.
    EXPECT_GT(glm::dot(glm::normalize(toStart), ggc->cam_pos->forward()), 0.9f);

    ASSERT_EQ(ggc->warnings.size(), size_t(park.warningPool));
    // Markers wait in the pool switched off, and each needs the showQuick state that is played to
    // show it.
    for (SceneObject* w : ggc->warnings) {
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->activeSelf());
        ASSERT_NE(w->getComponent<Animator>(), nullptr);
        EXPECT_TRUE(w->getComponent<Animator>()->hasState("showQuick"));
    }

    ASSERT_NE(ggc->game_character, nullptr);
    ASSERT_NE(ggc->ui_character, nullptr);
    EXPECT_NE(ggc->game_character, ggc->ui_character);
    EXPECT_EQ(ggc->char_obj, world.player.controller);
    ASSERT_NE(ggc->collider_script, nullptr);
    EXPECT_EQ(&ggc->collider_script->gameObject(), ggc->game_character);
    ASSERT_NE(ggc->head_scale, nullptr);
    // The head must belong to the game character, not to the display copy, which is a separate
    // object.
    EXPECT_TRUE(ggc->head_scale->object().isDescendantOf(*ggc->game_character));
    ASSERT_FALSE(ggc->helmen_mats.empty());
    EXPECT_NE(ggc->helmen_mats[0], nullptr);
    ASSERT_NE(ggc->tutorial_scene, nullptr);
    ASSERT_NE(ggc->tutc, nullptr);
    ASSERT_NE(ggc->tutorial_start_position, nullptr);
    EXPECT_TRUE(ggc->tutorial_start_position->object().isDescendantOf(*ggc->tutorial_scene));

    // Neither character may vanish with a world: the tutorial plays the game character while
    // only the menu world is shown.
    EXPECT_FALSE(ggc->game_character->isDescendantOf(*ggc->game_wereld));
    EXPECT_FALSE(ggc->game_character->isDescendantOf(*ggc->menu_wereld));
}

TEST_F(WorldTest, PlayerCharacterCarriesItsBodyControllerAndTags) {
    const PlayerCharacter& p = world.player;
    ASSERT_NE(p.body, nullptr);
    EXPECT_FLOAT_EQ(p.body->mass(), kCharacterMass);
    EXPECT_FLOAT_EQ(p.body->drag(), kCharacterDrag);
    // The mask ignores other constraints, but every rotation bit has to be set, or the character
    // could topple over.
    EXPECT_EQ(p.body->constraints() & FreezeRotation, uint32_t(FreezeRotation));
    EXPECT_EQ(p.body->collisionDetectionMode(), CollisionDetectionMode::Continuous);
    ASSERT_NE(p.controller, nullptr);
    EXPECT_EQ(p.controller->rb, p.body);
    EXPECT_EQ(p.controller->char_anim, p.animator);
    EXPECT_EQ(p.controller->landing_particles, p.landingDust);
    EXPECT_EQ(p.controller->startPosition, ggc->spawnpoints[0]);
    EXPECT_FLOAT_EQ(p.controller->speed, 10.0f);
    // The difference has to stay above zero: a rotateSpeed of 1.0 would leave -0.25 and turn a
    // charge the other way.
    EXPECT_GT(p.controller->rotateSpeed - 1.25f, 0.0f) << "a charge turns the same way as a run";
    EXPECT_TRUE(p.object->compareTag("Player"));
    ASSERT_NE(p.trail, nullptr);
    EXPECT_TRUE(p.trail->compareTag("playerTrail"));
    // The trail's trigger rides on a body of its own, so the character's rules never see it.
    ASSERT_NE(p.trail->getComponent<Collider>(), nullptr);
    EXPECT_TRUE(p.trail->getComponent<Collider>()->isTrigger());
    ASSERT_NE(p.trail->getComponent<Rigidbody>(), nullptr);
    EXPECT_TRUE(p.trail->getComponent<Rigidbody>()->isKinematic());
    // The body is a child with a tag and collider of its own, so contact rules can tell it from
    // the character's root.
    SceneObject* body = p.object->findChild("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->compareTag("Playerbody"));
    EXPECT_NE(body->getComponent<Collider>(), nullptr);

    // The display copy is the same model with no physics and no controller.
    const PlayerCharacter& d = world.display;
    EXPECT_EQ(d.body, nullptr);
    EXPECT_EQ(d.object->getComponentInChildren<Collider>(), nullptr);
    EXPECT_EQ(d.object->getComponentInChildren<playerController>(), nullptr);
    EXPECT_FALSE(d.object->compareTag("Player"));
    ASSERT_NE(d.animator, nullptr);
    // A sixth of a second gives the animator time to enter its state before the name is read.
    for (int i = 0; i < 10; ++i) scene.runFrame(1.0f / 60.0f);
    EXPECT_EQ(d.animator->currentStateName(), "idle") << "the display character stands still";
    EXPECT_EQ(d.helmet, p.helmet) << "one helmet material tints both";
}

TEST_F(WorldTest, EveryTagTheContactRulesReadIsInTheScene) {
    for (const char* tag : {"Ground", "water", "modder", "Wall", "world_collider", "Player", "Playerbody",
                            "playerTrail", "MainCamera"}) {
        std::vector<SceneObject*> found;
        scene.findAllWithTag(tag, found);
        EXPECT_FALSE(found.empty()) << tag;
    }
    std::vector<SceneObject*> walls;
    scene.findAllWithTag("Wall", walls);
    // One tagged object per barrier: putting the tag on a barrier's children as well would raise
    // the count.
    EXPECT_EQ(walls.size(), park.barriers.size());
}

TEST_F(WorldTest, ACharacterDroppedAtEveryStartPointLandsOnOpenGround) {
    Rigidbody& rb = *world.player.body;
    SceneObject& hero = *world.player.object;
    // One character and one recorder serve all start points, so each round has to undo what the
    // last one left behind.
    auto* recorder = &hero.addComponent<TagRecorder>();
    for (size_t i = 0; i < ggc->spawnpoints.size(); ++i) {
        SCOPED_TRACE("start point " + std::to_string(i));
        const glm::vec3 start = ggc->spawnpoints[i]->position();
        hero.transform().setPosition(start);
        // Without this the character would carry its speed from the previous drop into the next.
        rb.setVelocity(glm::vec3(0.0f));
        recorder->contacts.clear();
        recorder->triggers.clear();
        steps(60);
        const glm::vec3 at = hero.transform().position();
        // The character's origin is at its feet, so standing on the ground means a height of about
        // zero.
        EXPECT_NEAR(at.y, 0.0f, 0.05f) << "stands on the ground";
        // A start point that overlaps something solid shows up as sideways drift, because physics
        // pushes the character out.
        EXPECT_LT(glm::length(glm::vec2(at.x - start.x, at.z - start.z)), 0.2f) << "was not pushed out of anything";
        EXPECT_TRUE(recorder->touched("Ground"));
        EXPECT_FALSE(recorder->touched("Wall"));
        EXPECT_FALSE(recorder->entered("water"));
        RaycastHit hit;
        ASSERT_TRUE(physics.raycast(at + glm::vec3(0, 0.5f, 0), {0, -1, 0}, 2.0f, hit, ~0u));
    }
}

TEST_F(WorldTest, SomethingFallingIntoThePondEntersTheWaterAndOnlyThen) {
    // The centre is a flat 2D point: its y is the world's z.
    const glm::vec2 c = park.pond.center;
    SceneObject& sinker = ball("Sinker", {c.x, 2.0f, c.y});
    // A second ball rests on the bank just beyond the rim: it never enters the water.
    SceneObject& walker = ball("Walker", {c.x + park.pond.radius + 0.6f, 1.0f, c.y});
    steps(100);
    EXPECT_TRUE(sinker.getComponent<TagRecorder>()->entered("water"));
    // For a depth of 2.5 the two bounds are -2.0 and -2.6. A ball lying on the floor has its
    // centre near -2.2, between them.
    EXPECT_LT(sinker.transform().position().y, -park.pond.depth + 0.5f) << "sank to the floor, below the ground";
    EXPECT_GT(sinker.transform().position().y, -park.pond.depth - 0.1f) << "the floor holds it";
    EXPECT_FALSE(walker.getComponent<TagRecorder>()->entered("water"));
    EXPECT_TRUE(walker.getComponent<TagRecorder>()->touched("Ground"));
}

TEST_F(WorldTest, MudIsASolidPatchTaggedModder) {
    const ParkMud& m = park.mud[0];
    SceneObject& b = ball("OnMud", {m.center.x, 1.0f, m.center.y});
    steps(80);
    EXPECT_TRUE(b.getComponent<TagRecorder>()->touched("modder"));
    // Proud of the ground by its height (plus the physics' contact margin), a step the
    // character's capsule rolls over.
    const float y = b.transform().position().y;
    // A ball that sank through the mud to the ground would rest at 0.3 and fail the lower bound.
    EXPECT_GT(y, 0.3f + kMudHeight * 0.5f);
    EXPECT_LT(y, 0.3f + kMudHeight + 0.06f);
}

TEST_F(WorldTest, NavigationMeshCoversTheParkButNotThePondOrWalls) {
    ASSERT_TRUE(world.navigationBaked);
    // The cache directory was emptied before the build, so this mesh must be freshly baked.
    EXPECT_FALSE(world.navigationFromCache);
    glm::vec3 on;
    ASSERT_TRUE(nav.samplePosition({0.5f, 0.0f, 0.5f}, 0.5f, on));
    EXPECT_LT(glm::length(on - glm::vec3(0.5f, 0.0f, 0.5f)), 0.5f);
    const glm::vec2 c = park.pond.center;
    // The search covers 3 units around the centre, so a sliver of mesh near the middle would be
    // found as well.
    EXPECT_FALSE(nav.samplePosition({c.x, 0.0f, c.y}, 3.0f, on)) << "no mesh in the middle of the pond";
    const ParkBarrier& wall = park.barriers[0];
    const glm::vec2 mid = (wall.from + wall.to) * 0.5f;
    ASSERT_TRUE(nav.samplePosition({mid.x, 0.0f, mid.y}, 3.0f, on));
    // The nearest point on the mesh is compared with the middle of the wall. Had the mesh run on
    // beneath the wall, that point would be the middle itself, at distance zero.
    EXPECT_GT(glm::length(glm::vec2(on.x, on.z) - mid), wall.thickness * 0.5f) << "walls are cut out";
    std::vector<glm::vec3> corners;
    // A path between the first and last start points shows that the two lie on connected parts of
    // the mesh.
    EXPECT_TRUE(nav.mesh().findPath(ggc->spawnpoints[0]->position(), ggc->spawnpoints.back()->position(), corners));
}

// Relies on the fixture having baked the same park into cacheDir already. navigationBaked is true
// here too: it says that a mesh is ready, while navigationFromCache says where it came from. The
// equal input hashes show that both builds saw the same geometry.
TEST_F(WorldTest, SecondBuildLoadsTheNavigationMeshFromTheCache) {
    Scene second;
    PhysicsWorld physics2(second);
    Navigation nav2(second);
    second.addSystem(&physics2);
    second.addSystem(&nav2);
    auto& ggc2 = second.createObject("GameController").addComponent<gameController>();
    WorldOptions opt;
    opt.navigationCache = cacheDir;
    World again = buildWorld(second, ggc2, park, opt);
    EXPECT_TRUE(again.navigationBaked);
    EXPECT_TRUE(again.navigationFromCache);
    EXPECT_EQ(nav2.mesh().inputHash(), nav.mesh().inputHash());
}

TEST_F(WorldTest, StaticSceneryIsBatchedIntoFewDraws) {
    EXPECT_GT(world.batchedRenderers, 500);
    std::vector<MeshRenderer*> renderers;
    world.park->getComponentsInChildren(renderers);
    int enabled = 0;
    // Adds one per enabled renderer; those switched off do not count against the limit.
    for (MeshRenderer* r : renderers) enabled += r->enabled();
    EXPECT_LE(enabled, 40) << "one renderer per material";
}

TEST_F(WorldTest, PlacementsGoToTheirBuilderAndUnknownKindsAreSkipped) {
    const int all = int(park.props.size() + park.animals.size()); // people have their own builder
    // The fixture sets no placement builder, so every prop and animal is counted as skipped.
    EXPECT_EQ(world.skippedPlacements, all);
    Scene other;
    PhysicsWorld physics2(other);
    other.addSystem(&physics2);
    auto& ggc2 = other.createObject("GameController").addComponent<gameController>();
    int benches = 0;
    WorldOptions opt;
    opt.bakeNavigation = false;
    // Returning false marks the placement as skipped and true as built. With 10 benches in the
    // park, the skipped count must drop by exactly 10.
    opt.placementBuilder = [&](Scene& s, SceneObject& parent, const ParkPlacement& p) {
        if (p.kind != "bench") return false;
        ++benches;
        s.createObject("Bench", &parent).transform().setPosition(p.pose.position);
        return true;
    };
    World w = buildWorld(other, ggc2, park, opt);
    EXPECT_GT(benches, 0);
    EXPECT_EQ(w.skippedPlacements, all - benches);
    // The bench has to sit below the game world, so that it is shown and hidden with it.
    EXPECT_NE(ggc2.game_wereld->findDescendant("Bench"), nullptr);
}

TEST_F(WorldTest, WarningMarkerPopsAndHidesItself) {
    SceneObject& w = *ggc->warnings[0];
    w.setActive(true);
    auto* anim = w.getComponent<Animator>();
    anim->play("showQuick");
    float biggest = 0.0f;
    // Half a second of frames. The largest scale is kept because the overshoot is brief and would
    // be missed by a single reading at the end.
    for (int i = 0; i < 30; ++i) {
        scene.runFrame(1.0f / 60.0f);
        biggest = std::max(biggest, w.transform().localScale().x);
    }
    EXPECT_GT(biggest, 1.1f) << "overshoots as it pops";
    EXPECT_TRUE(w.activeSelf());
    // Waits up to one more second but stops once the marker is hidden, so it must disappear
    // between 0.5 and 1.5 seconds after it was played.
    for (int i = 0; i < 60 && w.activeSelf(); ++i) scene.runFrame(1.0f / 60.0f);
    EXPECT_FALSE(w.activeSelf()) << "hidden again after " << kWarningShowSeconds << " s";
}

TEST_F(WorldTest, CharacterAnimationFollowsTheSteeringParameters) {
    Animator& a = *world.player.animator;
    // Runs a third of a second, then names the state the animator is in or, during a blend, the
    // one it is heading for. A slow blend therefore does not make a step fail.
    auto settle = [&] {
        for (int i = 0; i < 20; ++i) scene.runFrame(1.0f / 60.0f);
        return a.isInTransition() ? a.nextStateName() : a.currentStateName();
    };
    EXPECT_EQ(settle(), "run") << "a playable character starts running";
    struct Step {
        const char* parameter;
        bool value;
        const char* state;
    };
    // The steps add up, because parameters keep their values from one row to the next. The
    // knockout rows show that Jump cannot interrupt a knockout, and the last row that a turn wins
    // over idle while idle is still set.
    const Step script[] = {
        {"idle", false, "run"},       {"moveRight", true, "turn_right"}, {"moveRight", false, "run"},
        {"moveLeft", true, "turn_left"}, {"moveLeft", false, "run"},    {"Jump", true, "jump"},
        {"Jump", false, "run"},       {"Charge", true, "charge"},       {"Charge", false, "run"},
        {"knockout", true, "knockout"}, {"Jump", true, "knockout"},      {"Jump", false, "knockout"},
        {"knockout", false, "run"},   {"idle", true, "idle"},  {"moveLeft", true, "turn_left"},
    };
    for (const Step& s : script) {
        a.setBool(s.parameter, s.value);
        EXPECT_EQ(settle(), s.state) << s.parameter << " = " << s.value;
    }
}

} // namespace
