// The player character's set-up, keyboard and touch input, steering and forward motion, landing,
// mud, falling and the scripted turns.
#include "player/playerController.h"

#include "platform/animation/Animator.h"
#include "platform/core/Automation.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/FrameRate.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "session/gameController.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtx/quaternion.hpp>

using namespace tp;

namespace {
// Read afresh at each use, because the session controller may be absent; the two helpers below
// then answer false.
gameController* ggc() { return gameController::ggc; }
bool runActive() { return ggc() && ggc()->gameActive; }
bool arrowsMode() { return ggc() && ggc()->current_control_setting == "arrows"; }
// Animators are optional: a null one is ignored, so callers need no check of their own.
void setBool(Animator* a, std::string_view p, bool v) {
    if (a) a->setBool(p, v);
}
} // namespace

// On creation; the settings' frame rate (applied on the session controller's first frame)
// replaces the 60 asked for here.
void playerController::awake() {
    player = this;
    Automation::registerComponent("player", this);
    // A body assigned beforehand is kept; the lookup just fills a gap. Without any body the
    // character can still turn but does not move forward.
    if (!rb) rb = gameObject().getComponent<Rigidbody>();
    FrameRate::setTarget(60);
    // Keeps the steering rate as it stood at creation; steer and moveForward read rotateSpeed
    // itself.
    base_rotation_speed = rotateSpeed;
}

void playerController::start() {
    if (progressbar) progressbar->setActive(false);
    if (startPosition) transform().setPositionAndRotation(startPosition->position(), startPosition->rotation());
}

// Index 0 is the right button and 1 the left.
void playerController::setPressBtn(int index, bool pressed) { setBool(move_btns[size_t(index)], "press_btn", pressed); }

// Called on every physics step while a key is held, so the button animation is triggered just on
// the change from off to on. The flag stays set until stopMoveRight or a lifted touch clears it,
// and steer does the turning.
void playerController::moveRight() {
    if (!touchRight && arrowsMode()) setPressBtn(0, true);
    touchRight = true;
}

void playerController::moveLeft() {
    if (!touchLeft && arrowsMode()) setPressBtn(1, true);
    touchLeft = true;
}

// The mirror of moveRight: the button is released once, on the change from on to off.
void playerController::stopMoveRight() {
    if (touchRight && arrowsMode()) setPressBtn(0, false);
    touchRight = false;
}

void playerController::stopMoveLeft() {
    if (touchLeft && arrowsMode()) setPressBtn(1, false);
    touchLeft = false;
}

void playerController::setIdle() {
    if (!isIdle) isIdle = true;
}

void playerController::update() {
    // Slow-motion debug key.
    if (Input::instance().getKeyUp(Key::S)) {
        // Toggles between 0.01 and 1.0. Whatever other scale is in force, the first release goes
        // to 0.01 and the next to 1.0.
        if (Time::timeScale() != 0.01f) {
            Time::setTimeScale(0.01f);
        } else {
            Log::line("rest??");
            Time::setTimeScale(1.0f);
        }
    }
}

// Read on physics steps: the input's step view keeps a release for the next step when a frame
// runs none, and gives a frame's edges to its first step only.
void playerController::readKeyboard() {
    const Input& in = Input::instance();
    // Under "arrows" A and D are a second pair of arrow keys; under "joystick" they (with W)
    // drive the on-screen stick instead (Joystick).
    const bool arrows = arrowsMode();
    const bool right = in.getKey(Key::Right) || (arrows && in.getKey(Key::D));
    const bool left = in.getKey(Key::Left) || (arrows && in.getKey(Key::A));
    // Movement and action keys work while he is on his feet in an active run; once knocked out, C
    // is the one key of the two branches that still acts. With both directions held, right wins.
    if (!isKnockedOut && runActive()) {
        if (right)
            moveRight();
        else if (left)
            moveLeft();
        if (in.getKeyUp(Key::Right) || (arrows && in.getKeyUp(Key::D)))
            stopMoveRight();
        else if (in.getKeyUp(Key::Left) || (arrows && in.getKeyUp(Key::A)))
            stopMoveLeft();
        // Catches a flag whose key release went unseen, for instance because no run was active at
        // that moment. A finger on the screen prevents this, since it may be what holds the flag.
        if (!in.anyKey() && in.touchCount() == 0) {
            if (touchRight) stopMoveRight();
            if (touchLeft) stopMoveLeft();
        }
        if (in.getKeyUp(Key::Space)) turnPlayerInput();
        if (in.getKeyUp(Key::Up)) chargePlayerInput();
        if (in.getKeyUp(Key::Z) && ggc()) ggc()->useActivePowerup();
        if (in.getKeyUp(Key::X)) chargePlayerInput();
    } else if (isKnockedOut && runActive()) {
        if (in.getKeyUp(Key::C)) ChargeGetUp();
    }
    // R restarts once per release, whatever the state.
    if (in.getKeyUp(Key::R) && ggc()) ggc()->resetGame();
}

void playerController::readTouch() {
    const Input& in = Input::instance();
    if (in.touchCount() == 0) return;
    const Touch& t = in.touch(0);
    // The start time is kept in a member because the finger usually lifts on a later step, when
    // its age is measured.
    if (t.began) TouchTime = float(Time::time());
    const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    // A tap is a touch that ends within 0.12 s: down at 10.00 and up at 10.10 counts, up at 10.20
    // does not. While the get-up bar is showing, a tap also calls ChargeGetUp.
    if (float(Time::time()) - TouchTime <= 0.12f && ended && !isTurning) {
        if (progressbar && progressbar->activeSelf()) ChargeGetUp();
        tap = true;
    }
    if (t.phase == TouchPhase::Ended) {
        // Lifting the first finger drops both directions, whichever one it had set.
        touchLeft = touchRight = false;
        if (arrowsMode()) {
            setPressBtn(0, false);
            setPressBtn(1, false);
        }
        tap = false;
    }
}

void playerController::steer() {
    // Leaving early during a scripted turn matters for the animation too: the code below would
    // switch off the "moveLeft" flag that the turn routines hold on.
    if (tap || isTurning || isKnockedOut || !runActive()) return;
    if (touchRight) {
        // The angle is applied per physics step without the step time, so a change of the fixed
        // step changes how fast he turns. With both flags set, the two rotations cancel out.
        transform().rotate({0.0f, rotateSpeed, 0.0f});
        setBool(char_anim, "moveLeft", false);
        if (arrowsMode()) setPressBtn(1, false);
        setBool(char_anim, "moveRight", true);
    } else {
        setBool(char_anim, "moveRight", false);
        if (arrowsMode()) setPressBtn(0, false);
    }
    if (touchLeft) {
        transform().rotate({0.0f, -rotateSpeed, 0.0f});
        setBool(char_anim, "moveRight", false);
        if (arrowsMode()) setPressBtn(0, false);
        setBool(char_anim, "moveLeft", true);
    } else {
        setBool(char_anim, "moveLeft", false);
        if (arrowsMode()) setPressBtn(1, false);
    }
}

void playerController::moveForward(float step) {
    // Past this check both the session controller and the body exist, so the lines below use them
    // without testing again.
    if (falling || isKnockedOut || isTurning || resetting || !runActive() || !rb) return;
    // A charge adds to the pace and mud takes from it: speed 10 in mud, with its slowdown of 3,
    // gives 7 units a second, or 0.14 in a step of 0.02 s.
    const float effective = speed + chargeSpeed - slowdownSpeed;
    const std::string& mode = ggc()->current_control_setting;
    if (mode == "arrows") {
        setBool(char_anim, "idle", false);
        rb->movePosition(rb->position() + transform().forward() * effective * step);
        return;
    }
    if (mode != "joystick") return;
    // The input state holds the stick's axes, whoever moved it: the on-screen joystick, a
    // gamepad or the automation console.
    const Input& in = Input::instance();
    const float h = in.joystickHorizontal();
    const float v = in.joystickVertical();
    // Turning has a dead zone of 0.1 and scales with the stick: at rotateSpeed 3, half deflection
    // turns by 0.5 * 3.15 = 1.575 per step. The forward axis has no dead zone.
    if (h > 0.1f || h < -0.1f) transform().rotate({0.0f, h * (rotateSpeed + 0.15f), 0.0f});
    if (v != 0.0f || h != 0.0f || isCharging) {
        // A charge runs at full pace even with the stick centred. Otherwise the forward axis
        // scales the pace, and a negative value walks him backwards.
        const float along = isCharging ? effective : v * effective;
        rb->movePosition(rb->position() + transform().forward() * along * step);
    }
    if (v != 0.0f || h != 0.0f) {
        // isIdle remembers the last state sent, so the animator is told just when the stick leaves
        // or returns to the centre.
        if (isIdle) {
            isIdle = false;
            setBool(char_anim, "idle", false);
        }
    } else if (!isIdle) {
        isIdle = true;
        setBool(char_anim, "idle", true);
    }
}

void playerController::fixedUpdate() {
    const float step = Time::fixedDeltaTime();
    // Input is read before steer and moveForward so that a press takes effect in the same step.
    readKeyboard();
    // The bar drains by 0.2 a second and stops at zero, so a full one lasts five seconds without
    // refilling.
    if (progressbar_active && progressbar_fill && progressbar_fill->fillAmount > 0.0f)
        progressbar_fill->fillAmount = std::max(0.0f, progressbar_fill->fillAmount - 0.2f * step);
    readTouch();
    steer();
    moveForward(step);
    if (rb && runActive()) {
        glm::vec3 vel = rb->velocity();
        if (vel.y < 0.0f) {
            // Adds the part of gravity beyond the normal pull, while falling: a fallMultiplier of
            // 2.5 adds 14.715 a second, about 0.294 in a step of 0.02 s. A multiplier of 1 adds
            // nothing.
            vel += glm::vec3(0, 1, 0) * -9.81f * (fallMultiplier - 1.0f) * step;
            rb->setVelocity(vel);
        }
    }
}

// ---- landing and leaving the ground ----

void playerController::land() {
    // This flag blocks moveForward, so clearing it is what lets him run again.
    falling = false;
    inAir = false;
    shake(0.25f, 0.15f);
    setBool(char_anim, "Jump", false);
    isGrounded = true;
    if (landing_particles) landing_particles->play();
    playerSound("land");
}

void playerController::onCollisionEnter(const Collision& c) {
    // Touching anything ends the boost of a charge, which is why this comes before the checks on
    // the object and its tag.
    chargeSpeed = 0.0f;
    if (!c.gameObject) return;
    const std::string& tag = c.gameObject->tag();
    // The slowdown holds until he leaves the mud in onCollisionExit or is reset.
    if (tag == "modder") slowdownSpeed = 3.0f;
    if (tag == "Ground" || tag == "modder") {
        if (!isGrounded) land();
        // Reached with inAir set after a hop shorter than the 0.1 s countdown: isGrounded never
        // dropped, so land is skipped and the jump pose ends without shake, particles or sound.
        if (inAir) {
            setBool(char_anim, "Jump", false);
            inAir = false;
        }
    }
    const glm::vec3 point = c.firstPoint();
    contactChain1(c, point);
    contactChain2(c, point);
}

void playerController::onCollisionStay(const Collision& c) {
    if (!c.gameObject || !c.gameObject->compareTag("Ground")) return;
    if (!isGrounded) isGrounded = true;
    // A charge that ends with the flag on while the ground never left his feet has no landing
    // to clear it, and a falling runner does not steer: he lands here instead.
    if (falling) land();
}

void playerController::onCollisionExit(const Collision& c) {
    if (!c.gameObject) return;
    const std::string& tag = c.gameObject->tag();
    if (tag == "modder") slowdownSpeed = 0.0f;
    if (tag != "Ground" && tag != "modder") return;
    inAir = true;
    // Leaving again restarts the wait, so after several exits in a row one countdown runs,
    // measured from the last.
    stopRoutine(fall_coroutine);
    fall_coroutine = startRoutine(resetFallCountdown());
}

Routine playerController::resetFallCountdown() {
    // A short grace for bumps and seams: contact at 0.05 s clears inAir and he still counts as
    // grounded, while without contact isGrounded drops at 0.1 s.
    co_await waitSeconds(0.1);
    if (inAir)
        isGrounded = false;
    else
        setBool(char_anim, "Jump", false);
}

// ---- scripted turns ----

void playerController::turnPlayerInput() {
    // A request during a running turn is ignored, so two routines started from here do not fight
    // over the rotation.
    if (!isTurning) startRoutine(turn180());
}

// The shared end of both half turns. The caller sets isTurning beforehand; this clears it, and
// lifts the knocked-out state too when the caller had set that.
Routine playerController::halfTurn(glm::quat target, bool countsAsKnockedOut) {
    const glm::quat from = transform().rotation();
    setBool(char_anim, "moveLeft", true);
    for (float elapsed = 0.0f; elapsed < turnSpeed;) {
        co_await endOfFrame();
        elapsed += Time::deltaTime();
        // turnSpeed is a duration in seconds: at 0.5, an elapsed time of 0.1 is 20% of the way.
        // Blending from the fixed start keeps errors from adding up, and the cap makes the last
        // frame land on the target.
        transform().setRotation(math::slerp(from, target, std::min(elapsed / turnSpeed, 1.0f)));
    }
    setBool(char_anim, "moveLeft", false);
    isTurning = false;
    if (countsAsKnockedOut) isKnockedOut = false;
}

Routine playerController::turn180() {
    isTurning = true;
    glm::vec3 e = transform().eulerAngles();
    e.y -= 180.0f;
    co_await halfTurn(math::euler(e), false);
}

Routine playerController::turn180_trigger() {
    glm::vec3 e = transform().eulerAngles();
    isTurning = true;
    // The knocked-out flag shuts out the normal controls during the wait and the turn; halfTurn
    // clears it because of the true passed below.
    isKnockedOut = true;
    co_await waitSeconds(0.1);
    e.y -= 180.0f;
    co_await halfTurn(math::euler(e), true);
}

Routine playerController::turnTowardsTarget(Transform* target_rot) {
    if (!target_rot) co_return;
    const glm::vec3 e = transform().eulerAngles();
    isTurning = true;
    // Taken once at the start, so a target that moves during the turn is not followed.
    const glm::vec3 targetDir = target_rot->position() - transform().position();
    setBool(char_anim, "moveLeft", true);
    for (float elapsed = 0.0f; elapsed < turnSpeed;) {
        co_await endOfFrame();
        elapsed += Time::deltaTime();
        const glm::vec3 fwd = transform().forward();
        // Rotate forward towards the target direction by at most `elapsed` radians.
        const glm::vec3 to = glm::length(targetDir) > 1e-5f ? glm::normalize(targetDir) : fwd;
        // Rounding can push the dot product of two unit vectors slightly past 1, where acos has no
        // result; the clamp prevents that.
        const float angle = std::acos(std::clamp(glm::dot(fwd, to), -1.0f, 1.0f));
        // The limit is the total elapsed time, not the frame's, so the turn speeds up: at 0.02 s a
        // frame the first three steps allow 0.02, 0.04 and 0.06 radians. Testing the angle first
        // also keeps a zero angle out of the division.
        const glm::vec3 dir = angle <= elapsed ? to : glm::normalize(math::slerp(glm::quat(1, 0, 0, 0),
                                                                                glm::rotation(fwd, to),
                                                                                elapsed / angle) * fwd);
        // Just the yaw is taken, with pitch and roll kept from the start, so a target above or
        // below does not tilt him.
        const float yaw = math::eulerAngles(math::lookRotation(dir)).y;
        transform().setRotation(math::euler({e.x, yaw, e.z}));
    }
    setBool(char_anim, "moveLeft", false);
    isTurning = false;
}

// ---- run start and recovery ----

// A run left knocked out (quit from the pause, a game over under the bar) must not start the
// next one with the get-up bar armed: taps would fill it unseen and stand up a character who
// never fell.
void playerController::dropGetUpBar() {
    // Also stops the drain in fixedUpdate.
    progressbar_active = false;
    if (progressbar_fill) progressbar_fill->fillAmount = 0.0f;
    if (progressbar) progressbar->setActive(false);
}

void playerController::resetChar(Transform* spawnpoint) {
    // Blocks moveForward until startGame clears it half a second later, so he stays put at the
    // spawn point.
    resetting = true;
    turboActive = false;
    if (power_lines) power_lines->setActive(false);
    isKnockedOut = false;
    dropGetUpBar();
    grace_period = true;
    isCharging = false;
    slowdownSpeed = 0.0f;
    for (const char* p : {"hit", "hit_forward", "knockout", "Charge"}) setBool(char_anim, p, false);
    setBool(cam_anim, "knockout", false);
    if (cam_anim) cam_anim->play("cameraZoomReverse");
    // With the joystick he waits in the idle pose until the stick moves; with arrows he runs by
    // himself, so the flag stays off.
    const bool joystick = ggc() && ggc()->current_control_setting == "joystick";
    setBool(char_anim, "idle", joystick);
    if (char_anim) char_anim->play("idle");
    if (spawnpoint) transform().setPositionAndRotation(spawnpoint->position(), spawnpoint->rotation());
    if (rb) {
        // The speed is removed before the body turns kinematic, so that no old fall or knock
        // carries on when startGame hands it back to physics.
        rb->setVelocity(glm::vec3(0.0f));
        rb->setKinematic(true);
    }
    startRoutine(startGame());
}

Routine playerController::startGame() {
    co_await waitSeconds(0.5);
    if (ggc()) ggc()->gameActive = true;
    if (game_controls) game_controls->play("show");
    const bool joystick = ggc() && ggc()->current_control_setting == "joystick";
    setBool(char_anim, "idle", joystick);
    if (char_anim) char_anim->play("idle");
    switchOffGuard(nullptr);
    resetting = false;
    if (rb) rb->setKinematic(false);
    // Protection outlasts the return of control by a second, ending about 1.5 s after resetChar.
    co_await waitSeconds(1.0);
    grace_period = false;
    if (grace_anim) grace_anim->play("default");
}

void playerController::resetCharTutorial(Transform* spawnpoint) {
    // The tutorial's reset does in one call what resetChar spreads over startGame: the run is
    // active and the protection gone by the time it returns.
    resetting = true;
    turboActive = false;
    if (power_lines) power_lines->setActive(false);
    isKnockedOut = false;
    dropGetUpBar();
    isCharging = false;
    if (grace_anim) grace_anim->play("default");
    grace_period = true;
    slowdownSpeed = 0.0f;
    for (const char* p : {"hit", "hit_forward", "knockout", "Charge"}) setBool(char_anim, p, false);
    setBool(cam_anim, "knockout", false);
    if (spawnpoint) transform().setPositionAndRotation(spawnpoint->position(), spawnpoint->rotation());
    if (rb) rb->setKinematic(true);
    if (ggc()) ggc()->gameActive = true;
    switchOffGuard(spawnpoint);
    if (charge_btn) charge_btn->play("default");
    if (char_anim) char_anim->crossFade("run", 0.05f);
    resetting = false;
    if (rb) rb->setKinematic(false);
    grace_period = false;
    if (grace_anim) grace_anim->play("default");
}

void playerController::killCharacter() {
    shake(0.5f, 0.25f);
    isKnockedOut = true;
    // If he is struck down with the get-up bar in use, the bar is hidden; otherwise the normal
    // controls are.
    if (progressbar_active)
        startRoutine(hideGetUp());
    else if (game_controls)
        game_controls->play("hide");
    // Releases both directions, so he does not get up still turning and no button stays pressed.
    stopMoveLeft();
    stopMoveRight();
    setBool(cam_anim, "knockout", true);
    setBool(char_anim, "hit", true);
    playerSound("knockout");
}

Routine playerController::hideGetUp() {
    // The flag drops at once, which stops the drain, while the object stays for 0.25 s so that its
    // hide animation can be seen.
    progressbar_active = false;
    if (progressbar) {
        if (auto* a = progressbar->getComponent<Animator>()) a->play("hide");
    }
    co_await waitSeconds(0.25);
    if (progressbar) progressbar->setActive(false);
    if (ggc()) ggc()->powerup_active = false;
}

Routine playerController::escapeGetUp() {
    // Recovery runs in stages: protected at once, run active and controls back at 0.3 s, able to
    // move at 0.8 s, and protection over at 2.8 s.
    grace_period = true;
    if (grace_anim) grace_anim->play("show");
    startRoutine(smashAttackEscape());
    co_await waitSeconds(0.3);
    if (ggc()) {
        ggc()->gameActive = true;
        if (ggc()->escape_btn) ggc()->escape_btn->setActive(false);
    }
    if (game_controls) game_controls->play("show");
    for (const char* p : {"hit", "Charge", "Jump", "hit_forward", "knockout"}) setBool(char_anim, p, false);
    setBool(cam_anim, "knockout", false);
    if (char_anim) char_anim->crossFade("run", 0.2f);
    co_await waitSeconds(0.5);
    if (progressbar) progressbar->setActive(false);
    // Held back until the change to the run animation has had time to finish, since this is what
    // lets steer and moveForward work again.
    isKnockedOut = false;
    co_await waitSeconds(2.0);
    grace_period = false;
    if (grace_anim) grace_anim->play("default");
}


void playerController::expose(FieldTable& t) {
    t.computed("position", [this] { return Value(transform().position()); });
    t.computed("yaw", [this] { return Value(transform().eulerAngles().y); });
    // The get-up bar's fill image, and its fill for quick checks.
    t.readonly("progress_bar", &progressbar_fill);
    // How far along the ground the character has come since the last knockout threw it.
    t.computed("knockback", [this] {
        // Height is left out: a throw from (0, 0, 0) to (3, 5, 4) reads as 5.
        const glm::vec3 d = transform().position() - knockoutFrom_;
        return Value(std::sqrt(d.x * d.x + d.z * d.z));
    });
    t.computed("progressbar_fill", [this] { return Value(progressbar_fill ? progressbar_fill->fillAmount : 0.0f); });
}

// A scene torn down (a test's, or the app's at exit) leaves no pointer to this behind.
void playerController::onDestroy() {
    // If another character has since taken over the static pointer, it and the console root now
    // belong to that one and are left alone.
    if (player != this) return;
    player = nullptr;
    Automation::unregisterRoot("player");
}
