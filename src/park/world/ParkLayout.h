#pragma once
// The park as data: ground, lawns, paths, pond, mud, barriers, decoration, every start and spawn
// point, pool sizes and the placements later parts of the game fill in. Read from
// assets/park.json by loadParkLayout, which validates it all and reports the first mistake as
// "FILE:LINE: FIELD: message". Plain data; copy freely.
#include "park/world/StuntLayout.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <string_view>
#include <vector>

// A position on the ground plane and a heading (degrees about +y, 0 faces +z).
struct ParkPose {
    glm::vec3 position{0.0f};
    float yaw = 0.0f;
};

struct ParkLawn {
    glm::vec2 center{0.0f};
    glm::vec2 size{10.0f};
    float yaw = 0.0f;
    glm::vec4 color{0.45f, 0.8f, 0.35f, 1.0f};
};

struct ParkPath {
    float width = 3.0f;
    std::vector<glm::vec2> points; // x, z; at least two
};

struct ParkPond {
    glm::vec2 center{0.0f};
    float radius = 8.0f;
    float depth = 2.5f; // floor below the ground
};

struct ParkMud {
    glm::vec2 center{0.0f};
    float radius = 3.0f;
};

// A straight barrier between two ground points: "wall" (brick), "fence" (posts and rails) or
// "hedge" (clipped bush); all of them stop the character.
struct ParkBarrier {
    std::string kind = "wall";
    glm::vec2 from{0.0f};
    glm::vec2 to{1.0f, 0.0f};
    float height = 1.2f;
    float thickness = 0.4f;
};

// Decoration: "tree", "pine", "bush" or "flowers".
struct ParkDecor {
    std::string kind;
    glm::vec2 position{0.0f};
    float scale = 1.0f;
    float yaw = 0.0f;
};

// A placement for a later part of the game (a bench, a pedestrian, a bear). Kinds nobody builds
// yet are kept and skipped.
struct ParkPlacement {
    std::string kind;
    ParkPose pose;
    int line = 0; // where it stands in the file, for set-up messages
};

// A pedestrian: its kind ("jongen", "meisje", "man", "vrouw", "opa", "oma") and what it does
// ("lopen", "joggen", "zitten", "liggen", "staan", "dansen", "yoga", "dronken", "leunen",
// "dronken_idle", "boos", "rennen", "praten", "zitten_wip"). Walkers with a path follow it,
// the others wander on the navigation mesh.
struct ParkPerson {
    std::string character;
    std::string movement = "staan";
    ParkPose pose;
    std::vector<glm::vec2> path; // x, z anchors of a closed loop; empty: none
    std::string end = "loop";    // what a path walker does at the end: loop, reverse, stop
    float speed = 2.0f;          // along the path
    std::string seat;            // "bench": a bench is built under a sitter
    std::string tied;            // a destructible built beside the person and tied to it: food,
                                 // sign, trashcan, lamp, fonteintje, tent, table or ton
    int line = 0;
};

// Where the hazards lie in wait: worm holes (straight attack), worm arcs (the arc between two
// craters along the pose's heading), meteor zones and bear traps, each on open ground; and the
// number of birds that take turns flying over from the bird spawn points.
struct ParkHazards {
    std::vector<ParkPose> wormHoles;
    std::vector<ParkPose> wormArcs;
    std::vector<ParkPose> meteorZones;
    std::vector<ParkPose> bearTraps;
    int birds = 2;
};

// An animal: "goose" (placed in the park), "swine" or "bear" (held back for their waves), and
// the life it leads when calm: "idle", "walk" (along its closed path) or "wander" (on the
// navigation mesh).
struct ParkAnimal {
    std::string kind;
    std::string life = "idle";
    ParkPose pose;
    std::vector<glm::vec2> path; // x, z anchors of a closed loop; only for "walk"
    int line = 0;
};

// A ball, goal or bowling lane of the park's toys: "balls" (football, basketball, boulder,
// boulder_small), "goals" (football, basket) and "bowling" (lane).
struct ParkToy {
    std::string kind;
    ParkPose pose;
    float size = 0.0f; // a ball's diameter, a goal's width, a basket's rim height; 0: the kind's own
    int pins = 10;     // a lane's pins
    int line = 0;
};

struct ParkLayout {
    glm::vec2 size{120.0f};        // full extents in x and z, centred on the origin
    float boundaryHeight = 4.0f;   // the invisible outer wall
    glm::vec4 grassColor{0.36f, 0.72f, 0.3f, 1.0f};
    glm::vec4 pathColor{0.95f, 0.84f, 0.6f, 1.0f};
    std::vector<ParkLawn> lawns;
    std::vector<ParkPath> paths;
    ParkPond pond;
    std::vector<ParkMud> mud;
    std::vector<ParkBarrier> barriers;
    std::vector<ParkDecor> decor;

    std::vector<ParkPose> startPoints;  // the first five near the centre (level-0 players)
    std::vector<ParkPose> policeSpawns; // along the paths
    std::vector<ParkPose> droneSpawns;  // on open ground, around the edge; the drone hovers above
    std::vector<ParkPose> birdSpawns;
    int scoreBannerPool = 12;
    int warningPool = 6;

    std::vector<ParkPlacement> props;
    std::vector<ParkPerson> people;
    std::vector<ParkPose> moles; // the mole pool, inactive until their wave
    std::vector<ParkAnimal> animals;
    ParkHazards hazards;
    StuntLayout stunts; // seesaws, jump pads, rings, stunt triggers, capsules, marked places
    std::vector<ParkToy> balls;
    std::vector<ParkToy> goals;
    std::vector<ParkToy> bowling;

    // The home screen's view: the menu camera and the display character in front of it.
    glm::vec3 menuCameraPosition{0.0f, 2.0f, -8.0f};
    glm::vec3 menuCameraTarget{0.0f, 1.2f, 0.0f};
    ParkPose menuCharacter;

    // The tutorial set: a small area of the park, the character's place in it and what the
    // steps put there (ggc.tut_snoep_step1, tut_snoep, the trees of the second step,
    // tut_powerups, the police spawner of the last step, the head-butt hint's triggers and
    // the two props of tut_items).
    glm::vec2 tutorialCenter{0.0f};
    glm::vec2 tutorialSize{16.0f};
    ParkPose tutorialStart;
    std::vector<ParkPose> tutorialFirstCandy;
    std::vector<ParkPose> tutorialCandy;
    std::vector<ParkPose> tutorialTrees;
    std::vector<ParkPose> tutorialPowerups;
    ParkPose tutorialPoliceSpawner;
    bool hasTutorialPoliceSpawner = false;
    std::vector<ParkPose> tutorialHintTriggers;
    std::vector<ParkPose> tutorialItems;
    // The first step shows tutorial candy 14 to 16 besides its own.
    static constexpr size_t kTutorialCandyMinimum = 17;

    // Whether a ground point lies in the pond (with a margin beyond its rim).
    bool inPond(glm::vec2 p, float margin = 0.0f) const;
    // Whether a ground point lies inside the park, margin metres away from its edge.
    bool insidePark(glm::vec2 p, float margin = 0.0f) const;
};

// Reads and validates the layout; false with error "FILE:LINE: FIELD: message" (or
// "FILE: cannot be read"). On failure out is left as it was.
bool loadParkLayout(const std::string& path, ParkLayout& out, std::string& error);
// The same from text already in memory; fileName only names the source in errors.
bool parseParkLayout(std::string_view text, const std::string& fileName, ParkLayout& out, std::string& error);
