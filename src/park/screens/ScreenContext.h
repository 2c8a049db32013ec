#pragma once
// What every part of the screen builder works with: the scene, the two controllers whose scene
// references it sets, the button bindings and the pictures made once for all screens.
#include "park/screens/ScreenActions.h"
#include "platform/core/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

#include <vector>

namespace tp {
class Scene;
class SceneObject;
} // namespace tp

class gameController;
class playerController;
class progressController;

struct ScreenContext {
    tp::Scene& scene;
    gameController& ggc;
    playerController& player;
    const ScreenActions& actions;
    tp::Sprite starLit, starUnlit;
    // The progression screens' references (game-over sequence, unlock screen, home labels);
    // without one those screens are built but bound to nothing.
    progressController* pgc = nullptr;
    tp::Sprite candy;
};

// Binds an action to a button's click (press, release); an unset action binds nothing.
inline void onClick(tp::Button& b, const ScreenActions::Action& a) {
    if (a) b.addOnClick(a);
}
inline void onPress(tp::Button& b, const ScreenActions::Action& a) {
    if (a) b.addOnPress(a);
}
inline void onRelease(tp::Button& b, const ScreenActions::Action& a) {
    if (a) b.addOnRelease(a);
}
// Keys that press the button as a tap on it would: Return (and Space) go forward, Escape back.
void onKeys(tp::Button& b, std::vector<tp::Key> keys);

// The parts, each on its own canvas (see Screens.h).
void buildMenuScreens(ScreenContext& ctx, tp::SceneObject& canvas);
void buildGameScreens(ScreenContext& ctx, tp::SceneObject& canvas);
// Part of the game canvas: the game-over title, the statistics card and the unlock screen.
void buildGameOver(ScreenContext& ctx, tp::SceneObject& canvas);
// Part of the HUD: the mission panel (text, progress, countdown, skip button).
void buildMissionPanel(ScreenContext& ctx, tp::SceneObject& hud);
void buildHelpPanels(ScreenContext& ctx, tp::SceneObject& canvas);
void buildOverlay(ScreenContext& ctx, tp::SceneObject& canvas);
void buildTransition(ScreenContext& ctx, tp::SceneObject& canvas);
void buildScoreBanners(ScreenContext& ctx, tp::SceneObject& canvas, int count);
void makeGameSprites(ScreenContext& ctx);
