#pragma once
// Builders for the park's stunt props, made in code (low-poly, bright):
//
//   "Seesaw_<i>"    tag "wip": wipController, its trigger on the free end, the "shoot" state that
//                   tips the plank; no solid parts, so a landing character runs on over it; "SeesawKid_<i>" beside it, a child of the "zitten_wip" kind
//                   whose connections[0] is the seesaw
//   "JumpPad_<i>"   tag "JumpPad": jumpPadController, trigger, the "jump" squash of its spring
//   "Ring_<i>"      tag "ring": ringController, a standing hoop with its trigger inside
//   "Stunt_<i>"     tag "stunt": stuntScore, an arch of flags over its trigger
//   "Capsule_<i>"   tag "trigger": triggerController, the capsule ("Capsule") on its stand (state
//                   "hit"), the hat to catch 3 m to its right ("UnlockItem"), which is also where
//                   the character turns; without a hat the character turns half round
//   "Waypoint_<i>"  a beacon over each marked place, whose renderer tells the edge markers
//                   whether the place is seen
//
// placeStuntProps builds them all from the park layout under a "StuntProps" object of the game
// world; makeTargetMarkers puts the markers on the game canvas. Main thread only; a
// PhysicsWorld should already be on the scene.
#include "park/world/StuntLayout.h"

namespace tp {
class Scene;
class SceneObject;
} // namespace tp
class gameController;
class jumpPadController;
class ringController;
class stuntScore;
class targetController;
class triggerController;
class wipController;

struct StuntProps {
    std::vector<wipController*> seesaws;
    std::vector<jumpPadController*> jumpPads;
    std::vector<ringController*> rings;
    std::vector<stuntScore*> stunts;
    std::vector<triggerController*> capsules;
    std::vector<tp::SceneObject*> waypoints;
};

wipController& makeSeesaw(tp::Scene& scene, tp::SceneObject* parent, const ParkSeesaw& def, int index);
jumpPadController& makeJumpPad(tp::Scene& scene, tp::SceneObject* parent, const StuntPose& def, int index);
ringController& makeRing(tp::Scene& scene, tp::SceneObject* parent, const ParkRing& def, int index);
stuntScore& makeStunt(tp::Scene& scene, tp::SceneObject* parent, const ParkStunt& def, int index);
triggerController& makeCapsule(tp::Scene& scene, tp::SceneObject* parent, const ParkCapsule& def, int index);
tp::SceneObject& makeWaypoint(tp::Scene& scene, tp::SceneObject* parent, glm::vec3 place, int index);

StuntProps placeStuntProps(tp::Scene& scene, tp::SceneObject& gameWorld, const StuntLayout& layout);

// The edge markers of the marked places on ggc.gameui_screen ("target_markers"); nullptr when
// there is no game canvas or no place.
targetController* makeTargetMarkers(tp::Scene& scene, gameController& ggc, const StuntProps& props);
