#pragma once
// A pop-in warning marker: a bright yellow sign with a red "!" on both faces. Built inactive;
// its Animator state "showQuick" pops it up with an overshoot, holds it a moment, shrinks it
// away and deactivates the object again, ready for the pool's next turn.
namespace tp {
class Scene;
class SceneObject;
} // namespace tp
class ParkMaterials;

struct WarningMarkerDef {
    float size = 1.2f; // height of the sign
    ParkMaterials* materials = nullptr;
};
tp::SceneObject& makeWarningMarker(tp::Scene& scene, tp::SceneObject* parent, const WarningMarkerDef& def);

// Length of "showQuick" in seconds.
constexpr float kWarningShowSeconds = 1.1f;
