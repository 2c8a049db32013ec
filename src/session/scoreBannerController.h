#pragma once
// One floating score banner ("+125") of the session controller's banner pool. The banner is a
// world object: the session controller moves it to where the points were scored and activates
// it. Every physics step it drifts slowly towards the player while it faces the camera point,
// until it is within 2 units of that point. Its label is a UI text on the banner canvas that
// follows the banner's world position on screen; a label that would land on another banner's
// (hits in a row on one spot) sits a line above it instead. After a short while it fades out
// and the banner deactivates itself, ready to be used again.
#include "platform/core/Component.h"
#include "platform/ui/Text.h"

#include <glm/vec2.hpp>
#include <optional>
#include <string>

namespace tp {
class Text;
}

class scoreBannerController : public tp::Component {
    TP_COMPONENT(scoreBannerController, tp::Component)
    TP_FIELD(tp::Text*, score_text, nullptr);
    TP_FIELD(float, speed, 1.0f);    // drift, units per second
    TP_FIELD(float, distance, 0.0f); // to the camera point, as of the last physics step

    // How long the banner is shown before it fades, and how long the fade takes (scaled time).
    TP_FIELD(float, showSeconds, 1.0f);
    float fadeSeconds = 0.35f;
    // Below this distance to the camera point the banner stops drifting and turning.
    static constexpr float kStopDistance = 2.0f;
    // A label's line height and half its width, as parts of the screen's height and width.
    static constexpr float kLabelLine = 0.055f;
    static constexpr float kLabelHalfWidth = 0.12f;

    void setScoreText(const std::string& message);
    TP_OP(setScoreText);
    float age() const { return age_; }
    // Where its label is on screen (pixels), or nothing while the banner is behind the camera.
    std::optional<glm::vec2> labelPoint() const;

    void onEnable() override;
    void onDisable() override;
    void update() override;
    void fixedUpdate() override;
    void lateUpdate() override;

private:
    void faceCamera();
    void followOnScreen();
    void standClearOfOthers();
    float age_ = 0.0f;
    float lift_ = 0.0f; // screen pixels above its spot, to stand clear of the other labels
};
