#pragma once
// On the object that holds the park's balls, goals and bowling lanes: puts every one of them
// (inactive ones too) back in its ready state at the start of every run: when the game world
// is switched on from the home screen, and when the session controller switches `gameActive`
// on again after a game over (try again; a get-up after the escape video is the same run and
// is left alone). Worn-away boulders come back whole at each run start; during a run
// they stay gone. Main thread only.
#include "platform/core/Component.h"

class parkToysController : public tp::Component {
    TP_COMPONENT(parkToysController, tp::Component)
    // Every ball, goal and lane under this object, ready as for a new run.
    void readyForRun();
    TP_OP(readyForRun);

    void onEnable() override;
    void update() override;

  private:
    bool wasActive_ = false;
};
