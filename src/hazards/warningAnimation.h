#pragma once
// On a worm's warning marker: the marker's animation calls showWorm at its end to let the worm
// out, and hideObject to put the marker away. Main thread only.
#include "platform/core/Component.h"

#include <string>

class enemyWorm;

class warningAnimation : public tp::Component {
  public:
    std::string warning = "worm"; // worm or mole; the logic does not read it
    enemyWorm* worm_parent = nullptr;

    void showWorm();
    void hideObject();

    void expose(tp::FieldTable& t) override;
};
