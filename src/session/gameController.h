#pragma once
// The session controller: the screens, the run lifecycle and the hub fields the rest of the
// game reads through `ggc`. One instance lives for the whole app. Split by concern:
// gameController.cpp (start-up, screens, popups), gameController_run.cpp (runs, game over,
// escape, pause), gameController_score.cpp (score, combo, titles, pop-ins),
// gameController_waves.cpp (wanted level and waves), gameController_sugar.cpp (sugar meter and
// power-ups). Scene references are set by the park builder before the object is activated.
#include "actors/npcController.h"
#include "customize/customizeController.h"
#include "highscores/highScoreController.h"
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderPipelineAsset.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/VectorImage.h"
#include "player/particleController.h"
#include "player/playerController.h"

#include <array>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DontGoThroughThings;

class gameController : public tp::Component {
    TP_COMPONENT(gameController, tp::Component)
    static inline gameController* ggc = nullptr;

    // --- fields, in the game's declaration order (scene references first set by the builder) ---
    TP_FIELD(tp::Text*, score_txt, nullptr);
    TP_FIELD(tp::Text*, powerup_text, nullptr);
    TP_FIELD(float, score, 0.0f);
    TP_FIELD(int, combo, 0);
    TP_FIELD(int, score_banner_index, 0);
    TP_FIELD(std::vector<tp::SceneObject*>, score_banners);
    TP_FIELD(tp::RoutineHandle, combo_counter);
    TP_FIELD(particleController*, pc, nullptr);
    TP_FIELD(std::vector<tp::SceneObject*>, politie);
    TP_FIELD(std::vector<bool>, politie_active);
    TP_FIELD(int, pid, 0);
    TP_FIELD(playerController*, char_obj, nullptr);
    TP_FIELD(bool, gameActive, false);
    TP_FIELD(float, charger, 0.0f);
    TP_FIELD(tp::Image*, charge_progress, nullptr);
    TP_FIELD(tp::Transform*, cam_pos, nullptr);
    TP_FIELD(tp::Component*, collider_script, nullptr); // the anti-tunnelling component
    TP_FIELD(std::vector<tp::Transform*>, spawnpoints);
    TP_FIELD(std::vector<tp::Camera*>, cams);
    TP_FIELD(int, wanted_level, 0);
    TP_FIELD(tp::Animator*, score_anim, nullptr);
    TP_FIELD(tp::SceneObject*, Drone, nullptr);
    TP_FIELD(bool, drone_active, false);
    TP_FIELD(std::vector<tp::Transform*>, enemySpawnPoints);
    TP_FIELD(tp::SceneObject*, game_character, nullptr);
    TP_FIELD(tp::SceneObject*, ui_character, nullptr);
    TP_FIELD(std::vector<std::shared_ptr<tp::Material>>, helmen_mats);
    TP_FIELD(float, score_multiplier, 1.0f);
    TP_FIELD(std::vector<tp::Animator*>, wanted_stars);
    TP_FIELD(tp::Animator*, sugar_ring, nullptr);
    TP_FIELD(float, candy_stack, 0.0f);
    TP_FIELD(tp::Transform*, head_scale, nullptr);
    TP_FIELD(tp::SceneObject*, go_title, nullptr);
    TP_FIELD(tp::SceneObject*, sugarrush_title, nullptr);
    TP_FIELD(tp::SceneObject*, go_screen, nullptr);
    TP_FIELD(tp::Text*, final_score, nullptr);
    TP_FIELD(tp::Text*, final_score_label, nullptr);
    TP_FIELD(tp::Animator*, game_ui, nullptr);
    TP_FIELD(tp::SceneObject*, transition, nullptr);
    TP_FIELD(tp::Animator*, head, nullptr);
    TP_FIELD(tp::SceneObject*, magnet, nullptr);
    TP_FIELD(tp::ParticleSystem*, magnet_particles, nullptr);
    TP_FIELD(std::vector<tp::Sprite>, powerup_titles);
    TP_FIELD(int, activePowerup, -1);
    TP_FIELD(std::vector<tp::SceneObject*>, score_sprites);
    TP_FIELD(std::vector<tp::Sprite>, score_numbers);
    TP_FIELD(tp::SceneObject*, score_pos, nullptr);
    TP_FIELD(tp::Animator*, powerup_ui_anim, nullptr);
    TP_FIELD(tp::Animator*, powerup_title, nullptr);
    TP_FIELD(float, candy_chance, 0.0f);
    TP_FIELD(float, guard_chance, 0.0f);
    TP_FIELD(int, headbutt_power, 0);
    TP_FIELD(bool, pp_mining_head, false);
    TP_FIELD(float, pp_jump, 0.0f);
    TP_FIELD(float, pp_boost_megahead, 0.0f);
    TP_FIELD(float, pp_boost_whirlwind, 0.0f);
    TP_FIELD(float, pp_boost_turbo, 0.0f);
    TP_FIELD(bool, pp_triple_score, false);
    TP_FIELD(bool, pp_football_head, false);
    TP_FIELD(bool, pp_bowling_head, false);
    TP_FIELD(bool, pp_cub_head, false);
    TP_FIELD(bool, escaped, false);
    TP_FIELD(tp::SceneObject*, escape_btn, nullptr);
    // The escape offer can still be taken: from showEscapeBtn until it is taken, withdrawn or
    // the run is reset. Whatever arrives after that (a late video result, a second countdown
    // end) changes nothing.
    bool escape_offer_open = false;
    TP_FIELD(tp::SceneObject*, sugarrush_overlay, nullptr);
    TP_FIELD(tp::ParticleSystem*, sugarrush_particles, nullptr);
    TP_FIELD(tp::ParticleSystem*, speed_particles, nullptr);
    TP_FIELD(bool, sugarrush_active, false);
    TP_FIELD(bool, megahead, false);
    TP_FIELD(int, max_police, 1);
    TP_FIELD(bool, enemySpawn_cooldown, false);
    TP_FIELD(int, police_active, 0);
    TP_FIELD(int, preview_sp, 0);
    TP_FIELD(std::vector<tp::SceneObject*>, vogels);
    TP_FIELD(std::vector<tp::SceneObject*>, wormen);
    TP_FIELD(std::vector<tp::SceneObject*>, mollen);
    TP_FIELD(std::vector<tp::SceneObject*>, spijkerMatten);
    TP_FIELD(std::vector<tp::SceneObject*>, berenVallen);
    TP_FIELD(std::vector<tp::SceneObject*>, wormen_boog);
    TP_FIELD(std::vector<tp::SceneObject*>, meteorieten);
    TP_FIELD(std::vector<tp::SceneObject*>, beren);
    TP_FIELD(std::vector<tp::SceneObject*>, zwijnen);
    TP_FIELD(std::vector<tp::Transform*>, vogel_spawns);
    TP_FIELD(bool, vogel_active, false);
    TP_FIELD(int, vid, 0);
    TP_FIELD(tp::SceneObject*, menu_screen, nullptr);
    TP_FIELD(tp::SceneObject*, customize_screen, nullptr);
    TP_FIELD(tp::SceneObject*, home_screen, nullptr);
    TP_FIELD(tp::SceneObject*, play_btn, nullptr);
    TP_FIELD(tp::SceneObject*, gameui_screen, nullptr);
    TP_FIELD(tp::SceneObject*, go_btns, nullptr);
    TP_FIELD(tp::SceneObject*, quit_btn, nullptr);
    TP_FIELD(std::string, current_menu, "home");
    TP_FIELD(customizeController*, cc, nullptr);
    TP_FIELD(tp::SceneObject*, menu_wereld, nullptr);
    TP_FIELD(tp::SceneObject*, game_wereld, nullptr);
    TP_FIELD(npcController*, npcs, nullptr);
    TP_FIELD(int, powerup_index, 0);
    TP_FIELD(std::vector<tp::Sprite>, powerup_sprites);
    TP_FIELD(tp::VectorImage*, powerup_ui, nullptr);
    TP_FIELD(bool, powerup_active, false);
    TP_FIELD(std::vector<tp::SceneObject*>, warnings);
    TP_FIELD(int, wid, 0);
    TP_FIELD(tp::SceneObject*, popup_container, nullptr);
    TP_FIELD(std::vector<tp::SceneObject*>, popups);
    TP_FIELD(std::string, current_popup);
    TP_FIELD(highScoreController*, hs, nullptr);
    TP_FIELD(tp::SceneObject*, popup_back_btn, nullptr);
    // settings buttons and state
    TP_FIELD(tp::SceneObject*, resolution_low_btn, nullptr);
    TP_FIELD(tp::SceneObject*, resolutionmedium_btn, nullptr);
    TP_FIELD(tp::SceneObject*, resolution_high_btn, nullptr);
    TP_FIELD(std::string, current_resolution_setting, "high");
    // The three quality presets and the one in use (the builder points them at the platform's).
    TP_FIELD(tp::RenderPipelineAsset*, assetlow, nullptr);
    TP_FIELD(tp::RenderPipelineAsset*, assetmedium, nullptr);
    TP_FIELD(tp::RenderPipelineAsset*, assethigh, nullptr);
    TP_FIELD(tp::RenderPipelineAsset*, current_pipeline_asset, nullptr);
    TP_FIELD(tp::SceneObject*, quality_low_btn, nullptr);
    TP_FIELD(tp::SceneObject*, quality_medium_btn, nullptr);
    TP_FIELD(tp::SceneObject*, quality_high_btn, nullptr);
    TP_FIELD(std::string, current_quality_setting, "high");
    TP_FIELD(tp::SceneObject*, post_processing_volume, nullptr);
    TP_FIELD(tp::SceneObject*, fps_30_btn, nullptr);
    TP_FIELD(tp::SceneObject*, fps_60_btn, nullptr);
    TP_FIELD(int, current_fps_setting, 60);
    TP_FIELD(tp::SceneObject*, audio_on_btn, nullptr);
    TP_FIELD(tp::SceneObject*, audio_off_btn, nullptr);
    TP_FIELD(std::string, current_audio_setting, "on");
    TP_FIELD(tp::SceneObject*, music_on_btn, nullptr);
    TP_FIELD(tp::SceneObject*, music_off_btn, nullptr);
    TP_FIELD(std::string, current_music_setting, "on");
    TP_FIELD(tp::SceneObject*, controls_one_finger, nullptr);
    TP_FIELD(tp::SceneObject*, controls_two_finger, nullptr);
    // "arrows" or "joystick"; a valid scheme from the first moment, so nothing that reads it
    // before the settings load sees a value no control stands for.
    TP_FIELD(std::string, current_control_setting, "joystick");
    TP_FIELD(tp::SceneObject*, charge_btn, nullptr);
    TP_FIELD(tp::SceneObject*, arrow_right, nullptr);
    TP_FIELD(tp::SceneObject*, arrow_left, nullptr);
    TP_FIELD(tp::SceneObject*, joystick_container, nullptr);
    TP_FIELD(tp::SceneObject*, arrow_container, nullptr);
    TP_FIELD(tp::SceneObject*, charge_attack_btn, nullptr);
    TP_FIELD(bool, tutorial_completed, false);
    TP_FIELD(tp::SceneObject*, tutc, nullptr);
    TP_FIELD(std::vector<tp::SceneObject*>, tut_items);
    TP_FIELD(tp::SceneObject*, ui_cam, nullptr);
    TP_FIELD(tp::SceneObject*, settings_icon, nullptr);
    TP_FIELD(std::vector<tp::SceneObject*>, tutorial_steps);
    TP_FIELD(std::vector<tp::SceneObject*>, tut_snoep_step1);
    TP_FIELD(std::vector<tp::SceneObject*>, tut_powerup_particles);
    TP_FIELD(std::vector<tp::SceneObject*>, tut_powerups);
    TP_FIELD(std::vector<tp::SceneObject*>, tut_snoep);
    TP_FIELD(tp::Transform*, tutorial_start_position, nullptr);
    TP_FIELD(int, tutorial_step, 0);
    TP_FIELD(tp::SceneObject*, tutorial_scene, nullptr);
    TP_FIELD(bool, getup_message_shown, false);
    // Scene content the tutorial set leaves to the builder: the full-screen button that starts
    // the tutorial (shown with the set), and the root of the police pool, beside both worlds so
    // the tutorial's police step reaches it; it is on with the game world and in the tutorial.
    TP_FIELD(tp::SceneObject*, tutorial_start_btn, nullptr);
    TP_FIELD(tp::SceneObject*, police_pool, nullptr);
    // The tutorial set's police spawner (its enemySpawner), which the police step re-arms and,
    // when nobody is out for a while, sends an officer from.
    TP_FIELD(tp::SceneObject*, tut_police_spawner, nullptr);
    // Not part of the saved state: the cause passed to the last GameOver ("" before any), for
    // the run summary of automated play.
    TP_READONLY(std::string, last_death);

    // --- screens and runs ---
    void showHome();
    TP_OP(showHome);
    void uiPlayGame();
    TP_OP(uiPlayGame);
    void startGame();
    TP_OP(startGame);
    void resetGame();
    TP_OP(resetGame);
    void GameOver(const std::string& death);
    TP_OP(GameOver);
    void showEscapeBtn();
    TP_OP(showEscapeBtn);
    void escapePolice();
    TP_OP(escapePolice);
    void hideEscapeBtn();
    TP_OP(hideEscapeBtn);
    void tryAgain();
    TP_OP(tryAgain);
    void quitGame();
    TP_OP(quitGame);
    void pauseGame();
    TP_OP(pauseGame);
    void resumeGame();
    TP_OP(resumeGame);
    void quitGame_pause();
    TP_OP(quitGame_pause);
    void showCustomize();
    TP_OP(showCustomize);
    void hideCustomize();
    TP_OP(hideCustomize);
    void showHighScores();
    TP_OP(showHighScores);
    void showSettings();
    TP_OP(showSettings);
    void showShop();
    TP_OP(showShop);
    void showCredits();
    TP_OP(showCredits);
    void showObjectives();
    TP_OP(showObjectives);
    void hidePopup();
    TP_OP(hidePopup);

    // --- the tutorial and the one-time hints (gameController_tutorial.cpp) ---
    // Steps 0..3 are each opened by help panel tutorial_step (time stopped until its continue
    // button) and closed by the progression controller's tutorial mission; step 3 ends with the
    // game-over statistics; panel 4's button finishes the tutorial and saves its key.
    void loadTutorial();
    TP_OP(loadTutorial);
    void startTutorial();
    TP_OP(startTutorial);
    void continueTutorial();
    TP_OP(continueTutorial);
    void startTutorialStep1();
    TP_OP(startTutorialStep1);
    void startTutorialStep2();
    TP_OP(startTutorialStep2);
    void startTutorialStep3();
    TP_OP(startTutorialStep3);
    void startTutorialStep4();
    TP_OP(startTutorialStep4);
    void showTutorialStep();
    TP_OP(showTutorialStep);
    void hideTutorialSteps();
    TP_OP(hideTutorialSteps);
    tp::Routine completeTutorialStep();
    TP_OP(completeTutorialStep);
    void resetTutorial_water();
    TP_OP(resetTutorial_water);
    tp::Routine resetTurorial_step();
    TP_OP(resetTurorial_step);
    tp::Routine showGetUp();
    TP_OP(showGetUp);
    void hideGetUp();
    TP_OP(hideGetUp);
    tp::Routine showHeadButt();
    TP_OP(showHeadButt);
    void showCapsuleTut();
    TP_OP(showCapsuleTut);
    void showMissionsTut();
    TP_OP(showMissionsTut);
    void showCustomizeHat();
    TP_OP(showCustomizeHat);
    void hideHelpPopup(int popup_id);
    TP_OP(hideHelpPopup);
    void hideCustomizeTut();
    TP_OP(hideCustomizeTut);
    static constexpr float kTutorialStepDelay = 1.3f;
    // Seconds of the police step with no officer out before the tutorial's spawner sends one
    // by itself: the step ends only when the character is caught.
    static constexpr float kTutorialPoliceWait = 10.0f;
    static constexpr float kTutorialPoliceTick = 0.5f;

    // --- score, combo, titles, pop-ins ---
    void increaseScore(int amount, glm::vec3 score_pos);
    TP_OP(increaseScore);
    void showScoreTitle(const std::string& sport, int points);
    TP_OP(showScoreTitle);
    // Pop-in of a returning object; the caller starts it on its own component.
    static tp::Routine scaleObject(tp::Transform* obj);
    TP_OP(scaleObject);

    // --- wanted level, police and waves (gameController_waves.cpp) ---
    // The ladder: raises wanted_level (and max_police) from the score; runs only after the
    // tutorial. Entering a level from the one below lights its star, sounds the siren and
    // releases its wave; a level skipped in one jump gets none of that.
    void updateWantedLevel();
    // A spawner's offer: police (and maybe the drone or a bird) come out at pos, as the wanted
    // level allows. The spawners call it with their own transform.
    void spawnEnemy(tp::Transform* pos);
    // Every police, bird, animal and hazard back in its pool for a new run.
    void resetEnemies();
    TP_OP(resetEnemies);
    void disableDrone();
    TP_OP(disableDrone);
    // Waves, started on this component when their level is entered.
    tp::Routine spawnZwijnen();
    tp::Routine spawnMollen();
    tp::Routine spawnBerenVallen();
    tp::Routine spawnBeren();
    void spawnWormen();
    TP_OP(spawnWormen);
    void spawnWormenBoog();
    TP_OP(spawnWormenBoog);
    void spawnMeteorieten();
    TP_OP(spawnMeteorieten);
    // Score at which the wanted level goes from 2 to 3.
    static constexpr float kLevel3Score = 12000.0f;
    static constexpr float kPoliceCooldownSeconds = 2.0f;
    // Police farther than this from the player and out of the player's view are taken off.
    static constexpr float kPoliceKeepDistance = 15.0f;
    static constexpr float kPoliceViewAngle = 115.0f;

    // --- connected by later parts of the game (for now they keep the run consistent) ---
    void resetCharge();
    TP_OP(resetCharge);
    void useActivePowerup();
    TP_OP(useActivePowerup);
    void enablePowerup();
    TP_OP(enablePowerup);
    void disablePowerup();
    TP_OP(disablePowerup);
    // The wardrobe's aspect-ratio fix after the transition brings the home screen back.
    void wardrobeSetAspectRatio();

    // --- settings (gameController_settings.cpp) ---
    // Each setting accepts only its listed values: it applies the value, highlights its button
    // while the settings popup is open, keeps it in its current_ field and saves it. Any other
    // value is refused whole (nothing applied, nothing saved) and said once in the log.
    // Every saved setting applied again; a missing or unknown saved value is repaired to its
    // default and saved. At start-up and whenever the settings popup opens.
    void loadSettings();
    TP_OP(loadSettings);
    void setFPS(int fps);                              // 30, 60
    TP_OP(setFPS);
    void setResolution(const std::string& res);        // "low", "medium", "high": the render scale
    TP_OP(setResolution);
    void setQuality(const std::string& res);           // "low", "medium", "high": preset and post-processing
    TP_OP(setQuality);
    void setAudio(const std::string& enabled);         // "on", "off"
    TP_OP(setAudio);
    void setMusic(const std::string& enabled);         // "on", "off"
    TP_OP(setMusic);
    void setControls(const std::string& controls);     // "arrows", "joystick"
    TP_OP(setControls);
    // A less elongated (tablet-like) screen: height / width under 1.74.
    bool IsTablet() const;
    TP_OP(IsTablet);
    // The render scale of a resolution setting ("low" 0.5, "medium" 0.75, anything else 1).
    static float renderScaleFor(std::string_view res);

    // --- sugar meter, sugar rush and power-ups (gameController_sugar.cpp) ---
    void increaseSugar(float amount);
    TP_OP(increaseSugar);
    // The player's charge input calls this only when charger >= 10 and no charge is running.
    void useCharge();
    TP_OP(useCharge);
    void reduceHead();
    TP_OP(reduceHead);
    // The sugar rush; started by increaseSugar when the meter reaches 100.
    tp::Routine enableGodMode();
    TP_OP(enableGodMode);
    // The power-up roll; a broken power-up box starts it on its own component.
    tp::Routine showPowerup();
    TP_OP(showPowerup);
    // Timer value of the power-up button for a slot (the "duration" float parameter).
    float powerupDuration(int slot) const;
    // Sets the hat abilities of hat_id after clearing all of them.
    void setHelmetAbillities(int hat_id);
    TP_OP(setHelmetAbillities);
    static constexpr int kPowerupSlots = 9;
    static constexpr float kSugarRushSeconds = 6.0f;

    // --- platform hooks ---
    void awake() override;
    void onDestroy() override;
    void start() override;
    void update() override;
    void expose(tp::FieldTable& t) override;

private:
    enum class MusicTrack { Intro, Game };
    // Starts a music fade on this component when the sound service exists.
    void fadeMusic(MusicTrack track, bool fadeIn);
    // Both music tracks play all the time while music is on; the fades decide which is heard.
    void applyMusicSetting();
    bool musicApplied_ = false;
    // The screen shape the control layout was last made for; a window turned from a phone's
    // shape to a tablet's (or back) lays the controls out again.
    std::optional<bool> layoutTablet_;
    void applyControlLayout(const std::string& controls);
    void applyAmbience();
    // Losses of the app's focus already answered (a run in play pauses on each new one).
    uint64_t focusLossesSeen_ = 0;
    void pauseOnFocusLoss();
    // Settings buttons: in a row ("resolution", "quality", "fps", "audio", "music",
    // "controls"), the one standing for value plays "enable" and the others "disable"; only while
    // the settings popup is open.
    struct SettingChoice {
        const char* value;
        tp::SceneObject* button;
    };
    std::vector<SettingChoice> settingRow(std::string_view row) const;
    void highlightSetting(std::string_view row, const std::string& value);
    // Calls into services that later parts of the game fill in; each is a no-op until its
    // component exists in the scene.
    void onStartAnalytics();
    void wardrobeCheckEquipped();
    void wardrobeResetContainers();
    void wardrobeHideColors();
    void wardrobeResetRotation();
    void highScoresStartLoad();
    void highScoresSubmit();
    void progressLoadObjectives();
    void wardrobeCheckBadges();
    std::optional<glm::vec4> helmetColor() const;
    void setScoreTitleY(float y);
    void hideScoreTitle();
    static void setSprite(tp::SceneObject* o, const tp::Sprite* sprite);
    void analyticsLevelStart();
    void analyticsLevelComplete(const std::string& death);
    void analyticsLevelQuit();
    tp::SceneObject* helpPanel(int index) const;
    // Tutorial helpers (gameController_tutorial.cpp).
    void stopTimeForPanel(int index);
    void resumeTimeAfterPanel(int index);
    bool panelStopsTime(int index) const;
    bool anotherCardUp(int index) const;
    bool showPendingHint();
    uint32_t pendingHints_ = 0; // help panels whose hint waits for the card above to close
    void takeTutorialPoliceBack();
    void hideTutorialCards();
    void setPoliceReachable(bool on);
    void resetRunState();
    tp::Routine gameOverCleanup();
    tp::Routine menuRoutine();
    tp::Routine customizeRoutine();
    tp::Routine resetComboAfter(float seconds);
    void showPopup(int entry, const std::string& name);
    void setCameras(bool menu);
    // Sugar and power-up helpers.
    tp::Routine disablePowerupRoutine();
    void endSugarRushNow();
    void setHeadScale();
    void setChargeFill(float fill);
    bool chargeButtonShown() const;
    void showPowerupTitle(int slot);
    void usePowerupSlot(int slot);
    void endPowerupSlot(int slot);
    void setPowerupImage(int slot);
    void powerupFeedback();
    void policeOp(const char* op);
    // Wanted level and waves.
    void enterWantedLevel(int level);
    void showWantedStar(int index);
    void cleanUpPolice();
    void countOffPolice(tp::SceneObject* cop);
    void spawnPolice(tp::Transform* pos);
    void rollDrone();
    void rollBird();
    tp::Routine policeCooldown();
    void armTutorialPolice();
    bool tutorialPoliceStepOn() const;
    tp::SceneObject* policeLooker() const;
    bool policeLost(tp::SceneObject& cop, const tp::SceneObject& looker) const;
    tp::Routine tutorialPoliceWatch();
    tp::RoutineHandle tutorialPoliceWatch_;
    tp::Routine popInWave(std::vector<tp::SceneObject*> gameController::*pool);
    tp::Routine animalWave(std::vector<tp::SceneObject*> gameController::*pool, bool idle);
    void startWave(int slot, tp::Routine wave);
    tp::Transform* consoleSpawnPoint(glm::vec3 at);
    void exposeWaves(tp::FieldTable& t);
    // The wave routines still running, stopped by the next run's reset.
    std::array<tp::RoutineHandle, 4> waves_{};
    tp::SceneObject* consoleSpawnPoint_ = nullptr;
    bool inTutorialPowerupStep() const;
    // Calls an operation the player exposes; false while the player has none of that name yet.
    bool playerOp(const char* op);
    glm::vec3 playerPosition() const;
};
