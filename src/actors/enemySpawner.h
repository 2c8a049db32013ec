#pragma once
// A police spawn point. Its direct children are trigger volumes (enemySpawnTrigger); when the
// player runs into one while looking towards the spawner, the spawner offers itself to the
// wave logic (the session controller's spawnEnemy, with the spawner's own transform; it
// decides whether police, a drone, a bird or nothing comes), switches its triggers off and
// re-arms them 10 s later. Main thread only.
#include "platform/core/Component.h"

#include <vector>

class enemySpawner : public tp::Component {
    TP_COMPONENT(enemySpawner, tp::Component)
    static constexpr float kRestSeconds = 10.0f;

    TP_FIELD(std::vector<tp::SceneObject*>, triggers); // filled on first frame with the direct children
    TP_FIELD(int, offers, 0);                         // spawns offered so far

    void spawnEnemy();
    TP_OP(spawnEnemy);
    void showSpawners();
    TP_OP(showSpawners);
    tp::Routine resetSpawners();
    TP_OP(resetSpawners);

    void start() override;
};
