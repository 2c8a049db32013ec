/*
 * Plays a pretend rewarded video on a panel that is built once and then switched on and off.
 * create() makes the canvas object and build() the children, leaving the panel hidden. show()
 * either starts the countdown or queues a refusal; update() reports queued refusals first and then
 * counts down. Running out, SKIP and deactivation all go through end(), which hides the panel and
 * reports the result. showing_ ties these together: show() sets it, and it is cleared before a
 * result goes out.
 */
#include "platform/services/AdvertisingStandIn.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/VectorImage.h"

#include <cmath>

namespace tp {
namespace {

constexpr glm::vec4 kBackdrop{0.05f, 0.04f, 0.09f, 0.9f};
constexpr glm::vec4 kScreen{0.13f, 0.11f, 0.22f, 1.0f};
constexpr glm::vec4 kAccent{0.99f, 0.86f, 0.25f, 1.0f};
constexpr glm::vec4 kDim{0.72f, 0.70f, 0.82f, 1.0f};
constexpr glm::vec4 kWhite{1.0f};

RectTransform& rectIn(Scene& scene, SceneObject& parent, const char* name, glm::vec2 anchor, glm::vec2 pos,
                      glm::vec2 size) {
    SceneObject& o = scene.createObject(name, &parent);
    auto& r = o.addComponent<RectTransform>();
    r.setAnchors(anchor, anchor);
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return r;
}

Text& textIn(Scene& scene, SceneObject& parent, const char* name, glm::vec2 anchor, glm::vec2 pos,
             glm::vec2 size, const std::string& text, float fontSize, glm::vec4 colour) {
    auto& t = rectIn(scene, parent, name, anchor, pos, size).gameObject().addComponent<Text>();
    t.setText(text);
    t.fontSize = fontSize;
    t.color = colour;
    t.outline = true;
    return t;
}

} // namespace

AdvertisingStandIn& AdvertisingStandIn::create(Scene& scene, const AdvertisingStandInDef& def) {
    SceneObject& root = scene.createObject("AdvertisingStandIn");
    auto& canvas = root.addComponent<Canvas>();
    canvas.sortOrder = def.sortOrder;
    root.addComponent<RectTransform>();
    auto& self = root.addComponent<AdvertisingStandIn>();
    self.build(def);
    return self;
}

void AdvertisingStandIn::build(const AdvertisingStandInDef& def) {
    def_ = def;
    Scene& s = scene();
    SceneObject& video = s.createObject("ad_video", &gameObject());
    video.addComponent<RectTransform>().stretch();
    // Nearly opaque and a touch target: nothing of the game below can be tapped while it is up.
    auto& backdrop = video.addComponent<VectorImage>();
    backdrop.color = kBackdrop;
    backdrop.cornerRadius = 0.0f;

    auto& frame = rectIn(s, video, "frame", {0.5f, 0.5f}, {0, 60}, {960, 1240});
    auto& screen = frame.gameObject().addComponent<VectorImage>();
    screen.color = kScreen;
    screen.cornerRadius = 48.0f;
    textIn(s, frame.gameObject(), "caption", {0.5f, 1.0f}, {0, -110}, {900, 120}, "REWARDED VIDEO", 72,
           kAccent);
    placementLabel_ =
        &textIn(s, frame.gameObject(), "placement", {0.5f, 1.0f}, {0, -210}, {900, 80}, "", 44, kDim);

    auto& ringRect = rectIn(s, frame.gameObject(), "timer", {0.5f, 0.5f}, {0, 0}, {460, 460});
    ring_ = &ringRect.gameObject().addComponent<VectorImage>();
    ring_->shape = VectorImage::Shape::Ring;
    ring_->thickness = 36.0f;
    ring_->color = kAccent;
    ring_->fillMethod = FillMethod::Radial360;
    ring_->raycastTarget = false;
    countdown_ =
        &textIn(s, ringRect.gameObject(), "countdown", {0.5f, 0.5f}, {0, 0}, {400, 300}, "", 150, kWhite);
    textIn(s, frame.gameObject(), "reward_hint", {0.5f, 0.0f}, {0, 260}, {900, 100},
           "Watch to the end for your reward", 48, kWhite);
    std::string note = "Desktop stand-in: no advertising network";
    if (def.fixedResult)
        note += std::string("\nEvery video ends as \"") + adResultName(*def.fixedResult) + "\"";
    textIn(s, frame.gameObject(), "note", {0.5f, 0.0f}, {0, 120}, {900, 140}, note, 36, kDim);

    auto& skipRect = rectIn(s, video, "skip_btn", {1.0f, 1.0f}, {-190, -130}, {300, 130});
    auto& face = skipRect.gameObject().addComponent<VectorImage>();
    face.color = {0.95f, 0.29f, 0.29f, 1.0f};
    face.cornerRadius = 40.0f;
    face.dropShadow = true;
    auto& skipLabel = rectIn(s, skipRect.gameObject(), "label", {0.5f, 0.5f}, {0, 0}, {300, 130})
                          .gameObject()
                          .addComponent<Text>();
    skipLabel.setText("SKIP");
    skipLabel.fontSize = 56.0f;
    skipLabel.outline = true;
    skipRect.gameObject().addComponent<Button>().addOnClick([this] { skip(); });

    video_ = &video;
    // Hidden only once all its children exist; from here on show() and end() switch the whole
    // panel.
    video.setActive(false);
    // update() swaps these two and clears one, which keeps their capacity, so up to four refusals
    // a frame never grow either vector.
    refused_.reserve(4);
    refusedNow_.reserve(4);
}

void AdvertisingStandIn::initialise(const std::string& gameId, bool testMode) {
    if (gameId.empty()) {
        if (Listener* l = listener()) l->onAdvertisingError("no game id");
        return;
    }
    gameId_ = gameId;
    initialised_ = true;
    Log::line("Advertising stand-in initialised with game id " + gameId + (testMode ? " (test mode)" : ""));
}

void AdvertisingStandIn::show(const std::string& placement) {
    // A missing panel means build() has not run. Every refusal is queued, so the caller gets its
    // result from update() and never from inside this call.
    if (!initialised_ || placement.empty() || showing_ || !video_) {
        refused_.push_back(placement);
        return;
    }
    showing_ = true;
    placement_ = placement;
    remaining_ = def_.seconds;
    // -1 is no real count, so refreshCountdown() writes the text even when this video starts at
    // the number the last one ended on.
    shownCountdown_ = -1;
    placementLabel_->setText(placement);
    refreshCountdown();
    video_->setActive(true);
    // Told last, with the state complete: a show() from inside this callback is refused, and a
    // skip() ends this video.
    if (Listener* l = listener()) l->onVideoStart(placement);
}

void AdvertisingStandIn::skip() {
    if (showing_) end(AdResult::Skipped);
}

void AdvertisingStandIn::update() {
    // Requests refused since the last frame fail now; a listener that asks again while
    // hearing of a failure is answered on the frame after.
    if (!refused_.empty()) {
        // After the swap, a show() made by the listener adds to refused_, not to the vector being
        // walked, whose iterators stay valid.
        refusedNow_.swap(refused_);
        for (const std::string& placement : refusedNow_)
            if (Listener* l = listener()) l->onVideoResult(placement, AdResult::Failed);
        refusedNow_.clear();
    }
    if (!showing_) return;
    remaining_ -= Time::unscaledDeltaTime();
    // Many small float subtractions can leave a tiny remainder: 5 s in steps of 1/60 s may miss
    // zero after 300 frames. The tolerance ends the video then, not a frame later.
    if (remaining_ <= 1e-4f) {
        end(def_.fixedResult.value_or(AdResult::Finished));
        return;
    }
    refreshCountdown();
}

void AdvertisingStandIn::refreshCountdown() {
    // The share of time left, 0.6 with 3 of 5 seconds to go; a length of zero must not be divided
    // by.
    ring_->fillAmount = def_.seconds > 0.0f ? remaining_ / def_.seconds : 0.0f;
    // Rounds up, so 4.2 s shows 5 and the last second shows 1. The small offset keeps 3.00005 s at
    // 3 where a plain ceil would give 4.
    const int whole = int(std::ceil(remaining_ - 1e-4f));
    // Runs each frame while a video is up, but the text is only set when the whole second changes.
    if (whole == shownCountdown_) return;
    shownCountdown_ = whole;
    countdown_->setText(std::to_string(whole));
}

void AdvertisingStandIn::end(AdResult result) {
    // Cleared before the listener is called, so that a show() from onVideoResult starts the next
    // video and is not refused.
    showing_ = false;
    if (video_) video_->setActive(false);
    // Held in a local because a show() from the listener overwrites placement_ while this name is
    // still being reported.
    const std::string placement = std::move(placement_);
    placement_.clear();
    Log::line("Advertising stand-in: " + placement + " " + adResultName(result));
    if (Listener* l = listener()) l->onVideoResult(placement, result);
}

void AdvertisingStandIn::onDisable() {
    if (!showing_) return;
    // Destroyed with the scene, the listener may be gone already: nothing is reported.
    if (gameObject().destroyed()) {
        showing_ = false;
        return;
    }
    // The object is only inactive, not destroyed, so the request still gets its one result.
    end(AdResult::Failed);
}

void AdvertisingStandIn::onDestroy() {
    // Uninstalls only itself, since another service may have been installed meanwhile; left in
    // place, the pointer would dangle. The cast is needed because the Component and Advertising
    // parts of this object have different addresses.
    if (&Advertising::current() == static_cast<Advertising*>(this)) Advertising::install(nullptr);
}

} // namespace tp
