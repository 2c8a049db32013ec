#pragma once
// Sits on the full-screen transition overlay; the overlay's "show" animation calls these
// through animation events to turn the cover-up into a screen change.
#include "platform/core/Component.h"

class uiTransition : public tp::Component {
    TP_COMPONENT(uiTransition, tp::Component)
    void startGame();
    TP_OP(startGame);
    void showHome();
    TP_OP(showHome);
    void hideObject();
    TP_OP(hideObject);
};
