#pragma once
// Where the sounds are heard from: the transform of its object (the game camera). The most
// recently enabled listener is the one in use; with none, sounds are heard from the origin
// facing +z. Main thread only.
#include "platform/core/Component.h"

namespace tp {

class AudioListener : public Component {
  public:
    ~AudioListener() override;
    void onEnable() override;
    void onDisable() override;
    // The listener in use, or nullptr.
    static AudioListener* active();
};

} // namespace tp
