#pragma once
// The character's helmet is its bare-head look: a worn hat takes its place, on the preview and
// in the run alike, so a hat never perches on the helmet. One of these sits on every hat model
// and one on the hats' container; whenever a hat is switched on or off (or the character comes
// back), the helmet is shown exactly when no hat is. Hats switched while the character is away
// are settled by the container when it comes back. Main thread only.
#include "platform/core/Component.h"

#include <memory>
#include <vector>

namespace tp {
class SceneObject;
}

class HatCoversHelmet : public tp::Component {
  public:
    struct Rack {
        tp::SceneObject* helmet = nullptr;
        std::vector<tp::SceneObject*> hats;
    };
    std::shared_ptr<Rack> rack;

    void onEnable() override { settle(); }
    void onDisable() override { settle(); }

  private:
    void settle();
};
