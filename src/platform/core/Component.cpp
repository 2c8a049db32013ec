/*
 * Implements what components share: switching on and off with the matching hooks, routines tied to
 * the component as their owner, and a field table built on demand. Flags record which hooks have
 * run, so onEnable and onDisable stay paired and awake is not repeated.
 */
#include "platform/core/Component.h"

#include "platform/core/FieldTable.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace tp {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
Scene& Component::scene() const { return object_->scene(); }

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // On an inactive object only the flag changes; no hook is called here.
    if (!object_ || !object_->activeInHierarchy()) return;
    object_->scene().syncPasses(this);
    if (on) {
        if (!awoken_) {
            awoken_ = true;
            awake();
        }
        // awake() may have disabled the component, or toggled it and already had onEnable
        // delivered, so both flags are tested again.
        if (!enabledCalled_ && enabled_) {
            enabledCalled_ = true;
            onEnable();
        }
    } else if (enabledCalled_) {
        enabledCalled_ = false;
        onDisable();
    }
}

RoutineHandle Component::startRoutine(Routine routine) {
    // A routine on an inactive object would never be resumed: like a deactivated one, it
    // does not run at all.
    if (!object_ || !object_->activeInHierarchy()) return {};
    return scene().routines().start(std::move(routine), this);
}

void Component::stopRoutine(RoutineHandle& handle) {
    if (handle && object_) scene().routines().stop(handle);
    handle = {};
}

void Component::stopAllRoutines() {
    if (object_) scene().routines().stopAll(this);
}

bool Component::isRoutineRunning(RoutineHandle handle) const {
    return object_ && scene().routines().isRunning(handle);
}

FieldTable& Component::fields() {
    if (!fields_) {
        // The table is stored before it is filled, so a fields() call from within expose() gets
        // this table and does not start building another.
        fields_ = std::make_unique<FieldTable>();
        declaredFields(*fields_);
        expose(*fields_);
    }
    return *fields_;
}

bool Component::callOperation(std::string_view name, std::span<const Value> args) {
    FieldTable& t = fields();
    if (!t.hasOperation(name)) return false;
    CallResult r = t.call(name, args);
    // A refused call is logged but still returns true, since the operation exists.
    if (!r.ok) Log::once("'" + gameObject().name() + "': operation '" + std::string(name) + "' refused: " + r.error);
    return true;
}

} // namespace tp
