#pragma once
// A loose prop (a bin lid, a crate, a cone): its rigid body stays kinematic until the player
// charges into it; the player's contact rule then calls enableDestruction() and blasts it.
// Nothing makes it kinematic again during play; the prop stays where it lands. Its collider
// carries the tag "destructibleObject". Main thread only.
#include "platform/core/Component.h"
#include "platform/physics/Rigidbody.h"

namespace tp {
class Rigidbody;
}

class destroyObject : public tp::Component {
    TP_COMPONENT(destroyObject, tp::Component)
    TP_FIELD(tp::Rigidbody*, rb, nullptr); // the object's own body when unset

    void enableDestruction(); // kinematic off
    TP_OP(enableDestruction);
    void resetObject();       // kinematic on
    TP_OP(resetObject);

    void start() override;
};
