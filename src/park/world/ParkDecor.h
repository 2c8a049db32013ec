#pragma once
// Decoration that makes the park look alive: round trees, pines, bushes and flower beds. Static
// and not destructible (yet): trees have a trunk collider cut out of the navigation mesh; bushes
// and flowers have none.
#include "park/world/ParkLayout.h"

namespace tp {
class Scene;
class SceneObject;
} // namespace tp
class ParkMaterials;

struct DecorDef {
    ParkDecor decor;
    bool collider = true; // trunks stop the character; the backdrop outside the park needs none
    ParkMaterials* materials = nullptr;
};
tp::SceneObject& makeDecor(tp::Scene& scene, tp::SceneObject* parent, const DecorDef& def);
