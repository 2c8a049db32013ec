#pragma once
// The tutorial's corner of the park, shown in the menu world on a first start:
//
//   "TutorialSet"        ggc.tutorial_scene (built inactive)
//     "TutorialStart"    ggc.tutorial_start_position, with a start pad
//     "TutorialCamera"   a rig that follows the character; the menu camera is off meanwhile
//     "FirstCandy"       ggc.tut_snoep_step1: candy of the first step only
//     "Candy"            ggc.tut_snoep: candy components; 14 to 16 also come out in step one
//     "Trees"            destructible trees for the charge step (they come back as in a run)
//     "Powerups"         ggc.tut_powerups, each with its marker (ggc.tut_powerup_particles)
//     "PoliceSpawner"    the police step's spawner; the police pool must be active meanwhile
//     "HintTrigger"      triggers tagged "tut_trigger": the head-butt hint
//     "TutorialItem_0/1" ggc.tut_items (the explosion relay plays at item 1)
//   "TutorialSetup"      ggc.tutc: an arrow over the start, shown until the tutorial begins
//
// Main thread only; the player character must exist (the camera follows it).
#include "park/world/ParkLayout.h"

namespace tp {
class Scene;
class Transform;
} // namespace tp
class gameController;
class ParkMaterials;

void buildTutorialSet(tp::Scene& scene, gameController& ggc, const ParkLayout& park, ParkMaterials& mats,
                      tp::Transform* character);
