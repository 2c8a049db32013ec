/*
 * Moves a score banner through the world towards the player while its text label, a separate UI
 * object, is kept at the matching screen point. Enabling restarts the banner's age, update() pops,
 * fades and finally deactivates it, fixedUpdate() moves it, and lateUpdate() places the label
 * after that movement. lift_ is a screen-space offset that keeps labels from covering each other,
 * chosen once per setScoreText call.
 */
#include "session/scoreBannerController.h"

#include "platform/core/Input.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/playerController.h"
#include "session/gameController.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

using namespace tp;

namespace {

Transform* cameraPoint() {
    gameController* g = gameController::ggc;
    return g ? g->cam_pos : nullptr;
}

playerController* thePlayer() {
    gameController* g = gameController::ggc;
    if (g && g->char_obj) return g->char_obj;
    return playerController::player;
}

// Scale of the label while it pops in over the first 0.2 s.
float popScale(float age) {
    // Runs from 0.4 up to 1.3 at 0.08 s, then settles to 1.0 at 0.2 s; an age of 0.04 gives 0.85
    // and 0.14 gives 1.15.
    if (age >= 0.2f) return 1.0f;
    if (age < 0.08f) return 0.4f + age / 0.08f * 0.9f; // up to 1.3
    return 1.3f - (age - 0.08f) / 0.12f * 0.3f;
}

} // namespace

// Call this once the banner is enabled and in position, because the free slot is worked out from
// where it stands now. The slot must be chosen before the label is placed.
void scoreBannerController::setScoreText(const std::string& message) {
    if (score_text) score_text->setText(message);
    faceCamera();
    standClearOfOthers();
    followOnScreen();
}

std::optional<glm::vec2> scoreBannerController::labelPoint() const {
    Camera* cam = Camera::main();
    if (!cam) return std::nullopt;
    const glm::vec3 s = cam->worldToScreenPoint(transform().position());
    if (s.z <= 0.0f) return std::nullopt;
    return glm::vec2(s.x, s.y + lift_);
}

// Lines of labels: one slot up for every banner still showing where this one's label would go.
void scoreBannerController::standClearOfOthers() {
    // Cleared first because labelPoint() adds lift_; an old lift would otherwise count towards the
    // new one.
    lift_ = 0.0f;
    gameController* g = gameController::ggc;
    const std::optional<glm::vec2> spot = labelPoint();
    if (!g || !spot) return;
    const glm::vec2 screen = glm::vec2(Input::instance().screenSize());
    const float line = screen.y * kLabelLine, halfWidth = screen.x * kLabelHalfWidth;
    for (size_t slot = 0; slot <= g->score_banners.size(); ++slot) {
        const glm::vec2 at = *spot + glm::vec2(0.0f, line * float(slot));
        bool taken = false;
        for (SceneObject* o : g->score_banners) {
            auto* other = o && o != &gameObject() && o->activeInHierarchy()
                              ? o->getComponent<scoreBannerController>()
                              : nullptr;
            const std::optional<glm::vec2> p = other ? other->labelPoint() : std::nullopt;
            // The 0.9 lets direct neighbours pass. With a line of 40 and a label at the same spot,
            // slot 0 is 0 away and taken, while slot 1 is 40 away, not under 36, and gives a lift
            // of 40. If no slot is free, lift_ stays 0.
            if (p && std::abs(p->x - at.x) < 2.0f * halfWidth && std::abs(p->y - at.y) < line * 0.9f)
                taken = true;
        }
        if (!taken) {
            lift_ = line * float(slot);
            return;
        }
    }
}

void scoreBannerController::onEnable() {
    age_ = 0.0f;
    lift_ = 0.0f;
    if (!score_text) return;
    score_text->gameObject().setActive(true);
    score_text->color.w = 1.0f;
    followOnScreen();
}

void scoreBannerController::onDisable() {
    if (score_text) score_text->gameObject().setActive(false);
}

void scoreBannerController::update() {
    age_ += Time::deltaTime();
    if (age_ >= showSeconds + fadeSeconds) {
        gameObject().setActive(false);
        return;
    }
    if (!score_text) return;
    const float fade = age_ <= showSeconds ? 1.0f : 1.0f - (age_ - showSeconds) / fadeSeconds;
    // Written every frame, so a label that followOnScreen() blanked behind the camera shows again
    // once the banner is back in front.
    score_text->color.w = std::clamp(fade, 0.0f, 1.0f);
    score_text->gameObject().transform().setLocalScale(glm::vec3(popScale(age_)));
}

void scoreBannerController::fixedUpdate() {
    Transform* cam = cameraPoint();
    if (!cam) return;
    Transform& self = transform();
    distance = glm::distance(self.position(), cam->position());
    // Near the camera the banner neither turns nor moves on.
    if (distance <= kStopDistance) return;
    faceCamera();
    playerController* p = thePlayer();
    if (!p) return;
    const glm::vec3 to = p->transform().position() - self.position();
    const float len = glm::length(to);
    const float step = speed * Time::fixedDeltaTime();
    // Snapping avoids overshooting the player, and also keeps a zero length out of the division
    // below.
    if (len <= step) {
        self.setPosition(p->transform().position());
        return;
    }
    self.translate(to / len * step);
}

void scoreBannerController::lateUpdate() { followOnScreen(); }

void scoreBannerController::faceCamera() {
    Transform* cam = cameraPoint();
    if (!cam) return;
    const glm::vec3 to = cam->position() - transform().position();
    // At the camera's own position there is no direction to look in.
    if (glm::dot(to, to) < 1e-8f) return;
    transform().lookAt(cam->position());
}

void scoreBannerController::followOnScreen() {
    if (!score_text) return;
    auto* r = score_text->gameObject().getComponent<RectTransform>();
    Camera* cam = Camera::main();
    if (!r || !cam) return;
    const glm::vec3 s = cam->worldToScreenPoint(transform().position());
    if (s.z <= 0.0f) { // behind the camera: nothing to show
        score_text->color.w = 0.0f;
        return;
    }
    r->setScreenPosition({s.x, s.y + lift_});
}
