#pragma once
// Tells a prop that a new run has begun. Every run starts with the character's reset (its
// `resetting` flag goes up), whether it comes from the home screen or from try again; after a
// try again the game world stays active, so no onEnable marks that start. A prop asks once per
// frame, from its update. Main thread only.
#include "player/playerController.h"

class RunStarts {
public:
    // True on the first call that sees a reset the previous call did not.
    bool begun() {
        const playerController* p = playerController::player;
        const bool now = p && p->resetting;
        const bool edge = now && !seen_;
        seen_ = now;
        return edge;
    }

private:
    bool seen_ = false;
};
