#pragma once
// The one component on the player character: steering, landing, mud, falling and scripted turns
// here; the charge, contact rules, knockout and power-up moves are added by their own files of
// the same class (playerController_*.cpp) as the game grows. Reached through `player` (and
// `ggc.char_obj`).
#include "platform/core/Component.h"

#include <array>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace tp {
class Animator;
class Image;
class Joystick;
class ParticleSystem;
class Rigidbody;
} // namespace tp

class ragDollParent;

class playerController : public tp::Component {
public:
    static inline playerController* player = nullptr;

    // --- steering (tuning set by the scene; these are the defaults) ---
    tp::Rigidbody* rb = nullptr;
    float speed = 10.0f;
    float turnSpeed = 0.25f;
    float rotateSpeed = 1.0f;
    float base_rotation_speed = 1.0f;
    float jumpSpeed = 5.0f;
    float fallMultiplier = 2.5f;
    float chargeSpeed = 0.0f;
    float slowdownSpeed = 0.0f;
    float pushSpeed = 500.0f;
    float maxCharge = 15.0f;
    tp::Transform* startPosition = nullptr;
    bool touchRight = true;
    bool touchLeft = false;
    float TouchTime = 0.0f;
    bool tap = false;
    bool isTurning = false;
    bool isIdle = false;
    bool isGrounded = true;
    bool inAir = false;
    bool falling = false;
    bool resetting = false;
    bool isKnockedOut = false;
    tp::RoutineHandle fall_coroutine;
    tp::Animator* char_anim = nullptr;
    std::array<tp::Animator*, 2> move_btns{}; // 0 right arrow, 1 left arrow ("press_btn")
    tp::Joystick* js = nullptr;
    tp::ParticleSystem* landing_particles = nullptr;

    // --- the charge ---
    tp::RoutineHandle chargeCoroutine;
    tp::RoutineHandle disableChargeCoroutine;
    tp::ParticleSystem* charge_particles = nullptr;
    tp::SceneObject* power_lines = nullptr;
    std::vector<std::string> actie_namen{"hit"}; // the character's hit-reaction states

    // --- members other parts of the game read ---
    bool isCharging = false;
    bool grace_period = false;
    bool smashing = false;
    bool whirlwind_active = false;
    bool no_score = false;
    tp::SceneObject* progressbar = nullptr;  // the get-up bar
    tp::Image* progressbar_fill = nullptr;   // its fill image
    bool progressbar_active = false;
    tp::Animator* game_controls = nullptr;   // the in-run control buttons
    tp::Animator* charge_btn = nullptr;      // the charge button's animation
    tp::Animator* cam_anim = nullptr;        // the camera rig's own animation
    tp::Animator* grace_anim = nullptr;

    // --- steering operations ---
    void moveRight();
    void moveLeft();
    void stopMoveRight();
    void stopMoveLeft();
    void turnPlayerInput();
    tp::Routine turn180();
    tp::Routine turn180_trigger();
    tp::Routine turnTowardsTarget(tp::Transform* target_rot);
    void setIdle();
    tp::Routine resetFallCountdown();

    // --- run start and recovery (the knockout part of the game fills these in) ---
    void resetChar(tp::Transform* spawnpoint);
    tp::Routine startGame();
    void resetCharTutorial(tp::Transform* spawnpoint);
    void killCharacter();
    void knockoutCharacter(const std::string& direction);
    tp::Routine GetUp();
    tp::Routine hideGetUp();
    tp::Routine escapeGetUp();
    void chargePlayerInput();
    void chargeStunt();
    void chargeBoulder();
    tp::Routine chargePlayer(std::string type);
    // Pushes the ragdoll bone hit along the character's heading at the end of the frame.
    tp::Routine bounceRagdoll(tp::Collision collision);
    tp::Routine disableCharge();
    tp::Routine playDamageAnimation(std::string damage_type);
    void ChargeGetUp();

    // --- power-up moves, jumps and the rest of recovery (playerController_moves.cpp) ---
    // Started by the session controller's power-ups through the console names of the same
    // spelling (`callOperation`); the Routine ones are timed routines to start on this component.
    // Every move that raises `speed` eases it back to 9 at its end.
    bool turboActive = false;
    bool fallCountdown = false;          // set by the first jump pad, never cleared
    tp::Animator* wervelwind = nullptr;  // whirlwind effect: "spawn", "hide"; shown only while on
    tp::Animator* shockwave = nullptr;   // the smash's ground shock wave: "show"
    void startTurboBoost();              // +10 speed; nothing while already on
    tp::Routine stopTurboBoost();        // eases to 9 over 1 s, then turboActive off
    tp::Routine startSugarRush();        // a compounding rise over half a second
    tp::Routine stopSugarRush();         // eases to 9 over 1 s
    void startWhirlWind();               // +10 speed on every start, the effect shown
    tp::Routine stopWhirlWind();         // eases to 9 over 0.5 s, the effect put away 0.5 s later
    tp::Routine smashAttack();           // `smashing` for 1.45 s; the shock wave on landing
    tp::Routine smashAttackEscape();     // `smashing` and `no_score` for 1 s, the shock wave at once
    tp::Routine slowDownTime();          // eases to 2 over 1.02 s
    void jumpCharInput();                // starts jumpChar
    tp::Routine jumpChar();              // a hop, only from the ground and never in a charge
    void jumpBig();                      // the jump pad's jump (inside a trigger callback)
    void chargeSugarRush(float amount);  // the session controller's increaseSugar
    tp::Routine knockoutCharacterTrap(); // the bomb: a knockout 0.25 s later
    tp::Routine setStartPosition(tp::Transform* spawnpoint); // guard back on after 1 s

    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onCollisionEnter(const tp::Collision& c) override;
    void onCollisionStay(const tp::Collision& c) override;
    void onCollisionExit(const tp::Collision& c) override;
    void onTriggerEnter(tp::Collider& other) override;
    void onTriggerExit(tp::Collider& other) override;
    void expose(tp::FieldTable& t) override;

private:
    // Feedback through the game's services (camera shake, sounds, effects).
    static void shake(float magnitude, float seconds);
    static void playerSound(const std::string& name);
    static void splashAt(const glm::vec3& position);
    static void sound(const std::string& name, const glm::vec3& position);
    void setBodyConstraints(bool level);
    void land();
    // Contact and trigger rules by the tag of what was hit.
    bool powered() const;
    bool shielded() const;
    bool wallProof() const;
    bool bearProof() const;
    void knockOut();
    // Knocked out or dead (a capsule's half turn only counts as knocked out for steering).
    bool down() const;
    void death(const std::string& cause, const glm::vec3& at);
    void contactChain1(const tp::Collision& c, const glm::vec3& point);
    void contactChain2(const tp::Collision& c, const glm::vec3& point);
    void hitReaction();
    void burst(const glm::vec3& point);
    void scream(const std::string& kind);
    bool ragdollRules(const tp::Collision& c, const glm::vec3& point, const ragDollParent& bone);
    bool animalRules(const tp::Collision& c, const glm::vec3& point, tp::Component* animal);
    tp::Routine bounceObject(tp::Rigidbody* body);
    tp::Routine halfTurn(glm::quat target, bool countsAsKnockedOut);
    void readKeyboard();
    void readTouch();
    void steer();
    void moveForward(float step);
    void setPressBtn(int index, bool pressed);
    // Power-up moves, jumps and the props reached by their named operations
    // (playerController_moves.cpp, playerController_props.cpp).
    tp::Routine easeSpeed(float target, float rate, float seconds);
    void showShockwave();
    // A reset teleports the body: the anti-tunnelling guard is off meanwhile, on a second later.
    void switchOffGuard(tp::Transform* spawnpoint);
    tp::RoutineHandle guardCoroutine_;
    void pose();
    void exposeMoves(tp::FieldTable& t);
    bool bouncerContact(const tp::Collision& c);
    bool propTrigger(tp::SceneObject& o);
    // Where the last knockout threw the character from (read as "knockback").
    glm::vec3 knockoutFrom_{0.0f};
};
