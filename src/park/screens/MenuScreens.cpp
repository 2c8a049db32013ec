// The menu canvas: the home screen with the play button, the player's badges and the menu
// buttons, and the wardrobe screen's frame (its contents come with the wardrobe).
#include "park/screens/ScreenClips.h"
#include "park/screens/ScreenContext.h"
#include "park/screens/UiKit.h"
#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VectorImage.h"
#include "progression/progressController.h"
#include "session/gameController.h"

#include <string_view>

using namespace tp;
using namespace screens;

namespace {

// A badge in a top corner: a rounded pill with a label (the label object keeps its own name
// so later code can find it).
Text& badge(Scene& scene, SceneObject& parent, const RectDef& at, glm::vec4 fill, const std::string& textName,
            const std::string& text) {
    SceneObject& o = panel(scene, parent, {at, fill, 40.0f, true, false});
    return label(scene, o, {textName, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 2}, {-20, -10}}, {text, 54});
}

// A menu screen slid away is switched off at the end of its slide: left on at no opacity, it
// would come back whole (its animator back at its entry pose) the next time the menus are
// switched on after a run, over the screen in front and taking its taps.
void slideStates(Animator& a, glm::vec2 rest, glm::vec2 offset) {
    a.addState({"show", ScreenClips::slideShow(rest, offset)});
    a.addState({"hide", ScreenClips::slideHide(rest, offset, true)});
}

void homeScreen(ScreenContext& ctx, SceneObject& canvas) {
    Scene& s = ctx.scene;
    gameController& g = ctx.ggc;
    SceneObject& home = layer(s, canvas, "home_screen");
    slideStates(animated(home), {0, 0}, {0, -500});
    g.home_screen = &home;

    Text& level = badge(s, home, {"level_badge", {0, 1}, {0, 1}, {0, 1}, {40, -50}, {320, 110}}, colour::blue, "level_txt", "LVL 0");
    Text& candy = badge(s, home, {"candy_badge", {1, 1}, {1, 1}, {1, 1}, {-40, -50}, {320, 110}}, colour::pink, "candy_txt", "0");
    auto& sweet = rect(s, *candy.gameObject().parent(), {"candy_icon", {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {10, 0}, {120, 120}})
                      .gameObject()
                      .addComponent<Image>();
    sweet.sprite = ctx.candy;
    sweet.preserveAspect = true;
    sweet.raycastTarget = false;
    if (ctx.pgc) {
        ctx.pgc->lvl_home_label = &level;
        ctx.pgc->candy_label = &candy;
    }

    SceneObject& logo = rect(s, home, {"logo", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -200}, {1000, 400}}).gameObject();
    title(s, logo, {"thump", {0, 0.5f}, {1, 1}, {0.5f, 0.5f}, {0, -10}, {0, 0}}, "THUMP", 180, colour::white);
    title(s, logo, {"along", {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 10}, {0, 0}}, "ALONG!", 180, colour::yellow);
    logo.transform().setLocalEulerAngles({0, 0, 3.0f});

    SceneObject& best = panel(s, home, {{"best_panel", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -640}, {620, 170}},
                                        {0.16f, 0.11f, 0.27f, 0.72f}, 50.0f, false, false});
    label(s, best, {"highscore_txt", {0, 0.5f}, {1, 1}, {0.5f, 0.5f}, {0, -6}, {-40, 0}}, {"BEST 0", 62, colour::yellow});
    label(s, best, {"rank_txt", {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 8}, {-40, 0}}, {"RANK -", 46});

    Button& play = button(s, home, {{"play_btn", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 380}, {640, 230}}, "PLAY",
                                    colour::green, 120, false, true});
    onClick(play, ctx.actions.uiPlayGame);
    onKeys(play, {Key::Return, Key::Space});
    g.play_btn = &play.gameObject();

    struct MenuButton {
        const char* name;
        const char* text;
        glm::vec4 colour;
        const ScreenActions::Action* action;
    };
    const MenuButton row[] = {
        {"wardrobe_btn", "WEAR", colour::purple, &ctx.actions.showCustomize},
        {"highscores_btn", "TOP", colour::yellow, &ctx.actions.showHighScores},
        {"settings_btn", "SET", colour::blue, &ctx.actions.showSettings},
        {"shop_btn", "SHOP", colour::pink, &ctx.actions.showShop},
        {"credits_btn", "INFO", colour::teal, &ctx.actions.showCredits},
        {"objectives_btn", "GOALS", colour::orange, &ctx.actions.showObjectives},
    };
    constexpr float step = 168.0f;
    float x = -2.5f * step;
    for (const MenuButton& m : row) {
        Button& b = button(s, home, {{m.name, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {x, 110}, {150, 150}}, m.text, m.colour,
                                     std::string_view(m.text).size() > 4 ? 36.0f : 42.0f, true});
        onClick(b, *m.action);
        if (m.action == &ctx.actions.showObjectives) buildObjectivesAlert(ctx, b.gameObject());
        x += step;
    }
}

void customizeScreen(ScreenContext& ctx, SceneObject& canvas) {
    Scene& s = ctx.scene;
    SceneObject& wardrobe = layer(s, canvas, "customize_screen");
    slideStates(animated(wardrobe), {0, 0}, {1200, 0});
    ctx.ggc.customize_screen = &wardrobe;

    title(s, wardrobe, {"title", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -60}, {900, 170}}, "WARDROBE", 130, colour::yellow);
    // The tabs, grids, detail panel and rows are the wardrobe's own (park/Wardrobe.cpp).
    wardrobe.setActive(false);
}

} // namespace

void buildMenuScreens(ScreenContext& ctx, SceneObject& canvas) {
    ctx.ggc.menu_screen = &canvas;
    homeScreen(ctx, canvas);
    customizeScreen(ctx, canvas);
}
