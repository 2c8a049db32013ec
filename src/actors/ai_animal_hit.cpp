/*
 * Sorts whatever touches the head box by its tag. The player's body ends the attack for any
 * animal, and everything after that is for a bear only. Ragdoll bones go to knockDown, which finds
 * the bone's owner, drops it and pushes the struck bone, while burst gives the explosion and
 * points for a victim who was still up.
 */
#include "actors/ai_animal_hit.h"

#include "actors/AIController.h"
#include "actors/AIController_animal.h"
#include "actors/ai_weapon.h"
#include "actors/enemyHumanController.h"
#include "actors/ragDollController.h"
#include "actors/ragDollParent.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "player/particleController.h"
#include "session/gameController.h"

using namespace tp;

namespace {

void burst(glm::vec3 at) {
    if (particleController* fx = particleController::pc) fx->spawnExplosion(at);
    if (gameController* g = gameController::ggc) g->increaseScore(ai_animal_hit::kKnockDownPoints, at);
}

} // namespace

void ai_animal_hit::onTriggerEnter(Collider& other) {
    if (!parent) return;
    SceneObject& o = other.gameObject();
    if (o.compareTag("Playerbody")) {
        parent->disableAttack();
        return;
    }
    if (parent->animal != animal_Type::beer) return;
    // A trigger has no contact points: the struck collider's own place stands for the first one.
    const glm::vec3 at = other.transform().position();
    if (o.compareTag("enemyBig") || o.compareTag("enemySmall")) {
        if (auto* e = o.getComponent<enemyHumanController>()) e->destroyObject(at, "Player");
        return;
    }
    if (o.compareTag("enemyRagdoll")) return knockDown(other, at);
    if (o.compareTag("Politie")) {
        // His body may meet the head before his bones do: he scores whichever comes first.
        if (auto* cop = o.getComponent<AIController>()) {
            // `alive` is read before hurtPolice, since the points depend on his state before the
            // hit.
            if (cop->alive) burst(at);
            cop->hurtPolice();
        }
        return;
    }
    // Striking the baton hurts its owner like a hit on his body, but scores nothing.
    if (o.compareTag("Stok")) {
        if (auto* baton = o.getComponent<ai_weapon>(); baton && baton->parent) baton->parent->hurtPolice();
        return;
    }
    if (o.compareTag("EnemyHuman") && o.name() != "keeper")
        if (Rigidbody* rb = other.attachedRigidbody()) rb->addExplosionForce(100.0f, at, 100.0f, 1.0f);
}

// Bones without an owner to bring down return early and get no push; bones of someone already down
// are still pushed.
void ai_animal_hit::knockDown(Collider& other, glm::vec3 at) {
    ragDollParent* bone = other.gameObject().getComponent<ragDollParent>();
    if (!bone) return;
    // The bear's own bones touch its head box all along.
    if (!bone->human && bone->parent_animal == parent) return;
    if (bone->human && bone->police_human) {
        AIController* cop = bone->parent_police;
        if (!cop) return;
        if (cop->alive) burst(at);
        cop->stopAnimation();
    } else if (bone->human) {
        ragDollController* person = bone->parent;
        if (!person) return;
        if (person->alive) {
            // Cleared before anything else so that one person scores once: the first bone to touch
            // gives 250 points, and his other bones find `alive` false.
            person->alive = false;
            burst(at);
        }
        person->stopAnimation("default");
    } else {
        // An animal that is charging itself does not go down: it scores nothing.
        Component* animal = bone->parent_animal;
        if (!animal) return;
        // stopAnimation may leave the animal standing, so the state is compared before and after,
        // and only a change from up to down scores.
        const bool wasUp = bone->ownerAlive();
        animal->callOperation("stopAnimation", {});
        if (wasUp && !bone->ownerAlive()) burst(at);
    }
    if (Rigidbody* rb = other.attachedRigidbody()) {
        // The push follows the head box's own axes, ten parts forward to one part up.
        rb->addForce(transform().forward() * 1000.0f, ForceMode::Force);
        rb->addForce(transform().up() * 100.0f, ForceMode::Force);
    }
}

