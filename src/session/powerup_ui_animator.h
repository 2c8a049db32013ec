#pragma once
// Receives the animation events of the power-up button and the escape offer and hands them to
// the session controller.
#include "platform/core/Component.h"

class powerup_ui_animator : public tp::Component {
    TP_COMPONENT(powerup_ui_animator, tp::Component)
    void hideEscape();
    TP_OP(hideEscape);
    void enablePowerup();
    TP_OP(enablePowerup);
    void disablePowerup();
    TP_OP(disablePowerup);
    void hideObject();
    TP_OP(hideObject);
    void expose(tp::FieldTable& t) override;
};
