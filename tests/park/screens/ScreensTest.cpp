// The screens as the session controller and the player see them: every scene reference set,
// every animation state the game plays present, every button reachable by the console and
// bound to its operation, and nothing laid out off the screen.
#include "ScreensFixture.h"

#include "highscores/highScoreController.h"
#include "park/screens/ScreenClips.h"
#include "platform/animation/Animator.h"
#include "platform/core/Automation.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/VectorImage.h"
#include "progression/progressController.h"
#include "session/scoreBannerController.h"
#include "session/uiTransition.h"

#include <functional>
#include <glm/mat3x3.hpp>

namespace screens_test {
namespace {

using tp::SceneObject;

// Records which operation each button reaches.
ScreenActions recorder(std::vector<std::string>& log) {
    ScreenActions a;
    // The name is copied into the callable because that outlives this call, while the log is held
    // by reference, so the caller's vector must live as long as the screens use the actions.
    auto rec = [&log](std::string name) { return [&log, name] { log.push_back(name); }; };
    // For operations that take text, the argument goes into the entry: setQuality with "low" is
    // logged as "setQuality(low)". A button bound to the right operation with the wrong value
    // therefore still fails.
    auto recArg = [&log](std::string name) {
        return [&log, name](const std::string& v) { log.push_back(name + "(" + v + ")"); };
    };
    a.uiPlayGame = rec("uiPlayGame");
    a.showCustomize = rec("showCustomize");
    a.showHighScores = rec("showHighScores");
    a.showSettings = rec("showSettings");
    a.showShop = rec("showShop");
    a.showCredits = rec("showCredits");
    a.showObjectives = rec("showObjectives");
    a.hidePopup = rec("hidePopup");
    a.tryAgain = rec("tryAgain");
    a.quitGame = rec("quitGame");
    a.pauseGame = rec("pauseGame");
    a.resumeGame = rec("resumeGame");
    a.quitGame_pause = rec("quitGame_pause");
    a.hideGetUp = rec("hideGetUp");
    a.startTutorial = rec("startTutorial");
    a.continueTutorial = rec("continueTutorial");
    a.ShowEscapeVideo = rec("ShowEscapeVideo");
    a.ShowRewardedVideo = rec("ShowRewardedVideo");
    a.useActivePowerup = rec("useActivePowerup");
    a.moveRight = rec("moveRight");
    a.stopMoveRight = rec("stopMoveRight");
    a.moveLeft = rec("moveLeft");
    a.stopMoveLeft = rec("stopMoveLeft");
    a.chargePlayerInput = rec("chargePlayerInput");
    a.hideUnlockScreen = rec("hideUnlockScreen");
    a.hideHelpPopup = [&log](int i) { log.push_back("hideHelpPopup(" + std::to_string(i) + ")"); };
    // Logged under the short name "call", with the name of the session method as its argument, for
    // example "call(hideCustomizeTut)".
    a.callSession = recArg("call");
    a.setResolution = recArg("setResolution");
    a.setQuality = recArg("setQuality");
    a.setAudio = recArg("setAudio");
    a.setMusic = recArg("setMusic");
    a.setControls = recArg("setControls");
    a.setFPS = [&log](int fps) { log.push_back("setFPS(" + std::to_string(fps) + ")"); };
    a.shareScore = rec("shareScore");
    a.openUrl = recArg("openUrl");
    return a;
}

// Stands in for the components that take the overlay's and the countdowns' animation events.
class EventRecorder : public tp::Component {
public:
    // Kept in the order they arrive, with the unscaled time of each, so tests can check when an
    // event came as well as how often.
    std::vector<std::pair<std::string, double>> events;
    // Registers one operation for each event name, which is how the events of a clip reach this
    // component. An event with a name not listed here is not recorded.
    void expose(tp::FieldTable& t) override {
        for (const char* op : {"showHome", "hideObject", "hideEscape", "enablePowerup", "disablePowerup"})
            t.op(op, [this, op] { events.emplace_back(op, tp::Time::unscaledTime()); });
    }
    // Counts the events with this name; a test that compares it before and after a frame learns
    // whether the event fired in that frame.
    int count(const std::string& op) const {
        int n = 0;
        for (auto& e : events) n += e.first == op;
        return n;
    }
};

// Looks at the scene's top objects only and wants both the name and a Canvas, so a plain object
// with the same name is passed over. Gives null if there is none.
SceneObject* canvasRoot(tp::Scene& scene, std::string_view name) {
    for (SceneObject* r : scene.roots())
        if (r->name() == name && r->getComponent<tp::Canvas>()) return r;
    return nullptr;
}

TEST_F(ScreensFixture, TheProgressionScreensAreBoundToTheProgressionController) {
    // Added before the screens are built, because the build fills in this component's fields as it
    // creates the labels.
    auto& pgc = session->addComponent<progressController>();
    buildScreens(scene, *ggc, *player, &pgc);
    for (tp::Text* t : {pgc.lvl_label_xpbar, pgc.lvl_label_xpbar_white, pgc.lvl_label_unlock, pgc.candy_label,
                        pgc.lvl_home_label, pgc.unlock_item_label, pgc.xp_label_1_title, pgc.xp_label_2_title,
                        pgc.xp_label_1_amount, pgc.xp_label_2_amount, pgc.candy_label_1_amount, pgc.candy_label_2_amount})
        EXPECT_NE(t, nullptr);
    for (tp::Image* i : {pgc.xp_bar, pgc.unlock_item_image, pgc.unlock_preview}) EXPECT_NE(i, nullptr);
    EXPECT_TRUE(pgc.candy_sprite);
    // Shown by the sequence, not with the screen they are on.
    for (SceneObject* o : {pgc.unlock_screen, pgc.xp_label_1, pgc.xp_label_2, pgc.try_again_btn}) {
        // An assertion, not an expectation, since the next line dereferences the pointer.
        ASSERT_NE(o, nullptr);
        EXPECT_FALSE(o->activeSelf()) << o->name();
    }
    // As a child of the game-over buttons, the try-again button is also hidden whenever that group
    // is switched off.
    EXPECT_EQ(pgc.try_again_btn->parent(), ggc->go_btns);
    EXPECT_EQ(pgc.lvl_home_label->gameObject().name(), "level_txt");
    EXPECT_EQ(pgc.candy_label->gameObject().name(), "candy_txt");
}

TEST_F(ScreensFixture, EverySceneReferenceOfTheSessionAndThePlayerIsSet) {
    build();
    const gameController& g = *ggc;
    // The fields have many types, so the table keeps them as untyped pointers. They are copied
    // here, which is why the table must come after the build; earlier, it would hold the values
    // from before.
    const std::pair<const char*, const void*> refs[] = {
        {"score_txt", g.score_txt}, {"powerup_text", g.powerup_text}, {"charge_progress", g.charge_progress},
        {"score_anim", g.score_anim}, {"sugar_ring", g.sugar_ring}, {"go_title", g.go_title},
        {"final_score", g.final_score}, {"final_score_label", g.final_score_label},
        {"sugarrush_title", g.sugarrush_title}, {"go_screen", g.go_screen}, {"game_ui", g.game_ui},
        {"transition", g.transition}, {"score_pos", g.score_pos}, {"powerup_ui_anim", g.powerup_ui_anim},
        {"powerup_title", g.powerup_title}, {"powerup_ui", g.powerup_ui}, {"escape_btn", g.escape_btn},
        {"sugarrush_overlay", g.sugarrush_overlay}, {"menu_screen", g.menu_screen},
        {"customize_screen", g.customize_screen}, {"home_screen", g.home_screen}, {"play_btn", g.play_btn},
        {"gameui_screen", g.gameui_screen}, {"go_btns", g.go_btns}, {"quit_btn", g.quit_btn},
        {"popup_container", g.popup_container}, {"popup_back_btn", g.popup_back_btn},
        {"resolution_low_btn", g.resolution_low_btn}, {"resolutionmedium_btn", g.resolutionmedium_btn},
        {"resolution_high_btn", g.resolution_high_btn}, {"quality_low_btn", g.quality_low_btn},
        {"quality_medium_btn", g.quality_medium_btn}, {"quality_high_btn", g.quality_high_btn},
        {"fps_30_btn", g.fps_30_btn}, {"fps_60_btn", g.fps_60_btn}, {"audio_on_btn", g.audio_on_btn},
        {"audio_off_btn", g.audio_off_btn}, {"music_on_btn", g.music_on_btn}, {"music_off_btn", g.music_off_btn},
        {"controls_one_finger", g.controls_one_finger}, {"controls_two_finger", g.controls_two_finger},
        {"charge_btn", g.charge_btn}, {"arrow_right", g.arrow_right}, {"arrow_left", g.arrow_left},
        {"joystick_container", g.joystick_container}, {"arrow_container", g.arrow_container},
        {"charge_attack_btn", g.charge_attack_btn}, {"settings_icon", g.settings_icon},
        {"player.progressbar", player->progressbar}, {"player.game_controls", player->game_controls},
        {"player.charge_btn", player->charge_btn}, {"player.move_btns[0]", player->move_btns[0]},
        {"player.move_btns[1]", player->move_btns[1]}, {"player.js", player->js},
    };
    // An expectation for each row, so one run names every reference that is missing.
    for (auto& [name, p] : refs) EXPECT_NE(p, nullptr) << name;

    const std::pair<const char*, size_t> lists[] = {
        {"wanted_stars", g.wanted_stars.size()},       {"powerup_titles", g.powerup_titles.size()},
        {"score_sprites", g.score_sprites.size()},     {"score_numbers", g.score_numbers.size()},
        {"powerup_sprites", g.powerup_sprites.size()}, {"popups", g.popups.size()},
        {"tutorial_steps", g.tutorial_steps.size()},
    };
    // Matched to the lists above by position: the fourth number, 10, belongs to score_numbers. A
    // list added or moved above needs the same change here.
    const size_t expected[] = {5, 14, 9, 10, 9, 5, 14};
    for (size_t i = 0; i < std::size(lists); ++i) EXPECT_EQ(lists[i].second, expected[i]) << lists[i].first;
    EXPECT_GE(g.score_banners.size(), 10u);

    // Each title must have a picture that is wider than it is tall, as a line of text is.
    for (const auto& s : g.powerup_titles) EXPECT_TRUE(s && s.texture->width() > s.texture->height());
    for (const auto& s : g.score_numbers) EXPECT_TRUE(bool(s));
    for (const auto& s : g.powerup_sprites) EXPECT_TRUE(bool(s));
    // Titles read as text: a picture with ink in it, not an empty or uniform texture.
    const tp::Texture& goal = *g.powerup_titles[9].texture;
    // Counts the pixels with alpha above one half. The count must lie between a tenth and nine
    // tenths of the picture: for 200 by 50 pixels, above 1000 and below 9000. A blank picture
    // fails the first limit, a filled one the second.
    int opaque = 0;
    for (int y = 0; y < goal.height(); ++y)
        for (int x = 0; x < goal.width(); ++x) opaque += goal.pixel(x, y).w > 0.5f;
    EXPECT_GT(opaque, goal.width() * goal.height() / 10);
    EXPECT_LT(opaque, goal.width() * goal.height() * 9 / 10);

    // Digits: entry 0 is the frame, entries 1.. show sprites; the title object carries the image.
    for (size_t i = 1; i < g.score_sprites.size(); ++i) EXPECT_NE(g.score_sprites[i]->getComponent<tp::Image>(), nullptr);
    // The field holds the animator, while the picture is an Image on the same object, so both must
    // sit together.
    EXPECT_NE(g.powerup_title->gameObject().getComponent<tp::Image>(), nullptr);
    EXPECT_NE(g.charge_progress->fillMethod, tp::FillMethod::None);
    EXPECT_NE(g.transition->getComponent<uiTransition>(), nullptr);
    // The banners are a pool: each must be complete with controller and label, yet switched off
    // until a score uses it.
    for (SceneObject* b : g.score_banners) {
        auto* c = b->getComponent<scoreBannerController>();
        ASSERT_NE(c, nullptr);
        EXPECT_NE(c->score_text, nullptr);
        EXPECT_FALSE(b->activeSelf());
    }
    EXPECT_FALSE(player->progressbar->activeSelf());
    EXPECT_NE(player->progressbar->getComponentInChildren<tp::Image>(true), nullptr) << "the get-up bar's fill";
    // Home labels that later code finds by name.
    const std::pair<const char*, const char*> labels[] = {
        {"level_txt", "LVL 0"}, {"candy_txt", "0"}, {"highscore_txt", "BEST 0"}, {"rank_txt", "RANK -"}};
    for (auto& [name, text] : labels) {
        // Looked up by name below the home screen, so renaming or moving one of these labels out
        // of it fails here.
        SceneObject* o = g.home_screen->findDescendant(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_NE(o->getComponent<tp::Text>(), nullptr) << name;
        // The texts before any progress is loaded into them.
        EXPECT_EQ(o->getComponent<tp::Text>()->text(), text);
    }
    // The screens start as the home screen shows them.
    EXPECT_TRUE(g.menu_screen->activeInHierarchy());
    EXPECT_FALSE(g.gameui_screen->activeSelf());
    EXPECT_FALSE(g.transition->activeSelf());
}

TEST_F(ScreensFixture, EveryAnimatorHasTheStatesTheGamePlaysOnIt) {
    build();
    const gameController& g = *ggc;
    struct Case {
        std::string name;
        tp::Animator* animator;
        std::vector<std::string> states;
    };
    // Passes null through, so a missing object ends as a named failure in the loop at the bottom
    // and not as a crash while the table is being filled.
    auto anim = [](SceneObject* o) { return o ? o->getComponent<tp::Animator>() : nullptr; };
    // Some fields are animators already and others are objects that carry one; the helper brings
    // both to the same form.
    std::vector<Case> cases = {
        {"score_anim", g.score_anim, {"score_pop_1", "score_pop_2"}},
        {"sugar_ring", g.sugar_ring, {"increase", "use"}},
        {"game_ui", g.game_ui, {"show", "hide"}},
        {"transition", anim(g.transition), {"show"}},
        {"powerup_ui_anim", g.powerup_ui_anim, {"spawn", "activate", "enable", "hide"}},
        {"powerup_title", g.powerup_title, {"showOut"}},
        {"escape_btn", anim(g.escape_btn), {"showEscape", "hide"}},
        {"go_title", anim(g.go_title), {"show", "hide"}},
        {"go_btns", anim(g.go_btns), {"hide"}},
        {"try_again_btn", anim(g.go_btns->findDescendant("try_again_btn")), {"hide", "show"}},
        {"quit_btn", anim(g.quit_btn), {"show", "hide"}},
        {"home_screen", anim(g.home_screen), {"show", "hide"}},
        {"customize_screen", anim(g.customize_screen), {"show", "hide"}},
        {"popup_container", anim(g.popup_container), {"show", "hide"}},
        {"popup_back_btn", anim(g.popup_back_btn), {"hide"}},
        {"settings_icon", anim(g.settings_icon), {"show", "hide"}},
        {"sugarrush_overlay", anim(g.sugarrush_overlay), {"show", "hide"}},
        {"sugarrush_title", anim(g.sugarrush_title), {"showOut"}},
        {"player.game_controls", player->game_controls, {"show", "hide"}},
        {"player.charge_btn", player->charge_btn, {"enable", "use", "use_last", "default"}},
        {"player.progressbar", anim(player->progressbar), {"show", "hide", "tap"}},
    };
    // The fixed counts here, 5 stars and 14 tutorial steps, are the list sizes that the test of
    // the scene references expects.
    for (int i = 0; i < 5; ++i) cases.push_back({"wanted_stars[" + std::to_string(i) + "]", g.wanted_stars[size_t(i)], {"default", "show"}});
    for (int i = 0; i < 14; ++i) cases.push_back({"tutorial_steps[" + std::to_string(i) + "]", anim(g.tutorial_steps[size_t(i)]), {"show", "hide"}});
    // Each settings choice is its own button that is shown as chosen or not, so all fourteen need
    // the same two states.
    for (SceneObject* b : {g.resolution_low_btn, g.resolutionmedium_btn, g.resolution_high_btn, g.quality_low_btn,
                           g.quality_medium_btn, g.quality_high_btn, g.fps_30_btn, g.fps_60_btn, g.audio_on_btn,
                           g.audio_off_btn, g.music_on_btn, g.music_off_btn, g.controls_one_finger, g.controls_two_finger})
        cases.push_back({b->name(), anim(b), {"enable", "disable"}});
    for (const Case& c : cases) {
        // Stops at the first missing animator because the states are asked of it; missing states
        // are only noted, so the rest are still reported.
        ASSERT_NE(c.animator, nullptr) << c.name;
        for (const std::string& s : c.states) EXPECT_TRUE(c.animator->hasState(s)) << c.name << " lacks " << s;
    }
}

// Plays the state on an animator whose object is activated with its parents, and steps time.
class PlayedStates : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        build();
    }
    static void activateChain(SceneObject* o) {
        // An object is active in the scene only if all its parents are, so the walk goes up to the
        // root.
        for (; o; o = o->parent()) o->setActive(true);
    }
    EventRecorder& recorderOn(SceneObject& o) { return o.addComponent<EventRecorder>(); }
    void seconds(float s) {
        // The frame count is worked out once and rounded to the nearest whole number: 0.6 s
        // becomes 36 frames. Counting down a whole number avoids the drift of summing float times.
        for (int n = int(s * 60.0f + 0.5f); n > 0; --n) frames(1);
    }
};

TEST_F(PlayedStates, TheTransitionCoversTheScreenWhenItAsksForTheNewScreenAndEndsBySwitchingOff) {
    SceneObject& overlay = *ggc->transition;
    // Placed on the overlay itself, beside the animator, and before the clip starts, so the first
    // event is not missed.
    EventRecorder& rec = recorderOn(overlay);
    activateChain(&overlay);
    overlay.getComponent<tp::Animator>()->play("show");
    const double start = tp::Time::unscaledTime();
    tp::RectTransform* iris = overlay.findChild("iris")->getComponent<tp::RectTransform>();
    bool coveredWhenAsked = false;
    // The overlay's own transition component switches it off at the end ("hideObject").
    while (overlay.activeSelf() && tp::Time::unscaledTime() - start < 3.0) {
        // The count from before the frame is compared with the one after it, which finds the very
        // frame in which the clip asks for the new screen.
        const int before = rec.count("showHome");
        frames(1);
        if (rec.count("showHome") > before) {
            // The iris moved during this frame, so the layout is refreshed before its position is
            // read.
            ui.layout(scene, {1080, 1920});
            // Covered: all four screen corners lie inside the iris disc.
            const glm::vec2 c = iris->screenCentre();
            // The radius on screen is half the width, times the canvas scale, times the animated
            // scale. With the disc centred on a 1080 by 1920 screen, the corners are about 1101
            // pixels away, so the radius must be larger than that.
            const float r = 0.5f * iris->size().x * iris->canvasScale * overlay.findChild("iris")->transform().localScale().x;
            // A disc has no dents, so if it holds all four corners it holds the whole screen
            // between them.
            coveredWhenAsked = glm::length(glm::vec2(0, 0) - c) < r && glm::length(glm::vec2(1080, 1920) - c) < r &&
                               glm::length(glm::vec2(0, 1920) - c) < r && glm::length(glm::vec2(1080, 0) - c) < r;
        }
    }
    // Exactly once: a second request during the same clip would switch the screen twice. The
    // assertion also guards the reading of the first event below.
    ASSERT_EQ(rec.count("showHome"), 1);
    EXPECT_FALSE(overlay.activeSelf()) << "the end of the clip switches the overlay off";
    EXPECT_TRUE(coveredWhenAsked);
    // The tolerance of 0.05 s is three frames, as an event can only be seen at the end of a frame.
    EXPECT_NEAR(rec.events[0].second - start, ScreenClips::kCoveredAt, 0.05);
    // Uncovered again by then: the iris has shrunk away.
    EXPECT_LT(overlay.findChild("iris")->transform().localScale().x, 0.05f);
}

TEST_F(PlayedStates, TheEscapeOfferWithdrawsItselfAfterItsCountdownOnlyOnce) {
    SceneObject& btn = *ggc->escape_btn;
    EventRecorder& rec = recorderOn(btn);
    activateChain(&btn);
    btn.getComponent<tp::Animator>()->play("showEscape");
    // Stops half a second short of the countdown, when the offer must still stand.
    seconds(ScreenClips::kEscapeSeconds - 0.5f);
    EXPECT_EQ(rec.count("hideEscape"), 0);
    // Ends a full second past the countdown; the count of one shows that the clip ends and does
    // not start over.
    seconds(1.5f);
    EXPECT_EQ(rec.count("hideEscape"), 1);
    // A paused countdown (the video playing) does not run out.
    btn.getComponent<tp::Animator>()->play("showEscape");
    btn.getComponent<tp::Animator>()->setEnabled(false);
    // Longer than a whole countdown, so the unchanged count can only come from the animator being
    // held.
    seconds(ScreenClips::kEscapeSeconds + 1.0f);
    EXPECT_EQ(rec.count("hideEscape"), 1);
}

// Withdrawn after a video that failed (its countdown held meanwhile), the offer goes away and
// comes back whole at the next baton death.
TEST_F(PlayedStates, TheEscapeOfferGoesAwayAfterAHeldCountdownAndComesBackWhole) {
    SceneObject& btn = *ggc->escape_btn;
    recorderOn(btn);
    // Only the parents are switched on; showing the button itself is left to showEscapeBtn, which
    // is under test here.
    activateChain(btn.parent());
    // The controller's own methods are called from here on, and not the animator, so the test
    // covers how they treat a countdown that was held.
    ggc->showEscapeBtn();
    seconds(1.0f);
    tp::Animator& a = *btn.getComponent<tp::Animator>();
    a.setEnabled(false); // the video plays
    seconds(1.0f);
    ggc->hideEscapeBtn(); // it failed
    // Time for the offer to go. It was withdrawn while its animator was disabled, so hiding it
    // must not depend on the held clip going on.
    seconds(0.5f);
    EXPECT_FALSE(btn.activeSelf());
    ggc->showEscapeBtn();
    seconds(0.5f);
    // Playing again shows that the animator was enabled once more. The alpha and scale checks
    // catch values left over from the hidden state, which would bring the offer back faded or
    // shrunk.
    EXPECT_TRUE(a.isPlaying("showEscape"));
    EXPECT_FLOAT_EQ(btn.getComponent<tp::CanvasGroup>()->alpha, 1.0f);
    EXPECT_FLOAT_EQ(btn.transform().localScale().x, 1.0f);
}

TEST_F(PlayedStates, ThePowerupTimerLastsLongerForASmallerDuration) {
    SceneObject& btn = ggc->powerup_ui_anim->gameObject();
    EventRecorder& rec = recorderOn(btn);
    activateChain(&btn);
    tp::Animator& a = *ggc->powerup_ui_anim;
    a.play("activate");
    // Past the end of the "activate" clip's part that announces the powerup; the event must have
    // come once by now.
    seconds(0.6f);
    EXPECT_EQ(rec.count("enablePowerup"), 1);
    a.setFloat("duration", 0.2f); // 5 times the base length
    a.play("enable");
    // The value works as a speed: at 0.2 the timer lasts 1 / 0.2 = 5 times its base length, so
    // after 4 lengths it must still be running.
    seconds(ScreenClips::kPowerupTimerSeconds * 4.0f);
    EXPECT_EQ(rec.count("disablePowerup"), 0);
    // Now 5.5 base lengths in all, half a length past the end, so the timer has run out once.
    seconds(ScreenClips::kPowerupTimerSeconds * 1.5f);
    EXPECT_EQ(rec.count("disablePowerup"), 1);
}

// Game over: the HUD (score, stars, sugar, pause) is gone before "GAME OVER!" comes in, so the
// title never shows over the running HUD.
TEST_F(PlayedStates, TheGameOverTitleComesInOnlyOnceTheHudIsGone) {
    SceneObject& hud = ggc->game_ui->gameObject();
    activateChain(&hud);
    activateChain(ggc->go_title);
    frames(1);
    auto alpha = [](SceneObject& o) { return o.getComponent<tp::CanvasGroup>()->alpha; };
    // Both clips start in the same frame, so the delay has to come from the title's own clip and
    // not from the code that plays it.
    ggc->game_ui->play("hide");
    ggc->go_title->getComponent<tp::Animator>()->play("show");
    float shownAt = -1.0f;
    // Forty frames are two thirds of a second, enough for the HUD to go and the title to come in
    // fully.
    for (int i = 1; i <= 40; ++i) {
        frames(1);
        if (alpha(*ggc->go_title) > 0.0f) {
            // Checked on each frame in which the title can be seen at all, and compared with exact
            // zero: even a faint rest of the HUD fails.
            EXPECT_EQ(alpha(hud), 0.0f) << "frame " << i;
            // Keeps the first such frame only, as seconds: frame 24 gives 0.4, which passes the
            // limit below, while frame 30 gives 0.5 and fails it.
            if (shownAt < 0.0f) shownAt = float(i) / 60.0f;
        }
    }
    EXPECT_GT(shownAt, 0.0f);
    EXPECT_LT(shownAt, 0.5f) << "and it does not keep the player waiting";
    EXPECT_FLOAT_EQ(alpha(*ggc->go_title), 1.0f);
}

TEST_F(PlayedStates, ArrowButtonsFollowPressBtn) {
    activateChain(ggc->arrow_container);
    tp::Animator& right = *player->move_btns[0];
    frames(1);
    // Sets the animator's parameter directly, without a touch, so only the link between the
    // parameter and the two states is tested.
    right.setBool("press_btn", true);
    // Ten frames, a sixth of a second, leave room for the change of state to finish.
    frames(10);
    EXPECT_TRUE(right.isPlaying("pressed"));
    right.setBool("press_btn", false);
    frames(10);
    EXPECT_TRUE(right.isPlaying("normal"));
}

// Builds the screens with recording actions in place of the session's methods, so a press leaves
// only a log entry and cannot move the game to another screen between cases.
class ButtonBindings : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        build(recorder(log));
        frames(1);
    }
    // Shows only the button's canvas and the chain of objects above the button (what the
    // previous case showed is put back first).
    void showOnly(const std::string& path) {
        // Undone newest first because one object can be in the list twice, once as a canvas and
        // once as a parent of the button. A canvas that was off is noted as off, then as on; going
        // backwards ends with off, its first state.
        for (auto it = changed.rbegin(); it != changed.rend(); ++it) it->first->setActive(it->second);
        changed.clear();
        auto set = [this](SceneObject* o, bool on) {
            // The state is noted before it is changed, or there would be nothing to put back.
            changed.emplace_back(o, o->activeSelf());
            o->setActive(on);
        };
        // The first slash splits the path: "GameCanvas/game_ui/pause_btn" gives the canvas
        // "GameCanvas" and, below it, "game_ui/pause_btn".
        const std::string canvasName = path.substr(0, path.find('/'));
        // The other canvases are switched off so that nothing on them can lie over the button and
        // take the tap.
        for (SceneObject* r : scene.roots())
            if (r->getComponent<tp::Canvas>()) set(r, r->name() == canvasName);
        SceneObject* root = canvasRoot(scene, canvasName);
        // Leaves this helper only; the caller then fails on its own when it presses the path.
        ASSERT_NE(root, nullptr) << path;
        SceneObject* o = root->findChild(path.substr(path.find('/') + 1));
        ASSERT_NE(o, nullptr) << path;
        // Starts at the button and goes up through the root, as one inactive parent would keep the
        // button hidden.
        for (; o; o = o->parent()) set(o, true);
    }
    std::vector<std::pair<SceneObject*, bool>> changed;
    std::vector<std::string> log;
};

TEST_F(ButtonBindings, EveryButtonIsPressedByItsConsolePathAndReachesItsOperation) {
    // The right side is the whole log expected from one tap, in order. The arrows have two entries
    // because they act on touch down and again on release; the other buttons have one.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"MenuCanvas/home_screen/play_btn", {"uiPlayGame"}},
        {"MenuCanvas/home_screen/wardrobe_btn", {"showCustomize"}},
        {"MenuCanvas/home_screen/highscores_btn", {"showHighScores"}},
        {"MenuCanvas/home_screen/settings_btn", {"showSettings"}},
        {"MenuCanvas/home_screen/shop_btn", {"showShop"}},
        {"MenuCanvas/home_screen/credits_btn", {"showCredits"}},
        {"MenuCanvas/home_screen/objectives_btn", {"showObjectives"}},
        {"OverlayCanvas/popup_back_btn", {"hidePopup"}},
        {"OverlayCanvas/quit_btn", {"quitGame"}},
        {"OverlayCanvas/settings_icon", {"showSettings"}},
        {"OverlayCanvas/popup_container/window/highscores/hs_rank_banner/hs_boast_btn", {"shareScore"}},
        {"OverlayCanvas/popup_container/window/highscores/hs_rank_banner/hs_link_btn",
         {"openUrl(https://thumpalong.example)"}},
        {"OverlayCanvas/popup_container/window/settings/resolution_low", {"setResolution(low)"}},
        {"OverlayCanvas/popup_container/window/settings/resolution_medium", {"setResolution(medium)"}},
        {"OverlayCanvas/popup_container/window/settings/resolution_high", {"setResolution(high)"}},
        {"OverlayCanvas/popup_container/window/settings/quality_low", {"setQuality(low)"}},
        {"OverlayCanvas/popup_container/window/settings/quality_medium", {"setQuality(medium)"}},
        {"OverlayCanvas/popup_container/window/settings/quality_high", {"setQuality(high)"}},
        {"OverlayCanvas/popup_container/window/settings/fps_30", {"setFPS(30)"}},
        {"OverlayCanvas/popup_container/window/settings/fps_60", {"setFPS(60)"}},
        {"OverlayCanvas/popup_container/window/settings/audio_on", {"setAudio(on)"}},
        {"OverlayCanvas/popup_container/window/settings/audio_off", {"setAudio(off)"}},
        {"OverlayCanvas/popup_container/window/settings/music_on", {"setMusic(on)"}},
        {"OverlayCanvas/popup_container/window/settings/music_off", {"setMusic(off)"}},
        {"OverlayCanvas/popup_container/window/settings/controls_one_finger", {"setControls(arrows)"}},
        {"OverlayCanvas/popup_container/window/settings/controls_two_finger", {"setControls(joystick)"}},
        {"GameCanvas/go_screen/go_btns/try_again_btn", {"tryAgain"}},
        {"GameCanvas/unlock_screen/card/unlock_btn", {"hideUnlockScreen"}},
        {"GameCanvas/game_ui/pause_btn", {"pauseGame"}},
        {"GameCanvas/game_ui/powerup_btn", {"useActivePowerup"}},
        {"GameCanvas/escape_btn", {"ShowEscapeVideo"}},
        {"OverlayCanvas/popup_container/window/shop/candy_video_btn", {"ShowRewardedVideo"}},
        {"GameCanvas/controls/arrow_container/arrow_right", {"moveRight", "stopMoveRight"}},
        {"GameCanvas/controls/arrow_container/arrow_left", {"moveLeft", "stopMoveLeft"}},
        {"GameCanvas/controls/charge_btn", {"chargePlayerInput"}},
        {"GameCanvas/controls/charge_attack_btn", {"chargePlayerInput"}},
        {"HelpCanvas/tutorial_start_btn", {"startTutorial"}},
        {"HelpCanvas/help_0/card/continue_btn", {"continueTutorial"}},
        {"HelpCanvas/help_3/card/continue_btn", {"continueTutorial"}},
        {"HelpCanvas/help_4/card/continue_btn", {"continueTutorial"}},
        {"HelpCanvas/help_5/card/stand_up_btn", {"hideGetUp"}},
        {"HelpCanvas/help_6/card/retry_btn", {"call(resetTutorial_water)"}},
        {"HelpCanvas/help_7/card/ok_btn", {"call(hideCustomizeTut)"}},
        {"HelpCanvas/help_9/card/ok_btn", {"hideHelpPopup(9)"}},
        {"HelpCanvas/help_13/card/ok_btn", {"hideHelpPopup(13)"}},
        {"HelpCanvas/help_10/card/resume_btn", {"resumeGame"}},
        {"HelpCanvas/help_10/card/quit_btn", {"quitGame_pause"}},
    };
    for (const auto& [path, expected] : cases) {
        showOnly(path);
        // A frame with the new set of objects active before the button's centre is asked for.
        frames(1);
        // Cleared after the objects were switched, so only what the tap itself causes is compared.
        log.clear();
        ASSERT_TRUE(press(path)) << path;
        // The whole log is compared, so a button that reaches its operation twice, or a second one
        // as well, fails too.
        EXPECT_EQ(log, expected) << path;
    }
}

TEST_F(ButtonBindings, ButtonFieldsOfTheSessionControllerArePressedByTheirFieldPath) {
    // The session controller exposes its fields under "ggc"; a table with the same fields
    // stands in for it here.
    auto table = std::make_shared<tp::FieldTable>("ggc");
    // Pointers to the fields, not to the objects, so the table sees whatever each field holds at
    // the time of the lookup.
    const std::pair<const char*, SceneObject**> fields[] = {
        {"play_btn", &ggc->play_btn}, {"quit_btn", &ggc->quit_btn}, {"popup_back_btn", &ggc->popup_back_btn},
        {"escape_btn", &ggc->escape_btn}, {"settings_icon", &ggc->settings_icon}, {"charge_btn", &ggc->charge_btn},
        {"charge_attack_btn", &ggc->charge_attack_btn}, {"fps_30_btn", &ggc->fps_30_btn},
        {"controls_two_finger", &ggc->controls_two_finger}, {"arrow_left", &ggc->arrow_left}};
    for (auto& [name, ptr] : fields) table->field(name, ptr);
    tp::Automation::registerRoot("ggc", table);
    for (auto& [name, ptr] : fields) {
        tp::Button* byField = ui.findButton(scene, std::string("ggc.") + name);
        EXPECT_NE(byField, nullptr) << name;
        // The field path must lead to the same button component that the field's object carries,
        // not merely to some button.
        EXPECT_EQ(byField, (*ptr)->getComponent<tp::Button>()) << name;
    }
    // Finding a button works by its field alone, but a tap needs it on screen, so the home screen
    // is shown first.
    showOnly("MenuCanvas/home_screen/play_btn");
    frames(1);
    log.clear();
    ASSERT_TRUE(press("ggc.play_btn"));
    EXPECT_EQ(log, std::vector<std::string>{"uiPlayGame"});
    // The table points into this test's controller, so it must leave the static registry before
    // that controller is destroyed.
    tp::Automation::unregisterRoot("ggc");
}

// Screen bounding box of a laid-out rectangle (its four corners through the layout matrix).
void screenBox(const tp::RectTransform& r, glm::vec2& mn, glm::vec2& mx) {
    const glm::vec2 corners[4] = {r.rectMin, {r.rectMax.x, r.rectMin.y}, r.rectMax, {r.rectMin.x, r.rectMax.y}};
    // Starts inside out, so the first corner sets both ends.
    mn = glm::vec2(1e9f);
    mx = glm::vec2(-1e9f);
    for (glm::vec2 c : corners) {
        const glm::vec2 p = glm::vec2(r.toScreen * glm::vec3(c, 1.0f));
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
}

void collectOffScreen(SceneObject& o, glm::vec2 screen, uint64_t frame, std::vector<std::string>& out) {
    auto* r = o.getComponent<tp::RectTransform>();
    // Looks only at objects that draw something and were laid out in the same pass as their
    // canvas. A rectangle not reached by that pass keeps old numbers, perhaps from another screen
    // size, and would give false alarms.
    if (r && o.getComponent<tp::Graphic>() && r->layoutFrame == frame) {
        glm::vec2 mn, mx;
        screenBox(*r, mn, mx);
        // One pixel of play for rounding: on a screen 1080 wide, a right edge at 1081 passes and
        // one at 1081.5 is reported.
        constexpr float slack = 1.0f;
        if (mn.x < -slack || mn.y < -slack || mx.x > screen.x + slack || mx.y > screen.y + slack)
            out.push_back(o.name() + " (" + (o.parent() ? o.parent()->name() : "") + ")");
    }
    // The children are visited even when the parent was skipped, because a plain container can
    // hold graphics.
    for (SceneObject* c : o.children()) collectOffScreen(*c, screen, frame, out);
}

void activateAll(SceneObject& o) {
    // The parent first and then everything below it, so nothing in the tree stays out of the
    // layout.
    o.setActive(true);
    for (SceneObject* c : o.children()) activateAll(*c);
}

TEST_F(ScreensFixture, NothingIsLaidOutOffScreenInPortraitOrLandscape) {
    build();
    // Every screen, popup, panel and title at once: each must fit on its own.
    for (const char* name : {"MenuCanvas", "GameCanvas", "HelpCanvas", "OverlayCanvas"}) activateAll(*canvasRoot(scene, name));
    // A portrait phone, the same turned on its side, a taller phone and a tablet, all on one set
    // of screens, so the layout must also adapt when the size changes.
    for (glm::ivec2 size : {glm::ivec2(1080, 1920), glm::ivec2(1920, 1080), glm::ivec2(1080, 2400), glm::ivec2(1536, 2048)}) {
        tp::Input::instance().setScreenSize(size);
        frames(1); // the canvases fit themselves to the new shape
        ui.layout(scene, size);
        std::vector<std::string> off;
        for (const char* name : {"MenuCanvas", "GameCanvas", "HelpCanvas", "OverlayCanvas"}) {
            SceneObject* root = canvasRoot(scene, name);
            // The root's own frame number marks the latest layout pass, and everything below is
            // compared with it.
            collectOffScreen(*root, glm::vec2(size), root->getComponent<tp::RectTransform>()->layoutFrame, off);
        }
        EXPECT_TRUE(off.empty()) << size.x << "x" << size.y << ": " << ::testing::PrintToString(off);
    }
}

// The high-score popup's lines and buttons each have their own place: the player count used to
// sit under the rank view's buttons.
TEST_F(ScreensFixture, HighScorePopupLinesAndButtonsDoNotOverlap) {
    build();
    SceneObject* scores = ggc->popups[0];
    // The popup and its parents are switched on by hand, since the rectangles mean something only
    // once they have been laid out.
    for (SceneObject* o = scores; o; o = o->parent()) o->setActive(true);
    // Switched on by name as well, so that its place is checked against the others even if the
    // popup keeps it hidden at first.
    scores->findDescendant("hs_claim_button")->setActive(true);
    frames(1);
    ui.layout(scene, {1080, 1920});
    const char* names[] = {"hs_score_9",  "hs_player_name", "hs_player_score", "hs_total_players",
                           "hs_name_btn", "hs_share_btn",   "hs_board_btn",    "hs_boast_btn",
                           "hs_link_btn", "hs_board_txt",   "hs_claim_label",  "hs_claim_button"};
    std::vector<std::pair<glm::vec2, glm::vec2>> boxes;
    for (const char* n : names) {
        SceneObject* o = scores->findDescendant(n);
        ASSERT_NE(o, nullptr) << n;
        glm::vec2 mn, mx;
        screenBox(*o->getComponent<tp::RectTransform>(), mn, mx);
        boxes.emplace_back(mn, mx);
    }
    // The inner loop starts after i, so each pair is tested once and no box against itself: 12
    // names make 66 pairs.
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            // Two boxes are apart if one ends before the other begins on either axis. Touching
            // edges count as apart.
            const bool apart = boxes[i].second.x <= boxes[j].first.x ||
                               boxes[j].second.x <= boxes[i].first.x ||
                               boxes[i].second.y <= boxes[j].first.y || boxes[j].second.y <= boxes[i].first.y;
            EXPECT_TRUE(apart) << names[i] << " overlaps " << names[j];
        }
}

// The popup's boast and link buttons as the game binds them: through the high-score component
// (which joins the session after the screens are built) to the share sheet and the browser.
TEST_F(ScreensFixture, RankBoastAndLinkButtonsReachTheShareSheetAndTheBrowser) {
    std::vector<std::string> lines;
    tp::Log::setQuiet(true);
    // The sink is a plain function with a user pointer, so the lambda captures nothing and gets
    // the vector through that pointer.
    tp::Log::setSink(
        [](std::string_view l, void* u) { static_cast<std::vector<std::string>*>(u)->emplace_back(l); },
        &lines);
    // Built without recording actions, so the buttons have the bindings that the game itself uses.
    build();
    // Set after the build on purpose: the button must look up the high-score component when it is
    // pressed, as it was not there when the button was made.
    ggc->hs = &session->addComponent<highScoreController>(); // the session object stays off: no network
    for (SceneObject* o = ggc->popups[0]; o; o = o->parent()) o->setActive(true);
    frames(1);
    ASSERT_TRUE(press("OverlayCanvas/popup_container/window/highscores/hs_rank_banner/hs_boast_btn"));
    ASSERT_TRUE(press("OverlayCanvas/popup_container/window/highscores/hs_rank_banner/hs_link_btn"));
    // The sink points at the local vector, so it is taken out before the vector goes away.
    tp::Log::setSink(nullptr, nullptr);
    tp::Log::setQuiet(false);
    std::vector<std::string> requests; // what reached the stand-ins, in order
    // Other code may log during the two taps, so only lines that begin with one of the two
    // prefixes are kept; rfind from position 0 finds a match at the start alone.
    for (const std::string& l : lines)
        if (l.rfind("Share: ", 0) == 0 || l.rfind("Open link: ", 0) == 0) requests.push_back(l);
    ASSERT_EQ(requests.size(), 2u) << ::testing::PrintToString(lines);
    // Only the beginning is compared, as the rest of the message depends on the rank; the link
    // line below is fixed and compared whole.
    EXPECT_EQ(requests[0].rfind("Share: Thumpalong | I'm ranked:", 0), 0u) << requests[0];
    EXPECT_EQ(requests[1], "Open link: https://thumpalong.example");
}

} // namespace
} // namespace screens_test
