/*
 * Turns the session and player controllers into one table of button actions, then builds the
 * game's canvases from it. The shorter buildScreens makes the default table and hands it to the
 * longer one, which does the building. That one puts the scene, controllers, actions and shared
 * sprites into a ScreenContext on its own stack and passes it from builder to builder. The context
 * holds the actions by reference and is gone on return, so whatever a builder keeps for later must
 * be a copy.
 */
#include "park/screens/Screens.h"

#include "highscores/highScoreController.h"
#include "park/screens/ItemIcons.h"
#include "park/screens/ScreenContext.h"
#include "park/screens/SpriteFactory.h"
#include "park/screens/UiKit.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Value.h"
#include "player/playerController.h"
#include "progression/progressController.h"
#include "session/adsController.h"
#include "session/gameController.h"

using namespace tp;

namespace {

constexpr int kBannerPool = 12;

// A session operation the header does not declare: reached through its exposed table, and
// reported once while the controller does not offer it yet.
void callExposed(gameController& ggc, const std::string& op, std::vector<Value> args = {}) {
    if (!ggc.callOperation(op, args)) Log::once("screens: the session controller has no operation " + op);
}

} // namespace

// The lambdas hold plain pointers to the two controllers, so both must outlive any button that
// these actions are bound to.
ScreenActions ScreenActions::of(gameController& ggc, playerController& player) {
    gameController* g = &ggc;
    playerController* p = &player;
    ScreenActions a;
    a.uiPlayGame = [g] { g->uiPlayGame(); };
    a.showCustomize = [g] { g->showCustomize(); };
    a.showHighScores = [g] { g->showHighScores(); };
    a.showSettings = [g] { g->showSettings(); };
    a.showShop = [g] { g->showShop(); };
    a.showCredits = [g] { g->showCredits(); };
    a.showObjectives = [g] { g->showObjectives(); };
    a.hidePopup = [g] { g->hidePopup(); };
    a.tryAgain = [g] { g->tryAgain(); };
    a.quitGame = [g] { g->quitGame(); };
    a.pauseGame = [g] { g->pauseGame(); };
    a.resumeGame = [g] { g->resumeGame(); };
    a.quitGame_pause = [g] { g->quitGame_pause(); };
    a.hideGetUp = [g] { g->hideGetUp(); };
    a.startTutorial = [g] { g->startTutorial(); };
    a.continueTutorial = [g] { g->continueTutorial(); };
    // The ads controller is looked up at press time, not here, so it may appear after the screens
    // are built; while it is null the press does nothing.
    a.ShowEscapeVideo = [] {
        if (adsController::adc) adsController::adc->ShowEscapeVideo();
    };
    a.ShowRewardedVideo = [] {
        if (adsController::adc) adsController::adc->ShowRewardedVideo();
    };
    a.useActivePowerup = [g] { g->useActivePowerup(); };
    a.hideHelpPopup = [g](int i) { g->hideHelpPopup(i); };
    a.callSession = [g](const std::string& op) { callExposed(*g, op); };
    // The high-score component joins the session after the screens are built: reached at tap time.
    a.shareScore = [g] {
        if (g->hs) g->hs->shareScore();
    };
    a.openUrl = [g](const std::string& address) {
        if (g->hs) g->hs->openUrl(address);
    };
    a.setResolution = [g](const std::string& v) { callExposed(*g, "setResolution", {Value(v)}); };
    a.setQuality = [g](const std::string& v) { callExposed(*g, "setQuality", {Value(v)}); };
    a.setAudio = [g](const std::string& v) { callExposed(*g, "setAudio", {Value(v)}); };
    a.setMusic = [g](const std::string& v) { callExposed(*g, "setMusic", {Value(v)}); };
    a.setControls = [g](const std::string& v) { callExposed(*g, "setControls", {Value(v)}); };
    // The frame rate goes to the session as a 64-bit integer Value, whereas the settings above
    // send the text of the choice.
    a.setFPS = [g](int fps) { callExposed(*g, "setFPS", {Value(int64_t(fps))}); };
    a.moveRight = [p] { p->moveRight(); };
    a.stopMoveRight = [p] { p->stopMoveRight(); };
    a.moveLeft = [p] { p->moveLeft(); };
    a.stopMoveLeft = [p] { p->stopMoveLeft(); };
    a.chargePlayerInput = [p] { p->chargePlayerInput(); };
    // Reads the static pointer at press time and not the pgc given to buildScreens, so the action
    // follows whichever progression controller is current.
    a.hideUnlockScreen = [] {
        if (progressController* pgc = progressController::pgc) pgc->hideUnlockScreen();
    };
    a.skipMissions = [] {
        if (progressController* pgc = progressController::pgc) pgc->skipMissions();
    };
    return a;
}

// The temporary action table lives until the inner call returns, which is long enough because the
// context refers to it only during building.
void buildScreens(Scene& scene, gameController& ggc, playerController& player, progressController* pgc) {
    buildScreens(scene, ggc, player, ScreenActions::of(ggc, player), pgc);
}

void buildScreens(Scene& scene, gameController& ggc, playerController& player, const ScreenActions& actions,
                  progressController* pgc) {
    // The initialisers follow the member order of ScreenContext: the two empty braces are starLit
    // and starUnlit, and pgc comes before candy. Adding or moving a member there means changing
    // this line.
    ScreenContext ctx{scene, ggc, player, actions, {}, {}, pgc, ItemIcons::candy()};
    if (pgc) pgc->candy_sprite = ctx.candy;
    // Gets the context before the canvas builders do, so sprites stored in it here are there for
    // them.
    makeGameSprites(ctx);
    buildScoreBanners(ctx, screens::canvas(scene, "BannerCanvas", -1), kBannerPool);
    buildMenuScreens(ctx, screens::canvas(scene, "MenuCanvas", 0));
    buildGameScreens(ctx, screens::canvas(scene, "GameCanvas", 1));
    buildHelpPanels(ctx, screens::canvas(scene, "HelpCanvas", 5));
    buildOverlay(ctx, screens::canvas(scene, "OverlayCanvas", 10));
    buildTransition(ctx, screens::canvas(scene, "TransitionCanvas", 30));
}
