#pragma once
// The player character: a big-headed cartoon body (head about twice the shoulder width) built
// from generated meshes, with an animation state machine of procedurally keyed clips. The
// playable version (tagged "Player") adds the rigid body, a capsule body collider on a child
// tagged "Playerbody", a trail child tagged "playerTrail", landing dust, the playerController
// and the anti-tunnelling guard; the display version (menus) is the same model without physics.
// Skin, clothes and shoes are one layered material over meshes laid out as CharacterAtlas.h
// says; the helmet is the bare-head look (a worn hat replaces it, see HatCoversHelmet.h).
//
// Animator states: "idle", "run", "turn_left", "turn_right", "jump", "charge", "hit",
// "knockout", "death", "jumpStart", "smash", "whirlwind"; bool parameters "moveRight",
// "moveLeft", "idle", "Jump", "Charge", "hit" (dead: falls and stays down until cleared),
// "hit_forward", "knockout", "whirlwind".
#include <glm/vec4.hpp>

#include <memory>
#include <string>
#include <vector>

namespace tp {
class Animator;
class Material;
class MeshRenderer;
class ParticleSystem;
class Rigidbody;
class Scene;
class SceneObject;
class Transform;
} // namespace tp
class DontGoThroughThings;
class playerController;

struct PlayerCharacterDef {
    std::string name = "Player";
    bool playable = true;                 // false: the display copy, no physics or controller
    tp::Transform* startPosition = nullptr; // the controller's startPosition; also placed there
    glm::vec4 skin{1.0f, 0.8f, 0.64f, 1.0f};
    glm::vec4 shirt{0.98f, 0.32f, 0.3f, 1.0f};
    glm::vec4 pants{0.25f, 0.42f, 0.9f, 1.0f};
    // The helmet's material; shared, so tinting it recolours every character wearing it. Made
    // here (yellow) when not given.
    std::shared_ptr<tp::Material> helmet;
    // The layered character material of the skin, hands, ears, nose, clothes and shoes
    // (CharacterAtlas.h); shared by the characters given the same one. Made here from the
    // colours above (a plain tee, shorts and shoes) when not given.
    std::shared_ptr<tp::Material> body;
};

struct PlayerCharacter {
    tp::SceneObject* object = nullptr;
    tp::Transform* head = nullptr;       // scales uniformly (candy, mega head)
    tp::Animator* animator = nullptr;    // on the "Model" child
    std::shared_ptr<tp::Material> helmet;
    tp::SceneObject* helmetObject = nullptr; // "Helmet" under the head: the shell and its stripe
    std::shared_ptr<tp::Material> bodyMaterial;
    tp::MeshRenderer* bodyRenderer = nullptr; // the belly; blend shape 0 is the gender (100 female)
    // Playable version only.
    tp::Rigidbody* body = nullptr;
    playerController* controller = nullptr;
    DontGoThroughThings* antiTunnel = nullptr;
    tp::ParticleSystem* landingDust = nullptr;
    tp::SceneObject* trail = nullptr;
    tp::Animator* whirlwind = nullptr; // "spawn", "spin", "hide"; its object shown while it runs
    tp::Animator* shockwave = nullptr; // "show": grows the "shockWave" trigger child, then hides it;
                                       // beside the character (under its parent), not on it
    tp::Animator* headGrow = nullptr;  // the mega head: "grow", "shrink"; above `head`
    tp::SceneObject* powerLines = nullptr; // the charge's speed lines, shown while it runs
    tp::Animator* glow = nullptr;          // "show" (pulsing ring and halo), "default" (none)
    tp::ParticleSystem* speedParticles = nullptr;     // turbo and whirlwind
    tp::ParticleSystem* sugarRushParticles = nullptr; // the sugar rush
};

PlayerCharacter makePlayerCharacter(tp::Scene& scene, tp::SceneObject* parent, const PlayerCharacterDef& def);

// Body measurements the physics and the camera rely on.
constexpr float kCharacterHeight = 2.15f;
constexpr float kCharacterRadius = 0.45f;
constexpr float kShoulderWidth = 0.5f;
constexpr float kHeadDiameter = 1.0f;
// The body's mass and drag: a knockout's backward impulse of 25 throws it back about two and a half metres.
constexpr float kCharacterMass = 2.5f;
constexpr float kCharacterDrag = 1.5f;
// Degrees per physics step of a held turn.
constexpr float kCharacterTurnRate = 3.0f;
// How much bigger the mega head is.
constexpr float kMegaHeadScale = 1.9f;
// Half the width of the smash's shock wave at its widest.
constexpr float kShockWaveReach = 5.0f;
