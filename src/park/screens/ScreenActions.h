#pragma once
// What each button of the screens does, as one callable per game operation. The game binds
// them to the session controller, the rewarded videos and the player (ScreenActions::of); tests
// bind recorders to see that every button reaches the operation it should.
#include <functional>
#include <string>

class gameController;
class playerController;

struct ScreenActions {
    using Action = std::function<void()>;
    using Choice = std::function<void(const std::string&)>;

    // Session controller (ggc).
    Action uiPlayGame, showCustomize, showHighScores, showSettings, showShop, showCredits, showObjectives,
        hidePopup, tryAgain, quitGame, pauseGame, resumeGame, quitGame_pause, hideGetUp, useActivePowerup;
    // The tutorial: the tap that starts it, and the continue button of the step panels 0 to 4.
    Action startTutorial, continueTutorial;
    // Rewarded videos (adc): the escape button's video and the shop's candy video.
    Action ShowEscapeVideo, ShowRewardedVideo;
    // Help panels closed by their own button (the panel's index).
    std::function<void(int)> hideHelpPopup;
    // Named operations of the session controller that its header does not declare yet (the
    // tutorial's water reset, the wardrobe help): called through its exposed table.
    Choice callSession;
    // High-score popup: the rank boast, and a link button's own address opened in the browser.
    Action shareScore;
    Choice openUrl;
    // Settings: "low"/"medium"/"high", "on"/"off", "arrows"/"joystick"; the frame rate.
    Choice setResolution, setQuality, setAudio, setMusic, setControls;
    std::function<void(int)> setFPS;
    // Player.
    Action moveRight, stopMoveRight, moveLeft, stopMoveLeft, chargePlayerInput;
    // Progression controller (pgc): the unlock screen's button, the mission panel's skip button.
    Action hideUnlockScreen, skipMissions;

    // Bound to the game's controllers. Settings go through the session controller's exposed
    // operations ("setResolution", ...), so they work as soon as it exposes them.
    static ScreenActions of(gameController& ggc, playerController& player);
};
