/*
 * Stores scene objects in slots checked by generation and drives the frame by walking sorted lists
 * of components. createObject fills a slot; destroyNow empties it and bumps its generation, so
 * older handles resolve to null. syncPasses moves a component between the ready list and the pass
 * lists, and runStarts and dispatch walk those lists with cursors that insertions and removals
 * correct, so hooks may change them in mid-walk. runFrame fixes the order of the phases, and
 * objects passed to destroy stay valid until processDestroys runs after rendering.
 */
#include "platform/core/Scene.h"

#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace tp {

namespace {
// Objects are usually destroyed last first (the teardown goes from the back): look from there.
void eraseLast(std::vector<SceneObject*>& list, SceneObject* o) {
    auto it = std::find(list.rbegin(), list.rend(), o);
    // The base() of a reverse iterator is the element after the one it names, so step once more
    // first: for B found in {A, B, C}, it.base() is C and std::next(it).base() is B.
    if (it != list.rend()) list.erase(std::next(it).base());
}
} // namespace

Scene::Scene() {
    slots_.emplace_back(); // index 0 is "no object"
    for (auto& list : passes_) list.reserve(1024);
    ready_.reserve(256);
    current_ = this;
    Time::reset();
    Input::instance().reset();
}

Scene::~Scene() {
    // Destroy children before parents so hooks see a consistent tree; components' onDestroy
    // runs while systems (which outlive the scene) still exist.
    while (!roots_.empty()) destroyNow(*roots_.back());
    if (current_ == this) current_ = nullptr;
}

SceneObject& Scene::createObject(std::string name, SceneObject* parent, bool active) {
    uint32_t idx;
    if (!freeSlots_.empty()) {
        // A reused slot keeps the generation destroyNow left: slot 5 freed at generation 1 comes
        // back as {5, 2}, and an old {5, 1} no longer resolves.
        idx = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        idx = uint32_t(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[idx];
    slot.object = std::make_unique<SceneObject>(*this, std::move(name), ObjectHandle{idx, slot.generation});
    SceneObject* o = slot.object.get();
    o->activeSelf_ = active;
    o->parent_ = parent;
    if (parent) {
        parent->children_.push_back(o);
        o->activeInHierarchy_ = active && parent->activeInHierarchy_;
    } else {
        roots_.push_back(o);
        o->activeInHierarchy_ = active;
    }
    ++liveObjects_;
    ++created_;
    tag(o);
    return *o;
}

SceneObject* Scene::resolve(ObjectHandle h) const {
    if (h.index == 0 || h.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[h.index];
    return s.generation == h.generation ? s.object.get() : nullptr;
}

// A delayed request leaves pendingDestroy_ unset, so the object can still be destroyed sooner; the
// stale handle then resolves to null when its time comes.
void Scene::destroy(SceneObject& object, float delaySeconds) {
    if (object.pendingDestroy_) return;
    if (delaySeconds > 0.0f) {
        delayedDestroys_.push_back({object.handle(), Time::time() + delaySeconds});
        return;
    }
    object.pendingDestroy_ = true;
    destroyQueue_.push_back(object.handle());
}

void Scene::destroyNow(SceneObject& object) {
    object.pendingDestroy_ = true;
    if (object.activeInHierarchy_) {
        // Deactivate the subtree first, so that onDisable has run on it before the onDestroy calls
        // below.
        object.activeSelf_ = false;
        object.refreshActive(false);
    }
    while (!object.children_.empty()) destroyNow(*object.children_.back());
    for (auto& c : object.components_) {
        c->stopAllRoutines();
        if (c->awoken_) c->onDestroy();
        unregisterComponent(c.get());
    }
    if (object.parent_) {
        eraseLast(object.parent_->children_, &object);
    } else {
        rootRemoved(&object);
    }
    untag(&object);
    const uint32_t index = object.handle_.index;
    Slot& slot = slots_[index];
    ++slot.generation;
    freeSlots_.push_back(index);
    slot.object.reset(); // last: `object` dies here
    --liveObjects_;
}

void Scene::processDestroys() {
    if (!delayedDestroys_.empty()) {
        const double now = Time::time();
        for (size_t i = 0; i < delayedDestroys_.size();) {
            if (delayedDestroys_[i].at > now) {
                ++i;
                continue;
            }
            if (SceneObject* o = resolve(delayedDestroys_[i].handle)) destroy(*o);
            // Fill the gap with the last entry and look at the same index again, since i has not
            // moved. destroy without a delay only appends to destroyQueue_, so this list does not
            // change under the loop.
            delayedDestroys_[i] = delayedDestroys_.back();
            delayedDestroys_.pop_back();
        }
    }
    // onDestroy hooks may queue more destruction: keep going until the queue is empty.
    for (size_t i = 0; i < destroyQueue_.size(); ++i)
        if (SceneObject* o = resolve(destroyQueue_[i])) destroyNow(*o);
    destroyQueue_.clear();
}

void Scene::rootAdded(SceneObject* o) { roots_.push_back(o); }
void Scene::rootRemoved(SceneObject* o) { eraseLast(roots_, o); }

void Scene::registerComponent(Component* c) {
    c->registered_ = true;
    // Numbers only grow, so registration order is numeric order; they start at 1, which leaves 0
    // for a cursor at rest.
    c->sequence_ = nextSequence_++;
    syncPasses(c);
}

void Scene::unregisterComponent(Component* c) {
    c->registered_ = false;
    syncPasses(c);
}

namespace {
auto bySequence = [](const auto& entry, uint64_t sequence) { return entry.sequence < sequence; };

// Into a list kept in registration order; a walk over it goes on from where it was. (Entries
// before the walk's next one are those up to the current one, whether or not it is still
// listed.)
template <class List, class Cursor>
void insertOrdered(List& list, Cursor& walk, Component* c, uint64_t sequence) {
    auto it = std::lower_bound(list.begin(), list.end(), sequence, bySequence);
    list.insert(it, typename List::value_type{sequence, c});
    // With sequences 3, 5, 9 and 5 being called, next is 2. Inserting 4 shifts 9 to index 3, so
    // next becomes 3 and 4 waits for the next walk; inserting 7 puts it at index 2, to be visited
    // in this one. At rest current is 0, below every sequence, and next stays 0.
    if (sequence <= walk.current) ++walk.next; // the current one back in counts as visited
}

template <class List, class Cursor>
void eraseOrdered(List& list, Cursor& walk, Component* c, uint64_t sequence) {
    auto it = std::lower_bound(list.begin(), list.end(), sequence, bySequence);
    if (it == list.end() || it->component != c) return;
    list.erase(it);
    // Erasing 5 from 3, 5, 9 while it is being called moves 9 to index 1, so next drops from 2 to
    // 1; otherwise 9 would be skipped.
    if (sequence <= walk.current) --walk.next;
}
} // namespace

void Scene::syncPasses(Component* c) {
    const bool ready = c->registered_ && c->isActiveAndEnabled();
    const bool waiting = ready && !c->started_;
    if (waiting != (c->startSlot_ >= 0)) {
        if (waiting)
            insertOrdered(ready_, readyCursor_, c, c->sequence_);
        else
            eraseOrdered(ready_, readyCursor_, c, c->sequence_);
        c->startSlot_ = waiting ? 1 : -1;
    }
    // Needs started_ set where waiting needs it clear, so a component is never wanted in both
    // kinds of list.
    const bool live = ready && c->started_;
    for (size_t pass = 0; pass < passes_.size(); ++pass) {
        const uint8_t bit = uint8_t(1u << pass);
        const bool want = live && !(c->emptyPasses_ & bit);
        // inPasses_ has a bit for each pass list that holds c: 1, 2 and 4 for fixed update, update
        // and late update.
        if (want == bool(c->inPasses_ & bit)) continue;
        if (want)
            insertLive(pass, c);
        else
            removeLive(pass, c);
    }
}

void Scene::insertLive(size_t pass, Component* c) {
    insertOrdered(passes_[pass], passCursors_[pass], c, c->sequence_);
    c->inPasses_ |= uint8_t(1u << pass);
}

void Scene::removeLive(size_t pass, Component* c) {
    eraseOrdered(passes_[pass], passCursors_[pass], c, c->sequence_);
    c->inPasses_ &= uint8_t(~(1u << pass));
}

SceneObject* Scene::findByName(std::string_view name) const {
    for (const Slot& s : slots_)
        if (s.object && s.object->activeInHierarchy_ && s.object->name_ == name) return s.object.get();
    return nullptr;
}

SceneObject* Scene::findByNameIncludingInactive(std::string_view name) const {
    for (const Slot& s : slots_)
        if (s.object && s.object->name_ == name) return s.object.get();
    return nullptr;
}

const std::vector<SceneObject*>& Scene::tagged(std::string_view tag) const {
    TagList* list = nullptr;
    for (TagList& l : tagLists_)
        if (l.tag == tag) list = &l;
    if (!list) {
        list = &tagLists_.emplace_back(TagList{std::string(tag), {}});
        // Scanning by index leaves the new list sorted, as the binary searches in tag and untag
        // require. The reference returned stays good only until a newly asked tag makes tagLists_
        // grow.
        for (const Slot& s : slots_)
            if (s.object && s.object->tag_ == tag) list->objects.push_back(s.object.get());
    }
    return list->objects;
}

namespace {
auto bySlot = [](const SceneObject* a, uint32_t index) { return a->handle().index < index; };
}

void Scene::tag(SceneObject* o) {
    // A tag not yet searched for has no list and needs none: tagged scans the slots on the first
    // search.
    for (TagList& l : tagLists_) {
        if (l.tag != o->tag_) continue;
        auto it = std::lower_bound(l.objects.begin(), l.objects.end(), o->handle_.index, bySlot);
        l.objects.insert(it, o);
        return;
    }
}

void Scene::untag(SceneObject* o) {
    for (TagList& l : tagLists_) {
        if (l.tag != o->tag_) continue;
        auto it = std::lower_bound(l.objects.begin(), l.objects.end(), o->handle_.index, bySlot);
        if (it != l.objects.end() && *it == o) l.objects.erase(it);
        return;
    }
}

SceneObject* Scene::findWithTag(std::string_view tag) const {
    for (SceneObject* o : tagged(tag))
        if (o->activeInHierarchy_) return o;
    return nullptr;
}

void Scene::findAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
    for (SceneObject* o : tagged(tag))
        if (o->activeInHierarchy_) out.push_back(o);
}

void Scene::addSystem(SceneSystem* system) {
    if (system && std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void Scene::removeSystem(SceneSystem* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

void Scene::warmUp() {
    // Index by index: a component's warm-up must not create objects, but the loop need not rely
    // on it.
    for (size_t i = 0; i < slots_.size(); ++i) {
        SceneObject* o = slots_[i].object.get();
        if (!o) continue;
        for (size_t k = 0; k < o->components().size(); ++k) {
            Component* c = o->components()[k].get();
            c->fields();
            c->warmUp();
        }
    }
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->warmUp(*this);
}

void Scene::runStarts() {
    // start() may add components (they start next time, as components added during a pass
    // act in the next), or make others ready: those after the one starting start now.
    const uint64_t addedBefore = nextSequence_;
    Cursor& walk = readyCursor_;
    // The list is sorted, so the first entry numbered addedBefore or higher ends the walk: it was
    // registered while this walk was running.
    while (walk.next < ready_.size() && ready_[walk.next].sequence < addedBefore) {
        // Copied, because syncPasses erases the entry. With 4 and 6 ready, next goes to 1 as 4 is
        // taken and back to 0 on its erasure, where 6 now stands.
        const PassEntry e = ready_[walk.next++];
        walk.current = e.sequence;
        e.component->started_ = true;
        syncPasses(e.component); // out of the ready list, into the passes
        e.component->start();
    }
    walk = {};
}

void Scene::dispatch(Pass pass) {
    const size_t p = size_t(pass);
    const std::vector<PassEntry>& list = passes_[p];
    // Once a component has this bit in emptyPasses_, the check after its call has syncPasses drop
    // it, and later walks pass it by.
    const uint8_t empty = uint8_t(1u << p);
    // Hooks may change what is live (and so this list); the cursor follows their changes.
    Cursor& walk = passCursors_[p];
    while (walk.next < list.size()) {
        const PassEntry e = list[walk.next++];
        walk.current = e.sequence;
        Component* c = e.component;
        switch (pass) {
        case Pass::FixedUpdate: c->fixedUpdate(); break;
        case Pass::Update: c->update(); break;
        case Pass::LateUpdate: c->lateUpdate(); break;
        }
        // Destruction waits for the frame's end, so c is still there.
        if (c->emptyPasses_ & empty) syncPasses(c);
    }
    walk = {};
}

void Scene::runFrame(float unscaledDt) {
    current_ = this;
    Time::beginFrame(unscaledDt);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->beginFrame(*this);
    Input::instance().beginFrame();

    const double step = Time::kFixedDeltaTime;
    int steps = 0;
    // physicsTime_ is a sum of rounded steps; the tolerance keeps a step that is due from slipping
    // to the next frame over a tiny difference.
    while (Time::time() - physicsTime_ >= step - 1e-9) {
        if (steps == maxStepsPerFrame_) {
            // With 8 steps of 0.02 s, a clock 0.5 s ahead runs 0.16 s and skips the other 0.34 s.
            physicsTime_ = Time::time(); // too far behind: drop the backlog rather than spiral
            break;
        }
        physicsTime_ += step;
        ++steps;
        ++physicsSteps_;
        Time::setInFixedStep(true);
        // Comes before dispatch so that start precedes a component's first fixedUpdate; the call
        // after the loop serves frames without a step and whatever the steps made ready.
        runStarts();
        dispatch(Pass::FixedUpdate);
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->physicsStep(*this, float(step));
        routines_.resumePhysicsStep();
        Input::instance().endPhysicsStep();
        Time::setInFixedStep(false);
    }

    runStarts();
    dispatch(Pass::Update);
    routines_.resumeFrameWaits();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->animate(*this, Time::deltaTime());
    dispatch(Pass::LateUpdate);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->render(*this);
    routines_.resumeEndOfFrame();
    // Runs after the end-of-frame routines, so this frame's hooks and routines can still use
    // objects already marked for destruction.
    processDestroys();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->endFrame(*this);
}

} // namespace tp
