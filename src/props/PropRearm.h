#pragma once
// The one-second re-arm the stunt props share: a fired prop's trigger is off, and a routine
// puts it back on. Some of these routines run on the character's component (the ring's and the
// jump pad's), which outlives the prop's world: the routine checks the prop's handle before it
// touches the collider, and `reset` stops it wherever it runs. Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

class PropRearm {
public:
    static constexpr double kSeconds = 1.0;

    // Switches col off and starts the wait on host; col comes back on after kSeconds.
    void fire(tp::Component& host, tp::Collider* col) {
        stop();
        if (col) col->setEnabled(false);
        host_ = host.gameObject().handle();
        hostPtr_ = &host;
        scene_ = &host.scene();
        if (col) handle_ = host.startRoutine(rearm(col->gameObject().handle(), col, scene_));
    }

    // Back to ready: no wait left running, col on.
    void reset(tp::Collider* col) {
        stop();
        if (col) col->setEnabled(true);
    }

    bool waiting() const {
        tp::Component* h = hostComponent();
        return h && h->isRoutineRunning(handle_);
    }

private:
    // The collider lives as long as its object: the handle tells whether it still does.
    static tp::Routine rearm(tp::ObjectHandle prop, tp::Collider* col, tp::Scene* scene) {
        co_await tp::waitSeconds(kSeconds);
        if (prop.get(*scene)) col->setEnabled(true);
    }

    tp::Component* hostComponent() const {
        tp::SceneObject* o = scene_ ? host_.get(*scene_) : nullptr;
        if (!o) return nullptr;
        for (auto& c : o->components())
            if (c.get() == hostPtr_) return c.get();
        return nullptr;
    }

    void stop() {
        if (tp::Component* h = hostComponent()) h->stopRoutine(handle_);
        handle_ = {};
    }

    tp::ObjectHandle host_;
    tp::Component* hostPtr_ = nullptr;
    tp::Scene* scene_ = nullptr;
    tp::RoutineHandle handle_;
};
