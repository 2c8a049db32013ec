#pragma once
// The one component on the player character: steering, landing, mud, falling and scripted turns
// here; the charge, contact rules, knockout and power-up moves are added by their own files of
// the same class (playerController_*.cpp) as the game grows. Reached through `player` (and
// `ggc.char_obj`).
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"

#include <array>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

class ragDollParent;

class playerController : public tp::Component {
    TP_COMPONENT(playerController, tp::Component)
    static inline playerController* player = nullptr;

    // --- steering (tuning set by the scene; these are the defaults) ---
    TP_FIELD(tp::Rigidbody*, rb, nullptr);
    TP_FIELD(float, speed, 10.0f);
    TP_FIELD(float, turnSpeed, 0.25f);
    TP_FIELD(float, rotateSpeed, 1.0f);
    TP_FIELD(float, base_rotation_speed, 1.0f);
    TP_FIELD(float, jumpSpeed, 5.0f);
    TP_FIELD(float, fallMultiplier, 2.5f);
    TP_FIELD(float, chargeSpeed, 0.0f);
    TP_FIELD(float, slowdownSpeed, 0.0f);
    TP_FIELD(float, pushSpeed, 500.0f);
    TP_FIELD(float, maxCharge, 15.0f);
    TP_FIELD(tp::Transform*, startPosition, nullptr);
    TP_FIELD(bool, touchRight, true);
    TP_FIELD(bool, touchLeft, false);
    TP_FIELD(float, TouchTime, 0.0f);
    TP_FIELD(bool, tap, false);
    TP_FIELD(bool, isTurning, false);
    TP_FIELD(bool, isIdle, false);
    TP_FIELD(bool, isGrounded, true);
    TP_FIELD(bool, inAir, false);
    TP_FIELD(bool, falling, false);
    TP_FIELD(bool, resetting, false);
    TP_FIELD(bool, isKnockedOut, false);
    TP_FIELD(tp::RoutineHandle, fall_coroutine);
    TP_FIELD(tp::Animator*, char_anim, nullptr);
    using ArrowButtons = std::array<tp::Animator*, 2>;
    TP_FIELD(ArrowButtons, move_btns, {}); // 0 right arrow, 1 left arrow ("press_btn")
    TP_FIELD(tp::Joystick*, js, nullptr);
    TP_FIELD(tp::ParticleSystem*, landing_particles, nullptr);

    // --- the charge ---
    TP_FIELD(tp::RoutineHandle, chargeCoroutine);
    TP_FIELD(tp::RoutineHandle, disableChargeCoroutine);
    TP_FIELD(tp::ParticleSystem*, charge_particles, nullptr);
    TP_FIELD(tp::SceneObject*, power_lines, nullptr);
    TP_FIELD(std::vector<std::string>, actie_namen, {"hit"}); // the character's hit-reaction states

    // --- members other parts of the game read ---
    TP_FIELD(bool, isCharging, false);
    TP_FIELD(bool, grace_period, false);
    TP_FIELD(bool, smashing, false);
    TP_FIELD(bool, whirlwind_active, false);
    TP_FIELD(bool, no_score, false);
    TP_FIELD(tp::SceneObject*, progressbar, nullptr);  // the get-up bar
    tp::Image* progressbar_fill = nullptr;   // its fill image
    TP_FIELD(bool, progressbar_active, false);
    TP_FIELD(tp::Animator*, game_controls, nullptr);   // the in-run control buttons
    TP_FIELD(tp::Animator*, charge_btn, nullptr);      // the charge button's animation
    TP_FIELD(tp::Animator*, cam_anim, nullptr);        // the camera rig's own animation
    TP_FIELD(tp::Animator*, grace_anim, nullptr);

    // --- steering operations ---
    void moveRight();
    TP_OP(moveRight);
    void moveLeft();
    TP_OP(moveLeft);
    void stopMoveRight();
    TP_OP(stopMoveRight);
    void stopMoveLeft();
    TP_OP(stopMoveLeft);
    void turnPlayerInput();
    TP_OP(turnPlayerInput);
    tp::Routine turn180();
    TP_OP(turn180);
    tp::Routine turn180_trigger();
    TP_OP(turn180_trigger);
    tp::Routine turnTowardsTarget(tp::Transform* target_rot);
    TP_OP(turnTowardsTarget);
    void setIdle();
    TP_OP(setIdle);
    tp::Routine resetFallCountdown();
    TP_OP(resetFallCountdown);

    // --- run start and recovery (the knockout part of the game fills these in) ---
    void resetChar(tp::Transform* spawnpoint);
    TP_OP(resetChar);
    tp::Routine startGame();
    TP_OP(startGame);
    void resetCharTutorial(tp::Transform* spawnpoint);
    TP_OP(resetCharTutorial);
    void killCharacter();
    TP_OP(killCharacter);
    void knockoutCharacter(const std::string& direction);
    TP_OP(knockoutCharacter);
    tp::Routine GetUp();
    TP_OP(GetUp);
    tp::Routine hideGetUp();
    TP_OP(hideGetUp);
    tp::Routine escapeGetUp();
    TP_OP(escapeGetUp);
    void chargePlayerInput();
    TP_OP(chargePlayerInput);
    void chargeStunt();
    TP_OP(chargeStunt);
    void chargeBoulder();
    TP_OP(chargeBoulder);
    tp::Routine chargePlayer(std::string type);
    TP_OP(chargePlayer);
    // Pushes the ragdoll bone hit along the character's heading at the end of the frame.
    tp::Routine bounceRagdoll(tp::Collision collision);
    tp::Routine disableCharge();
    TP_OP(disableCharge);
    tp::Routine playDamageAnimation(std::string damage_type);
    TP_OP(playDamageAnimation);
    void ChargeGetUp();
    TP_OP(ChargeGetUp);

    // --- power-up moves, jumps and the rest of recovery (playerController_moves.cpp) ---
    // Started by the session controller's power-ups through the console names of the same
    // spelling (`callOperation`); the Routine ones are timed routines to start on this component.
    // Every move that raises `speed` eases it back to 9 at its end.
    TP_FIELD(bool, turboActive, false);
    TP_FIELD(bool, fallCountdown, false);          // set by the first jump pad, never cleared
    TP_FIELD(tp::Animator*, wervelwind, nullptr);  // whirlwind effect: "spawn", "hide"; shown only while on
    TP_FIELD(tp::Animator*, shockwave, nullptr);   // the smash's ground shock wave: "show"
    void startTurboBoost();              // +10 speed; nothing while already on
    TP_OP(startTurboBoost);
    tp::Routine stopTurboBoost();        // eases to 9 over 1 s, then turboActive off
    TP_OP(stopTurboBoost);
    tp::Routine startSugarRush();        // a compounding rise over half a second
    TP_OP(startSugarRush);
    tp::Routine stopSugarRush();         // eases to 9 over 1 s
    TP_OP(stopSugarRush);
    void startWhirlWind();               // +10 speed on every start, the effect shown
    TP_OP(startWhirlWind);
    tp::Routine stopWhirlWind();         // eases to 9 over 0.5 s, the effect put away 0.5 s later
    TP_OP(stopWhirlWind);
    tp::Routine smashAttack();           // `smashing` for 1.45 s; the shock wave on landing
    TP_OP(smashAttack);
    tp::Routine smashAttackEscape();     // `smashing` and `no_score` for 1 s, the shock wave at once
    TP_OP(smashAttackEscape);
    tp::Routine slowDownTime();          // eases to 2 over 1.02 s
    TP_OP(slowDownTime);
    void jumpCharInput();                // starts jumpChar
    TP_OP(jumpCharInput);
    tp::Routine jumpChar();              // a hop, only from the ground and never in a charge
    TP_OP(jumpChar);
    void jumpBig();                      // the jump pad's jump (inside a trigger callback)
    TP_OP(jumpBig);
    void chargeSugarRush(float amount);  // the session controller's increaseSugar
    TP_OP(chargeSugarRush);
    tp::Routine knockoutCharacterTrap(); // the bomb: a knockout 0.25 s later
    TP_OP(knockoutCharacterTrap);
    tp::Routine setStartPosition(tp::Transform* spawnpoint); // guard back on after 1 s
    TP_OP(setStartPosition);

    void awake() override;
    void onDestroy() override;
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
    void dropGetUpBar();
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
    bool bouncerContact(const tp::Collision& c);
    bool propTrigger(tp::SceneObject& o);
    // Where the last knockout threw the character from (read as "knockback").
    glm::vec3 knockoutFrom_{0.0f};
};
