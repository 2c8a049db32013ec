#pragma once
// One trigger volume of a police spawn point: the player entering it while the spawner lies
// within 125 degrees of the character's forward direction makes the spawner offer a spawn.
#include "actors/enemySpawner.h"
#include "platform/core/Component.h"

class enemySpawner;

class enemySpawnTrigger : public tp::Component {
    TP_COMPONENT(enemySpawnTrigger, tp::Component)
    static constexpr float kViewAngle = 125.0f;

    TP_FIELD(enemySpawner*, parent, nullptr); // set by the spawner on its first frame

    void onTriggerEnter(tp::Collider& other) override;
};
