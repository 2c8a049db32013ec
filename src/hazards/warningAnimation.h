#pragma once
// On a worm's warning marker: the marker's animation calls showWorm at its end to let the worm
// out, and hideObject to put the marker away. Main thread only.
#include "hazards/enemyWorm.h"
#include "platform/core/Component.h"

#include <string>

class warningAnimation : public tp::Component {
    TP_COMPONENT(warningAnimation, tp::Component)
    TP_FIELD(std::string, warning, "worm"); // worm or mole; the logic does not read it
    TP_READONLY(enemyWorm*, worm_parent, nullptr);

    void showWorm();
    TP_OP(showWorm);
    void hideObject();
    TP_OP(hideObject);

};
