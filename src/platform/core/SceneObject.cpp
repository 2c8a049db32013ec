/*
 * Keeps an object's place in the tree, its active state and its components' hooks in step with the
 * scene's lists. activeInHierarchy_ is a cached result: setActive, setParent and the scene's
 * destruction call refreshActive, which recomputes it, runs the hooks, syncs the components with
 * the passes and then goes down to the children. The awoken_ and enabledCalled_ flags keep awake
 * from running twice and match onDisable to an earlier onEnable.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/FieldTable.h"
#include "platform/core/Scene.h"

#include <algorithm>

namespace tp {

SceneObject* ObjectHandle::get(const Scene& scene) const { return scene.resolve(*this); }

SceneObject::SceneObject(Scene& scene, std::string name, ObjectHandle handle)
    : scene_(&scene), name_(std::move(name)), handle_(handle), transform_(this) {}

// Frees the components but not the children, which are plain pointers to objects owned by the
// scene's slots.
SceneObject::~SceneObject() = default;

void SceneObject::setTag(std::string tag) {
    if (tag == tag_) return;
    // untag picks its list by tag_, so the old tag must still be in place.
    scene_->untag(this);
    tag_ = std::move(tag);
    scene_->tag(this);
}

void SceneObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = this;
    components_.push_back(std::move(c));
    // Registering before awake gives this component a lower sequence than those its awake may add.
    scene_->registerComponent(raw);
    if (!activeInHierarchy_) return;
    raw->awoken_ = true;
    raw->awake();
    // Checked again because awake may have disabled the component, deactivated the object or
    // already led to onEnable.
    if (raw->enabled_ && activeInHierarchy_ && !raw->enabledCalled_) {
        raw->enabledCalled_ = true;
        raw->onEnable();
    }
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::refreshActive(bool parentActive) {
    const bool now = activeSelf_ && parentActive;
    // An unchanged result ends the descent: activating a parent does not touch what lies below a
    // child whose own flag is off.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now) {
        componentsBecameActive();
    } else {
        componentsBecameInactive();
    }
    // After the hooks: the lists follow the state they left (what they changed elsewhere
    // synced itself).
    for (size_t i = 0; i < components_.size(); ++i) scene_->syncPasses(components_[i].get());
    // Hooks may change the tree; re-read the size each turn.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActive(activeInHierarchy_);
}

void SceneObject::componentsBecameActive() {
    // awake may add components, so the size is read each turn; attach has already woken those, and
    // the flags keep them from a second call. A hook that deactivates the object ends the loop.
    for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
        Component* c = components_[i].get();
        if (!c->awoken_) {
            c->awoken_ = true;
            c->awake();
        }
        if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy_) {
            c->enabledCalled_ = true;
            c->onEnable();
        }
    }
}

void SceneObject::componentsBecameInactive() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        c->stopAllRoutines();
        if (c->enabledCalled_) {
            // Cleared before the hook, so a nested deactivation cannot call onDisable again.
            c->enabledCalled_ = false;
            c->onDisable();
        }
    }
}

void SceneObject::setParent(SceneObject* parent, bool keepWorld) {
    if (parent == parent_ || parent == this || (parent && parent->isDescendantOf(*this))) return;
    const glm::vec3 pos = transform_.position();
    const glm::quat rot = transform_.rotation();
    const glm::vec3 scale = transform_.lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else {
        scene_->rootRemoved(this);
    }
    parent_ = parent;
    if (parent_)
        parent_->children_.push_back(this);
    else
        scene_->rootAdded(this);
    transform_.touched();
    if (keepWorld) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
        glm::vec3 ps = parent_ ? parent_->transform_.lossyScale() : glm::vec3(1.0f);
        // Local scale is world scale over the parent's: 3 under a parent of 2 gives 1.5. An axis
        // where the parent's scale is 0 takes the world value, avoiding the division.
        transform_.setLocalScale(glm::vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                                           ps.z != 0 ? scale.z / ps.z : scale.z));
    }
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

SceneObject* SceneObject::findChild(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (SceneObject* c : at->children_)
            if (c->name_ == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string_view::npos) break;
        // For "Arm/Hand" this drops "Arm/" and goes on from Arm with "Hand". The first child of a
        // matching name is taken, without trying its namesakes if the rest fails.
        path.remove_prefix(slash + 1);
    }
    return const_cast<SceneObject*>(at == this ? nullptr : at);
}

SceneObject* SceneObject::findDescendant(std::string_view name) const {
    for (SceneObject* c : children_) {
        if (c->name_ == name) return c;
        if (SceneObject* d = c->findDescendant(name)) return d;
    }
    return nullptr;
}

bool SceneObject::isDescendantOf(const SceneObject& other) const {
    // Starts at the parent, so an object is not its own descendant; setParent tests that case
    // separately.
    for (const SceneObject* p = parent_; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

int SceneObject::sendMessage(std::string_view operation, std::span<const Value> args) {
    int taken = 0;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (c->callOperation(operation, args)) ++taken;
    }
    return taken;
}

std::optional<Value> SceneObject::field(std::string_view name) const {
    for (const auto& c : components_)
        if (c->fields().hasField(name)) return c->fields().get(name);
    return std::nullopt;
}

bool SceneObject::setField(std::string_view name, const Value& value) {
    // The first component with the field decides, even when it is disabled; an empty result from
    // set means the value was accepted.
    for (const auto& c : components_)
        if (c->fields().hasField(name)) return c->fields().set(name, value).empty();
    return false;
}

} // namespace tp
