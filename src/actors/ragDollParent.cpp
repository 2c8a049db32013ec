/*
 * Turns contacts of a single bone into reactions of the whole body. Each handler sorts the contact
 * by tag, asks ownerAlive() and passes the fall to knockDownOwner(); both choose the owner by
 * `human` first and `police_human` second. Forces come after the knock-down, because that is what
 * releases a pedestrian's bones to physics. Sounds, score and throws are mostly tied to the main
 * bone, so that one body with many bones doesn't multiply them.
 */
#include "actors/ragDollParent.h"

#include "actors/AIController.h"
#include "actors/ragDollController.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "player/CameraShake.h"
#include "player/particleController.h"
#include "session/gameController.h"
#include "session/soundController.h"

using namespace tp;

namespace {

constexpr const char* kPersonMainBone = "mixamorig_Hips";
constexpr const char* kAnimalMainBone = "Joint_1";

// The policeman and the animal are reached through their exposed operations and fields, so
// bones link without their components.
void callNamed(Component* owner, const char* op) {
    if (owner) owner->callOperation(op, {});
}

bool namedAlive(Component* owner) {
    if (!owner) return false;
    const std::optional<Value> v = owner->fields().get("alive");
    const bool* b = v ? v->asBool() : nullptr;
    // A missing field or one that isn't a bool reads as not alive, the same as having no owner.
    return b && *b;
}

// "zwaan", "beer" or "zwijn": the animal's kind, which begins its sound names.
std::string animalKindName(Component* owner) {
    static const char* const names[] = {"zwaan", "beer", "zwijn"};
    if (!owner) return names[0];
    const std::optional<Value> v = owner->fields().get("animal");
    const std::optional<int64_t> i = v ? v->asInt() : std::nullopt;
    // The `animal` number indexes the table, so its order must match that numbering: 1 gives
    // "beer". A missing or out-of-range value falls back to "zwaan".
    return names[i && *i >= 0 && *i < 3 ? size_t(*i) : 0];
}

// The policeman's class may be linked into a build without its code (the bones come first);
// the sanitizers' type checks on it would need that code, so these two go unchecked.
[[gnu::no_sanitize("vptr")]] Component* policeComponent(AIController* p) {
    return p;
}
[[gnu::no_sanitize("vptr")]] bool policeAlive(const AIController* p) {
    return p && p->alive;
}

void impact(glm::vec3 at) {
    if (soundController* s = soundController::sc) s->playSound("impact", at);
}

void throwBody(Rigidbody* rb, glm::vec3 forward, float along, glm::vec3 up, float lift) {
    if (!rb) return;
    rb->addForce(forward * along, ForceMode::Force);
    rb->addForce(up * lift, ForceMode::Force);
}

} // namespace

bool ragDollParent::ownerAlive() const {
    // `police_human` counts only while `human` is true; an animal ignores it.
    if (!human) return namedAlive(parent_animal);
    if (police_human) return policeAlive(parent_police);
    return parent && parent->alive;
}

std::string ragDollParent::animalKind() const {
    return animalKindName(parent_animal);
}

void ragDollParent::knockDownOwner() {
    if (!human)
        callNamed(parent_animal, "stopAnimation");
    else if (police_human)
        callNamed(policeComponent(parent_police), "stopAnimation");
    else if (parent)
        parent->stopAnimation("default");
}

void ragDollParent::onCollisionEnter(const Collision& c) {
    if (!c.gameObject) return;
    SceneObject& other = *c.gameObject;
    const glm::vec3 at = transform().position();
    const std::string& bone = gameObject().name();
    Rigidbody* rb = gameObject().getComponent<Rigidbody>();

    if (other.compareTag("Wall")) {
        soundController* s = soundController::sc;
        // Other bones hit walls silently. The owner test also guards the read of parent->character
        // below.
        if (human && bone == kPersonMainBone &&
            (police_human ? parent_police != nullptr : parent != nullptr)) {
            if (s) s->playScream(police_human ? "man" : characterTypeName(parent->character), at);
            impact(at);
        } else if (!human && bone == kAnimalMainBone && parent_animal) {
            if (s) s->playAnimalSound(animalKind() + "_trigger", at);
            impact(at);
        }
    }

    if (other.compareTag("meteor")) {
        if (ownerAlive()) {
            knockDownOwner();
            if (human) impact(at);
        }
        // Runs for a body already down as well, so a meteor can throw it again. For an upright one
        // it must follow the knock-down, as force doesn't move a kinematic bone.
        throwBody(rb, transform().forward(), 500.0f, transform().up(), 250.0f);
    }

    if (other.compareTag("enemyRagdoll")) hitBy(c, other);
}

// This bone belongs to a body that flies into another body's bone.
void ragDollParent::hitBy(const Collision& c, SceneObject& other) {
    // Only a fallen body knocks others over: two upright pedestrians touching do nothing.
    if (ownerAlive()) return;
    ragDollParent* target = other.getComponent<ragDollParent>();
    // People topple people and animals topple animals; a policeman counts as a person. The target
    // must still be upright, so once a pedestrian falls, contacts with its other bones add no
    // further 125 points.
    if (!target || target->human != human || !target->ownerAlive()) return;
    const glm::vec3 point = c.firstPoint();
    if (particleController* fx = particleController::pc) fx->spawnExplosion(point);
    if (gameController* g = gameController::ggc) g->increaseScore(125, point);
    target->knockDownOwner();
    impact(transform().position());
    // The struck body is pushed along this bone's axes, not its own, and only if its main bone was
    // the one hit.
    if (other.name() == (human ? kPersonMainBone : kAnimalMainBone))
        throwBody(other.getComponent<Rigidbody>(), transform().forward(), 500.0f, transform().up(), 250.0f);
}

void ragDollParent::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("shockWave")) return;
    CameraShake::Shake(0.15f, 0.15f);
    // Any bone can bring the owner down, and a pedestrian ignores the repeats from its other
    // bones.
    knockDownOwner();
    // From here on only the main bone counts, so a wave passing over ten bones scores 250 once,
    // not 2500.
    if (gameObject().name() != (human ? kPersonMainBone : kAnimalMainBone)) return;
    const glm::vec3 at = transform().position();
    if (gameController* g = gameController::ggc) g->increaseScore(250, at);
    throwBody(gameObject().getComponent<Rigidbody>(), transform().forward(), 500.0f, transform().up(),
              750.0f);
    impact(at);
}

void ragDollParent::expose(FieldTable& t) {
    t.computed("parent_police", [this] { return Value(makeComponentNode(policeComponent(parent_police))); });
    // Reports the owner's state, since a bone has none of its own.
    t.computed("alive", [this] { return Value(ownerAlive()); });
}
