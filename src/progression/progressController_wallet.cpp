// The candy wallet: one balance, saved on every change, and the counter that rolls to it.
#include "progression/progressController.h"

#include "platform/core/Time.h"
#include "platform/storage/Prefs.h"
#include "session/gameControllerUtil.h"
#include "session/prefKeys.h"

#include <algorithm>
#include <climits>

using namespace tp;
using session::setText;

namespace {
constexpr float kCounterSeconds = 0.3f;
}

void progressController::increaseCandy(int amount) {
    const int old = candy_collected_total;
    const long long sum = (long long)old + amount;
    candy_collected_total = int(std::clamp<long long>(sum, INT_MIN, INT_MAX));
    Prefs::instance().setInt(prefKeys::candy_wallet, candy_collected_total);
    // One counter at a time: a newer change takes over from where the balance now is.
    stopRoutine(candy_counter_);
    candy_counter_ = startRoutine(increaseCandy_ui(old, candy_collected_total));
}

Routine progressController::increaseCandy_ui(int old, int new_candy) {
    for (float t = 0.0f; t < kCounterSeconds; t += Time::deltaTime()) {
        const double shown = double(old) + (double(new_candy) - double(old)) * double(t / kCounterSeconds);
        setText(candy_label, std::to_string((long long)shown)); // truncated toward zero
        co_await nextFrame();
    }
    setText(candy_label, std::to_string(candy_collected_total));
}
