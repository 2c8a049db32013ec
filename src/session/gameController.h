#pragma once
// The session controller: the screens, the run lifecycle and the hub fields the rest of the
// game reads through `ggc`. One instance lives for the whole app. Split by concern:
// gameController.cpp (start-up, screens, popups), gameController_run.cpp (runs, game over,
// escape, pause), gameController_score.cpp (score, combo, titles, pop-ins),
// gameController_waves.cpp (wanted level and waves), gameController_sugar.cpp (sugar meter and
// power-ups). Scene references are set by the park builder before the object is activated.
#include "platform/core/Component.h"
#include "platform/ui/Image.h"

#include <array>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tp {
class Animator;
class Camera;
class Image;
class Material;
class ParticleSystem;
class Text;
class VectorImage;
} // namespace tp

class particleController;
class playerController;
class customizeController;
class highScoreController;
class npcController;
class DontGoThroughThings;

class gameController : public tp::Component {
public:
    static inline gameController* ggc = nullptr;

    // --- fields, in the game's declaration order (scene references first set by the builder) ---
    tp::Text* score_txt = nullptr;
    tp::Text* powerup_text = nullptr;
    float score = 0.0f;
    int combo = 0;
    int score_banner_index = 0;
    std::vector<tp::SceneObject*> score_banners;
    tp::RoutineHandle combo_counter;
    particleController* pc = nullptr;
    std::vector<tp::SceneObject*> politie;
    std::vector<bool> politie_active;
    int pid = 0;
    playerController* char_obj = nullptr;
    bool gameActive = false;
    float charger = 0.0f;
    tp::Image* charge_progress = nullptr;
    tp::Transform* cam_pos = nullptr;
    tp::Component* collider_script = nullptr; // the anti-tunnelling component
    std::vector<tp::Transform*> spawnpoints;
    std::vector<tp::Camera*> cams;
    int wanted_level = 0;
    tp::Animator* score_anim = nullptr;
    tp::SceneObject* Drone = nullptr;
    bool drone_active = false;
    std::vector<tp::Transform*> enemySpawnPoints;
    tp::SceneObject* game_character = nullptr;
    tp::SceneObject* ui_character = nullptr;
    std::vector<std::shared_ptr<tp::Material>> helmen_mats;
    float score_multiplier = 1.0f;
    std::vector<tp::Animator*> wanted_stars;
    tp::Animator* sugar_ring = nullptr;
    float candy_stack = 0.0f;
    tp::Transform* head_scale = nullptr;
    tp::SceneObject* go_title = nullptr;
    tp::SceneObject* sugarrush_title = nullptr;
    tp::SceneObject* go_screen = nullptr;
    tp::Text* final_score = nullptr;
    tp::Text* final_score_label = nullptr;
    tp::Animator* game_ui = nullptr;
    tp::SceneObject* transition = nullptr;
    tp::Animator* head = nullptr;
    tp::SceneObject* magnet = nullptr;
    tp::ParticleSystem* magnet_particles = nullptr;
    std::vector<tp::Sprite> powerup_titles;
    int activePowerup = -1;
    std::vector<tp::SceneObject*> score_sprites;
    std::vector<tp::Sprite> score_numbers;
    tp::SceneObject* score_pos = nullptr;
    tp::Animator* powerup_ui_anim = nullptr;
    tp::Animator* powerup_title = nullptr;
    float candy_chance = 0.0f;
    float guard_chance = 0.0f;
    int headbutt_power = 0;
    bool pp_mining_head = false;
    float pp_jump = 0.0f, pp_boost_megahead = 0.0f, pp_boost_whirlwind = 0.0f, pp_boost_turbo = 0.0f;
    bool pp_triple_score = false, pp_football_head = false, pp_bowling_head = false, pp_cub_head = false;
    bool escaped = false;
    tp::SceneObject* escape_btn = nullptr;
    // The escape offer can still be taken: from showEscapeBtn until it is taken, withdrawn or
    // the run is reset. Whatever arrives after that (a late video result, a second countdown
    // end) changes nothing.
    bool escape_offer_open = false;
    tp::SceneObject* sugarrush_overlay = nullptr;
    tp::ParticleSystem* sugarrush_particles = nullptr;
    tp::ParticleSystem* speed_particles = nullptr;
    bool sugarrush_active = false;
    bool megahead = false;
    int max_police = 1;
    bool enemySpawn_cooldown = false;
    int police_active = 0;
    int preview_sp = 0;
    std::vector<tp::SceneObject*> vogels, wormen, mollen, spijkerMatten, berenVallen, wormen_boog, meteorieten, beren,
        zwijnen;
    std::vector<tp::Transform*> vogel_spawns;
    bool vogel_active = false;
    int vid = 0;
    tp::SceneObject* menu_screen = nullptr;
    tp::SceneObject* customize_screen = nullptr;
    tp::SceneObject* home_screen = nullptr;
    tp::SceneObject* play_btn = nullptr;
    tp::SceneObject* gameui_screen = nullptr;
    tp::SceneObject* go_btns = nullptr;
    tp::SceneObject* quit_btn = nullptr;
    std::string current_menu = "home";
    customizeController* cc = nullptr;
    tp::SceneObject* menu_wereld = nullptr;
    tp::SceneObject* game_wereld = nullptr;
    npcController* npcs = nullptr;
    int powerup_index = 0;
    std::vector<tp::Sprite> powerup_sprites;
    tp::VectorImage* powerup_ui = nullptr;
    bool powerup_active = false;
    std::vector<tp::SceneObject*> warnings;
    int wid = 0;
    tp::SceneObject* popup_container = nullptr;
    std::vector<tp::SceneObject*> popups;
    std::string current_popup;
    highScoreController* hs = nullptr;
    tp::SceneObject* popup_back_btn = nullptr;
    // settings buttons and state
    tp::SceneObject *resolution_low_btn = nullptr, *resolutionmedium_btn = nullptr, *resolution_high_btn = nullptr;
    std::string current_resolution_setting = "high";
    tp::SceneObject *quality_low_btn = nullptr, *quality_medium_btn = nullptr, *quality_high_btn = nullptr;
    std::string current_quality_setting = "high";
    tp::SceneObject* post_processing_volume = nullptr;
    tp::SceneObject *fps_30_btn = nullptr, *fps_60_btn = nullptr;
    int current_fps_setting = 60;
    tp::SceneObject *audio_on_btn = nullptr, *audio_off_btn = nullptr;
    std::string current_audio_setting = "on";
    tp::SceneObject *music_on_btn = nullptr, *music_off_btn = nullptr;
    std::string current_music_setting = "on";
    tp::SceneObject *controls_one_finger = nullptr, *controls_two_finger = nullptr;
    std::string current_control_setting = "joystick";
    tp::SceneObject *charge_btn = nullptr, *arrow_right = nullptr, *arrow_left = nullptr;
    tp::SceneObject *joystick_container = nullptr, *arrow_container = nullptr, *charge_attack_btn = nullptr;
    bool tutorial_completed = false;
    tp::SceneObject* tutc = nullptr;
    std::vector<tp::SceneObject*> tut_items;
    tp::SceneObject* ui_cam = nullptr;
    tp::SceneObject* settings_icon = nullptr;
    std::vector<tp::SceneObject*> tutorial_steps;
    std::vector<tp::SceneObject*> tut_snoep_step1, tut_powerup_particles, tut_powerups, tut_snoep;
    tp::Transform* tutorial_start_position = nullptr;
    int tutorial_step = 0;
    tp::SceneObject* tutorial_scene = nullptr;
    bool getup_message_shown = false;
    // Not part of the saved state: the cause passed to the last GameOver ("" before any), for
    // the run summary of automated play.
    std::string last_death;

    // --- screens and runs ---
    void showHome();
    void uiPlayGame();
    void startGame();
    void resetGame();
    void GameOver(const std::string& death);
    void showEscapeBtn();
    void escapePolice();
    void hideEscapeBtn();
    void tryAgain();
    void quitGame();
    void pauseGame();
    void resumeGame();
    void quitGame_pause();
    void hideGetUp();
    void showCustomize();
    void hideCustomize();
    void showHighScores();
    void showSettings();
    void showShop();
    void showCredits();
    void showObjectives();
    void hidePopup();

    // --- score, combo, titles, pop-ins ---
    void increaseScore(int amount, glm::vec3 score_pos);
    void showScoreTitle(const std::string& sport, int points);
    // Pop-in of a returning object; the caller starts it on its own component.
    static tp::Routine scaleObject(tp::Transform* obj);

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
    void disableDrone();
    // Waves, started on this component when their level is entered.
    tp::Routine spawnZwijnen();
    tp::Routine spawnMollen();
    tp::Routine spawnBerenVallen();
    tp::Routine spawnBeren();
    void spawnWormen();
    void spawnWormenBoog();
    void spawnMeteorieten();
    // Score at which the wanted level goes from 2 to 3.
    static constexpr float kLevel3Score = 12000.0f;
    static constexpr float kPoliceCooldownSeconds = 2.0f;
    // Police farther than this from the player and out of the player's view are taken off.
    static constexpr float kPoliceKeepDistance = 15.0f;
    static constexpr float kPoliceViewAngle = 115.0f;

    // --- connected by later parts of the game (for now they keep the run consistent) ---
    void resetCharge();
    void loadSettings();
    void loadTutorial();
    void useActivePowerup();
    void enablePowerup();
    void disablePowerup();
    // Settings (each saved and applied at once).
    void setResolution(const std::string& value);
    void setQuality(const std::string& value);
    void setAudio(const std::string& value);
    void setMusic(const std::string& value);
    void setControls(const std::string& value);
    void setFPS(int fps);
    void resetTutorial_water();
    void hideCustomizeTut();
    void hideHelpPopup(int index);
    void startTutorial();
    void continueTutorial();
    // The wardrobe's aspect-ratio fix after the transition brings the home screen back.
    void wardrobeSetAspectRatio();

    // --- sugar meter, sugar rush and power-ups (gameController_sugar.cpp) ---
    void increaseSugar(float amount);
    // The player's charge input calls this only when charger >= 10 and no charge is running.
    void useCharge();
    void reduceHead();
    // The sugar rush; started by increaseSugar when the meter reaches 100.
    tp::Routine enableGodMode();
    // The power-up roll; a broken power-up box starts it on its own component.
    tp::Routine showPowerup();
    // Timer value of the power-up button for a slot (the "duration" float parameter).
    float powerupDuration(int slot) const;
    // Sets the hat abilities of hat_id after clearing all of them.
    void setHelmetAbillities(int hat_id);
    static constexpr int kPowerupSlots = 9;
    static constexpr float kSugarRushSeconds = 6.0f;

    // --- platform hooks ---
    void awake() override;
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
    // Losses of the app's focus already answered (a run in play pauses on each new one).
    uint64_t focusLossesSeen_ = 0;
    void pauseOnFocusLoss();
    // Settings buttons: in a row ("resolution", "quality", "fps", "audio", "music",
    // "controls"), the one standing for value plays "enable" and the others "disable"; only while
    // the settings popup is open. A value no button stands for dims the resolution and quality
    // rows and leaves the others as they are.
    struct SettingChoice {
        const char* value;
        tp::SceneObject* button;
    };
    std::vector<SettingChoice> settingRow(std::string_view row) const;
    void highlightSetting(std::string_view row, const std::string& value);
    void highlightCurrentSettings();
    // Calls into services that later parts of the game fill in; each is a no-op until its
    // component exists in the scene.
    void onStartAnalytics();
    void wardrobeCheckEquipped();
    void wardrobeResetContainers();
    void wardrobeHideColors();
    void highScoresStartLoad();
    void highScoresSubmit();
    void progressLoadObjectives();
    void wardrobeCheckBadges();
    std::optional<glm::vec4> helmetColor() const;
    void setScoreTitleY(float y);
    static void setSprite(tp::SceneObject* o, const tp::Sprite* sprite);
    void analyticsLevelStart();
    void analyticsLevelComplete(const std::string& death);
    void analyticsLevelQuit();
    tp::SceneObject* helpPanel(int index) const;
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
