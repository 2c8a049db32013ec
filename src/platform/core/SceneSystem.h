#pragma once
// A platform service stepped by the scene at fixed points of the frame (physics, animation,
// rendering, input). Systems run in the order they were added.
namespace tp {

class Scene;

class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // Start of the frame, before any game code: poll devices, feed input.
    virtual void beginFrame(Scene&) {}
    // One physics step of dt seconds, including its contact and trigger callbacks.
    virtual void physicsStep(Scene&, float dt) {}
    // After update: advance animation by the scaled frame time and fire its events.
    virtual void animate(Scene&, float dt) {}
    // After lateUpdate: draw (skipped headless by systems that draw).
    virtual void render(Scene&) {}
    // End of the frame, after end-of-frame routines and destruction.
    virtual void endFrame(Scene&) {}
    // Once the scene is loaded (Scene::warmUp): prepare what objects still switched off will
    // need when they first come out, so that their first appearance allocates nothing.
    virtual void warmUp(Scene&) {}
};

} // namespace tp
