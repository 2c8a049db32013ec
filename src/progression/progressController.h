#pragma once
// The progression controller (`pgc`): run statistics, missions, levels and the candy wallet.
// This first version keeps the run statistics and shows the game-over screen; experience,
// levels, missions and daily objectives are filled in by their own files as the game grows.
#include "platform/core/Component.h"

#include <string>

namespace tp {
class Animator;
}

class progressController : public tp::Component {
public:
    static inline progressController* pgc = nullptr;

    int player_lvl = 0;
    int candy = 0;
    int objects_destroyed = 0;
    int candy_collected = 0;
    int candy_collected_total = 0;
    int stunts_performed = 0;
    int missions_completed = 0;
    tp::Animator* try_again_btn = nullptr;

    void getNewMission();
    void getTutorialMission();
    void resetStats();
    void showNextUnlock();
    // Game-over screen after a run; the escape variant after a declined escape offer.
    tp::Routine showGO();
    tp::Routine showGO_escape();
    void loadObjectives();
    void checkMission(const std::string& name);
    void increaseCandy(int amount);

    void awake() override;
    void start() override;
    void expose(tp::FieldTable& t) override;
};
