#include "customize/customizeColorPicker.h"

#include "customize/customizeController.h"
#include "platform/core/FieldTable.h"
#include "platform/storage/Prefs.h"
#include "session/prefKeys.h"

using namespace tp;

void customizeColorPicker::start() { resetColor(color); }

void customizeColorPicker::resetColor(glm::vec4 kleur) {
    color = glm::vec4(kleur.x, kleur.y, kleur.z, 1.0f);
    if (color_icon) color_icon->color = color;
}

// The key takes the NAME of the item the detail panel shows, not the label's text: the label
// may carry markup, which would end up in the key.
void customizeColorPicker::setColor() {
    if (!parent) return;
    parent->setColor(color);
    if (unlockItem* item = parent->shownItem())
        Prefs::instance().setInt(prefKeys::itemColor(itemTypeName(item->category), item->name), color_id);
    parent->setActiveSwatch(color_id);
}

void customizeColorPicker::expose(FieldTable& t) { t.readonly("parent", &parent); }
