#pragma once
// Where the park's stunt props stand, from their own lists of assets/park.json:
//
//   "seesaws":  [{"pos": [x, 0, z], "yaw": d, "rider": "jongen", "power": 1000, "power_vertical": 1000}]
//   "jumppads": [{"pos": [x, 0, z], "yaw": d}]
//   "rings":    [{"pos": [x, 0, z], "yaw": d, "size": 3.2}]          size: the hoop's inner diameter
//   "stunts":   [{"pos": [x, 0, z], "yaw": d, "score": 125, "width": 4}]
//   "capsules": [{"pos": [x, 0, z], "yaw": d, "hat": 14, "hat_name": "football"}]
//   "targets":  [{"pos": [x, y, z]}]                                  places the edge markers show
//
// A seesaw's rider is "jongen" or "meisje" (a child of the "zitten_wip" kind) or "none". A
// capsule's hat is optional; with it comes the hat's wardrobe name (letters, digits and "_"),
// which names its owned key. Every list is optional; read by readStuntLayout as part of the park
// file, mistakes reported like the rest ("FILE:LINE: FIELD: message"). Plain data.
#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace tp {
class DataField;
}
struct ParkLayout;

struct StuntPose {
    glm::vec3 position{0.0f};
    float yaw = 0.0f;
    int line = 0;
};

struct ParkSeesaw {
    StuntPose pose;
    std::string rider = "jongen";
    int power = 1000;
    int powerVertical = 1000;
};

struct ParkRing {
    StuntPose pose;
    float size = 3.2f;
};

struct ParkStunt {
    StuntPose pose;
    int score = 125;
    float width = 4.0f;
};

struct ParkCapsule {
    StuntPose pose;
    int hat = -1; // none
    std::string hatName;
};

struct StuntLayout {
    std::vector<ParkSeesaw> seesaws;
    std::vector<StuntPose> jumpPads;
    std::vector<ParkRing> rings;
    std::vector<ParkStunt> stunts;
    std::vector<ParkCapsule> capsules;
    std::vector<glm::vec3> targets;
};

// Reads the lists from the park file's root; park gives the bounds (read first).
void readStuntLayout(const tp::DataField& root, const ParkLayout& park, StuntLayout& out);
