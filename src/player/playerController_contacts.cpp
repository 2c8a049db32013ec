// The character's contact and trigger rules: what it knocks over, what knocks it out or kills
// it. The other side of a rule is reached through its component's named operations (the same
// names its own part of the game exposes), so a row connects as soon as that component exists.
#include "player/playerController.h"

#include "actors/AIController.h"
#include "actors/ai_weapon.h"
#include "actors/destroyObject.h"
#include "actors/enemyHumanController.h"
#include "actors/ragDollController.h"
#include "actors/ragDollParent.h"
#include "actors/resetObjects.h"
#include "platform/animation/Animator.h"
#include "platform/core/FieldTable.h"
#include "session/candyController.h"
#include "session/itemUnlockController.h"
#include "session/powerupController.h"
#include "player/particleController.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "progression/progressController.h"
#include "session/gameController.h"
#include "session/soundController.h"

using namespace tp;

namespace {

gameController* ggc() { return gameController::ggc; }

// Calls a named operation on the object's components; false when none takes it.
bool callOn(SceneObject* o, std::string_view op, std::initializer_list<Value> args = {}) {
    return o && o->sendMessage(op, std::span<const Value>(args.begin(), args.size())) > 0;
}

// Reads a named numeric field from the object's components.
std::optional<double> numberOn(SceneObject* o, std::string_view field) {
    const std::optional<Value> v = o ? o->field(field) : std::nullopt;
    return v ? v->asDouble() : std::nullopt;
}

// A missing field, or one that isn't a bool, reads as false. The component itself must not be
// null; animalRules checks that first.
bool boolOn(tp::Component* c, std::string_view field) {
    auto v = c->fields().get(field);
    const bool* b = v ? v->asBool() : nullptr;
    return b && *b;
}

void mission(const char* name) {
    if (auto* pgc = progressController::pgc) pgc->checkMission(name);
}

} // namespace

// The four state tests here aren't interchangeable. This one counts a charge and a sugar rush, but
// neither a smash nor the grace period.
bool playerController::powered() const {
    const gameController* g = ggc();
    return isCharging || whirlwind_active || (g && (g->megahead || g->sugarrush_active));
}

// Sugar rush is absent here: it makes the character powered, but a static enemy still knocks it
// out.
bool playerController::shielded() const {
    const gameController* g = ggc();
    return isCharging || grace_period || isTurning || smashing || whirlwind_active || (g && g->megahead);
}

bool playerController::bearProof() const {
    const gameController* g = ggc();
    return isCharging || smashing || whirlwind_active || (g && (g->megahead || g->sugarrush_active));
}

// A charge alone is no protection against walls, so charging into one leads to a knockout unless
// another state here holds.
bool playerController::wallProof() const {
    const gameController* g = ggc();
    return grace_period || smashing || isTurning || whirlwind_active || (g && g->megahead);
}

bool playerController::down() const { return isKnockedOut && !isTurning; }

// The guard turns repeated contacts into one knockout. The flag is raised after the call, so
// knockoutCharacter starts with it still false.
void playerController::knockOut() {
    if (isKnockedOut) return;
    knockoutCharacter("forward");
    isKnockedOut = true;
}

// During a charge this renews the charge; otherwise it plays a hit animation, or just the impact
// sound and a shake in a whirlwind or smash.
void playerController::hitReaction() { startRoutine(playDamageAnimation("default")); }

void playerController::burst(const glm::vec3& point) {
    if (particleController::pc) particleController::pc->spawnExplosion(point);
    if (ggc()) ggc()->increaseScore(125, point);
}

void playerController::death(const std::string& cause, const glm::vec3& at) {
    if (particleController::pc) particleController::pc->spawnExplosion(at);
    killCharacter();
    if (ggc()) ggc()->GameOver(cause);
}

// The first tag that matches decides and ends the chain, so order matters: the wall rule stands
// before the down() test and so still applies to a knocked-out character. The contact's gameObject
// must not be null.
void playerController::contactChain1(const Collision& c, const glm::vec3& point) {
    SceneObject* o = c.gameObject;
    const std::string& tag = o->tag();
    if (tag == "Ground" || tag == "modder") return; // landing: handled before the rules
    if (tag == "Wall") {
        if (!isGrounded && transform().position().y > 1.0f) falling = true;
        return;
    }
    // Lying or dead, the character is a body on the ground: what it slides into or what runs
    // into it is not knocked over, broken or scored. Deaths and walls are chain 2's.
    if (down()) return;
    if (tag == "enemyBall") return knockOut();
    if (tag == "world_collider") return turnPlayerInput();
    if (bouncerContact(c)) return;
    if (tag == "enemyRagdoll") {
        if (!ggc() || !ggc()->gameActive) return;
        const auto* bone = o->getComponent<ragDollParent>();
        // A true answer means the bone has an owner, not that anything fell. The shake and bounce
        // below follow even when ragdollRules changed nothing, and add to a bounce it may have
        // started.
        if (!bone || !ragdollRules(c, point, *bone)) return; // a set-up fault: skip the rest
        shake(0.1f, 0.1f);
        startRoutine(bounceRagdoll(c));
        return;
    }
    if (tag == "enemyStatic") {
        if (!shielded()) knockOut();
        return;
    }
    if (tag == "enemySmall") {
        // There is no shield test: small enemies break on any touch while the character is up.
        if (auto* e = o->getComponent<enemyHumanController>()) e->destroyObject(point, "Player");
        return hitReaction();
    }
    if (tag == "powerup") {
        auto* box = o->getComponent<powerupController>();
        if (!box) return hitReaction();
        box->destroyPowerup(point);
        sound("powerup", transform().position());
        sound("impact", transform().position());
        return hitReaction();
    }
    if (tag == "enemyBig") {
        auto* e = o->getComponent<enemyHumanController>();
        if (shielded()) {
            if (e) e->destroyObject(point, "Player");
            return hitReaction();
        }
        // Without a shield, pp_mining_head breaks only big enemies named "rock"; the others fall
        // through to the knockout.
        if (e && e->name == "rock" && ggc() && ggc()->pp_mining_head) {
            e->destroyObject(point, "Player");
            return hitReaction();
        }
        return knockOut();
    }
    if (tag == "destructibleObject") {
        auto* d = o->getComponent<destroyObject>();
        if (!d) return; // a set-up fault: the rest of this contact is skipped
        d->enableDestruction();
        if (Rigidbody* body = c.rigidbody) body->addExplosionForce(200.0f, transform().position(), 200.0f, 1.0f);
        return hitReaction();
    }
    if (tag == "Politie") {
        auto* officer = o->getComponent<AIController>();
        if (!powered() || !officer) return;
        // alive is read before stopAnimation, so the renewed charge goes by the officer's state at
        // the moment of contact. An unpowered touch has no effect.
        if (officer->alive) startRoutine(chargePlayer("default"));
        officer->stopAnimation();
    }
}

void playerController::scream(const std::string& kind) {
    if (soundController* s = soundController::sc) s->playScream(kind, transform().position());
}

// The owner of the bone hit decides; false when the bone names no owner of its kind.
bool playerController::ragdollRules(const Collision& c, const glm::vec3& point, const ragDollParent& bone) {
    const bool unpowered = !whirlwind_active && !smashing;
    if (bone.human && bone.police_human) {
        AIController* officer = bone.parent_police;
        if (!officer) return false;
        // Only a charge takes down a live officer through its bones; a whirlwind or smash alone
        // does nothing to one, and without a charge a dead one is merely pushed. The result is
        // true in each case, because the owner was found.
        if (isCharging) {
            if (officer->alive) {
                hitReaction();
                burst(point);
            }
            officer->stopAnimation();
            mission("people");
            mission("police");
        } else if (!officer->alive) {
            startRoutine(bounceRagdoll(c));
            pose();
            if (unpowered) scream("man");
        }
        return true;
    }
    if (bone.human) {
        ragDollController* person = bone.parent;
        if (!person) return false;
        if (person->alive) {
            // Cleared at once because several bones of one body can report contacts; the later
            // ones then score nothing.
            person->alive = false;
            hitReaction();
            mission("people");
            burst(point);
        }
        person->stopAnimation("default");
        // A body already moving gets no second push or scream from here, though stopAnimation has
        // still run.
        if (person->isMoving) return true;
        startRoutine(bounceRagdoll(c));
        person->startMoving();
        if (!unpowered) return true;
        pose();
        scream(characterTypeName(person->character));
        sound("impact", transform().position());
        return true;
    }
    return animalRules(c, point, bone.parent_animal);
}

// Animals are reached through their exposed fields and operations ("alive", "attack",
// "running_back", "isMoving", "animal": 0 goose, 1 bear, 2 swine).
bool playerController::animalRules(const Collision& c, const glm::vec3& point, Component* animal) {
    if (!animal) return false;
    const auto kind = animal->fields().get("animal");
    // A missing or non-integer field counts as 0, so the animal is treated as a goose.
    const int species = kind ? int(kind->asInt().value_or(0)) : 0;
    const bool bear = species == 1;
    const bool attacking = boolOn(animal, "attack") && !boolOn(animal, "running_back");
    if (attacking) {
        // During an attack only the bear does anything; a goose or swine can't be knocked over
        // then, and neither can a bear by a protected character. These contacts still count as
        // handled.
        if (!bear || bearProof() || !ggc() || !ggc()->gameActive) return true;
        if (particleController::pc) particleController::pc->spawnExplosion(point);
        sound("impact", transform().position());
        killCharacter();
        ggc()->GameOver("stok");
        return true;
    }
    // Outside an attack, a live bear still knocks out an unprotected character, while a dead one
    // is pushed. What passes this block is a goose, a swine, or a bear met with bearProof.
    if (bear && !bearProof()) {
        if (boolOn(animal, "alive")) {
            knockOut();
            return true;
        }
        startRoutine(bounceRagdoll(c));
        animal->callOperation("startMoving", {});
        pose();
        return true;
    }
    if (boolOn(animal, "alive")) {
        animal->fields().set("alive", Value(false));
        hitReaction();
        burst(point);
    }
    animal->callOperation("stopAnimation", {});
    if (boolOn(animal, "isMoving")) return true;
    mission(species == 2 ? "swine" : species == 1 ? "bear" : "goose");
    startRoutine(bounceRagdoll(c));
    animal->callOperation("startMoving", {});
    pose();
    return true;
}

// Has no early return for a character that is down: batons, meteors and walls still act on it.
void playerController::contactChain2(const Collision& c, const glm::vec3& point) {
    const std::string& tag = c.gameObject->tag();
    const bool active = ggc() && ggc()->gameActive;
    if (tag == "Stok") {
        const auto* baton = c.gameObject->getComponent<ai_weapon>();
        AIController* officer = baton ? baton->parent : nullptr;
        if (!officer) return; // a set-up fault: the rest of this contact is skipped
        if (powered()) {
            // If the character is powered but down, the officer is still stopped but yields no
            // score and no new charge.
            if (officer->alive && !down()) {
                burst(point);
                startRoutine(chargePlayer("default"));
            }
            officer->stopAnimation();
            return;
        }
        // Contact with the baton kills only while its officer is striking. grace_period isn't
        // tested, so it gives no cover.
        if (active && !smashing && officer->striking) death("stok", point);
        return;
    }
    if (tag == "meteor") {
        if (active && !smashing && !whirlwind_active) death("meteor", point);
        return;
    }
    if (tag != "Wall") return;
    if (wallProof())
        turnPlayerInput();
    else
        knockoutCharacter("forward");
    // Follows either branch above, since a wall ends a charge even for a character that only
    // turns. If the call above already cleared isCharging, this is skipped.
    if (isCharging) {
        // Both handles are stopped first: a charge or a previous early stop left running would
        // write chargeSpeed against the new ramp.
        stopRoutine(disableChargeCoroutine);
        stopRoutine(chargeCoroutine);
        disableChargeCoroutine = startRoutine(disableCharge());
    }
}

Routine playerController::bounceRagdoll(Collision collision) {
    // The collision's pointers are only good until the wait: keep the hit body's object.
    const bool hips = collision.gameObject && collision.gameObject->name() == "mixamorig_Hips";
    const ObjectHandle hit = collision.rigidbody ? collision.rigidbody->gameObject().handle() : ObjectHandle{};
    co_await endOfFrame();
    // The character stops dead even if the hit body is gone by now; the handle then gives null and
    // nothing is pushed.
    if (rb) rb->setVelocity(glm::vec3(0.0f));
    SceneObject* o = hit.get(scene());
    Rigidbody* body = o ? o->getComponent<Rigidbody>() : nullptr;
    if (!body) co_return;
    body->setVelocity(glm::vec3(0.0f));
    const glm::vec3 f = transform().forward();
    const glm::vec3 u = transform().up();
    const float headbutt = ggc() ? ggc()->headbutt_power : 0.0f;
    if (isCharging) {
        // With pushSpeed 500 and headbutt 100, p is 600: the hips get 1200 forward and 997.5 up,
        // another bone 600 forward. Uncharged, the hips get 600 forward and 598.5 up, and another
        // bone 500, without the headbutt share.
        const float p = pushSpeed + headbutt;
        if (hips)
            body->addForce(f * (2.0f * p) + u * 997.50006f);
        else
            body->addForce(f * p);
        co_return;
    }
    if (hips)
        body->addForce(f * (pushSpeed + headbutt) + u * 598.5f);
    else
        body->addForce(f * pushSpeed);
}

Routine playerController::bounceObject(Rigidbody* hitBody) {
    // The body may be gone by the end of the frame: keep its object's handle, not the pointer.
    const ObjectHandle hit = hitBody ? hitBody->gameObject().handle() : ObjectHandle{};
    co_await endOfFrame();
    SceneObject* o = hit.get(scene());
    Rigidbody* body = o ? o->getComponent<Rigidbody>() : nullptr;
    if (!body) co_return;
    // A charge pushes 1.4 times as hard forward (2327.5 against 1662.5); the lift is the same. The
    // body keeps its existing velocity, unlike in bounceRagdoll.
    body->addForce(transform().forward() * (isCharging ? 2327.5f : 1662.5f) + transform().up() * 332.5f);
}

void playerController::onTriggerExit(Collider& other) {
    if (!other.gameObject().compareTag("resetObject")) return;
    if (auto* r = other.gameObject().getComponent<resetObjects>()) r->rearm();
}

void playerController::onTriggerEnter(Collider& other) {
    SceneObject& o = other.gameObject();
    const std::string& tag = o.tag();
    // Lying down or dead, nothing is picked up or scored (candy, hats, rings, stunts,
    // capsules); the pond still drowns and hazards still wake.
    if (down() && (tag == "candy" || tag == "unlock_item" || tag == "ring" || tag == "stunt" || tag == "trigger"))
        return;
    if (propTrigger(o)) return;
    if (tag == "candy") {
        auto* candy = o.getComponent<candyController>();
        if (!candy) return; // a set-up fault: the rest of this trigger is skipped
        candy->pickupCandy();
        startRoutine(playDamageAnimation("snoep"));
        // candy is read after pickupCandy, so that call must leave the component alive until this
        // handler is done with it.
        if (ggc()) ggc()->increaseSugar(candy->sugar_amount);
        return;
    }
    if (tag == "tut_trigger") {
        if (ggc()) ggc()->callOperation("showHeadButt", std::span<const Value>{});
        o.setActive(false);
        return;
    }
    if (tag == "unlock_item") {
        if (auto* item = o.getComponent<itemUnlockController>()) item->pickupItem();
        startRoutine(playDamageAnimation("snoep"));
        return;
    }
    if (tag == "water") {
        // None of the protection states is tested here: in an active run, water drowns even a
        // charging character.
        if (!ggc() || !ggc()->gameActive || gameObject().name() == "shockWave") return;
        killCharacter();
        ggc()->GameOver("water");
        playerSound("water");
        splashAt(transform().position());
        return;
    }
    if (tag == "ring") {
        // The ring's charge costs no sugar and replaces one already running.
        chargeStunt();
        callOn(&o, "hit");
        if (ggc()) ggc()->increaseScore(250, transform().position());
        if (auto* pgc = progressController::pgc) ++pgc->stunts_performed;
        return;
    }
    if (tag == "stunt" && isCharging) {
        shake(0.3f, 0.2f);
        if (particleController::pc) particleController::pc->spawnConfetti(transform().position());
        startRoutine(chargePlayer("default"));
        callOn(&o, "hitScore");
        // A missing or non-numeric score gives 0, and a fraction is cut off: 99.9 scores 99.
        const int points = int(numberOn(&o, "score").value_or(0.0));
        if (ggc()) {
            ggc()->increaseScore(points, o.transform().position());
            ggc()->showScoreTitle("score", points);
        }
        sound("juichen", transform().position());
    }
}
