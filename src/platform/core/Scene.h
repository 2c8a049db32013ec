#pragma once
// Owns every scene object and runs the frame. One frame (runFrame):
//   1. systems' beginFrame (device polling), then input queue -> this frame's input state
//   2. fixed steps while the scaled clock is ahead of physics by a step (0.02 s): pending starts,
//      fixedUpdate of every active component, each system's physicsStep (step + contact and
//      trigger callbacks), routines waiting for a physics step; then Input forgets the edges
//      that step has seen
//   3. pending starts, update, routines whose wait is over (scaled/real seconds, next frame)
//   4. systems' animate (animation state machines, UI clips, animation events)
//   5. lateUpdate
//   6. systems' render, routines waiting for the end of the frame, delayed and deferred
//      destruction, systems' endFrame
// Components are called in the order they were added; a component added during a pass first
// acts in the next pass. Main thread only; one scene is current at a time.
#include "platform/core/RoutineScheduler.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SceneSystem.h"

#include <memory>
#include <string_view>
#include <array>
#include <vector>

namespace tp {

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene running frames (the last constructed one until another runs a frame).
    static Scene* current() { return current_; }

    // New object at the root (or under parent). An object created inactive gets its components'
    // awake only when first activated: build prefabs inactive, set fields, then activate.
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr, bool active = true);
    // Destroys the object and its children at the end of this frame, or after delay seconds of
    // scaled time.
    void destroy(SceneObject& object, float delaySeconds = 0.0f);
    SceneObject* resolve(ObjectHandle h) const;

    SceneObject* findByName(std::string_view name) const;              // active objects only
    SceneObject* findByNameIncludingInactive(std::string_view name) const;
    // By tag, in scene order: each tag asked for keeps its list of objects (active or not), kept
    // up to date as objects are created, destroyed or retagged, so a search costs the tagged few.
    SceneObject* findWithTag(std::string_view tag) const;              // first active with tag
    void findAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;
    const std::vector<SceneObject*>& roots() const { return roots_; }
    size_t objectCount() const { return liveObjects_; }
    // Objects created since the scene was made (a frame that creates none shows no change).
    uint64_t objectsCreated() const { return created_; }

    void addSystem(SceneSystem* system);
    void removeSystem(SceneSystem* system);

    // After loading, before the first frame: builds every component's console table (the first
    // message to a component builds it otherwise), lets every component and system prepare what
    // a first start or appearance would allocate. Objects created later build theirs on use.
    void warmUp();

    void runFrame(float unscaledDt);
    RoutineScheduler& routines() { return routines_; }
    uint64_t physicsStepCount() const { return physicsSteps_; }
    // Most fixed steps one frame may run; a slower frame drops the rest of the backlog.
    void setMaxStepsPerFrame(int n) { maxStepsPerFrame_ = n; }

private:
    friend class SceneObject;
    friend class Component;
    enum class Pass { FixedUpdate, Update, LateUpdate };
    void dispatch(Pass pass);
    void runStarts();
    void registerComponent(Component* c);
    void unregisterComponent(Component* c);
    // Puts c into the lists it belongs in now and out of the others: a component is in the
    // pass lists while registered, started, enabled and active in the hierarchy, except in the
    // passes it left empty, and among the ready ones while all that but not yet started.
    // Called after every change of any of these.
    void syncPasses(Component* c);
    void insertLive(size_t pass, Component* c);
    void removeLive(size_t pass, Component* c);
    void processDestroys();
    void destroyNow(SceneObject& object);
    void rootAdded(SceneObject* o);
    void rootRemoved(SceneObject* o);
    const std::vector<SceneObject*>& tagged(std::string_view tag) const;
    // Keep the tag lists asked for so far in step with o's tag.
    void tag(SceneObject* o);
    void untag(SceneObject* o);

    struct Slot {
        std::unique_ptr<SceneObject> object;
        uint32_t generation = 1;
    };
    struct DelayedDestroy {
        ObjectHandle handle;
        double at;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<SceneObject*> roots_;
    // Per pass (fixed update, update, late update): the live components in registration
    // order, so a pass visits only what it calls however many pooled objects sleep.
    struct PassEntry {
        uint64_t sequence;
        Component* component;
    };
    std::array<std::vector<PassEntry>, 3> passes_;
    // Where a walk over such a list is: the index of the next entry and the sequence of the
    // one being called (0 when no walk runs). Insertions and removals before it move next, so
    // an entry gained before the current one waits for the next walk and one gained after it
    // is visited in this one, as when every component was listed.
    struct Cursor {
        size_t next = 0;
        uint64_t current = 0;
    };
    std::array<Cursor, 3> passCursors_{};
    uint64_t nextSequence_ = 1;
    // Components ready to start (registered, active, enabled, not started), in registration
    // order, and runStarts' walk over them.
    std::vector<PassEntry> ready_;
    Cursor readyCursor_;
    std::vector<ObjectHandle> destroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    struct TagList {
        std::string tag;
        std::vector<SceneObject*> objects; // by slot index, the scene order
    };
    mutable std::vector<TagList> tagLists_;
    std::vector<SceneSystem*> systems_;
    RoutineScheduler routines_;
    double physicsTime_ = 0.0;
    uint64_t physicsSteps_ = 0;
    size_t liveObjects_ = 0;
    uint64_t created_ = 0;
    int maxStepsPerFrame_ = 8;
    static inline Scene* current_ = nullptr;
};

} // namespace tp
