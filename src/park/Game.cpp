#include "park/Game.h"

#include "actors/DestructiblePrefabs.h"
#include "actors/PedestrianPrefabs.h"
#include "actors/PolicePrefab.h"
#include "actors/enemyHumanController.h"
#include "customize/WardrobeCatalogue.h"
#include "customize/customizeController.h"
#include "highscores/highScoreController.h"
#include "park/Wardrobe.h"
#include "park/world/CharacterLook.h"
#include "park/screens/Screens.h"
#include "park/world/AnimalPrefabs.h"
#include "park/world/HazardPools.h"
#include "park/world/HazardPrefabs.h"
#include "park/world/World.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundBank.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "player/CameraOcclusion.h"
#include "player/CameraShake.h"
#include "player/LookatAndFollowTarget.h"
#include "player/particleController.h"
#include "player/playerController.h"
#include "progression/progressController.h"
#include "props/StuntPrefabs.h"
#include "props/ToyPrefabs.h"
#include "session/adsController.h"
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

// The character's camera animation: "charge" zooms in behind a charge, "knockout" pulls back
// and up over the character lying there, "cameraZoomReverse" comes back from it.
Animator& cameraZoom(SceneObject& zoom) {
    auto& a = zoom.addComponent<Animator>();
    auto pose = [](const char* name, glm::vec3 at) {
        auto c = std::make_shared<AnimationClip>(name);
        c->position("", {{0.0f, at}});
        return c;
    };
    // Back along the line of sight and a little down, so the character lying there shows above
    // the middle of the screen, clear of the get-up bar and of the escape offer.
    const glm::vec3 pulledBack(0.0f, -1.4f, -5.0f);
    auto reverse = std::make_shared<AnimationClip>("cameraZoomReverse");
    reverse->position("", {{0.0f, pulledBack}, {0.6f, glm::vec3(0.0f)}}, Interpolation::Smooth);
    a.addState({"default", pose("default", glm::vec3(0.0f)), 1.0f, true});
    a.addState({"charge", pose("charge", {0.0f, -0.6f, 2.6f}), 1.0f, true});
    a.addState({"knockout", pose("knockout", pulledBack), 1.0f, true});
    a.addState({"cameraZoomReverse", reverse});
    const AnimatorCondition up{"knockout", AnimatorCondition::Mode::IsFalse};
    a.addTransition({"", "knockout", {{"knockout", AnimatorCondition::Mode::IsTrue}}, -1.0f, 0.5f});
    a.addTransition({"knockout", "cameraZoomReverse", {up}, -1.0f, 0.0f});
    a.addTransition({"cameraZoomReverse", "default", {}, 1.0f, 0.0f});
    a.addTransition({"default", "charge", {{"charge", AnimatorCondition::Mode::IsTrue}, up}, -1.0f, 0.25f});
    a.addTransition({"charge", "default", {{"charge", AnimatorCondition::Mode::IsFalse}}, -1.0f, 0.35f});
    a.setDefaultState("default");
    return a;
}

// The game camera hangs under a rig: the rig follows the character, a zoom object inside it
// plays the character's camera animation, and the camera shakes about its rest pose inside that.
void rigGameCamera(Scene& scene, gameController& ggc, SceneObject& character, playerController& player,
                   const std::vector<SceneObject*>& cover) {
    if (ggc.cams.size() < 2 || !ggc.cams[1]) return;
    SceneObject& cam = ggc.cams[1]->gameObject();
    SceneObject& rig = scene.createObject("GameCameraRig", cam.parent());
    rig.setTag("Untagged");
    rig.transform().setPositionAndRotation(cam.transform().position(), cam.transform().rotation());
    SceneObject& zoom = scene.createObject("CameraZoom", &rig);
    player.cam_anim = &cameraZoom(zoom);
    cam.setParent(&zoom, false);
    cam.transform().setLocalPosition(glm::vec3(0.0f));
    cam.transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    auto& follow = rig.addComponent<LookatAndFollowTarget>();
    follow.target = &character.transform();
    follow.distance = 9.0f;
    follow.height = 5.5f;
    cam.addComponent<CameraShake>();
    auto& occlusion = cam.addComponent<CameraOcclusion>();
    occlusion.target = &character.transform();
    occlusion.cover = cover;
    cam.addComponent<AudioListener>();
    ggc.cam_pos = &cam.transform();
}

Text* textNamed(SceneObject* within, const std::string& name) {
    SceneObject* o = within ? within->findDescendant(name) : nullptr;
    return o ? o->getComponent<Text>() : nullptr;
}

// The online high-score table on its own child of the session object, wired to the labels of
// the home screen and of the high-score popup.
void addHighScores(Scene& scene, gameController& ggc, SceneObject& session) {
    SceneObject& object = scene.createObject("HighScores", &session);
    highScoreController& hs = object.addComponent<highScoreController>();
    ggc.hs = &hs;
    if (SceneObject* t = scene.findByNameIncludingInactive("highscore_txt")) hs.highscore_home = t->getComponent<Text>();
    if (SceneObject* t = scene.findByNameIncludingInactive("rank_txt")) hs.rank_home = t->getComponent<Text>();
    if (SceneObject* t = scene.findByNameIncludingInactive("rank_go_txt")) hs.rank_go = t->getComponent<Text>();
    // The character picture is the display character seen by the menu camera.
    hs.render_system = RenderSystem::current();
    if (!ggc.cams.empty()) hs.screenshot_cam = ggc.cams[0];
    SceneObject* popup = ggc.popups.empty() ? nullptr : ggc.popups[0];
    for (int i = 0; i < 10; ++i) {
        if (Text* t = textNamed(popup, "hs_name_" + std::to_string(i))) hs.display_name.push_back(t);
        if (Text* t = textNamed(popup, "hs_score_" + std::to_string(i))) hs.scores.push_back(t);
    }
    hs.player_name = textNamed(popup, "hs_player_name");
    hs.player_rank = textNamed(popup, "hs_player_rank");
    hs.player_score = textNamed(popup, "hs_player_score");
    hs.total_players = textNamed(popup, "hs_total_players");
    hs.claim_label = textNamed(popup, "hs_claim_label");
    hs.rank_banner = popup ? popup->findDescendant("hs_rank_banner") : nullptr;
    hs.name_change_banner = popup ? popup->findDescendant("hs_name_change_banner") : nullptr;
    if (SceneObject* f = popup ? popup->findDescendant("hs_name_field") : nullptr)
        hs.display_name_input = f->getComponent<InputField>();
    hs.native_board = textNamed(popup, "hs_board_txt");
    const std::pair<const char*, void (highScoreController::*)()> tools[] = {
        {"hs_name_btn", &highScoreController::showNameChange},
        {"hs_name_ok_btn", &highScoreController::changeName},
        {"hs_share_btn", &highScoreController::startShare},
        {"hs_board_btn", &highScoreController::showNativeLeaderboard},
    };
    for (auto& [name, fn] : tools)
        if (SceneObject* b = popup ? popup->findDescendant(name) : nullptr)
            if (auto* button = b->getComponent<Button>()) button->addOnClick([&hs, fn = fn] { (hs.*fn)(); });
    if (SceneObject* b = popup ? popup->findDescendant("hs_claim_button") : nullptr) {
        hs.claim_button = b;
        hs.claim_button_label = b->getComponentInChildren<Text>(true);
        if (auto* button = b->getComponent<Button>()) button->addOnClick([&hs] { hs.claimCandy(); });
    }
}

// The park's cover, and the placed props as tall as a tree: the intact model of each (the loose
// parts of a broken one fly about and are never hidden).
std::vector<SceneObject*> cameraCover(const World& world) {
    std::vector<SceneObject*> cover = world.cover;
    std::vector<enemyHumanController*> props;
    if (world.gameWorld) world.gameWorld->getComponentsInChildren(props, true);
    for (enemyHumanController* e : props)
        if (e->animated_obj && (e->name == "tree" || e->name == "cabin" || e->name == "caravan" || e->name == "foodtruck"))
            cover.push_back(e->animated_obj);
    return cover;
}

// The dancers' radios play the game's own tune, quietly and only nearby.
std::shared_ptr<const AudioClip> danceTune(const soundController* sc) {
    return sc && sc->game_muziek ? sc->game_muziek->clip : nullptr;
}

std::string wardrobeFileOf(const GameOptions& o) {
    return o.wardrobeFile.empty() ? assetsFolder() + "/wardrobe.json" : o.wardrobeFile;
}

} // namespace

// The session's own sound (the park's background, which the sound setting starts and stops)
// and the post-processing object the quality setting switches.
static void addSessionAmbienceAndGrading(Scene& scene, gameController& ggc, SceneObject& session, const SoundBank* sounds) {
    if (sounds) {
        auto& ambience = session.addComponent<AudioSource>();
        ambience.clip = sounds->get("ambience");
        ambience.loop = true;
        ambience.volume = 0.2f; // under the effects and the music
    }
    SceneObject& grading = scene.createObject("post_processing_volume", &session);
    grading.addComponent<PostProcessVolume>();
    ggc.post_processing_volume = &grading;
}

bool buildGame(Scene& scene, const GameOptions& options, std::string& error) {
    ParkLayout layout;
    if (!loadParkLayout(options.parkFile, layout, error)) return false;
    WardrobeCatalogue catalogue;
    if (!loadWardrobeCatalogue(wardrobeFileOf(options), catalogue, error)) return false;
    const CharacterLook look = buildCharacterLook(catalogue);

    // Everything is built switched off so that every component's references are set before
    // its first callback; the roots are switched on at the end.
    SceneObject& session = scene.createObject("GameController", nullptr, false);
    gameController& ggc = session.addComponent<gameController>();
    progressController& pgc = session.addComponent<progressController>();
    session.addComponent<adsController>();
    customizeController& cc = buildWardrobe(scene, session, catalogue);
    ggc.cc = &cc;

    soundController* sc = nullptr;
    if (options.sounds) {
        SoundControllerDef sd;
        sd.parent = &session;
        sc = &makeSoundController(scene, *options.sounds, sd);
    }
    addSessionAmbienceAndGrading(scene, ggc, session, options.sounds);
    ParticleControllerDef pd;
    pd.parent = &session;
    ggc.pc = &makeParticleController(scene, pd);

    WorldOptions wo;
    wo.navigationCache = options.navCacheDir;
    wo.characterBody = look.body;
    // Destructible props, spike mats and police spawners; candy, power-up boxes and hat pickups.
    wo.placementBuilder = [](Scene& s, SceneObject& parent, const ParkPlacement& p) {
        return placeProp(s, parent, p) || buildPickupPlacement(s, parent, p.kind, p.pose.position, p.pose.yaw);
    };
    World world = buildWorld(scene, ggc, layout, wo);
    // The menu's character is the wardrobe's preview; both wear every item the same way.
    const CharacterOutfit preview = dressCharacter(scene, world.display, look);
    const CharacterOutfit worn = dressCharacter(scene, world.player, look);
    fitWardrobeLook(cc, look, preview, worn);
    if (world.gameWorld) collectSpikeMats(ggc, *world.gameWorld);
    if (world.gameWorld)
        for (int line : placeParkPeople(scene, ggc, layout, *world.gameWorld, &session, danceTune(sc)))
            Log::line(options.parkFile + ":" + std::to_string(line) + ": the person could not be built");
    if (world.gameWorld)
        for (int line : placeParkAnimals(scene, ggc, layout, *world.gameWorld))
            Log::line(options.parkFile + ":" + std::to_string(line) + ": the animal could not be built");
    if (world.gameWorld) buildHazardPrefabs(scene, ggc, layout, *world.gameWorld);
    // After the people and the animals: it fills only the pools still empty (the moles come with the people).
    if (world.gameWorld) buildHazardPools(scene, ggc, *world.gameWorld, world.policeSpawns);
    // Balls, goals, baskets and bowling lanes last, so the physics of what came before is
    // created in the same order as without them.
    if (SceneObject* placements = world.gameWorld ? world.gameWorld->findChild("Placements") : nullptr)
        placeToys(scene, *placements, layout);
    if (!world.error.empty()) Log::line(world.error); // the world is still usable
    SceneObject* character = world.player.object;
    playerController* player = world.player.controller;
    if (!character || !player) {
        error = options.parkFile + ": the world has no player character";
        return false;
    }
    ggc.char_obj = player;
    // The police pool has a root of its own beside the two worlds: the tutorial's police step
    // plays in the menu world. The session switches the root on with the game world and for the
    // tutorial; the officers stay switched off until the spawners let them out.
    SceneObject& police = scene.createObject("PolicePool");
    ggc.police_pool = &police;
    makePolicePool(scene, &police, ggc, &character->transform());
    rigGameCamera(scene, ggc, *character, *player, cameraCover(world));
    makeMagnet(scene, ggc, *character);
    buildScreens(scene, ggc, *player, &pgc);
    buildWardrobeScreen(scene, ggc, cc);
    // Seesaws, jump pads, rings, stunt arches and capsules; edge markers for the marked places.
    if (world.gameWorld) makeTargetMarkers(scene, ggc, placeStuntProps(scene, *world.gameWorld, layout.stunts));
    // The escape offer's countdown and the power-up button's clips report through this.
    if (ggc.escape_btn) ggc.escape_btn->addComponent<powerup_ui_animator>();
    if (ggc.powerup_ui_anim) ggc.powerup_ui_anim->gameObject().addComponent<powerup_ui_animator>();

    addHighScores(scene, ggc, session);

    (void)sc;
    session.setActive(true);
    // Pools, prefabs and screens still switched off come out in the middle of a run: what they
    // would build then is built now.
    scene.warmUp();
    return true;
}
