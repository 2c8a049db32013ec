#pragma once
// Receives the animation events of the power-up button, the escape offer and the mission
// countdown and hands them to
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
    // The mission countdown's clip has ended: the mission timed out.
    void getNewMission();
    TP_OP(getNewMission);
    void expose(tp::FieldTable& t) override;
};
