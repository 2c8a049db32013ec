#include "session/scoreBannerController.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "player/playerController.h"
#include "session/gameController.h"

#include <glm/geometric.hpp>

using namespace tp;

void scoreBannerController::setScoreText(const std::string& message) {
    if (score_text) score_text->setText(message);
    if (gameController::ggc && gameController::ggc->cam_pos) transform().lookAt(gameController::ggc->cam_pos->position());
}

void scoreBannerController::fixedUpdate() {
    gameController* ggc = gameController::ggc;
    if (!ggc || !ggc->cam_pos) return;
    distance = glm::distance(transform().position(), ggc->cam_pos->position());
    if (distance <= 2.0f) return;
    transform().lookAt(ggc->cam_pos->position());
    if (ggc->char_obj) {
        const glm::vec3 target = ggc->char_obj->transform().position();
        const glm::vec3 p = transform().position();
        const glm::vec3 d = target - p;
        const float len = glm::length(d);
        const float step = speed * Time::fixedDeltaTime();
        if (len > 1e-5f) transform().setPosition(len <= step ? target : p + d / len * step);
    }
}
