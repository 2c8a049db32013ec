#include "customize/unlockItem.h"

#include "platform/core/FieldTable.h"
#include "platform/storage/Prefs.h"
#include "session/prefKeys.h"

#include <cctype>

using namespace tp;

void unlockItem::awake() {
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
}

void unlockItem::start() {
    isOwned();
}

const std::string& unlockItem::ownedKey() {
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

