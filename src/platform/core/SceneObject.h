#pragma once
// A named object in the scene tree: a transform, a tag, an active flag and components.
// Created and destroyed through Scene; destruction is deferred to the end of the frame.
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tp {

class Scene;

// Refers to an object across frames; resolves to nullptr once the object is destroyed.
struct ObjectHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    bool operator==(const ObjectHandle&) const = default;
    SceneObject* get(const Scene& scene) const;
};

class SceneObject {
public:
    SceneObject(Scene& scene, std::string name, ObjectHandle handle);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Scene& scene() const { return *scene_; }
    ObjectHandle handle() const { return handle_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool destroyed() const { return pendingDestroy_; }

    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    // Re-parents; with keepWorld the world position, rotation and scale stay as they were.
    void setParent(SceneObject* parent, bool keepWorld = true);
    // Direct child by name, or a path of names separated by '/'.
    SceneObject* findChild(std::string_view path) const;
    // Any descendant with the name (depth first).
    SceneObject* findDescendant(std::string_view name) const;
    bool isDescendantOf(const SceneObject& other) const;

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void getComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    template <class T>
    T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy_)
            if (T* t = getComponent<T>()) return t;
        for (SceneObject* c : children_)
            if (T* t = c->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        getComponents(out);
        for (SceneObject* c : children_) c->getComponentsInChildren(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the named exposed operation on every component that has it (animation events).
    // Returns how many components took it.
    int sendMessage(std::string_view operation, std::span<const Value> args = {});
    // The named exposed field of the first component that has one; nothing when none has it.
    // How game code reads components it knows only by name (those of later parts of the game).
    std::optional<Value> field(std::string_view name) const;
    // Writes the named field of the first component that has one; false when none has it or the
    // value was refused.
    bool setField(std::string_view name, const Value& value);

private:
    friend class Scene;
    void attach(std::unique_ptr<Component> c);
    void refreshActive(bool parentActive);
    void componentsBecameActive();
    void componentsBecameInactive();

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    ObjectHandle handle_;
    Transform transform_;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool pendingDestroy_ = false;
};

} // namespace tp
