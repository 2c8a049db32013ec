// The built game, walked component by component: every scene reference the game's rules play,
// show or move must be connected. An empty one does not crash (the rules skip it), it just
// leaves a visual or a control silently missing, which no rule test notices.
#include "park/Game.h"
#include "platform/core/Automation.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/LookatAndFollowTarget.h"
#include "player/particleController.h"
#include "player/playerController.h"
#include "progression/progressController.h"
#include "session/gameController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace tp;

namespace {

using Check = std::pair<const char*, bool>;

// Pairs each field's name, printed on failure, with whether the field is set; the conversion to
// bool happens as the list is built, so it is a snapshot of that moment. A reference added to the
// controller is checked only once it has a row here.
std::vector<Check> required(const gameController& g) {
    return {
        {"char_obj", g.char_obj},
        {"pc", g.pc},
        {"cam_pos", g.cam_pos},
        {"collider_script", g.collider_script},
        {"charge_progress", g.charge_progress},
        {"sugar_ring", g.sugar_ring},
        {"head_scale", g.head_scale},
        {"head", g.head},
        {"sugarrush_overlay", g.sugarrush_overlay},
        {"sugarrush_title", g.sugarrush_title},
        {"sugarrush_particles", g.sugarrush_particles},
        {"speed_particles", g.speed_particles},
        {"powerup_ui", g.powerup_ui},
        {"powerup_ui_anim", g.powerup_ui_anim},
        {"powerup_title", g.powerup_title},
        {"score_pos", g.score_pos},
        {"magnet", g.magnet},
        {"magnet_particles", g.magnet_particles},
    };
}

// Both move buttons have their own row, so a half-filled pair is reported by index. The row called
// "progress_bar" reads progressbar_fill, while "progressbar" reads the field of that name; a
// failure message shows the row's name.
std::vector<Check> required(const playerController& p) {
    return {
        {"rb", p.rb},
        {"startPosition", p.startPosition},
        {"char_anim", p.char_anim},
        {"move_btns[0]", p.move_btns[0]},
        {"move_btns[1]", p.move_btns[1]},
        {"js", p.js},
        {"landing_particles", p.landing_particles},
        {"charge_particles", p.charge_particles},
        {"power_lines", p.power_lines},
        {"grace_anim", p.grace_anim},
        {"cam_anim", p.cam_anim},
        {"progressbar", p.progressbar},
        {"progress_bar", p.progressbar_fill},
        {"game_controls", p.game_controls},
        {"charge_btn", p.charge_btn},
        {"wervelwind", p.wervelwind},
        {"shockwave", p.shockwave},
    };
}

// Same contract as the other overloads: one row per effect, so one forgotten effect is reported by
// name and the rest still count as set.
std::vector<Check> required(const particleController& c) {
    return {
        {"p_laser_explode", c.p_laser_explode},
        {"p_laser_explode_yellow", c.p_laser_explode_yellow},
        {"p_laser_explode_green", c.p_laser_explode_green},
        {"p_laser_explode_mg", c.p_laser_explode_mg},
        {"p_collect", c.p_collect},
        {"explosionFX", c.explosionFX},
        {"softExplosionFX", c.softExplosionFX},
        {"smoke_puf_particle", c.smoke_puf_particle},
        {"confetti", c.confetti},
        {"deathExplosion", c.deathExplosion},
        {"waterSplash", c.waterSplash},
        {"rockExplode", c.rockExplode},
        {"rockExplodeBig", c.rockExplodeBig},
        {"rockExplodeBigRed", c.rockExplodeBigRed},
        {"canonSpray", c.canonSpray},
        {"objectSpawn", c.objectSpawn},
        {"eyeSmoke", c.eyeSmoke},
    };
}

// The overload is picked at compile time from the component type, so walk needs one of these for
// each type it is used with, even for a single field.
std::vector<Check> required(const LookatAndFollowTarget& f) { return {{"target", f.target}}; }

std::vector<Check> required(const progressController& c) {
    return {
        {"mission_text", c.mission_text},
        {"amount_label", c.amount_label},
        {"mission_ui", c.mission_ui},
        {"mission_timer", c.mission_timer},
    };
}

// Collects the empty references of every component of type T in the scene, by object path.
template <class T>
int walk(const Scene& scene, std::vector<std::string>& empty) {
    // Counts components, not references. Without the count, a scene with no such component would
    // look the same as one with everything connected, since both add nothing to the list.
    int found = 0;
    for (SceneObject* root : scene.roots()) {
        // A list per root, so nothing found under one root can be counted again under the next.
        std::vector<T*> all;
        root->getComponentsInChildren(all, true);
        for (T* c : all) {
            ++found;
            // An unset field becomes one line made of the object's own name and the row's name: a
            // missing magnet on an object called "Game" reads "Game: magnet".
            for (const auto& [name, set] : required(*c))
                if (!set) empty.push_back(c->gameObject().name() + ": " + name);
        }
    }
    return found;
}

class SceneReferencesTest : public ::testing::Test {
protected:
    // The systems take the scene by reference, so the scene must be declared before them: members
    // are built in declaration order, whatever the order written here.
    SceneReferencesTest() : physics(scene), navigation(scene) {
        scene.addSystem(&physics);
        scene.addSystem(&navigation);
    }
    // Automation's registrations are static and outlive the fixture, so they are dropped here
    // before the objects of this scene go away.
    ~SceneReferencesTest() override { Automation::clear(); }
    Scene scene;
    PhysicsWorld physics;
    Navigation navigation;
};

TEST_F(SceneReferencesTest, EveryReferenceTheRulesUseIsConnectedInTheBuiltGame) {
    GameOptions options;
    options.parkFile = std::string(TP_ASSETS_DIR) + "/park.json";
    std::string error;
    // A failed build ends the test at once with the builder's own message; walking a half-built
    // scene would only bury it under empty references.
    ASSERT_TRUE(buildGame(scene, options, error)) << error;

    std::vector<std::string> empty;
    // The five walks share one list and only append to it. The expected counts make a missing or
    // doubled component fail even when the list stays empty.
    EXPECT_EQ(walk<gameController>(scene, empty), 1);
    EXPECT_EQ(walk<playerController>(scene, empty), 1);
    EXPECT_EQ(walk<particleController>(scene, empty), 1);
    // The game camera's rig and the tutorial set's own camera.
    EXPECT_EQ(walk<LookatAndFollowTarget>(scene, empty), 2);
    EXPECT_EQ(walk<progressController>(scene, empty), 1);
    // The check on the list comes last and prints all the entries, so one run names each
    // unconnected reference instead of stopping at the first.
    std::string list;
    for (const std::string& e : empty) list += "\n  " + e;
    EXPECT_TRUE(empty.empty()) << "empty scene references:" << list;
}

} // namespace
