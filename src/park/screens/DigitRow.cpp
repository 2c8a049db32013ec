/*
 * Counts the active digits, then places them in list order.
 */
#include "park/screens/DigitRow.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

void DigitRow::arrange() {
    int shown = 0;
    for (tp::RectTransform* d : digits)
        if (d && d->gameObject().activeSelf()) ++shown;
    // Three digits at spacing 84 land at -84, 0 and 84.
    float x = -0.5f * spacing * float(shown - 1);
    for (tp::RectTransform* d : digits) {
        if (!d || !d->gameObject().activeSelf()) continue;
        d->anchoredPosition = {x, 0.0f};
        x += spacing;
    }
    // With none shown, one slot remains: 174.
    if (frame) frame->sizeDelta.x = spacing * float(std::max(shown, 1)) + framePadding;
}
