// The rewarded videos' rewards: each request is answered once, and an escape result acts only
// on the open offer it was asked for. A phone's ad network may call back twice or late; it does
// not run here, so a scripted network plays its part.
#include "session/adsController.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/services/Advertising.h"
#include "platform/storage/Prefs.h"
#include "progression/progressController.h"
#include "session/gameController.h"
#include "session/prefKeys.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace tp;

namespace {

// An ad network that shows nothing and answers only when the test says so, as often as it says.
class ScriptedNetwork : public Advertising {
  public:
    void initialise(const std::string& id, bool test) override {
        gameId = id;
        testMode = test;
    }
    bool initialised() const override { return !gameId.empty(); }
    void show(const std::string& placement) override { shows.push_back(placement); }
    bool showing() const override { return onScreen; }
    void deliver(const std::string& placement, AdResult result) {
        if (Listener* l = listener()) l->onVideoResult(placement, result);
    }
    std::string gameId;
    bool testMode = true;
    bool onScreen = false;
    std::vector<std::string> shows;
};

class AdsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::reset();
        Log::setQuiet(true);
        folder = std::filesystem::temp_directory_path() / ("tp_ads_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(Prefs::instance().openFile((folder / "prefs.db").string()));
        Advertising::install(&network);

        SceneObject& session = scene.createObject("GameController", nullptr, false);
        g = &session.addComponent<gameController>();
        gameController::ggc = g;
        auto& offer = scene.createObject("escape_btn").addComponent<Animator>();
        for (const char* s : {"default", "showEscape", "hide"})
            offer.addState({s, std::make_shared<AnimationClip>(s)});
        offer.setDefaultState("default");
        g->escape_btn = &offer.gameObject();
        escapeAnim = &offer;
        scene.createObject("Progress").addComponent<progressController>();
        ads = &scene.createObject("Ads").addComponent<adsController>();
        scene.runFrame(1.0f / 60.0f);
    }
    void TearDown() override {
        Advertising::install(nullptr);
        gameController::ggc = nullptr;
        Prefs::instance().close();
        std::filesystem::remove_all(folder);
        Log::setQuiet(false);
    }
    static int wallet() { return Prefs::instance().getInt(prefKeys::candy_wallet); }

    std::filesystem::path folder;
    ScriptedNetwork network; // outlives the scene
    Scene scene;
    gameController* g = nullptr;
    Animator* escapeAnim = nullptr;
    adsController* ads = nullptr;
};

TEST_F(AdsTest, TheFirstFrameStartsTheServiceWithTheAndroidIdOutOfTestMode) {
    EXPECT_EQ(adsController::adc, ads);
    EXPECT_EQ(network.gameId, ads->android_gameId);
    EXPECT_FALSE(network.testMode);
}

TEST_F(AdsTest, TheCandyVideoPaysOnceAndOnlyWhenFinished) {
    const struct {
        const char* name;
        bool asked;
        std::vector<AdResult> answers;
        int paid;
    } cases[] = {
        {"finished", true, {AdResult::Finished}, 100},
        {"finished twice", true, {AdResult::Finished, AdResult::Finished}, 100},
        {"skipped, then a stray finish", true, {AdResult::Skipped, AdResult::Finished}, 0},
        {"failed", true, {AdResult::Failed}, 0},
        {"never asked for", false, {AdResult::Finished}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = wallet();
        if (c.asked) ads->ShowRewardedVideo();
        for (AdResult r : c.answers) network.deliver(adsController::kCandyPlacement, r);
        EXPECT_EQ(wallet() - before, c.paid);
    }
    EXPECT_EQ(network.shows.size(), 4u);
}

TEST_F(AdsTest, EscapeResultsActOnlyOnTheOpenOfferTheyWereAskedFor) {
    g->showEscapeBtn();
    ads->ShowEscapeVideo();
    EXPECT_EQ(network.shows, std::vector<std::string>{"rewardedVideo"});
    EXPECT_FALSE(escapeAnim->enabled()); // the countdown stands still while the video plays

    // Skipped: the offer stays and its countdown starts again; a stray finish buys nothing.
    network.deliver(adsController::kEscapePlacement, AdResult::Skipped);
    EXPECT_TRUE(escapeAnim->enabled());
    EXPECT_EQ(escapeAnim->currentStateName(), "showEscape");
    EXPECT_TRUE(g->escape_offer_open);
    network.deliver(adsController::kEscapePlacement, AdResult::Finished);
    EXPECT_FALSE(g->escaped);

    // Watched: one escape, however often the network says so.
    ads->ShowEscapeVideo();
    network.deliver(adsController::kEscapePlacement, AdResult::Finished);
    EXPECT_TRUE(g->escaped);
    EXPECT_FALSE(g->escape_offer_open);
    EXPECT_EQ(escapeAnim->currentStateName(), "hide");
    ads->ShowEscapeVideo(); // no offer, no video
    EXPECT_EQ(network.shows.size(), 2u);

    // Failed: the offer is withdrawn at once.
    g->escaped = false;
    g->showEscapeBtn();
    ads->ShowEscapeVideo();
    network.deliver(adsController::kEscapePlacement, AdResult::Failed);
    EXPECT_FALSE(g->escape_offer_open);
    EXPECT_TRUE(escapeAnim->enabled());
    EXPECT_EQ(escapeAnim->currentStateName(), "hide");
    EXPECT_FALSE(g->escaped);

    // Late: the offer closed while the video played (the run was restarted).
    g->showEscapeBtn();
    ads->ShowEscapeVideo();
    g->resetGame();
    network.deliver(adsController::kEscapePlacement, AdResult::Finished);
    EXPECT_FALSE(g->escaped);
    EXPECT_FALSE(g->escape_offer_open);
}

TEST_F(AdsTest, ATapWhileAVideoIsUpAsksForNothing) {
    g->showEscapeBtn();
    network.onScreen = true;
    ads->ShowRewardedVideo();
    ads->ShowEscapeVideo();
    EXPECT_TRUE(network.shows.empty());
    EXPECT_TRUE(escapeAnim->enabled());
}

} // namespace
