#pragma once
// On every bone collider of a ragdoll body (pedestrian, policeman, animal): names the owner and
// turns the bone's contacts into the owner's reactions (walls, meteors, chain knock-downs by a
// flying body, shock waves). A policeman is knocked down through his exposed "stopAnimation"
// operation (his `alive` is read directly), an animal through its exposed "alive", "animal"
// and "stopAnimation", so the bones link without their code.
#include "actors/ragDollController.h"
#include "platform/core/Component.h"

#include <string>

class AIController;

class ragDollParent : public tp::Component {
    TP_COMPONENT(ragDollParent, tp::Component)
    TP_FIELD(ragDollController*, parent, nullptr);
    // The animal owner (its component arrives with the animals); reached by named operations.
    TP_FIELD(tp::Component*, parent_animal, nullptr);
    AIController* parent_police = nullptr;
    TP_FIELD(bool, human, true);
    TP_FIELD(bool, police_human, false);

    // Whether the owner is upright (its `alive`); false without an owner.
    bool ownerAlive() const;
    // Knocks the owner down the way its kind is knocked down.
    void knockDownOwner();
    // The animal owner's kind as its sound names begin: "zwaan", "beer" or "zwijn".
    std::string animalKind() const;

    void onCollisionEnter(const tp::Collision& c) override;
    void onTriggerEnter(tp::Collider& other) override;
    void expose(tp::FieldTable& t) override;

  private:
    // A fallen body's bone (this one) meeting another body's bone.
    void hitBy(const tp::Collision& c, tp::SceneObject& other);
};
