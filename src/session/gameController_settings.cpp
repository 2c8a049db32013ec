// The settings of the session controller: frame rate, resolution, quality, sound, music and the
// control scheme, each applied, highlighted while the settings popup is open and saved; and the
// control layouts of phone and tablet screens.
#include "session/gameController.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/render/FrameRate.h"
#include "platform/render/RenderPipelineAsset.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/RectTransform.h"
#include "session/gameControllerUtil.h"
#include "session/prefKeys.h"
#include "session/soundController.h"

#include <array>

using namespace tp;
using namespace session;

namespace {

constexpr std::array<std::string_view, 3> kLevels{"low", "medium", "high"};
constexpr std::array<std::string_view, 2> kOnOff{"on", "off"};
constexpr std::array<std::string_view, 2> kSchemes{"arrows", "joystick"};

template <size_t N>
bool oneOf(const std::array<std::string_view, N>& allowed, std::string_view v) {
    for (std::string_view a : allowed)
        if (a == v) return true;
    return false;
}

// A value no button stands for (from the console, an animation event or a damaged store):
// refused whole, so it can neither stop the controls nor be saved.
void refuse(std::string_view setting, std::string_view value) {
    Log::once("settings: refused " + std::string(setting) + " " + quoteString(value));
}

// Where the controls sit, by screen shape. The charge button and the joystick use the game's
// authored values; the arrows are placed for this canvas, whose arrow container fills the
// screen: on a phone one arrow in each bottom corner with the charge button between them, on a
// tablet both arrows under the left thumb and the charge button under the right.
struct ArrowLayout {
    glm::vec2 chargeAnchor;
    std::optional<glm::vec2> chargePosition; // unset: left where it is
    glm::vec2 rightArrowAnchor;
    glm::vec2 rightArrowPosition;
    glm::vec2 arrowSize;
};
constexpr float kArrowY = 300.0f;
const ArrowLayout kTabletArrows{{1, 0}, glm::vec2(-250, 180), {0, 0}, {475, kArrowY}, {250, 300}};
const ArrowLayout kPhoneArrows{{0.5f, 0}, std::nullopt, {1, 0}, {-205, kArrowY}, {400, 400}};

struct StickLayout {
    bool attackButton;
    glm::vec2 chargeAnchor;
    glm::vec2 chargePosition;
    float chargeScale;
    std::optional<glm::vec2> joystickPosition; // anchored at the bottom-left corner; unset: left as it is
};
const StickLayout kTabletStick{true, {1, 0}, {-250, 180}, 1.0f, glm::vec2(250, 180)};
const StickLayout kPhoneStick{false, {0.5f, 0}, {0, 180}, 1.25f, std::nullopt};

RectTransform* rectOf(SceneObject* o) { return o ? o->getComponent<RectTransform>() : nullptr; }

void place(SceneObject* o, glm::vec2 anchor, std::optional<glm::vec2> position, std::optional<float> scale = {}) {
    RectTransform* r = rectOf(o);
    if (!r) return;
    r->setAnchors(anchor, anchor);
    if (position) r->anchoredPosition = *position;
    if (scale) o->transform().setLocalScale(glm::vec3(*scale, *scale, 1.0f));
}

void resize(SceneObject* o, glm::vec2 size) {
    if (RectTransform* r = rectOf(o)) r->sizeDelta = size;
}

} // namespace

float gameController::renderScaleFor(std::string_view res) {
    if (res == "low") return 0.5f;
    if (res == "medium") return 0.75f;
    return 1.0f;
}

bool gameController::IsTablet() const {
    const glm::ivec2 screen = Input::instance().screenSize();
    if (screen.x <= 0 || screen.y <= 0) return false;
    const float r = float(screen.y) / float(screen.x);
    return double(r) < 1.74;
}

void gameController::loadSettings() {
    Prefs& prefs = Prefs::instance();
    const auto repairString = [&prefs](std::string_view key, auto& allowed, std::string_view fallback) {
        std::string v = prefs.getString(key);
        if (oneOf(allowed, v)) return v;
        if (!v.empty()) Log::once("settings: repaired " + std::string(key) + " " + quoteString(v));
        prefs.setString(key, fallback);
        return std::string(fallback);
    };
    int fps = prefs.getInt(prefKeys::settings_fps);
    if (fps != 30 && fps != 60) {
        if (fps > 0) Log::once("settings: repaired " + std::string(prefKeys::settings_fps) + " " + std::to_string(fps));
        fps = 60;
        prefs.setInt(prefKeys::settings_fps, fps);
    }
    setFPS(fps);
    // The resolution is applied after the quality: the preset it scales is the quality's.
    const std::string res = repairString(prefKeys::settings_resolution, kLevels, "high");
    current_resolution_setting = res;
    setQuality(repairString(prefKeys::settings_quality, kLevels, "high"));
    setResolution(res);
    setAudio(repairString(prefKeys::settings_audio, kOnOff, "on"));
    setMusic(repairString(prefKeys::settings_music, kOnOff, "on"));
    setControls(repairString(prefKeys::settings_controls, kSchemes, "joystick"));
}

void gameController::setFPS(int fps) {
    if (fps != 30 && fps != 60) return refuse("fps", std::to_string(fps));
    FrameRate::setTarget(fps);
    highlightSetting("fps", std::to_string(fps));
    Prefs::instance().setInt(prefKeys::settings_fps, fps);
    current_fps_setting = fps;
}

void gameController::setResolution(const std::string& res) {
    if (!oneOf(kLevels, res)) return refuse("resolution", res);
    highlightSetting("resolution", res);
    Prefs::instance().setString(prefKeys::settings_resolution, res);
    if (current_pipeline_asset) current_pipeline_asset->renderScale = renderScaleFor(res);
    current_resolution_setting = res;
}

void gameController::setQuality(const std::string& res) {
    if (!oneOf(kLevels, res)) return refuse("quality", res);
    highlightSetting("quality", res);
    RenderPipelineAsset* preset = res == "low" ? assetlow : res == "medium" ? assetmedium : assethigh;
    if (preset) {
        current_pipeline_asset = preset;
        RenderPipelineAsset::setCurrent(*preset);
        preset->renderScale = renderScaleFor(current_resolution_setting);
    }
    setActive(post_processing_volume, res != "low");
    Prefs::instance().setString(prefKeys::settings_quality, res);
    current_quality_setting = res;
}

void gameController::setAudio(const std::string& enabled) {
    if (!oneOf(kOnOff, enabled)) return refuse("audio", enabled);
    highlightSetting("audio", enabled);
    current_audio_setting = enabled;
    applyAmbience();
    Prefs::instance().setString(prefKeys::settings_audio, enabled);
}

// The park's background sound on this object follows the sound setting.
void gameController::applyAmbience() {
    AudioSource* ambience = gameObject().getComponent<AudioSource>();
    if (!ambience) return;
    const bool on = current_audio_setting == "on";
    if (on && !ambience->isPlaying()) ambience->play();
    if (!on && ambience->isPlaying()) ambience->stop();
}

void gameController::setMusic(const std::string& enabled) {
    if (!oneOf(kOnOff, enabled)) return refuse("music", enabled);
    highlightSetting("music", enabled);
    current_music_setting = enabled;
    applyMusicSetting();
    Prefs::instance().setString(prefKeys::settings_music, enabled);
}

// Both tracks play while music is on (the fades decide which is heard); they are started
// together only when the intro is not already playing, so turning music on twice restarts
// nothing. The sound service starts after this component: until it exists this is retried.
void gameController::applyMusicSetting() {
    soundController* sc = soundController::sc;
    if (!sc) return;
    musicApplied_ = true;
    const std::array<AudioSource*, 2> tracks{sc->intro_muziek, sc->game_muziek};
    if (current_music_setting == "on") {
        if (sc->intro_muziek && sc->intro_muziek->isPlaying()) return;
        for (AudioSource* m : tracks)
            if (m) m->play();
        return;
    }
    for (AudioSource* m : tracks)
        if (m) m->stop();
}

void gameController::setControls(const std::string& controls) {
    if (!oneOf(kSchemes, controls)) return refuse("controls", controls);
    highlightSetting("controls", controls);
    if (controls == "joystick" && char_obj && char_obj->char_anim) char_obj->char_anim->setBool("idle", true);
    current_control_setting = controls;
    applyControlLayout(controls);
    Prefs::instance().setString(prefKeys::settings_controls, controls);
}

void gameController::applyControlLayout(const std::string& controls) {
    const bool tablet = IsTablet();
    layoutTablet_ = tablet;
    if (controls == "arrows") {
        const ArrowLayout& l = tablet ? kTabletArrows : kPhoneArrows;
        setActive(arrow_container, true);
        setActive(charge_attack_btn, true);
        place(charge_btn, l.chargeAnchor, l.chargePosition, 1.0f);
        place(arrow_right, l.rightArrowAnchor, l.rightArrowPosition);
        resize(arrow_right, l.arrowSize);
        resize(arrow_left, l.arrowSize);
        setActive(joystick_container, false);
        return;
    }
    const StickLayout& l = tablet ? kTabletStick : kPhoneStick;
    setActive(charge_attack_btn, l.attackButton);
    place(charge_btn, l.chargeAnchor, l.chargePosition, l.chargeScale);
    if (l.joystickPosition) place(joystick_container, {0, 0}, l.joystickPosition);
    setActive(arrow_container, false);
    setActive(joystick_container, true);
}

std::vector<gameController::SettingChoice> gameController::settingRow(std::string_view row) const {
    if (row == "resolution")
        return {{"low", resolution_low_btn}, {"medium", resolutionmedium_btn}, {"high", resolution_high_btn}};
    if (row == "quality")
        return {{"low", quality_low_btn}, {"medium", quality_medium_btn}, {"high", quality_high_btn}};
    if (row == "fps") return {{"30", fps_30_btn}, {"60", fps_60_btn}};
    if (row == "audio") return {{"on", audio_on_btn}, {"off", audio_off_btn}};
    if (row == "music") return {{"on", music_on_btn}, {"off", music_off_btn}};
    if (row == "controls") return {{"arrows", controls_one_finger}, {"joystick", controls_two_finger}};
    return {};
}

void gameController::highlightSetting(std::string_view row, const std::string& value) {
    if (current_popup != "settings") return;
    for (const SettingChoice& c : settingRow(row)) play(c.button, value == c.value ? "enable" : "disable");
}
