// The overlay canvas: the popups over the home screen (high scores, settings, shop, credits,
// objectives) with their back button, the quit (home) button of the game-over and wardrobe
// screens, and the pause panel's settings icon.
#include "park/screens/ScreenClips.h"
#include "park/screens/ScreenContext.h"
#include "park/screens/UiKit.h"
#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VectorImage.h"
#include "session/gameController.h"

#include <array>

using namespace tp;
using namespace screens;
using V = glm::vec3;

namespace {

// The container fades in while the window in it bounces up in size.
void popupStates(Animator& a) {
    // Nothing in this clip switches the container on, while "hide" switches it off, so whoever
    // opens a popup has to activate the container before playing "show".
    auto show = std::make_shared<AnimationClip>("show");
    show->floatProperty("", "alpha", {{0.0f, 0.0f}, {0.15f, 1.0f}});
    // The path names a child object: it has to match the layer called "window" that popups() puts
    // in the container. The window overshoots to 1.06 at 0.2 s and settles at 0.3, after the fade
    // has ended.
    show->scale("window", {{0.0f, V(0.6f)}, {0.2f, V(1.06f)}, {0.3f, V(1.0f)}}, Interpolation::Smooth);
    auto hide = std::make_shared<AnimationClip>("hide");
    hide->floatProperty("", "alpha", {{0.0f, 1.0f}, {0.2f, 0.0f}});
    hide->scale("window", {{0.0f, V(1.0f)}, {0.2f, V(0.8f)}}, Interpolation::Smooth);
    hide->active("", {{0.0f, true}, {0.2f, false}}); // closed popups take no taps and come back afresh
    a.addState({"show", show});
    a.addState({"hide", hide});
}

SceneObject& popupWindow(ScreenContext& ctx, SceneObject& window, const std::string& name, const std::string& title,
                         glm::vec4 ribbonColour) {
    // The window sits 90 above the middle, which leaves room below it for the back button.
    Scene& s = ctx.scene;
    SceneObject& p = panel(s, window, {{name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 90}, {960, 1360}}, colour::cream,
                                       64.0f, true, false});
    // The ribbon is centred on the window's top edge, so 75 of its 150 hang down inside. Content
    // has to start lower than that.
    SceneObject& ribbon = panel(s, p, {{"ribbon", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {700, 150}}, ribbonColour,
                                       56.0f, true, false});
    label(s, ribbon, {title, 84});
    return p;
}

void lines(ScreenContext& ctx, SceneObject& p, const std::string& text, float size = 52.0f) {
    // Fills the window less 50 at each side. The height is cut by 260 and the box moved down 40,
    // which gives a margin of 170 at the top, clear of the ribbon, and 90 at the bottom.
    label(ctx.scene, p, {"content", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -40}, {-100, -260}}, {text, size, colour::ink, false});
}

// One button of a settings row: its object name, its caption and what a click does. The action may
// be empty. ScreenActions::Choice is something else, a callable that takes a string.
struct Choice {
    const char* name;
    const char* text;
    std::function<void()> action;
};

// One settings row: a caption and its choices, each an "enable"/"disable" button.
void settingsRow(ScreenContext& ctx, SceneObject& p, const char* caption, float y, std::vector<Choice> choices,
                 std::vector<SceneObject**> fields) {
    // choices and fields run in parallel: the button made for choices[i] is stored through
    // fields[i], so fields needs at least as many entries, in the same order.
    Scene& s = ctx.scene;
    label(s, p, {std::string("caption_") + caption, {0, 1}, {0, 1}, {0, 0.5f}, {50, y}, {300, 120}},
          {caption, 44, colour::ink, false, Text::Align::Left});
    // Both widths fill about the same strip from 360 on: three buttons of 170 with two gaps end at
    // 898, two of 260 with one gap end at 894, inside the window's 960.
    const float width = choices.size() == 3 ? 170.0f : 260.0f;
    const float gap = 14.0f;
    // Buttons are placed by their centre, so the first one stands half a width in from 360: at 445
    // in a row of three, at 490 in a row of two.
    float x = 360.0f + width * 0.5f;
    for (size_t i = 0; i < choices.size(); ++i) {
        Button& b = button(s, p, {{choices[i].name, {0, 1}, {0, 1}, {0.5f, 0.5f}, {x, y}, {width, 110}}, choices[i].text,
                                  colour::grey, 40, false, true});
        // An operation that was not bound leaves the button in place without a click handler.
        if (choices[i].action) b.addOnClick(choices[i].action);
        // Both states colour the button's face, and "disable" is the default, so a fresh row shows
        // no choice as picked until "enable" is played on one of its buttons.
        ScreenClips::addChoiceStates(*b.gameObject().getComponent<Animator>(), colour::green, colour::grey);
        *fields[i] = &b.gameObject();
        x += width + gap;
    }
}

// Ties a fixed value to a one-argument operation. An unbound operation gives back an empty
// function, because a lambda around it would look callable to settingsRow and throw when clicked.
// The lambda holds copies of both operation and value, so it does not depend on the ScreenContext
// staying alive.
template <class F>
std::function<void()> with(const F& f, auto value) {
    if (!f) return {};
    return [f, value] { f(value); };
}

// Each row stores its buttons in the session controller's fields, through which their states can
// be switched later. The strings given to with() are the values the operations receive, so they
// must stay as those operations expect them.
void settingsPopup(ScreenContext& ctx, SceneObject& p) {
    gameController& g = ctx.ggc;
    const ScreenActions& a = ctx.actions;
    float y = -230.0f;
    constexpr float row = 165.0f;
    settingsRow(ctx, p, "RESOLUTION", y,
                {{"resolution_low", "LOW", with(a.setResolution, std::string("low"))},
                 {"resolution_medium", "MED", with(a.setResolution, std::string("medium"))},
                 {"resolution_high", "HIGH", with(a.setResolution, std::string("high"))}},
                {&g.resolution_low_btn, &g.resolutionmedium_btn, &g.resolution_high_btn});
    // y steps down as the argument is evaluated, so the rows' order in the code is their order on
    // screen. They stand at -230, -395, -560, -725, -890 and -1055; the last one's buttons end at
    // -1110.
    settingsRow(ctx, p, "QUALITY", y -= row,
                {{"quality_low", "LOW", with(a.setQuality, std::string("low"))},
                 {"quality_medium", "MED", with(a.setQuality, std::string("medium"))},
                 {"quality_high", "HIGH", with(a.setQuality, std::string("high"))}},
                {&g.quality_low_btn, &g.quality_medium_btn, &g.quality_high_btn});
    settingsRow(ctx, p, "FRAME RATE", y -= row,
                {{"fps_30", "30", with(a.setFPS, 30)}, {"fps_60", "60", with(a.setFPS, 60)}},
                {&g.fps_30_btn, &g.fps_60_btn});
    settingsRow(ctx, p, "SOUND", y -= row,
                {{"audio_on", "ON", with(a.setAudio, std::string("on"))},
                 {"audio_off", "OFF", with(a.setAudio, std::string("off"))}},
                {&g.audio_on_btn, &g.audio_off_btn});
    settingsRow(ctx, p, "MUSIC", y -= row,
                {{"music_on", "ON", with(a.setMusic, std::string("on"))},
                 {"music_off", "OFF", with(a.setMusic, std::string("off"))}},
                {&g.music_on_btn, &g.music_off_btn});
    // The object names speak of fingers, but what the operation gets is "arrows" or "joystick".
    settingsRow(ctx, p, "CONTROLS", y -= row,
                {{"controls_one_finger", "ARROWS", with(a.setControls, std::string("arrows"))},
                 {"controls_two_finger", "STICK", with(a.setControls, std::string("joystick"))}},
                {&g.controls_one_finger, &g.controls_two_finger});
}

// A bag of candy for the wardrobe, paid for by watching a video.
void shopPopup(ScreenContext& ctx, SceneObject& p) {
    Scene& s = ctx.scene;
    // The text box covers the part above 45% of the window's height, from 612 to 1180 counted from
    // the bottom. The button below it ends at 550.
    label(s, p, {"content", {0, 0.45f}, {1, 1}, {0.5f, 0.5f}, {0, -90}, {-100, -180}},
          {"Watch a short video\nfor a bag of candy\nfor the wardrobe!", 56, colour::ink, false});
    // Built with an empty caption, as two labels of its own share its face: the title in the upper
    // half and the reward in the lower.
    Button& watch = button(s, p, {{"candy_video_btn", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 420}, {720, 260}}, "",
                                  colour::green, 64});
    label(s, watch.gameObject(), {"title", {0, 0.5f}, {1, 1}, {0.5f, 0.5f}, {0, -10}, {-40, 0}}, {"WATCH VIDEO", 76});
    // This amount is only text. The click passes no number on, so a change of the reward has to be
    // made in both places.
    label(s, watch.gameObject(), {"reward", {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 14}, {-40, 0}},
          {"+100 CANDY", 64, colour::yellow});
    onClick(watch, ctx.actions.ShowRewardedVideo);
}

// The world table's ten rows (name and score, named by row), the player's own line, the player
// count and the daily claim; the high-score component finds them by name and fills them. From
// the top of the window down, nothing overlaps: rows, own line, player count, the player's
// tools (two rows), the platform board's line, the claim.
constexpr float kRowsTop = -180.0f, kRowHeight = 62.0f;
// Rows are measured from the top of the window, everything below them from the bottom. The tenth
// row is centred at -738 and ends at -769, which is 591 from the bottom; the own line spans 521 to
// 583 and the player count 471 to 521.
constexpr float kOwnLineY = 552.0f, kPlayersY = 496.0f; // from the window's bottom edge
// With their heights these come to 262 to 462 for the tools, 201 to 251 for the board's line, 110
// to 190 for the claim text and 11 to 101 for its button. The gaps are small, so moving or
// enlarging one means checking its neighbours.
constexpr float kToolsY = 362.0f, kBoardLineY = 226.0f, kClaimLabelY = 150.0f, kClaimButtonY = 56.0f;
// The link button's own address: the maker's page.
constexpr const char* kMakerPage = "https://thumpalong.example";

void highScoreRows(ScreenContext& ctx, SceneObject& p) {
    Scene& s = ctx.scene;
    const ScreenActions& a = ctx.actions;
    for (int i = 0; i < 10; ++i) {
        const float y = kRowsTop - kRowHeight * float(i);
        // Object names count from 0 to 9 while the place shown counts from 1 to 10: "hs_name_0"
        // belongs to "1.".
        const std::string n = std::to_string(i);
        // The columns meet without a gap: place from 50 to 160, name from 160 to 660, and score
        // from 660 to 910, placed from the right edge.
        label(s, p, {"hs_place_" + n, {0, 1}, {0, 1}, {0, 0.5f}, {50, y}, {110, kRowHeight}},
              {std::to_string(i + 1) + ".", 46, colour::ink, false, Text::Align::Left});
        label(s, p, {"hs_name_" + n, {0, 1}, {0, 1}, {0, 0.5f}, {160, y}, {500, kRowHeight}},
              {"---", 46, colour::ink, false, Text::Align::Left});
        label(s, p, {"hs_score_" + n, {1, 1}, {1, 1}, {1, 0.5f}, {-50, y}, {250, kRowHeight}},
              {"0", 46, colour::ink, false, Text::Align::Right});
    }
    label(s, p, {"hs_player_name", {0, 0}, {0, 0}, {0, 0.5f}, {50, kOwnLineY}, {420, kRowHeight}},
          {"UNRANKED", 48, colour::ink, false, Text::Align::Left});
    label(s, p, {"hs_player_rank", {0, 0}, {0, 0}, {0, 0.5f}, {470, kOwnLineY}, {200, kRowHeight}},
          {"", 48, colour::ink, false, Text::Align::Left});
    label(s, p, {"hs_player_score", {1, 0}, {1, 0}, {1, 0.5f}, {-50, kOwnLineY}, {250, kRowHeight}},
          {"", 48, colour::ink, false, Text::Align::Right});
    label(s, p, {"hs_total_players", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, kPlayersY}, {860, 50}},
          {"TOTAL PLAYERS: -", 40, colour::ink, false});
    label(s, p, {"hs_claim_label", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, kClaimLabelY}, {860, 80}},
          {"ENTER THE TOP 10 AND CLAIM YOUR DAILY CANDY!", 34, colour::ink, false});
    Button& claim =
        button(s, p,
               {{"hs_claim_button", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, kClaimButtonY}, {360, 90}},
                "0",
                colour::green,
                52});
    // The claim starts hidden, while its label above is visible from the start.
    claim.gameObject().setActive(false);

    // The rank view: change the name, share the character, the platform leaderboard; then boast
    // about the rank and the link to the maker's page.
    SceneObject& banner =
        rect(s, p, {"hs_rank_banner", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, kToolsY}, {860, 200}})
            .gameObject();
    // Three buttons of 270 share the width of 860 with gaps of 25; the two below are 415 wide with
    // a gap of 30. This row gets no click handlers here and its references are dropped, so the
    // object names are the handle other code has on them.
    button(s, banner, {{"hs_name_btn", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {270, 90}}, "NAME", colour::blue, 44});
    button(s, banner,
           {{"hs_share_btn", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {270, 90}}, "SHARE", colour::pink, 44});
    button(s, banner,
           {{"hs_board_btn", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {270, 90}}, "DEVICE", colour::purple, 44});
    Button& boast = button(
        s, banner,
        {{"hs_boast_btn", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {415, 90}}, "BRAG MY RANK", colour::orange, 40});
    onClick(boast, a.shareScore);
    Button& link =
        button(s, banner,
               {{"hs_link_btn", {1, 0}, {1, 0}, {1, 0}, {0, 0}, {415, 90}}, "MORE GAMES", colour::teal, 40});
    // The handler takes its own copy of the operation, and without one the button gets no handler
    // at all.
    if (a.openUrl) link.addOnClick([open = a.openUrl] { open(kMakerPage); });
    label(s, p, {"hs_board_txt", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, kBoardLineY}, {860, 50}},
          {"", 34, colour::ink, false});

    // The name editor, shown in the banner's place while the player types.
    SceneObject& editor =
        rect(s, p, {"hs_name_change_banner", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, kToolsY}, {860, 100}})
            .gameObject();
    // The field and the OK button take 600 and 230 of the editor's 860, which leaves 30 between
    // them.
    SceneObject& field = rect(s, editor, {"hs_name_field", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {600, 90}}).gameObject();
    auto& fieldBg = field.addComponent<VectorImage>();
    fieldBg.color = colour::white;
    fieldBg.cornerRadius = 30.0f;
    Text& typed = label(s, field, {"hs_name_text", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-30, 0}},
                        {"", 44, colour::ink, false, Text::Align::Left});
    auto& input = field.addComponent<InputField>();
    // The input writes into the label inside the field, so that label has to live as long as the
    // field does.
    input.textComponent = &typed;
    input.placeholder = "YOUR NAME";
    input.characterLimit = 24;
    button(s, editor, {{"hs_name_ok_btn", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {230, 90}}, "OK", colour::green, 48});
    // The editor is centred on the same spot as the banner, so only one of the two should be on;
    // the banner is the one that starts visible.
    editor.setActive(false);
}

void popups(ScreenContext& ctx, SceneObject& canvas) {
    Scene& s = ctx.scene;
    gameController& g = ctx.ggc;
    SceneObject& container = layer(s, canvas, "popup_container");
    // Has to come before popupStates, which takes the container's animator for granted.
    animated(container);
    popupStates(*container.getComponent<Animator>());
    // The dimming is the container's own graphic, so it fades with the container's alpha but does
    // not bounce with the window. Square corners let it cover the canvas to its edges.
    auto& dim = container.addComponent<VectorImage>();
    dim.color = {0.16f, 0.11f, 0.27f, 0.6f};
    dim.cornerRadius = 0.0f;
    SceneObject& window = layer(s, container, "window");
    g.popup_container = &container;

    SceneObject& scores = popupWindow(ctx, window, "highscores", "HIGH SCORES", colour::yellow);
    highScoreRows(ctx, scores);
    SceneObject& settings = popupWindow(ctx, window, "settings", "SETTINGS", colour::blue);
    settingsPopup(ctx, settings);
    SceneObject& shop = popupWindow(ctx, window, "shop", "CANDY SHOP", colour::pink);
    shopPopup(ctx, shop);
    SceneObject& credits = popupWindow(ctx, window, "credits", "CREDITS", colour::teal);
    lines(ctx, credits, "THUMPALONG\n\n<size=44>Game design, code and art\nby the Thumpalong team.\n\nThanks for playing!</size>");
    SceneObject& goals = popupWindow(ctx, window, "objectives", "DAILY GOALS", colour::orange);
    buildObjectivesPopup(ctx, goals);
    g.popups = {&scores, &settings, &shop, &credits, &goals};
    // Both levels start off: showing a popup takes its own window and the container, and a window
    // left on would show up along with the next one.
    for (SceneObject* p : g.popups) p->setActive(false);
    container.setActive(false);

    // The button is the container's sibling, not its child, so the popup's fade and switching off
    // do not touch it. It has to be shown and hidden separately.
    Button& back = button(s, canvas, {{"popup_back_btn", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 180}, {440, 150}}, "BACK",
                                      colour::red, 72, false, true});
    onClick(back, ctx.actions.hidePopup);
    // The quit button in buildOverlay takes Escape as well. Both start switched off.
    onKeys(back, {Key::Escape});
    dismissable(*back.gameObject().getComponent<Animator>());
    g.popup_back_btn = &back.gameObject();
    back.gameObject().setActive(false);
}

} // namespace

// Builds the popups and two free-standing buttons, and leaves pointers to them in the session
// controller. All of it starts switched off, so an untouched overlay shows nothing.
void buildOverlay(ScreenContext& ctx, SceneObject& canvas) {
    Scene& s = ctx.scene;
    gameController& g = ctx.ggc;
    popups(ctx, canvas);
    // Same size and colour as the back button and only 20 higher, so the two cover each other if
    // both are on.
    Button& quit = button(s, canvas, {{"quit_btn", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 200}, {440, 150}}, "HOME",
                                      colour::red, 72, false, true});
    onClick(quit, ctx.actions.quitGame);
    onKeys(quit, {Key::Escape});
    dismissable(*quit.gameObject().getComponent<Animator>());
    g.quit_btn = &quit.gameObject();
    quit.gameObject().setActive(false);

    // Placed from the middle of the canvas, unlike the two red buttons, which are placed from its
    // bottom edge.
    Button& icon = button(s, canvas, {{"settings_icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -430}, {420, 130}},
                                      "SETTINGS", colour::blue, 60, false, true});
    onClick(icon, ctx.actions.showSettings);
    dismissable(*icon.gameObject().getComponent<Animator>());
    g.settings_icon = &icon.gameObject();
    icon.gameObject().setActive(false);
}
