#pragma once
// A loose prop (a bin lid, a crate, a cone): its rigid body stays kinematic until the player
// charges into it; the player's contact rule then calls enableDestruction() and blasts it.
// Nothing makes it kinematic again during play; the prop stays where it lands. Its collider
// carries the tag "destructibleObject". Main thread only.
#include "platform/core/Component.h"

namespace tp {
class Rigidbody;
}

class destroyObject : public tp::Component {
  public:
    tp::Rigidbody* rb = nullptr; // the object's own body when unset

    void enableDestruction(); // kinematic off
    void resetObject();       // kinematic on

    void start() override;
    void expose(tp::FieldTable& t) override;
};
