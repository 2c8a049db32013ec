#pragma once
// The rewarded videos (`adc`): the one component that talks to the advertising service. It
// starts the service on its first frame and turns the results of the two videos it shows into
// their rewards: the escape video ("rewardedVideo") resumes a run after a police catch, the
// candy video ("rewardedVideo_candy") adds 100 candy.
//
// Each request is answered once: a result for a video this component did not ask for, a second
// result for the same request, and an escape result that arrives after the offer closed (the
// run was reset, the offer withdrawn or taken) change nothing. A skipped escape video restarts
// the offer's countdown, so the player can watch again or let it close. Main thread only.
#include "platform/core/Component.h"
#include "platform/services/Advertising.h"

#include <string>

class adsController : public tp::Component, private tp::Advertising::Listener {
    TP_COMPONENT(adsController, tp::Component)
    static inline adsController* adc = nullptr;

    // The advertising network's game identifiers (settings of the store builds).
    TP_FIELD(std::string, ios_gameId, "4631070");
    TP_FIELD(std::string, android_gameId, "4631071");

    static constexpr const char* kEscapePlacement = "rewardedVideo";
    static constexpr const char* kCandyPlacement = "rewardedVideo_candy";
    static constexpr int kCandyReward = 100;

    // The shop's button: the candy video.
    void ShowRewardedVideo();
    TP_OP(ShowRewardedVideo);
    // The escape button: freezes the offer's countdown, then the escape video.
    void ShowEscapeVideo();
    TP_OP(ShowEscapeVideo);

    void awake() override;
    void start() override;
    void onDestroy() override;

  private:
    void onVideoResult(const std::string& placement, tp::AdResult result) override;
    void escapeResult(tp::AdResult result);

    bool escape_requested_ = false;
    bool candy_requested_ = false;
};
