/*
 * Keeps one wardrobe button in step with the preference store and with customizeController.
 * Ownership, the looked-at mark and the equipped id come from saved keys, the first two built from
 * the item's kind and its upper-cased name, so awake has to run before a key is made. checkBtn
 * derives the button's look from those keys, while selectBtn and showItem push the item's data and
 * colours to the controller. The controller is reached through a static pointer that may be null.
 */
#include "customize/unlockItem.h"

#include "customize/WardrobeTabs.h"
#include "customize/customizeController.h"
#include "platform/core/FieldTable.h"
#include "platform/storage/Prefs.h"
#include "session/prefKeys.h"

#include <cctype>

using namespace tp;

void unlockItem::awake() {
    // The name is part of the saved keys, so "Red cap" is stored under "RED CAP". The cast matters
    // because toupper is undefined for negative char values.
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
}

void unlockItem::start() {
    if (icon_container) icon_container->sprite = getIcon();
    isOwned();
    checkBtn();
    // Has to follow checkBtn, as it replaces the look chosen there: an equipped item starts as
    // "selected" even if it has not been looked at yet.
    if (equipedId() == item_id) look("selected");
}

const std::string& unlockItem::ownedKey() {
    // The cached key is rebuilt as soon as name or category differs from the pair it was made for;
    // otherwise an item given a new name would read another item's ownership.
    if (owned_key_.empty() || key_name_ != name || key_kind_ != category) {
        owned_key_ = prefKeys::itemUnlocked(itemTypeName(category), name);
        key_name_ = name;
        key_kind_ = category;
    }
    return owned_key_;
}

const tp::Sprite& unlockItem::getIcon() {
    if (!icon && paint_icon) icon = paint_icon();
    return icon;
}

bool unlockItem::isOwned() {
    // The store is read only while the flag is false. Once true, the flag stays true here even if
    // the saved key is cleared.
    if (!unlocked && Prefs::instance().getInt(ownedKey()) == 1) unlocked = true;
    return unlocked;
}

void unlockItem::unlock_item() {
    unlocked = true;
    Prefs::instance().setInt(ownedKey(), 1);
}

void unlockItem::checkNewBadge() {
    if (!isOwned()) {
        new_unlock = false;
        return;
    }
    const std::string seen = prefKeys::itemNew(itemTypeName(category), name);
    new_unlock = Prefs::instance().getInt(seen) != 1 && item_id != 0;
}


int unlockItem::equipedId() const {
    const int grid = wardrobe::gridOf(category);
    // A kind without a tab has a negative grid, which must not reach the array index. It reports
    // 0, so item 0 of such a kind counts as equipped.
    return grid < 0 ? 0 : Prefs::instance().getInt(wardrobe::kTabs[size_t(grid)].equipedKey);
}

void unlockItem::tint(bool owned) {
    if (!icon_container) return;
    const customizeController* cc = customizeController::cc;
    icon_container->color = cc ? cc->clothColor(owned ? 1 : 0) : glm::vec4(1.0f);
}

void unlockItem::look(std::string_view state) {
    if (icon_status) icon_status->play(state);
}

void unlockItem::checkBtn() {
    if (!isOwned()) {
        look("locked");
        tint(false);
        return;
    }
    tint(true);
    const bool seen = Prefs::instance().getInt(prefKeys::itemNew(itemTypeName(category), name)) == 1;
    // Being new outranks being equipped: an owned item 5 with no looked-at mark shows
    // "unlocked_new" even when 5 is the equipped id.
    if (!seen && item_id != 0)
        look("unlocked_new");
    else
        look(equipedId() == item_id ? "selected_equiped" : "unlocked");
    checkNewBadge();
}

void unlockItem::statsToPanel() {
    if (customizeController* cc = customizeController::cc)
        cc->SetItemStats(item_id, name, description, buy_amount, isOwned(), getIcon(), mat,
                         std::string(matTypeName(mat_type)), secondary_model, extra_model_id, changeHair,
                         hidden_item);
}

void unlockItem::selectBtn() {
    customizeController* cc = customizeController::cc;
    look("selected");
    checkNewBadge();
    if (isOwned() && new_unlock) {
        // The mark is saved and the flag cleared before checkBadges is called, so the controller
        // finds this item already looked at. checkNewBadge above has just refreshed new_unlock,
        // which may have been stale.
        Prefs::instance().setInt(prefKeys::itemNew(itemTypeName(category), name), 1);
        new_unlock = false;
        if (cc) cc->checkBadges();
    }
    statsToPanel();
    if (!cc) return;
    const bool owned = isOwned();
    glm::vec4 colour = cc->clothColor(1);
    if (colorable && owned && !colors.empty()) {
        const int index = cc->colorIndexOf(*this);
        cc->showColors(item_id);
        colour = colors[size_t(index)];
        // The row shows which colour the item wears, also when the wardrobe opens on it.
        cc->setActiveSwatch(index);
    } else {
        cc->hideColors();
    }
    cc->setColor(colour);
    tint(owned);
}

void unlockItem::showItem() {
    customizeController* cc = customizeController::cc;
    if (!cc) return;
    statsToPanel();
    switch (category) {
    case item_Type::shirt:
        cc->setShirt(item_id);
        break;
    case item_Type::pants:
        cc->setPants(item_id);
        break;
    case item_Type::facepaint:
        cc->setFacePaint(item_id);
        break;
    case item_Type::hats:
        cc->setHat(item_id);
        break;
    case item_Type::hair:
        cc->setHair(item_id);
        break;
    case item_Type::mustache:
        cc->showSnor(item_id);
        break;
    // Skin and eyes have no preview setter; for them only the panel, the colours and current_item
    // change.
    default:
        break;
    }
    const bool owned = isOwned();
    // Swatches need an owned, colorable item with at least one colour. Otherwise the row is hidden
    // and the cloth takes clothColor(1) when owned or clothColor(0) when locked.
    if (colorable && owned && !colors.empty()) {
        const int index = cc->colorIndexOf(*this);
        cc->showColors(item_id);
        cc->setColor(colors[size_t(index)]);
        cc->setActiveSwatch(index);
    } else {
        cc->hideColors();
        cc->setColor(cc->clothColor(owned ? 1 : 0));
    }
    cc->current_item = item_id;
}
