// Score, combo, score banners, big score titles and pop-ins.
#include "session/gameController.h"

#include "platform/animation/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "player/playerController.h"
#include "session/gameControllerUtil.h"
#include "session/scoreBannerController.h"

#include <cmath>
#include <cstdio>

using namespace tp;

// Turns points into what the player sees: the running total, a banner at the spot, the big title
// with its digits, and the pop-in of objects. increaseScore applies multiplier and combo, adds the
// result to score and restarts the routine that clears the combo after three seconds.
// showScoreTitle and hideScoreTitle work on score_pos and powerup_title, which the power-up code
// shares. Banners and warnings are taken in turn through indexes that are repaired before use.
std::string session::formatScore(float score) {
    if (std::fabs(score) < 1.0e7f) return std::to_string(int64_t(score));
    // Seven significant digits and a two-digit exponent, trailing zeros dropped.
    char buf[32];
    // From ten million on, 12345678 becomes 1.234568E+07, and 20000000 goes from 2.000000E+07 to
    // 2E+07 once the zeros and then the bare point are gone.
    std::snprintf(buf, sizeof buf, "%.6E", double(score));
    std::string s(buf);
    const size_t e = s.find('E');
    std::string mantissa = s.substr(0, e), exponent = s.substr(e + 1);
    while (mantissa.back() == '0') mantissa.pop_back();
    if (mantissa.back() == '.') mantissa.pop_back();
    const char sign = exponent[0];
    std::string digits = exponent.substr(1);
    while (digits.size() > 2 && digits[0] == '0') digits.erase(0, 1);
    return mantissa + "E" + sign + digits;
}

void gameController::increaseScore(int amount, glm::vec3 at) {
    if (gameActive && !(char_obj && char_obj->no_score)) {
        // The old countdown has to go first, or it would clear the combo three seconds after an
        // earlier hit instead of after the latest one.
        stopRoutine(combo_counter);
        float p = score_multiplier * float(amount);
        // The combo counts earlier hits only, since it is raised further down: 100 points with
        // multiplier 2 and combo 5 give 200 * 1.5 = 300, and the first hit gets no bonus.
        p = p * (float(combo) * 0.1f + 1.0f);
        const int points = int(p); // truncated toward zero
        score += float(points);
        session::setText(score_txt, session::formatScore(score));
        combo_counter = startRoutine(resetComboAfter(3.0f));
        if (!session::validIndex(score_banner_index, score_banners)) score_banner_index = 0;
        // A zero position stands for no banner; the points still count.
        if (at != glm::vec3(0.0f) && !score_banners.empty()) {
            SceneObject* banner = score_banners[score_banner_index];
            if (banner) {
                banner->setActive(true);
                banner->transform().setPosition(at);
                if (auto* b = banner->getComponent<scoreBannerController>()) b->setScoreText("+" + std::to_string(points));
            }
        }
        session::play(score_anim, "score_pop_" + std::to_string(Random::range(1, 3)));
        ++combo;
        ++score_banner_index;
        if (score_banner_index >= int(score_banners.size())) score_banner_index = 0;
    }
    updateWantedLevel();
}

Routine gameController::resetComboAfter(float seconds) {
    co_await waitSeconds(seconds);
    combo = 0;
    combo_counter = {};
}

void gameController::showScoreTitle(const std::string& sport, int points) {
    session::setActive(score_pos, true);
    int title = 11;
    float y = 0.0f;
    bool move = true;
    if (sport == "football") title = 9, y = -180;
    else if (sport == "bowling") title = 10, y = -165;
    else if (sport == "basketball") title = 11, y = -165;
    else if (sport == "mission") title = 12, y = -195;
    else if (sport == "capsule") title = 13, y = -195;
    else move = false;
    if (score_pos && move) setScoreTitleY(y);
    for (SceneObject* s : score_sprites) session::setActive(s, false);
    if (!score_sprites.empty()) session::setActive(score_sprites[0], true);
    const std::string digits = std::to_string(points);
    for (size_t i = 0; i < digits.size(); ++i) {
        // Digit i goes to sprite i + 1, as sprite 0 is shown with every title: 250 fills sprites 1
        // to 3. Digits past the last sprite are dropped.
        if (i + 1 >= score_sprites.size() || !score_sprites[i + 1]) continue; // empty entry: skipped
        const int d = digits[i] - '0';
        if (d < 0 || d > 9) continue;
        score_sprites[i + 1]->setActive(true);
        setSprite(score_sprites[i + 1], d < int(score_numbers.size()) ? &score_numbers[d] : nullptr);
    }
    if (powerup_title) {
        powerup_title->gameObject().setActive(true);
        setSprite(&powerup_title->gameObject(), title < int(powerup_titles.size()) ? &powerup_titles[title] : nullptr);
        powerup_title->play("showOut");
    }
    // The number goes out with its title.
    session::play(score_pos, "showOut");
}

// A card, a hint or the tally comes up: a big title left there would sit over it (or, frozen
// with the game clock, stay there until the card is gone).
void gameController::hideScoreTitle() {
    session::setActive(score_pos, false);
    if (powerup_title) powerup_title->gameObject().setActive(false);
}

Routine gameController::scaleObject(Transform* obj) {
    if (!obj) co_return;
    // The target size is read before the object is shrunk, so only one run per object may be
    // going: a second would take the shrunken size as its target.
    const glm::vec3 startScale = obj->localScale();
    obj->setLocalScale(glm::vec3(0.0f));
    if (gameController* g = ggc; g && !g->warnings.empty()) {
        if (!session::validIndex(g->wid, g->warnings)) g->wid = 0;
        if (SceneObject* w = g->warnings[g->wid]) {
            w->setActive(true);
            w->transform().setPosition(obj->position() + glm::vec3(0, 1, 0));
            session::play(w, "showQuick");
        }
        g->wid = (g->wid + 1) % int(g->warnings.size());
    }
    co_await waitSeconds(1.0);
    for (float t = 0.0f; t < 0.4f; t += Time::deltaTime()) {
        obj->setLocalScale(startScale * (t / 0.4f));
        co_await nextFrame();
    }
    // The last pass of the ramp stops short of full size, for instance at 0.975 of it when t is
    // 0.39, so the exact scale is put back here.
    obj->setLocalScale(startScale);
}
