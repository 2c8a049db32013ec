#pragma once
// The progression controller (`pgc`): run statistics, missions, levels and the candy wallet.
// This first version keeps the run statistics and shows the game-over screen; experience,
// levels, missions and daily objectives are filled in by their own files as the game grows.
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"

#include <string>

namespace tp {
class Animator;
}

class progressController : public tp::Component {
    TP_COMPONENT(progressController, tp::Component)
    static inline progressController* pgc = nullptr;

    TP_FIELD(int, player_lvl, 0);
    TP_FIELD(int, candy, 0);
    TP_FIELD(int, objects_destroyed, 0);
    TP_FIELD(int, candy_collected, 0);
    TP_FIELD(int, candy_collected_total, 0);
    TP_FIELD(int, stunts_performed, 0);
    TP_FIELD(int, missions_completed, 0);
    TP_FIELD(tp::Animator*, try_again_btn, nullptr);

    void getNewMission();
    TP_OP(getNewMission);
    void getTutorialMission();
    TP_OP(getTutorialMission);
    void resetStats();
    TP_OP(resetStats);
    void showNextUnlock();
    TP_OP(showNextUnlock);
    // Game-over screen after a run; the escape variant after a declined escape offer.
    tp::Routine showGO();
    TP_OP(showGO);
    tp::Routine showGO_escape();
    TP_OP(showGO_escape);
    void loadObjectives();
    TP_OP(loadObjectives);
    void checkMission(const std::string& name);
    TP_OP(checkMission);
    void increaseCandy(int amount);
    TP_OP(increaseCandy);

    void awake() override;
    void start() override;
};
