#include "park/Game.h"

#include "park/screens/Screens.h"
#include "park/world/World.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "player/CameraShake.h"
#include "player/LookatAndFollowTarget.h"
#include "player/particleController.h"
#include "player/playerController.h"
#include "progression/progressController.h"
#include "session/gameController.h"
#include "session/pickupPrefabs.h"
#include "session/powerup_ui_animator.h"
#include "session/soundController.h"

#include <cstdlib>

using namespace tp;

#ifndef TP_ASSETS_DIR
#define TP_ASSETS_DIR "assets"
#endif

std::string assetsFolder() {
    if (const char* env = std::getenv("THUMPALONG_ASSETS"); env && *env) return env;
    return TP_ASSETS_DIR;
}

namespace {

// The game camera hangs under a rig: the rig follows the character, the camera itself shakes
// about its rest pose inside the rig.
void rigGameCamera(Scene& scene, gameController& ggc, SceneObject& character) {
    if (ggc.cams.size() < 2 || !ggc.cams[1]) return;
    SceneObject& cam = ggc.cams[1]->gameObject();
    SceneObject& rig = scene.createObject("GameCameraRig", cam.parent());
    rig.setTag("Untagged");
    rig.transform().setPositionAndRotation(cam.transform().position(), cam.transform().rotation());
    cam.setParent(&rig, false);
    cam.transform().setLocalPosition(glm::vec3(0.0f));
    cam.transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    auto& follow = rig.addComponent<LookatAndFollowTarget>();
    follow.target = &character.transform();
    follow.distance = 9.0f;
    follow.height = 5.5f;
    cam.addComponent<CameraShake>();
    cam.addComponent<AudioListener>();
    ggc.cam_pos = &cam.transform();
}

} // namespace

bool buildGame(Scene& scene, const GameOptions& options, std::string& error) {
    ParkLayout layout;
    if (!loadParkLayout(options.parkFile, layout, error)) return false;

    // Everything is built switched off so that every component's references are set before
    // its first callback; the roots are switched on at the end.
    SceneObject& session = scene.createObject("GameController", nullptr, false);
    gameController& ggc = session.addComponent<gameController>();
    session.addComponent<progressController>();

    soundController* sc = nullptr;
    if (options.sounds) {
        SoundControllerDef sd;
        sd.parent = &session;
        sc = &makeSoundController(scene, *options.sounds, sd);
    }
    ParticleControllerDef pd;
    pd.parent = &session;
    ggc.pc = &makeParticleController(scene, pd);

    WorldOptions wo;
    wo.navigationCache = options.navCacheDir;
    // Candy, power-up boxes and hat pickups stand among the park's placements.
    wo.placementBuilder = [](Scene& s, SceneObject& parent, const ParkPlacement& p) {
        return buildPickupPlacement(s, parent, p.kind, p.pose.position, p.pose.yaw);
    };
    World world = buildWorld(scene, ggc, layout, wo);
    if (!world.error.empty()) Log::line(world.error); // the world is still usable
    SceneObject* character = world.player.object;
    playerController* player = world.player.controller;
    if (!character || !player) {
        error = options.parkFile + ": the world has no player character";
        return false;
    }
    ggc.char_obj = player;
    rigGameCamera(scene, ggc, *character);
    makeMagnet(scene, ggc, *character);
    buildScreens(scene, ggc, *player);
    // The escape offer's countdown and the power-up button's clips report through this.
    if (ggc.escape_btn) ggc.escape_btn->addComponent<powerup_ui_animator>();
    if (ggc.powerup_ui_anim) ggc.powerup_ui_anim->gameObject().addComponent<powerup_ui_animator>();

    (void)sc;
    session.setActive(true);
    return true;
}
