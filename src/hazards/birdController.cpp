#include "hazards/birdController.h"

#include "hazards/hazardEffects.h"
#include "hazards/poopCollider.h"
#include "platform/animation/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"
#include "session/gameController.h"

using namespace tp;

// The spawner calls resetBird before the bird's first frame; a second reset here would start
// the fly-over and its call a second time.
void birdController::start() {
    if (!flying_) resetBird();
}

void birdController::resetBird() {
    flying_ = true;
    if (anim) anim->play("spawn");
    hazards::animalSound("vogel_spawn", transform().position());
    for (SceneObject* p : poep)
        if (p) p->setActive(false);
}

void birdController::firePoep(int i) {
    if (i < 0 || i >= int(poep.size()) || !poep[size_t(i)]) return;
    SceneObject& p = *poep[size_t(i)];
    hazards::animalSound("vogel_poep", transform().position());
    p.setActive(true);
    if (auto* c = p.getComponent<poopCollider>()) c->resetPoo();
    if (auto* rb = p.getComponent<Rigidbody>()) rb->setVelocity(glm::vec3(0.0f));
    const Transform& from = poepspawn ? *poepspawn : transform();
    p.transform().setPositionAndRotation(from.position(), from.rotation());
}

void birdController::hideObject() {
    if (gameController* g = gameController::ggc) g->vogel_active = false;
    gameObject().setActive(false);
}

// Switched off mid-flight (a run reset, a quit home): droppings still falling go with it;
// splats already on the ground stay until this bird's next flight.
void birdController::onDisable() {
    flying_ = false;
    for (SceneObject* p : poep) {
        if (!p || !p->activeSelf()) continue;
        auto* c = p->getComponent<poopCollider>();
        if (!c || !c->splashed) p->setActive(false);
    }
}

