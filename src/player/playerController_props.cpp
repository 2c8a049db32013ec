// The character's rules for the park's props: boulders and bouncers it knocks about, and the
// worm, jump pad, seesaw and stunt-trigger volumes it runs through. The props' own components
// are reached by their named operations and fields.
#include "player/playerController.h"

#include "platform/animation/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

using namespace tp;

namespace {

bool call(SceneObject& o, std::string_view op) {
    return o.sendMessage(op) > 0;
}

// A named bool field of one of the object's components; nothing when none has it.
std::optional<bool> boolOn(SceneObject& o, std::string_view field) {
    const std::optional<Value> v = o.field(field);
    const bool* b = v ? v->asBool() : nullptr;
    return b ? std::optional<bool>(*b) : std::nullopt;
}

} // namespace

void playerController::pose() {
    if (whirlwind_active || smashing || !char_anim || actie_namen.empty()) return;
    char_anim->play(actie_namen.front());
}

// Boulders and bouncers carry a rigid body and a bouncer; without them (a set-up fault) the
// rest of the contact is skipped. True when the tag was one of theirs.
bool playerController::bouncerContact(const Collision& c) {
    SceneObject& o = *c.gameObject;
    const bool boulder = o.compareTag("boulder");
    if (!boulder && !o.compareTag("Bouncer")) return false;
    if (boulder && !isCharging) {
        knockOut();
        return true;
    }
    Rigidbody* body = c.rigidbody ? c.rigidbody : o.getComponent<Rigidbody>();
    if (!body) return true;
    const glm::vec3 forward = transform().forward();
    if (boulder) {
        body->setKinematic(false);
        body->addForce(forward * 199500.0f);
        body->addTorque(forward * 66500.0f);
        chargeBoulder();
        if (boolOn(o, "isMoving") == false) call(o, "startMoving");
        return true;
    }
    if (isCharging) {
        shake(0.15f, 0.125f);
        startRoutine(bounceObject(body));
        call(o, "startMoving");
        return true;
    }
    body->addForce(forward * 500.0f + transform().up() * 100.0f);
    shake(0.1f, 0.1f);
    startRoutine(bounceObject(body));
    if (call(o, "startMoving")) pose();
    return true;
}

// True when the volume's tag was one of the props'.
bool playerController::propTrigger(SceneObject& o) {
    const std::string& tag = o.tag();
    if (tag == "worm") {
        call(o, "enableWorm");
        return true;
    }
    if (tag == "JumpPad") {
        if (call(o, "jump")) jumpBig();
        return true;
    }
    if (tag == "wip") {
        if (fallCountdown) call(o, "launchBall");
        return true;
    }
    if (tag == "trigger") {
        call(o, "hitTrigger");
        return true;
    }
    return false;
}
