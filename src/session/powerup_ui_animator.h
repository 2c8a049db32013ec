#pragma once
// Receives the animation events of the power-up button and the escape offer and hands them to
// the session controller.
#include "platform/core/Component.h"

class powerup_ui_animator : public tp::Component {
public:
    void hideEscape();
    void enablePowerup();
    void disablePowerup();
    void hideObject();
    void expose(tp::FieldTable& t) override;
};
