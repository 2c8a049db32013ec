// New-item badges and hats found in the world.
#include "customize/WardrobeTabs.h"
#include "customize/customizeController.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/storage/Prefs.h"
#include "session/prefKeys.h"
#include "session/soundController.h"

using namespace tp;

// Counts the new items for each badge, refreshes the item buttons and announces a hat found in the
// world. checkBadges starts from zero on each call, lets every item update its own new_unlock flag
// and then adds the flags up, so it can be called again at any time. The sum of the counters
// drives the separate total badge. unlockHat ends by running checkBadges, so the badges are
// recounted once the hat is stored as unlocked.
void customizeController::checkBadges() {
    unlocks.fill(0);
    for (size_t i = 0; i < unlocks.size(); ++i)
        if (unlock_icons[i]) unlock_icons[i]->setActive(false);
    for (size_t g = 0; g < wardrobe::kTabs.size(); ++g)
        for (unlockItem* item : *list(int(g))) {
            if (!item) continue;
            item->checkNewBadge();
            const int badge = wardrobe::badgeOf(item->category);
            // A negative badge index means the category has no badge; such an item is left out of
            // the total too.
            if (item->new_unlock && badge >= 0) ++unlocks[size_t(badge)];
        }
    int total = 0;
    for (size_t i = 0; i < unlocks.size(); ++i) {
        total += unlocks[i];
        if (unlocks[i] > 0 && unlock_icons[i]) unlock_icons[i]->setActive(true);
    }
    if (SceneObject* all = unlock_icons[wardrobe::kTotalBadge]) all->setActive(total > 0);
    if (total > 0 && unlock_amount_label) unlock_amount_label->setText(std::to_string(total));
}

void customizeController::checkUnlocks() {
    for (size_t g = 0; g < wardrobe::kTabs.size(); ++g)
        for (unlockItem* item : *list(int(g)))
            if (item) item->checkBtn();
}

void customizeController::unlockHat(int hat_id) {
    unlockItem* hat = itemAt(wardrobe::kHats, hat_id);
    // Id 0 stands for wearing no hat, so there is nothing to announce.
    if (!hat || hat_id == 0) return;
    if (unlock_popup) {
        unlock_popup->setActive(true);
        if (auto* a = unlock_popup->getComponent<Animator>()) a->play("show_unlock");
    }
    if (unlock_popup_image) unlock_popup_image->sprite = hat->getIcon();
    if (unlock_popup_text) unlock_popup_text->setText(hat->name + "\n<size=20>UNLOCKED!</size>");
    if (soundController::sc) soundController::sc->playSoundPlayer("complete");
    Prefs::instance().setInt(prefKeys::itemUnlocked("hats", hat->name), 1);
    checkEquipeditems();
    checkBadges();
    Log::line("UNLOCK ITEM: " + hat->name);
}
