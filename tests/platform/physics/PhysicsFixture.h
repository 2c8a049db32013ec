/*
 * Turns physics callbacks into an ordered log and gives tests short helpers for placing objects
 * and running time. A test creates its objects, attaches a ContactRecorder where it wants to
 * listen, calls steps() and then reads entries, count() or first(). The scene owns the objects, so
 * the helpers hand out references. Log output is captured line by line for logged() to search.
 */
#pragma once
// A scene with a physics world, stepped by whole frames of one fixed step each.
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tp::test {

// Records every contact and trigger callback its object receives.
class ContactRecorder : public Component {
  public:
    struct Entry {
        std::string what; // "enter", "stay", "exit", "trigger-enter", ...
        std::string other;
        Collision collision;
    };
    void onCollisionEnter(const Collision& c) override { add("enter", c); }
    void onCollisionStay(const Collision& c) override { add("stay", c); }
    void onCollisionExit(const Collision& c) override { add("exit", c); }
    void onTriggerEnter(Collider& c) override { addTrigger("trigger-enter", c); }
    void onTriggerStay(Collider& c) override { addTrigger("trigger-stay", c); }
    void onTriggerExit(Collider& c) override { addTrigger("trigger-exit", c); }

    int count(const std::string& what) const {
        int n = 0;
        for (auto& e : entries) n += e.what == what;
        return n;
    }
    // Null when there is no such entry. The pointer goes stale once another callback is recorded,
    // since entries may reallocate.
    const Entry* first(const std::string& what) const {
        for (auto& e : entries)
            if (e.what == what) return &e;
        return nullptr;
    }
    std::vector<Entry> entries;

  private:
    // The name is copied as text, but the Collision still points at live objects.
    void add(const char* what, const Collision& c) { entries.push_back({what, c.gameObject->name(), c}); }
    // Trigger callbacks carry no contact data, so the collision is left empty.
    void addTrigger(const char* what, Collider& c) { entries.push_back({what, c.gameObject().name(), {}}); }
};

class PhysicsTest : public ::testing::Test {
  protected:
    PhysicsTest() {
        Log::setQuiet(true);
        Log::setSink(&PhysicsTest::capture, this);
        scene.addSystem(&world);
    }
    // The sink holds a raw pointer to this fixture, so it is cleared before the members go; lines
    // logged during their teardown then cannot reach logLines.
    ~PhysicsTest() override { Log::setSink(nullptr, nullptr); }

    void steps(int n) {
        for (int i = 0; i < n; ++i) scene.runFrame(Time::kFixedDeltaTime);
    }
    SceneObject& ground() {
        SceneObject& g = scene.createObject("Ground");
        // Half the height below zero, which puts the top face at y = 0.
        g.transform().setPosition({0, -0.5f, 0});
        g.addComponent<BoxCollider>().setSize({40, 1, 40});
        return g;
    }
    SceneObject& box(const std::string& name, glm::vec3 pos, glm::vec3 size = glm::vec3(1),
                     bool body = true) {
        SceneObject& o = scene.createObject(name);
        o.transform().setPosition(pos);
        o.addComponent<BoxCollider>().setSize(size);
        // Without a Rigidbody the box is a static collider.
        if (body) o.addComponent<Rigidbody>();
        return o;
    }
    SceneObject& sphere(const std::string& name, glm::vec3 pos, float radius) {
        SceneObject& o = scene.createObject(name);
        o.transform().setPosition(pos);
        o.addComponent<SphereCollider>().setRadius(radius);
        o.addComponent<Rigidbody>();
        return o;
    }
    bool logged(const std::string& a, const std::string& b) const {
        for (auto& l : logLines)
            if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) return true;
        return false;
    }

    Scene scene;
    // Must stay below scene, which its initialiser uses.
    PhysicsWorld world{scene};
    std::vector<std::string> logLines;

  private:
    static void capture(std::string_view line, void* self) {
        static_cast<PhysicsTest*>(self)->logLines.emplace_back(line);
    }
};

} // namespace tp::test
