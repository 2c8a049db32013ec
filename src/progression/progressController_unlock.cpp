// The unlock schedule: each level-up takes the next item kind in turn (shirt, pants, face
// paint, hair, mustache) and unlocks that kind's first item not yet owned, or pays candy.
#include "progression/progressController.h"

#include "customize/customizeController.h"
#include "customize/unlockItem.h"
#include "platform/core/Log.h"
#include "platform/storage/Prefs.h"
#include "session/gameControllerUtil.h"
#include "session/prefKeys.h"

using namespace tp;
using session::setText;

namespace {
constexpr int kUnlockKinds = 5;
// Player level 4 with nothing left to unlock pays 4 * 25 = 100 candy.
constexpr int kCandyPerLevel = 25;
} // namespace

// Reads the saved value on each call, so the member follows the prefs and an out-of-range value
// cannot reach unlockList from here.
int progressController::readUnlockIndex() {
    Prefs& prefs = Prefs::instance();
    const int stored = prefs.getInt(prefKeys::unlock_index);
    unlock_index = stored;
    // Outside 0..4 the rotation would never reach a kind again: start it over.
    if (stored < 0 || stored >= kUnlockKinds) {
        unlock_index = 0;
        prefs.setInt(prefKeys::unlock_index, 0);
        Log::line("progress: saved unlock index " + std::to_string(stored) + " repaired to 0");
    }
    return unlock_index;
}

// Null means no customizeController or an index outside 0..4. Both callers then leave
// unlock_container as it was and search that.
const std::vector<unlockItem*>* progressController::unlockList(int index) const {
    const customizeController* cc = customizeController::cc;
    if (!cc) return nullptr;
    switch (index) {
    case 0:
        return &cc->shirt_btns;
    case 1:
        return &cc->pants_btns;
    case 2:
        return &cc->facepaint_btns;
    case 3:
        return &cc->hair_btns;
    case 4:
        return &cc->snor_btns;
    default:
        return nullptr;
    }
}

// Searches unlock_container, so the caller must fill it for the wanted kind first. List order
// decides which item comes next; an empty or fully owned list gives null.
unlockItem* progressController::firstLocked() {
    for (unlockItem* item : unlock_container)
        if (item && !item->isOwned()) return item;
    return nullptr;
}

void progressController::getNewUnlock() {
    const int index = readUnlockIndex();
    if (const auto* list = unlockList(index)) unlock_container = *list;
    if (unlockItem* item = firstLocked()) {
        setText(unlock_item_label, item->name);
        if (unlock_item_image) unlock_item_image->sprite = item->getIcon();
        item->unlock_item();
    } else {
        Log::line("no new unlock");
        // increaseLevel raises player_lvl before it calls getNewUnlock, so the pay follows the new
        // level.
        const int candy = player_lvl * kCandyPerLevel;
        setText(unlock_item_label, std::to_string(candy) + " CANDY!");
        if (unlock_item_image) unlock_item_image->sprite = candy_sprite;
        increaseCandy(candy);
    }
    // The rotation moves on after candy too, so a kind with nothing left costs one turn and does
    // not block the others. After 4 it wraps to 0.
    unlock_index = index + 1 < kUnlockKinds ? index + 1 : 0;
    Prefs::instance().setInt(prefKeys::unlock_index, unlock_index);
}

// Called once getNewUnlock has advanced the index, so this previews the coming level-up. It
// neither unlocks anything nor moves the rotation.
void progressController::showNextUnlock() {
    const int index = readUnlockIndex();
    if (const auto* list = unlockList(index)) unlock_container = *list;
    unlockItem* next = firstLocked();
    if (unlock_preview) unlock_preview->sprite = next ? next->getIcon() : candy_sprite;
}
