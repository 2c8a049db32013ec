#include "actors/enemyHumanController.h"

#include "actors/ragDollController.h"
#include "actors/ragDollParent.h"

#include "platform/animation/LegacyAnimation.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "player/CameraShake.h"
#include "player/particleController.h"
#include "progression/progressController.h"
#include "session/gameController.h"
#include "session/soundController.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

using namespace tp;

float enemyHumanController::resetDelay(int partCount) {
    const int timed = std::clamp(partCount, 0, kTimedParts);
    return kSettleSeconds + kPartDropSeconds * float(timed) + kGoneSeconds;
}

void enemyHumanController::start() {
    col = gameObject().getComponent<Collider>();
    parts_base.clear();
    parts_base.reserve(parts.size());
    for (Rigidbody* p : parts) parts_base.push_back(p ? p->transform().localPosition() : glm::vec3(0.0f));
    partRenderers_.clear();
    if (parts_obj) {
        parts_obj->setActive(true);
        parts_obj->getComponentsInChildren(partRenderers_, true);
    }
    showParts(false);
    started_ = true;
    resetObject();
}

void enemyHumanController::onEnable() {
    if (started_ && !active) resetObject();
}

// Routines die with a deactivated object; the countdown does the same.
void enemyHumanController::onDisable() {
    counting_ = false;
}

// Also ends a running countdown: left running, it would hide the re-armed object while it is
// hittable again, and a second break would be reset by the first one's timer.
void enemyHumanController::resetObject() {
    counting_ = false;
    if (col) col->setEnabled(true);
    active = true;
    if (anim) {
        anim->setEnabled(true);
        if (!anim->playAutomatically.empty()) anim->play(anim->playAutomatically);
    }
    if (animated_obj) animated_obj->setActive(true);
    showParts(false);
    for (size_t i = 0; i < parts.size() && i < parts_base.size(); ++i) {
        Rigidbody* p = parts[i];
        if (!p) continue;
        p->transform().setLocalPosition(parts_base[i]);
        p->transform().setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        p->setVelocity(glm::vec3(0.0f));
        p->setAngularVelocity(glm::vec3(0.0f));
    }
}

// Shown parts are dynamic and collide; hidden ones hang still, touch nothing and are not drawn.
void enemyHumanController::showParts(bool on) {
    partsShown_ = on;
    for (MeshRenderer* r : partRenderers_) r->setEnabled(on);
    for (Rigidbody* p : parts) {
        if (!p) continue;
        p->setKinematic(!on);
        p->setDetectCollisions(on);
    }
}

void enemyHumanController::sendMission(const std::string& event) {
    if (progressController* g = progressController::pgc) g->checkMission(event);
    if (missionObserver) missionObserver(event);
}

void enemyHumanController::destroyObject(glm::vec3 contact_point, std::string_view type) {
    if (!active) return;
    active = false;
    if (col) col->setEnabled(false);
    if (soundController* s = soundController::sc) s->playImpact(name, transform().position());
    if (anim) {
        anim->stop();
        anim->setEnabled(false);
    }
    if (animated_obj) animated_obj->setActive(false);
    showParts(true);
    for (Rigidbody* p : parts)
        if (p) p->addExplosionForce(force, contact_point, radius, 0.0f);
    const bool byPlayer = type == "Player";
    if (byPlayer) sendMission(name);
    breakConnections(contact_point);
    if (byPlayer) {
        if (progressController* g = progressController::pgc) ++g->objects_destroyed;
        if (gameController* g = gameController::ggc) g->increaseScore(score, contact_point);
    }
    if (particleController* fx = particleController::pc) fx->spawnExplosion(contact_point);
    startCountdown();
}

// A tied object that is already broken (or has no live collider) is skipped, so a ring of
// connections cannot loop; so is a tied pedestrian who is already down.
void enemyHumanController::breakConnections(glm::vec3 contact_point) {
    for (SceneObject* o : connections) {
        if (!o) continue;
        auto* other = o->getComponent<enemyHumanController>();
        if (other && other->col && other->col->enabled()) other->destroyObject(contact_point, "Player");
        if (auto* person = o->getComponent<ragDollController>(); person && person->alive) {
            sendMission("people");
            person->stopAnimation("default");
        }
    }
}

void enemyHumanController::startCountdown() {
    counting_ = true;
    elapsed_ = 0.0f;
    nextDrop_ = 0;
    hidden_ = false;
}

void enemyHumanController::update() {
    if (counting_) advanceCountdown();
}

// The timeline of one break, in scaled time: after the settle time part k stops colliding at
// settle + 0.25 s * min(k, 8); once all have, both models are hidden; the rest later the
// object is reset and pops in.
void enemyHumanController::advanceCountdown() {
    elapsed_ += Time::deltaTime();
    const int n = int(parts.size());
    while (nextDrop_ < n &&
           elapsed_ >= kSettleSeconds + kPartDropSeconds * float(std::min(nextDrop_, kTimedParts))) {
        if (Rigidbody* p = parts[size_t(nextDrop_)]) p->setDetectCollisions(false);
        ++nextDrop_;
    }
    const float goneAt = resetDelay(n) - kGoneSeconds;
    if (!hidden_ && nextDrop_ >= n && elapsed_ >= goneAt) {
        hidden_ = true;
        if (animated_obj) animated_obj->setActive(false);
        showParts(false);
    }
    if (elapsed_ < resetDelay(n)) return;
    resetObject();
    startRoutine(gameController::scaleObject(&transform()));
}

void enemyHumanController::onCollisionEnter(const Collision& c) {
    if (!c.gameObject) return;
    if (c.gameObject->compareTag("meteor")) destroyObject(c.firstPoint(), "meteor");
    if (c.gameObject->compareTag("enemyRagdoll")) hitByBody(c);
}

// A knocked-down body flying into the object breaks it; the sounds come even when it is
// already broken.
void enemyHumanController::hitByBody(const Collision& c) {
    const ragDollParent* bone = c.gameObject->getComponent<ragDollParent>();
    if (!bone || bone->ownerAlive()) return;
    const bool police = bone->human && bone->police_human && bone->parent_police;
    const bool pedestrian = bone->human && !bone->police_human && bone->parent;
    const bool animal = !bone->human && bone->parent_animal;
    if (!police && !pedestrian && !animal) return;
    soundController* s = soundController::sc;
    const glm::vec3 at = transform().position();
    if (police) {
        if (s) s->playScream("man", at);
        if (s) s->playSound("impact", at);
        destroyObject(c.firstPoint(), "Player");
        return;
    }
    destroyObject(c.firstPoint(), "Player");
    if (s && pedestrian) s->playScream(characterTypeName(bone->parent->character), at);
    if (s && animal) s->playAnimalSound(bone->animalKind() + "_trigger", at);
    if (s) s->playSound("impact", at);
}

void enemyHumanController::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("shockWave")) return;
    CameraShake::Shake(0.15f, 0.15f);
    destroyObject(transform().position(), "Player");
}

void enemyHumanController::expose(FieldTable& t) {
    t.op("destroyObject", [this](glm::vec3 p, std::string type) { destroyObject(p, type); });
}
