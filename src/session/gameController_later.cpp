// Operations whose full behaviour belongs to parts of the game that arrive later (settings,
// wardrobe, high scores, analytics). Each keeps the run consistent now and is filled in where
// its part lands.
#include "session/gameController.h"

#include "highscores/highScoreController.h"
#include "platform/render/RenderPipelineAsset.h"
#include "platform/render/FrameRate.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "session/gameControllerUtil.h"
#include "session/prefKeys.h"

using namespace tp;
using namespace session;

void gameController::setResolution(const std::string& value) {
    current_resolution_setting = value;
    Prefs::instance().setString(prefKeys::settings_resolution, value);
    highlightSetting("resolution", value);
}

void gameController::setQuality(const std::string& value) {
    current_quality_setting = value;
    Prefs::instance().setString(prefKeys::settings_quality, value);
    highlightSetting("quality", value);
    RenderPipelineAsset::setCurrent(value == "low" ? RenderPipelineAsset::low()
                                    : value == "medium" ? RenderPipelineAsset::medium()
                                                        : RenderPipelineAsset::high());
}

void gameController::setAudio(const std::string& value) {
    current_audio_setting = value;
    Prefs::instance().setString(prefKeys::settings_audio, value);
    highlightSetting("audio", value);
}

void gameController::setMusic(const std::string& value) {
    current_music_setting = value;
    Prefs::instance().setString(prefKeys::settings_music, value);
    highlightSetting("music", value);
    applyMusicSetting();
}

void gameController::setControls(const std::string& value) {
    current_control_setting = value;
    Prefs::instance().setString(prefKeys::settings_controls, value);
    highlightSetting("controls", value);
    setActive(joystick_container, value == "joystick");
    setActive(arrow_container, value != "joystick");
}

void gameController::setFPS(int fps) {
    current_fps_setting = fps;
    Prefs::instance().setInt(prefKeys::settings_fps, fps);
    highlightSetting("fps", std::to_string(fps));
    FrameRate::setTarget(fps);
}

void gameController::resetTutorial_water() {
    play(helpPanel(6), "hide");
    play(game_ui, "show");
    play(go_title, "hide");
    continueTutorial();
}

void gameController::hideCustomizeTut() { play(helpPanel(7), "hide"); }

void gameController::loadSettings() {
    Prefs& prefs = Prefs::instance();
    auto readString = [&prefs](std::string_view key, std::initializer_list<std::string_view> allowed,
                               std::string_view fallback) {
        std::string v = prefs.getString(key);
        for (auto a : allowed)
            if (v == a) return v;
        prefs.setString(key, fallback);
        return std::string(fallback);
    };
    int fps = prefs.getInt(prefKeys::settings_fps);
    if (fps <= 0) {
        fps = 60;
        prefs.setInt(prefKeys::settings_fps, fps);
    }
    current_fps_setting = fps;
    FrameRate::setTarget(fps);
    current_resolution_setting = readString(prefKeys::settings_resolution, {"low", "medium", "high"}, "high");
    current_quality_setting = readString(prefKeys::settings_quality, {"low", "medium", "high"}, "high");
    current_audio_setting = readString(prefKeys::settings_audio, {"on", "off"}, "on");
    current_music_setting = readString(prefKeys::settings_music, {"on", "off"}, "on");
    current_control_setting = readString(prefKeys::settings_controls, {"joystick", "arrows"}, "joystick");
    applyMusicSetting();
    const bool joystick = current_control_setting == "joystick";
    setActive(joystick_container, joystick);
    setActive(arrow_container, !joystick);
}

void gameController::setScoreTitleY(float y) {
    if (auto* r = score_pos->getComponent<RectTransform>()) r->setLocalPosition({0.0f, y});
}

void gameController::setSprite(SceneObject* o, const Sprite* sprite) {
    if (!o || !sprite) return;
    if (auto* img = o->getComponent<Image>()) img->sprite = *sprite;
}

// The wardrobe's second cloth colour tints the helmets; without a wardrobe they keep their own.
std::optional<glm::vec4> gameController::helmetColor() const { return std::nullopt; }

void gameController::wardrobeCheckEquipped() {
    if (cc) cc->checkEquipeditems();
}
void gameController::wardrobeSetAspectRatio() {
    if (cc) cc->setAspectRatio();
}
void gameController::wardrobeResetContainers() {
    if (cc) cc->resetContainers();
}
void gameController::wardrobeHideColors() {
    if (cc) cc->hideColors();
}
void gameController::wardrobeCheckBadges() {
    if (cc) cc->checkBadges();
}
void gameController::wardrobeResetRotation() {
    if (cc) cc->startRoutine(cc->resetRotation());
}
void gameController::highScoresStartLoad() {
    if (hs) hs->StartScoreLoad();
}

void gameController::highScoresSubmit() {
    if (hs) hs->SubmitScore();
}
void gameController::progressLoadObjectives() {}
