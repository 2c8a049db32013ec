// The world leaves objects that did not move alone between steps; what it computes must be what
// the engine computes when it visits every object.
#include "PhysicsFixture.h"
#include "Ragdoll.h"

#include "platform/physics/detail/PhysicsWorldImpl.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdio>

namespace tp::test {
namespace {

// A small park: a waving ragdoll that stops and is then carried off in one jump, one standing
// still under falling crates, one knocked free, put back, sent inactive and let out elsewhere; a
// trigger on a hand and one on the ground; a ray cast between steps.
struct Park {
    Scene scene;
    PhysicsWorld world{scene};
    Ragdoll waving, still, knocked;
    std::vector<SceneObject*> crates;
    std::vector<ContactRecorder*> logs;
    RaycastHit lastHit;
    bool lastRayHit = false;

    explicit Park(bool visitEveryObject) {
        scene.addSystem(&world);
        world.impl().setVisitEveryObject(visitEveryObject);
        SceneObject& g = scene.createObject("Ground");
        g.transform().setPosition({0, -0.5f, 0});
        g.addComponent<BoxCollider>().setSize({40, 1, 40});
        waving.build(scene, {-1.5f, 1.0f, 0});
        still.build(scene, {0, 1.0f, 0});
        knocked.build(scene, {1.5f, 1.0f, 0});
        SceneObject& hand = scene.createObject("HandZone", waving.bones[4].object);
        hand.transform().setLocalPosition({0.3f, 0, 0});
        auto& hz = hand.addComponent<SphereCollider>();
        hz.setRadius(0.15f);
        hz.setTrigger(true);
        logs.push_back(&hand.addComponent<ContactRecorder>());
        SceneObject& zone = scene.createObject("GroundZone");
        zone.transform().setPosition({0, 0.3f, 1.0f});
        auto& zc = zone.addComponent<BoxCollider>();
        zc.setSize({4, 0.6f, 1});
        zc.setTrigger(true);
        logs.push_back(&zone.addComponent<ContactRecorder>());
        for (int i = 0; i < 6; ++i) {
            SceneObject& c = scene.createObject("Crate" + std::to_string(i));
            c.transform().setPosition({-1.6f + 0.6f * float(i), 2.2f + 0.4f * float(i), 0.1f * float(i % 3)});
            if (i % 2)
                c.addComponent<SphereCollider>().setRadius(0.15f);
            else
                c.addComponent<BoxCollider>().setSize(glm::vec3(0.3f));
            c.addComponent<Rigidbody>();
            logs.push_back(&c.addComponent<ContactRecorder>());
            crates.push_back(&c);
        }
    }

    void step(int i) {
        Transform& hips = waving.bones[0].object->transform();
        if (i < 80) {
            hips.setLocalRotation(glm::angleAxis(0.03f * float(i), glm::vec3(0, 1, 0)));
            waving.bones[3].object->transform().setLocalRotation(
                glm::angleAxis(0.8f * std::sin(0.2f * float(i)), glm::vec3(0, 0, 1)));
        }
        if (i == 90) { // there and back between two steps: nothing moved
            const glm::vec3 at = hips.position();
            hips.setPosition(at + glm::vec3(0.5f, 0, 0));
            hips.setPosition(at);
        }
        if (i == 110) hips.setPosition({-1.5f, 1.0f, 3.0f}); // a jump: no speed carried
        if (i == 30) {
            knocked.setFree(true);
            knocked.bones[2].body->addForce({0, 0, 3}, ForceMode::VelocityChange);
        }
        if (i == 100) {
            knocked.setFree(false);
            for (auto& b : knocked.bones) {
                b.object->transform().setLocalPosition(b.restPosition);
                b.object->transform().setLocalRotation(b.restRotation);
            }
        }
        if (i == 130) knocked.bones[0].object->setActive(false);
        if (i == 150) {
            knocked.bones[0].object->transform().setPosition({1.5f, 1.0f, -1.0f});
            knocked.bones[0].object->setActive(true);
        }
        if (i == 160) crates[0]->transform().setPosition({1.5f, 2.5f, -1.0f}); // onto the one let out
        lastRayHit = world.raycast({-4, 1.2f, 0}, {1, 0, 0}, 8.0f, lastHit);
        scene.runFrame(Time::kFixedDeltaTime);
    }

    // Every pose, velocity, callback and the ray's answer, bit for bit.
    std::string state() const {
        std::string out;
        char buf[64];
        const auto put = [&](float f) {
            std::snprintf(buf, sizeof buf, "%a ", double(f));
            out += buf;
        };
        const auto putVec = [&](const glm::vec3& v) { put(v.x), put(v.y), put(v.z); };
        const auto body = [&](const SceneObject& o, const Rigidbody& rb) {
            out += o.name() + ' ';
            putVec(o.transform().position());
            const glm::quat q = o.transform().rotation();
            put(q.x), put(q.y), put(q.z), put(q.w);
            putVec(rb.velocity());
            putVec(rb.angularVelocity());
            out += '\n';
        };
        for (const Ragdoll* d : {&waving, &still, &knocked})
            for (const auto& b : d->bones) body(*b.object, *b.body);
        for (const SceneObject* c : crates) body(*c, *c->getComponent<Rigidbody>());
        for (const ContactRecorder* l : logs)
            for (const auto& e : l->entries) out += e.what + ':' + e.other + ' ';
        out += lastRayHit ? lastHit.collider->gameObject().name() : "miss";
        if (lastRayHit) put(lastHit.distance);
        return out;
    }
};

TEST(StillObjectsTest, StepsLikeTheEngineVisitingEveryObject) {
    Log::setQuiet(true);
    // One park after the other: the game clock is shared.
    std::vector<std::string> visited;
    {
        Time::reset();
        Park park(true);
        for (int i = 0; i < 200; ++i) {
            park.step(i);
            visited.push_back(park.state());
        }
    }
    Time::reset();
    Park park(false);
    for (int i = 0; i < 200; ++i) {
        park.step(i);
        ASSERT_EQ(park.state(), visited[size_t(i)]) << "after step " << i;
    }
    // It saw what it was meant to: crates on the standing ragdoll, the waving hand in the zone
    // on the ground, and the knocked ragdoll back where it was let out.
    EXPECT_TRUE(park.logs[2]->first("enter"));
    EXPECT_TRUE(park.logs[0]->first("trigger-enter"));
    EXPECT_NEAR(park.knocked.bones[0].object->transform().position().z, -1.0f, 1e-4f);
}

} // namespace
} // namespace tp::test
