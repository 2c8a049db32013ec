#pragma once
// Builds every canvas of the game (menus, in-run UI, popups, help panels, the transition
// overlay and the floating score banners) and sets the scene references of the session
// controller and the player to them. Call once, after both components exist and before their
// objects are activated. Canvases, by draw order:
//   BannerCanvas (-1)  the score banners' labels (the banners themselves are world objects
//                      under "ScoreBanners")
//   MenuCanvas (0)     menu_screen: home_screen, customize_screen
//   GameCanvas (1)     gameui_screen: game_ui (HUD), controls, titles, game over, escape, get-up bar
//   HelpCanvas (5)     the help panels (tutorial_steps), the pause panel among them
//   OverlayCanvas (10) popup_container with the popups, popup_back_btn, quit_btn, settings_icon
//   TransitionCanvas (30) transition
// Buttons are found by the console's `press` with their object path from the canvas, for
// example `press MenuCanvas/home_screen/play_btn`, `press GameCanvas/controls/charge_btn`,
// `press OverlayCanvas/popup_container/window/settings/fps_30`, `press HelpCanvas/help_10/card/resume_btn`.
#include "park/screens/ScreenActions.h"

namespace tp {
class Scene;
}

class gameController;
class playerController;
class progressController;

// pgc, when given, gets the references of the game-over sequence, the unlock screen and the
// home screen's level and candy labels.
void buildScreens(tp::Scene& scene, gameController& ggc, playerController& player, progressController* pgc = nullptr);
// The same with the buttons bound to the given actions.
void buildScreens(tp::Scene& scene, gameController& ggc, playerController& player, const ScreenActions& actions,
                  progressController* pgc = nullptr);
