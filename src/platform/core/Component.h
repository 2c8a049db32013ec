#pragma once
// Base of every behaviour attached to a scene object. The scene calls the hooks below; see
// Scene.h for the order within a frame. A component belongs to exactly one object and lives
// until the object (or the component) is destroyed. Main thread only.
#include "platform/core/Declare.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Routine.h"

#include <glm/vec4.hpp>
#include <memory>
#include <span>
#include <string_view>

namespace tp {

class SceneObject;
class Transform;
class Scene;
class Collider;
struct Collision;
struct Value;

class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Once, when the object is first active after the component was added.
    virtual void awake() {}
    // Each time the component becomes active and enabled.
    virtual void onEnable() {}
    // Once, before the first update or fixedUpdate, while active and enabled.
    virtual void start() {}
    // A component whose class leaves one of these three empty is dropped from that pass after
    // the first call, so a scene of many passive components (bones, colliders) costs nothing.
    virtual void update() { emptyPasses_ |= kNoUpdate; }
    virtual void fixedUpdate() { emptyPasses_ |= kNoFixedUpdate; }
    virtual void lateUpdate() { emptyPasses_ |= kNoLateUpdate; }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // Once, when the scene is warmed up after loading (Scene::warmUp), whether the object is
    // active or not: builds now what a first start() or play would otherwise allocate in the
    // middle of a run (room for bindings, pools). Changes nothing a player could see or hear.
    virtual void warmUp() {}
    // Physics callbacks, delivered after the physics step (see the physics module). Like the
    // passes above, a callback the class leaves empty marks itself, and the physics stops
    // calling it: a bone's collider touches things every step and has nothing to say.
    virtual void onCollisionEnter(const Collision&) { emptyContacts_ |= kNoCollisionEnter; }
    virtual void onCollisionStay(const Collision&) { emptyContacts_ |= kNoCollisionStay; }
    virtual void onCollisionExit(const Collision&) { emptyContacts_ |= kNoCollisionExit; }
    virtual void onTriggerEnter(Collider&) { emptyContacts_ |= kNoTriggerEnter; }
    virtual void onTriggerStay(Collider&) { emptyContacts_ |= kNoTriggerStay; }
    virtual void onTriggerExit(Collider&) { emptyContacts_ |= kNoTriggerExit; }
    static constexpr uint8_t kNoCollisionEnter = 1, kNoCollisionStay = 2, kNoCollisionExit = 4,
                             kNoTriggerEnter = 8, kNoTriggerStay = 16, kNoTriggerExit = 32;
    // True once the callback of that bit was found empty.
    bool ignoresContact(uint8_t bit) const { return (emptyContacts_ & bit) != 0; }
    // Adds the computed fields and operations the console and animation events may use; the
    // stored ones are declared beside their members (TP_FIELD, TP_OP: Declare.h).
    virtual void expose(FieldTable&) {}
    // Where an animation track may write a property of this component directly; tracks bind
    // once and write through the pointer every frame. nullptr when there is no such property.
    // Names are the component's own ("alpha", "fillAmount", "anchoredPosition.x", "color").
    virtual float* animatedFloat(std::string_view property) { return nullptr; }
    virtual glm::vec4* animatedColor(std::string_view property) { return nullptr; }

    SceneObject& gameObject() const { return *object_; }
    Transform& transform() const;
    Scene& scene() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    // Runs routine at once up to its first wait; it is stopped when this object is deactivated
    // or destroyed.
    RoutineHandle startRoutine(Routine routine);
    // Stops the routine (if still running) and clears the handle.
    void stopRoutine(RoutineHandle& handle);
    void stopAllRoutines();
    bool isRoutineRunning(RoutineHandle handle) const;

    // The exposed table, built on first use (or when the scene warms up): the declared entries,
    // then expose().
    FieldTable& fields();
    bool hasFieldTable() const { return fields_ != nullptr; }
    // Calls an exposed operation by name; false when there is none.
    bool callOperation(std::string_view name, std::span<const Value> args);

protected:
    // The entries declared in the class body; TP_COMPONENT overrides it.
    virtual void declaredFields(FieldTable&) {}

private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* object_ = nullptr;
    std::unique_ptr<FieldTable> fields_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false; // onEnable delivered and not yet matched by onDisable
    // Bit 1 << pass of the scene's passes (fixed update, update, late update).
    static constexpr uint8_t kNoFixedUpdate = 1, kNoUpdate = 2, kNoLateUpdate = 4;
    uint8_t emptyPasses_ = 0;
    uint8_t emptyContacts_ = 0; // kNoCollisionEnter... of the callbacks found empty
    // The passes whose list of live components holds this one (bits as above).
    uint8_t inPasses_ = 0;
    bool registered_ = false; // between the scene's register and unregister
    // Order of registration: the pass lists keep their entries sorted by it.
    uint64_t sequence_ = 0;
    // 1 while the component is listed among those ready to start (active, enabled, not yet
    // started), else -1; the pass lists take it once it has started.
    int startSlot_ = -1;
};

} // namespace tp
