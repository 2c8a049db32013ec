// The game-over part of the game canvas: the title with the run's score, the statistics card
// (the XP bar with its level, the two title boxes that take turns, the next unlock's preview),
// the try-again button, and the level-up screen with its unlocked item.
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

using namespace tp;
using namespace screens;

namespace {

// Builds the title switched off and stores it, the score and the score's caption in the session
// controller. The rank line goes into no controller field here, so its object name is what is left
// to find it by.
void gameOverTitle(ScreenContext& ctx, SceneObject& screen) {
    Scene& s = ctx.scene;
    gameController& g = ctx.ggc;
    SceneObject& title =
        rect(s, screen, {"go_title", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -170}, {960, 470}}).gameObject();
    animated(title);
    // The texts share the box's 470 units by anchor fractions: the number takes the lower 0.4
    // (188), its caption the next 0.22 (about 103) and the headline the rest. The rank line's
    // negative anchor hangs it below the box.
    SceneObject& head =
        screens::title(s, title, {"headline", {0, 0.62f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, "GAME OVER!",
                       150, colour::red);
    head.transform().setLocalEulerAngles({0, 0, -3.0f});
    g.final_score_label =
        &label(s, title, {"final_score_label", {0, 0.4f}, {1, 0.62f}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
               {"SCORE:", 64, colour::yellow});
    g.final_score =
        &label(s, title, {"final_score", {0, 0}, {1, 0.4f}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {"0", 150});
    // The world rank under the score; the high-score component fills it after the submission.
    label(s, title, {"rank_go_txt", {0, -0.16f}, {1, 0.02f}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
          {"", 56, colour::yellow});
    g.go_title = &title;
    title.setActive(false);
}

// The bar fills with the XP of the level being earned; its number (player level + 1) sits on a
// disc at the left end, as a dark copy under a white one.
void xpBar(ScreenContext& ctx, SceneObject& card) {
    Scene& s = ctx.scene;
    SceneObject& row =
        rect(s, card, {"xp_row", {0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {-80, 130}}).gameObject();
    // The row is 820 wide, 80 less than the card. The track is 700 wide and moved right by 60, so
    // it runs from 120 to 820, and the level disc, 130 wide around 65, covers its left end.
    SceneObject& track =
        rect(s, row, {"xp_track", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {60, 0}, {-120, 70}}).gameObject();
    auto& bg = track.addComponent<VectorImage>();
    bg.color = colour::shade;
    bg.cornerRadius = 35.0f;
    bg.raycastTarget = false;
    // Stretched over the track but 14 units smaller, which leaves a rim of 7 on each side. The
    // fill starts at 0, so the bar is empty until xp_bar is given an amount.
    auto& fill = rect(s, track, {"xp_bar", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-14, -14}})
                     .gameObject()
                     .addComponent<Image>();
    fill.color = colour::green;
    fill.fillMethod = FillMethod::Horizontal;
    fill.fillAmount = 0.0f;
    fill.raycastTarget = false;
    label(s, track, {"xp_caption", {0, 0}, {1, 1}, {0.5f, 0.5f}, {30, 2}, {0, 0}}, {"XP", 40});
    SceneObject& disc =
        rect(s, row, {"xp_level", {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {65, 0}, {130, 130}}).gameObject();
    auto& d = disc.addComponent<VectorImage>();
    d.shape = VectorImage::Shape::Circle;
    d.color = colour::yellow;
    d.dropShadow = true;
    d.raycastTarget = false;
    // Sits 3 right and 3 down of the white copy, like a shadow. The two are separate texts, so a
    // new level has to be written to both.
    Text& under = label(s, disc, {"lvl_label_xpbar", {0, 0}, {1, 1}, {0.5f, 0.5f}, {3, -3}, {0, 0}},
                        {"1", 64, colour::ink, false});
    Text& over =
        label(s, disc, {"lvl_label_xpbar_white", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {"1", 64});
    // Without a progress controller the bar is still built; it just keeps its initial look.
    if (progressController* p = ctx.pgc) {
        p->xp_bar = &fill;
        p->lvl_label_xpbar = &under;
        p->lvl_label_xpbar_white = &over;
    }
}

// What titleBox hands back, so that statisticsCard can wire two identical boxes without looking up
// their children by name.
struct TitleBox {
    SceneObject* box;
    Text *title, *xp, *candy;
};

// One of the two boxes the titles take turns in: the title over its XP and candy.
TitleBox titleBox(ScreenContext& ctx, SceneObject& card, const std::string& name) {
    Scene& s = ctx.scene;
    // Both boxes get the same anchors, position and size, so they cover each other if shown
    // together. The name is also the prefix of the children: xp_label_1 yields xp_label_1_title,
    // xp_label_1_amount and xp_label_1_candy.
    SceneObject& box = panel(s, card,
                             {{name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {800, 250}},
                              {0.16f, 0.11f, 0.27f, 0.85f},
                              50.0f,
                              true,
                              true});
    TitleBox t{&box, nullptr, nullptr, nullptr};
    t.title = &label(s, box, {name + "_title", {0, 0.55f}, {1, 1}, {0.5f, 0.5f}, {0, -6}, {-40, 0}},
                     {"", 62, colour::yellow});
    t.xp = &label(s, box, {name + "_amount", {0, 0}, {0.5f, 0.55f}, {0.5f, 0.5f}, {0, 10}, {0, 0}},
                  {"", 76, colour::green});
    // The anchor height 0.275 is half of 0.55, which centres the icon on the row of amounts. It
    // spans 12 to 108 units right of the middle, and the candy number's box starts at 120.
    picture(s, box, {name + "_candy_icon", {0.5f, 0.275f}, {0.5f, 0.275f}, {0.5f, 0.5f}, {60, 10}, {96, 96}},
            ctx.candy);
    t.candy = &label(s, box, {name + "_candy", {0.5f, 0}, {1, 0.55f}, {0.5f, 0.5f}, {60, 10}, {-120, 0}},
                     {"", 76, colour::pink});
    box.setActive(false);
    return t;
}

void statisticsCard(ScreenContext& ctx, SceneObject& goScreen) {
    Scene& s = ctx.scene;
    SceneObject& card = panel(s, goScreen,
                              {{"tally", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -30}, {900, 600}},
                               colour::cream,
                               56.0f,
                               true,
                               false});
    xpBar(ctx, card);
    const TitleBox one = titleBox(ctx, card, "xp_label_1");
    const TitleBox two = titleBox(ctx, card, "xp_label_2");
    label(s, card, {"next_caption", {0, 0}, {1, 0}, {0.5f, 0}, {-70, 40}, {-260, 110}},
          {"NEXT UNLOCK", 48, colour::ink, false});
    SceneObject& slot =
        rect(s, card, {"next_unlock", {1, 0}, {1, 0}, {1, 0}, {-150, 25}, {140, 140}}).gameObject();
    auto& ring = slot.addComponent<VectorImage>();
    ring.shape = VectorImage::Shape::Circle;
    ring.color = {0.16f, 0.11f, 0.27f, 0.12f};
    ring.raycastTarget = false;
    Image& preview =
        picture(s, slot, {"unlock_preview", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}}, ctx.candy);
    // Box, title and amounts with the same number must come from the same TitleBox; a mixed pair
    // would write one title's amounts into the other's box.
    if (progressController* p = ctx.pgc) {
        p->xp_label_1 = one.box;
        p->xp_label_2 = two.box;
        p->xp_label_1_title = one.title;
        p->xp_label_2_title = two.title;
        p->xp_label_1_amount = one.xp;
        p->xp_label_2_amount = two.xp;
        p->candy_label_1_amount = one.candy;
        p->candy_label_2_amount = two.candy;
        p->unlock_preview = &preview;
    }
}

// Keeps the card and the button layer as separate children of go_screen, with an animator on the
// whole screen and another on go_btns, so the buttons can move apart from the card.
void gameOverScreen(ScreenContext& ctx, SceneObject& screen) {
    Scene& s = ctx.scene;
    gameController& g = ctx.ggc;
    SceneObject& goScreen = layer(s, screen, "go_screen");
    animated(goScreen);
    g.go_screen = &goScreen;
    statisticsCard(ctx, goScreen);
    SceneObject& btns = layer(s, goScreen, "go_btns");
    animated(btns);
    g.go_btns = &btns;
    // The sequence shows it when its last title is done.
    Button& again = button(s, btns,
                           {{"try_again_btn", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 390}, {640, 210}},
                            "TRY AGAIN",
                            colour::green,
                            92,
                            false,
                            true});
    onClick(again, ctx.actions.tryAgain);
    onKeys(again, {Key::Return, Key::Space});
    if (ctx.pgc) ctx.pgc->try_again_btn = &again.gameObject();
    // The button has its own switch besides go_screen's, so showing the screen does not reveal it
    // along with the statistics. The layer go_btns between them stays on.
    again.gameObject().setActive(false);
    goScreen.setActive(false);
}

// The level-up screen over everything of the game canvas: the new level, the item (or candy)
// it unlocked, and the button that lets the sequence go on.
void unlockScreen(ScreenContext& ctx, SceneObject& screen) {
    Scene& s = ctx.scene;
    SceneObject& layerObj = layer(s, screen, "unlock_screen");
    animated(layerObj);
    // Turning raycastTarget off here, as on the decorations, would let taps through to the screens
    // below.
    auto& dim = layerObj.addComponent<VectorImage>();
    dim.color = {0.16f, 0.11f, 0.27f, 0.6f};
    dim.cornerRadius = 0.0f; // a full-screen veil that also takes the taps meant for what is under it
    // Measured from the bottom of its 1180 units, the card's parts stack without overlap: button
    // 50 to 240, item name 250 to 350, slot 370 to 690, caption 695 to 785, star 805 to 1055.
    // Resizing one means checking its neighbours.
    SceneObject& card = panel(s, layerObj,
                              {{"card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {900, 1180}},
                               colour::cream,
                               64.0f,
                               true,
                               false});
    // Centred on the card's top edge, so 85 of its 170 units stand above the card.
    SceneObject& ribbon = panel(s, card,
                                {{"ribbon", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {760, 170}},
                                 colour::purple,
                                 60.0f,
                                 true,
                                 false});
    screens::title(s, ribbon, {"headline", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 4}, {-40, -20}}, "LEVEL UP!",
                   110, colour::yellow);
    SceneObject& star =
        rect(s, card, {"level_star", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -250}, {250, 250}}).gameObject();
    picture(s, star, {"star", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, ctx.starLit);
    Text& level =
        label(s, star, {"lvl_label_unlock", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -8}, {0, 0}}, {"1", 96});
    label(s, card, {"caption", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 150}, {-80, 90}},
          {"YOU UNLOCKED", 52, colour::ink, false});
    SceneObject& slot =
        rect(s, card, {"item_slot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -60}, {320, 320}})
            .gameObject();
    auto& disc = slot.addComponent<VectorImage>();
    disc.shape = VectorImage::Shape::Circle;
    disc.color = {0.16f, 0.11f, 0.27f, 0.1f};
    disc.raycastTarget = false;
    Image& item =
        picture(s, slot, {"unlock_item_image", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-30, -30}}, ctx.candy);
    Text& name = label(s, card, {"unlock_item_label", {0, 0}, {1, 0}, {0.5f, 0}, {0, 250}, {-80, 100}},
                       {"", 76, colour::orange});
    Button& ok = button(s, card,
                        {{"unlock_btn", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 50}, {560, 190}},
                         "GREAT!",
                         colour::green,
                         92,
                         false,
                         true});
    onClick(ok, ctx.actions.hideUnlockScreen);
    onKeys(ok, {Key::Return, Key::Space});
    // The controller gets the whole layer rather than the card: switching that off removes the
    // veil too.
    if (progressController* p = ctx.pgc) {
        p->unlock_screen = &layerObj;
        p->lvl_label_unlock = &level;
        p->unlock_item_image = &item;
        p->unlock_item_label = &name;
    }
    layerObj.setActive(false);
}

} // namespace

// The level-up screen is added last of the three, which places it over the title and the
// statistics card. All three start switched off.
void buildGameOver(ScreenContext& ctx, SceneObject& canvas) {
    gameOverTitle(ctx, canvas);
    gameOverScreen(ctx, canvas);
    unlockScreen(ctx, canvas);
}
