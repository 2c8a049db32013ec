#pragma once
// Anti-tunnelling guard on the player character: keeps the fast-moving body from passing
// through colliders between physics steps. The session controller switches it off during a
// reset and on again a second later (`ggc.collider_script`). Its sweep behaviour comes with the
// knockout and recovery work; for now it only holds its place on the character.
#include "platform/core/Component.h"

class DontGoThroughThings : public tp::Component {
public:
};
