#pragma once
// Sits on the full-screen transition overlay; the overlay's "show" animation calls these
// through animation events to turn the cover-up into a screen change.
#include "platform/core/Component.h"

class uiTransition : public tp::Component {
public:
    void startGame();
    void showHome();
    void hideObject();
    void expose(tp::FieldTable& t) override;
};
