// The advertising stand-in: every video ends in exactly one result, Finished only after its
// whole countdown was on screen, and the video keeps the game's touches from the game.
#include "UiFixture.h"

#include "platform/core/Time.h"
#include "platform/services/AdvertisingStandIn.h"
#include "platform/services/NullAdvertising.h"
#include "platform/ui/Button.h"
#include "platform/ui/VectorImage.h"

#include <optional>
#include <string>
#include <vector>

namespace tp {
namespace {

constexpr int kFramesPerVideo = 300; // 5 s at 1/60

// Keeps each callback in arrival order so that tests can compare whole lists. A result is stored
// as placement, space, result name, so an empty placement gives a string with a leading space.
// Results that arrive while insideShow is set are counted separately, which reveals a callback
// made from within show().
class Recorder : public Advertising::Listener {
  public:
    void onAdvertisingError(const std::string& message) override { errors.push_back(message); }
    void onVideoStart(const std::string& placement) override { starts.push_back(placement); }
    void onVideoResult(const std::string& placement, AdResult result) override {
        results.push_back(placement + " " + adResultName(result));
        if (insideShow) ++resultsInsideShow;
    }
    std::vector<std::string> errors, starts, results;
    bool insideShow = false;
    int resultsInsideShow = 0;
};

class StandIn : public test::UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        Time::reset();
    }
    void TearDown() override {
        Advertising::install(nullptr);
        UiFixture::TearDown();
    }
    AdvertisingStandIn& make(std::optional<AdResult> fixed = std::nullopt) {
        AdvertisingStandInDef def;
        def.fixedResult = fixed;
        AdvertisingStandIn& ads = AdvertisingStandIn::create(scene, def);
        ads.setListener(&recorder);
        ads.initialise("1234567", false);
        return ads;
    }
    // Brackets the call with the flag, so a result delivered synchronously is told apart from one
    // delivered by a later frame.
    void show(Advertising& ads, const std::string& placement) {
        recorder.insideShow = true;
        ads.show(placement);
        recorder.insideShow = false;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Laid out only while a video is up.
    glm::vec2 skipButtonCentre() {
        // Call this after show() and at least one frame; before that the centre is not a usable
        // tap position.
        return scene.findByNameIncludingInactive("skip_btn")->getComponent<RectTransform>()->screenCentre();
    }
    Recorder recorder;
};

TEST_F(StandIn, EveryVideoEndsOnceAfterItsWholeCountdownWasOnScreen) {
    const struct {
        std::optional<AdResult> fixed;
        const char* expected;
    } cases[] = {
        {std::nullopt, "rewardedVideo finished"}, // the player watched it out
        {AdResult::Finished, "rewardedVideo finished"},
        {AdResult::Skipped, "rewardedVideo skipped"},
        {AdResult::Failed, "rewardedVideo failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Assigning a fresh value keeps the address of the member, so only the lists and counters
        // start over.
        recorder = Recorder();
        AdvertisingStandIn& ads = make(c.fixed);
        show(ads, "rewardedVideo");
        EXPECT_EQ(recorder.starts, std::vector<std::string>{"rewardedVideo"});
        // Runs frames 1 to 299 with the video still up; the single frame after the loop is the
        // 300th and ends it.
        for (int i = 1; i < kFramesPerVideo; ++i) {
            frame();
            ASSERT_TRUE(ads.video()->activeInHierarchy()) << "frame " << i;
            ASSERT_TRUE(ads.showing());
            ASSERT_TRUE(recorder.results.empty()) << "frame " << i;
        }
        // About 1/60 s is left here, so a countdown that ended a frame early would be caught.
        EXPECT_GT(ads.secondsLeft(), 0.0f);
        frame();
        EXPECT_EQ(recorder.results, std::vector<std::string>{c.expected});
        EXPECT_FALSE(ads.showing());
        EXPECT_FALSE(ads.video()->activeSelf());
        ads.skip(); // too late: nothing is showing
        frames(120);
        EXPECT_EQ(recorder.results.size(), 1u);
        scene.destroy(ads.gameObject());
        frame();
    }
}

TEST_F(StandIn, SkipEndsTheVideoAtOnceAndOnlyOnce) {
    // The fixed result is Finished on purpose: skipping after 60 of 300 frames must still report
    // skipped.
    AdvertisingStandIn& ads = make(AdResult::Finished);
    show(ads, "rewardedVideo_candy");
    frames(60);
    // Kept in a variable because the same point is tapped again once the button is gone.
    const glm::vec2 skip = skipButtonCentre();
    tap(skip);
    EXPECT_EQ(recorder.results, std::vector<std::string>{"rewardedVideo_candy skipped"});
    EXPECT_FALSE(ads.video()->activeSelf());
    // Neither the countdown nor a second tap on the gone button ends it again.
    tap(skip);
    frames(kFramesPerVideo);
    EXPECT_EQ(recorder.results.size(), 1u);
    // The next video starts its countdown from the beginning.
    show(ads, "rewardedVideo");
    // If the 60 frames of the skipped video still counted, this one would end after 240 frames,
    // well within these 299.
    frames(kFramesPerVideo - 1);
    EXPECT_EQ(recorder.results.size(), 1u);
    frame();
    EXPECT_EQ(recorder.results.back(), "rewardedVideo finished");
}

TEST_F(StandIn, TheVideoKeepsTouchesFromTheGameBelow) {
    auto& under = element("GameButton", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    under.gameObject().addComponent<VectorImage>();
    int clicks = 0;
    under.gameObject().addComponent<Button>().addOnClick([&] { ++clicks; });
    AdvertisingStandIn& ads = make();
    frame();
    const glm::vec2 middle = under.screenCentre();
    show(ads, "rewardedVideo");
    // The same point is tapped during the video and after it. The second tap gives the one click,
    // which proves that the button works and that the first tap was held back by the video.
    tap(middle);
    EXPECT_EQ(clicks, 0);
    ads.skip();
    tap(middle);
    EXPECT_EQ(clicks, 1);
}

TEST_F(StandIn, RequestsThatCannotBeShownFailOnTheNextFrameWithoutShowing) {
    AdvertisingStandInDef def;
    AdvertisingStandIn& fresh = AdvertisingStandIn::create(scene, def);
    fresh.setListener(&recorder);
    show(fresh, "rewardedVideo"); // not initialised
    EXPECT_FALSE(fresh.showing());
    // An empty game id reports an error at once and leaves the service uninitialised, but does not
    // block a later call with a valid id.
    fresh.initialise("", false);
    EXPECT_EQ(recorder.errors, std::vector<std::string>{"no game id"});
    EXPECT_FALSE(fresh.initialised());
    show(fresh, "rewardedVideo");
    fresh.initialise("1234567", false);
    show(fresh, ""); // no placement
    EXPECT_FALSE(fresh.showing());
    EXPECT_TRUE(recorder.results.empty());
    frame();
    // The three refusals wait for the frame and then arrive together in the order of the requests:
    // before initialise, after the failed initialise, and with an empty placement.
    EXPECT_EQ(recorder.results,
              (std::vector<std::string>{"rewardedVideo failed", "rewardedVideo failed", " failed"}));
    EXPECT_TRUE(recorder.starts.empty());

    // A second request while a video is up fails; the one on screen goes on to its end.
    recorder.results.clear();
    show(fresh, "rewardedVideo");
    frames(10);
    show(fresh, "rewardedVideo_candy");
    EXPECT_TRUE(fresh.showing());
    // The refusal arrives one frame after the request, while the first video has run for only 11
    // of its 300 frames.
    frame();
    EXPECT_EQ(recorder.results, std::vector<std::string>{"rewardedVideo_candy failed"});
    frames(kFramesPerVideo);
    EXPECT_EQ(recorder.results,
              (std::vector<std::string>{"rewardedVideo_candy failed", "rewardedVideo finished"}));
    // Covers all five show() calls of this test: no result came back while the caller was still
    // inside show().
    EXPECT_EQ(recorder.resultsInsideShow, 0);
}

TEST_F(StandIn, AVideoCutOffBeforeItsEndFails) {
    AdvertisingStandIn& ads = make(AdResult::Finished);
    show(ads, "rewardedVideo");
    frames(30);
    // Deactivating the object ends the video during this call, with no frame in between, and
    // failed wins over the fixed Finished. Reactivating does not resume the video, so the 300
    // frames after it add no result.
    ads.gameObject().setActive(false);
    EXPECT_EQ(recorder.results, std::vector<std::string>{"rewardedVideo failed"});
    ads.gameObject().setActive(true);
    frames(kFramesPerVideo);
    EXPECT_EQ(recorder.results.size(), 1u);
    // Closing the scene under a video reports nothing to a listener that may be gone.
    show(ads, "rewardedVideo");
    frames(30);
    scene.destroy(ads.gameObject());
    frame();
    EXPECT_EQ(recorder.results.size(), 1u);
}

TEST_F(StandIn, WithoutAnInstalledServiceEveryVideoFailsAndDestroyingOneUninstallsIt) {
    Advertising::install(nullptr);
    Advertising& none = Advertising::current();
    EXPECT_NE(dynamic_cast<NullAdvertising*>(&none), nullptr);
    none.setListener(&recorder);
    none.initialise("1234567", false);
    none.show("rewardedVideo");
    EXPECT_FALSE(none.showing());
    EXPECT_EQ(recorder.results, std::vector<std::string>{"rewardedVideo failed"});
    // The fallback service outlives this test, as the address check at the end relies on, while
    // the recorder does not; the pointer must be cleared.
    none.setListener(nullptr);

    AdvertisingStandIn& ads = make();
    Advertising::install(&ads);
    EXPECT_EQ(&Advertising::current(), static_cast<Advertising*>(&ads));
    scene.destroy(ads.gameObject());
    frame();
    EXPECT_EQ(&Advertising::current(), &none);
}

} // namespace
} // namespace tp
