/*
 * Pins down the order in which a scene calls its components' hooks. Recorder writes a line to a
 * shared log for each hook it receives, and the tests build small scenes, run frames and compare
 * the log with the exact sequence expected. Callbacks on Recorder let a test create, switch or
 * enable things in the middle of a pass, where the order is most delicate. Other tests cover
 * deferred destruction, handles and searches by name or tag. Many frames last only 0.001 s, too
 * short to bring on a fixed step, which keeps "fixed" lines out of the log.
 */
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace tp;

namespace {

// Shared by the tests in this file, so the fixture empties it before each one.
std::vector<std::string> g_log;

// Records every hook it receives as "name:hook".
class Recorder : public Component {
public:
    explicit Recorder(std::string n) : name(std::move(n)) {}
    std::string name;
    // Both callbacks run after the hook has written its own line, so whatever they set off appears
    // after that line in the log.
    std::function<void(Recorder&)> onUpdate;
    std::function<void(Recorder&)> onStart;
    void awake() override { g_log.push_back(name + ":awake"); }
    void onEnable() override { g_log.push_back(name + ":enable"); }
    void start() override {
        g_log.push_back(name + ":start");
        if (onStart) onStart(*this);
    }
    void fixedUpdate() override { g_log.push_back(name + ":fixed"); }
    void update() override {
        g_log.push_back(name + ":update");
        if (onUpdate) onUpdate(*this);
    }
    void lateUpdate() override { g_log.push_back(name + ":late"); }
    void onDisable() override { g_log.push_back(name + ":disable"); }
    void onDestroy() override { g_log.push_back(name + ":destroy"); }
    void warmUp() override { g_log.push_back(name + ":warmUp"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    Scene scene;
};

// Warming up prepares every component, switched on or off, and every system, and wakes nothing:
// a pooled object still gets its awake, enable and start when it first comes out.
TEST_F(LifecycleTest, WarmUpBuildsEveryTableAndWakesNothing) {
    struct WarmedSystem : SceneSystem {
        int warmUps = 0;
        void warmUp(Scene&) override { ++warmUps; }
    } system;
    scene.addSystem(&system);
    auto& shown = scene.createObject("shown").addComponent<Recorder>("shown");
    SceneObject& pool = scene.createObject("pool", nullptr, false);
    auto& pooled = scene.createObject("pooled", &pool).addComponent<Recorder>("pooled");
    // The frame gets the awake, enable and start of "shown" out of the way, so the log compared
    // below holds only what warmUp() does.
    scene.runFrame(0.02f);
    g_log.clear();
    EXPECT_FALSE(pooled.hasFieldTable());

    scene.warmUp();
    // The pooled component is warmed although its parent is inactive, and no awake line appears
    // for it.
    EXPECT_EQ(g_log, (std::vector<std::string>{"shown:warmUp", "pooled:warmUp"}));
    EXPECT_TRUE(shown.hasFieldTable());
    EXPECT_TRUE(pooled.hasFieldTable());
    EXPECT_EQ(system.warmUps, 1);

    g_log.clear();
    pool.setActive(true);
    scene.runFrame(0.02f);
    // An ASSERT, because the slice below would run past the end of a shorter log.
    ASSERT_GE(g_log.size(), 3u);
    // Only the first three lines are compared; the rest of the frame logs the fixed step and
    // updates of both components.
    EXPECT_EQ(std::vector<std::string>(g_log.begin(), g_log.begin() + 3),
              (std::vector<std::string>{"pooled:awake", "pooled:enable", "pooled:start"}));
    // The scene belongs to the fixture and outlives this local system, so the system must be taken
    // out before it goes.
    scene.removeSystem(&system);
}

TEST_F(LifecycleTest, FirstFrameOrderAndFixedSteps) {
    scene.createObject("a").addComponent<Recorder>("a");
    // On an active object, awake and enable run inside addComponent; start waits for the next
    // frame.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:awake", "a:enable"}));
    g_log.clear();
    scene.runFrame(0.02f); // exactly one fixed step
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:start", "a:fixed", "a:update", "a:late"}));
    g_log.clear();
    scene.runFrame(0.01f); // not enough scaled time for another step
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:update", "a:late"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateActsFromTheNextPass) {
    auto& a = scene.createObject("a").addComponent<Recorder>("a");
    // The search by name makes this create "b" only once, although the callback runs every frame.
    a.onUpdate = [this](Recorder& self) {
        if (self.scene().findByName("b")) return;
        scene.createObject("b").addComponent<Recorder>("b");
    };
    scene.runFrame(0.001f);
    // "b" wakes inside a's update, but gets neither update nor late in this frame because it has
    // not started yet.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:awake", "a:enable", "a:start", "a:update", "b:awake", "b:enable",
                                               "a:late"}));
    g_log.clear();
    scene.runFrame(0.001f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"b:start", "a:update", "b:update", "a:late", "b:late"}));
}

TEST_F(LifecycleTest, InactiveObjectsAwakeOnFirstActivationAndPropagateToChildren) {
    SceneObject& parent = scene.createObject("p", nullptr, false);
    SceneObject& child = scene.createObject("c", &parent);
    child.addComponent<Recorder>("c");
    EXPECT_TRUE(g_log.empty());
    // The child's own switch is on; only its parent keeps it inactive, so activating the parent is
    // enough to wake it.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    scene.runFrame(0.001f);
    EXPECT_TRUE(g_log.empty()) << "inactive components get no start or update";
    parent.setActive(true);
    scene.runFrame(0.001f);
    // The awake and enable lines come from setActive itself, the other three from the frame after
    // it.
    EXPECT_EQ(g_log, (std::vector<std::string>{"c:awake", "c:enable", "c:start", "c:update", "c:late"}));
    g_log.clear();
    parent.setActive(false);
    parent.setActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"c:disable", "c:enable"})) << "awake and start run once";
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndDelayedDestroyUsesScaledTime) {
    SceneObject& a = scene.createObject("a");
    a.addComponent<Recorder>("a");
    SceneObject& b = scene.createObject("b", &a);
    b.addComponent<Recorder>("b");
    ObjectHandle ha = a.handle(), hb = b.handle();
    scene.runFrame(0.001f);
    g_log.clear();
    scene.destroy(a);
    // destroy() only marks the object, so pointers and handles to it stay good until the end of
    // the frame, and both objects still get their update and late.
    EXPECT_EQ(scene.resolve(ha), &a) << "still there until the frame ends";
    scene.runFrame(0.001f);
    EXPECT_EQ(scene.resolve(ha), nullptr);
    EXPECT_EQ(scene.resolve(hb), nullptr);
    // The child goes with its parent. Disabling runs from parent to child, destroying from child
    // to parent, so a child's onDestroy still runs before its parent's.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:update", "b:update", "a:late", "b:late", "a:disable", "b:disable",
                                               "b:destroy", "a:destroy"}));

    SceneObject& c = scene.createObject("c");
    ObjectHandle hc = c.handle();
    scene.destroy(c, 1.0f);
    Time::setTimeScale(0.0f);
    // 120 frames of 0.02 s make 2.4 s of unscaled time, well past the 1 s delay, yet none of it
    // counts at scale 0.
    for (int i = 0; i < 120; ++i) scene.runFrame(0.02f);
    EXPECT_NE(scene.resolve(hc), nullptr) << "a frozen clock holds a delayed destroy";
    Time::setTimeScale(1.0f);
    // 49 * 0.02 = 0.98 s, just short of the delay. The last frame of 0.021 s brings it to 1.001, a
    // little over so that float rounding cannot leave it short.
    for (int i = 0; i < 49; ++i) scene.runFrame(0.02f);
    EXPECT_NE(scene.resolve(hc), nullptr);
    scene.runFrame(0.021f);
    EXPECT_EQ(scene.resolve(hc), nullptr);
}

// Removals leave holes that later passes close up; each later removal must still find its own
// entry (not a neighbour's) in the update and start lists.
TEST_F(LifecycleTest, RemovalsOverSeveralFramesTakeOutExactlyTheirOwnComponents) {
    std::vector<SceneObject*> o;
    for (const char* n : {"a", "b", "c", "d", "e"}) {
        o.push_back(&scene.createObject(n));
        o.back()->addComponent<Recorder>(n);
    }
    // Waiting for a start it never gets, this one is removed from the start list while the others
    // are removed from the update list.
    SceneObject& sleeper = scene.createObject("s", nullptr, false); // never starts while inactive
    sleeper.addComponent<Recorder>("s");
    scene.runFrame(0.001f);
    scene.destroy(*o[1]);
    scene.runFrame(0.001f); // b leaves; the lists close up at the end of the frame
    scene.destroy(*o[3]);
    scene.destroy(sleeper);
    scene.runFrame(0.001f);
    SceneObject& f = scene.createObject("f");
    f.addComponent<Recorder>("f");
    // "a" is destroyed before the frame but still updates in it, next to the newly started "f";
    // only the end of the frame takes it out.
    scene.destroy(*o[0]);
    g_log.clear();
    scene.runFrame(0.001f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"f:start", "a:update", "c:update", "e:update", "f:update", "a:late",
                                               "c:late", "e:late", "f:late", "a:disable", "a:destroy"}));
    g_log.clear();
    scene.runFrame(0.001f);
    // With a, b, d and s gone, the remaining three keep their order and none is skipped or visited
    // twice.
    EXPECT_EQ(g_log, (std::vector<std::string>{"c:update", "e:update", "f:update", "c:late", "e:late", "f:late"}));
}

// A pass visits only live components, yet in the order they were added: one switched on
// during a pass acts in it when it comes after the one running (not when before), one switched
// off is skipped at once, and one back on takes its old place, not the end.
TEST_F(LifecycleTest, SwitchingOnAndOffDuringAPassKeepsTheOrderOfAdding) {
    std::vector<SceneObject*> o;
    std::vector<Recorder*> r;
    for (const char* n : {"a", "b", "c", "d", "e"}) {
        o.push_back(&scene.createObject(n));
        r.push_back(&o.back()->addComponent<Recorder>(n));
    }
    // Everything starts here, so no start lines mix into the passes compared later.
    scene.runFrame(0.001f);
    o[1]->setActive(false);
    r[3]->setEnabled(false);
    // Runs in the middle of the pass, when "a" has had its turn, "b" and "d" are off and "e" is
    // still to come. It switches components on both sides of "c", as well as "c" itself.
    r[2]->onUpdate = [&](Recorder& self) {
        self.setEnabled(false);
        o[1]->setActive(true);
        self.setEnabled(true);
        r[3]->setEnabled(true);
        o[4]->setActive(false);
        o[0]->setActive(false);
        o[0]->setActive(true);
    };
    g_log.clear();
    scene.runFrame(0.001f);
    // "b" comes before "c" and so misses this update pass but joins the late one. "d" comes after
    // and updates at once, and "e" is skipped. "a" and "c", switched off and on again, do not
    // update a second time.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:update", "c:update", "c:disable", "b:enable", "c:enable",
                                               "d:enable", "e:disable",
                                               "a:disable", "a:enable", "d:update", "a:late", "b:late", "c:late",
                                               "d:late"}));
    // Cleared so that the second frame shows only the lasting order; "e" is switched back on
    // before the log is emptied.
    r[2]->onUpdate = nullptr;
    o[4]->setActive(true);
    g_log.clear();
    scene.runFrame(0.001f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:update", "b:update", "c:update", "d:update", "e:update", "a:late",
                                               "b:late", "c:late", "d:late", "e:late"}));
}

// Starts go in the order of adding too: a start that readies a component added after it starts
// that one in the same round, one added before it (or added by the start) in the next.
TEST_F(LifecycleTest, StartsReadiedDuringStartsFollowTheOrderOfAdding) {
    std::vector<SceneObject*> o;
    std::vector<Recorder*> r;
    for (const char* n : {"a", "b", "c", "d"}) {
        // Created inactive so that the test decides when each one becomes ready; the order of
        // adding is still a, b, c, d.
        o.push_back(&scene.createObject(n, nullptr, false));
        r.push_back(&o.back()->addComponent<Recorder>(n));
    }
    // While "b" starts, it readies "a" (added earlier), "d" (added later) and "e" (added just
    // now).
    r[1]->onStart = [&](Recorder&) {
        o[0]->setActive(true);
        o[3]->setActive(true);
        scene.createObject("e").addComponent<Recorder>("e");
    };
    o[1]->setActive(true);
    o[2]->setActive(true);
    g_log.clear();
    scene.runFrame(0.001f);
    // "d" lies ahead of the running start and still starts in this round, after "c". "a" and "e"
    // are awake but not started, so they get no update or late in this frame.
    EXPECT_EQ(g_log, (std::vector<std::string>{"b:start", "a:awake", "a:enable", "d:awake", "d:enable", "e:awake",
                                               "e:enable", "c:start", "d:start", "b:update", "c:update", "d:update",
                                               "b:late", "c:late", "d:late"}));
    g_log.clear();
    scene.runFrame(0.001f);
    // The two left over start first, in order of adding, and then the whole row updates.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:start", "e:start", "a:update", "b:update", "c:update", "d:update",
                                               "e:update", "a:late", "b:late", "c:late", "d:late", "e:late"}));
}

TEST_F(LifecycleTest, StaleHandlesNeverResolveToAReusedSlot) {
    SceneObject& a = scene.createObject("a");
    ObjectHandle old = a.handle();
    scene.destroy(a);
    scene.runFrame(0.001f);
    SceneObject& b = scene.createObject("b");
    // The new object sits in the same slot, so the index alone cannot tell the two handles apart;
    // the old one must still resolve to nothing.
    EXPECT_EQ(b.handle().index, old.index);
    EXPECT_EQ(scene.resolve(old), nullptr);
    EXPECT_EQ(scene.resolve(b.handle()), &b);
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdatesButKeepsItsObjectActive) {
    auto& r = scene.createObject("a").addComponent<Recorder>("a");
    scene.runFrame(0.001f);
    g_log.clear();
    r.setEnabled(false);
    // A whole frame passes while the component is off, and the log shows no update or late from
    // it.
    scene.runFrame(0.001f);
    r.setEnabled(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:disable", "a:enable"}));
}

TEST_F(LifecycleTest, FindByTagAndNameSeeOnlyActiveObjects) {
    SceneObject& a = scene.createObject("police_1");
    a.setTag("Politie");
    SceneObject& b = scene.createObject("police_2");
    b.setTag("Politie");
    b.setActive(false);
    std::vector<SceneObject*> found;
    scene.findAllWithTag("Politie", found);
    // Deactivated objects keep their tag but are left out of the result.
    EXPECT_EQ(found, (std::vector<SceneObject*>{&a}));
    EXPECT_EQ(scene.findByName("police_2"), nullptr);
    // Only the search that says so finds an inactive object by name.
    EXPECT_EQ(scene.findByNameIncludingInactive("police_2"), &b);
}

// Ready long after being added (its object or a parent activated, itself enabled, or enabled by
// another's start): each starts once, before its first update, however many frames went by.
TEST_F(LifecycleTest, ComponentsReadyLateStartOnceBeforeTheirFirstUpdate) {
    auto& d = scene.createObject("d").addComponent<Recorder>("d");
    // Switched off before any frame has run, so d is awake but its start is still due.
    d.setEnabled(false);
    SceneObject& a = scene.createObject("a", nullptr, false);
    // "d" was added before "a", so being enabled from a's start it has to wait for the next round
    // of starts.
    a.addComponent<Recorder>("a").onStart = [&d](Recorder&) { d.setEnabled(true); };
    SceneObject& parent = scene.createObject("parent", nullptr, false);
    scene.createObject("c", &parent).addComponent<Recorder>("c");
    auto& b = scene.createObject("b").addComponent<Recorder>("b");
    b.setEnabled(false);
    g_log.clear(); // the awake and enable of d and b as they were added
    for (int i = 0; i < 5; ++i) scene.runFrame(0.001f);
    EXPECT_TRUE(g_log.empty());
    a.setActive(true);
    scene.runFrame(0.001f);
    parent.setActive(true);
    scene.runFrame(0.03f); // through a fixed step
    b.setEnabled(true);
    scene.runFrame(0.001f);
    // One more frame after all four are ready, so that a start repeated by mistake would show in
    // the count.
    scene.runFrame(0.001f);
    for (const char* name : {"a", "b", "c", "d"}) {
        const std::string start = std::string(name) + ":start", update = std::string(name) + ":update";
        EXPECT_EQ(std::count(g_log.begin(), g_log.end(), start), 1) << name;
        const auto started = std::find(g_log.begin(), g_log.end(), start);
        const auto updated = std::find(g_log.begin(), g_log.end(), update);
        // find() gives the end when nothing matches, and any start would lie before that; without
        // this check a missing update would pass the comparison below.
        EXPECT_NE(updated, g_log.end()) << name;
        EXPECT_LT(started, updated) << name;
    }
}

// Searches by tag see every creation, retagging, deactivation and destruction since the last
// search, in scene order (a new object may take a freed place before older ones).
TEST_F(LifecycleTest, TagSearchesFollowObjectsCreatedRetaggedAndDestroyed) {
    // Each call is a fresh search into an empty list. Searches alternate with changes below, so a
    // result remembered from an earlier search would show up as wrong.
    auto tagged = [this](const char* tag) {
        std::vector<SceneObject*> found;
        scene.findAllWithTag(tag, found);
        return found;
    };
    using List = std::vector<SceneObject*>;
    SceneObject& a = scene.createObject("a");
    a.setTag("Politie");
    SceneObject& b = scene.createObject("b");
    b.setTag("Politie");
    SceneObject& c = scene.createObject("c");
    c.setTag("candy");
    EXPECT_EQ(tagged("Politie"), (List{&a, &b}));
    c.setTag("Politie");
    EXPECT_EQ(tagged("Politie"), (List{&a, &b, &c}));
    a.setTag("candy");
    EXPECT_EQ(tagged("Politie"), (List{&b, &c}));
    // "c" gave up this tag above and "a" took it, so the search must have dropped one and gained
    // the other.
    EXPECT_EQ(scene.findWithTag("candy"), &a);
    scene.destroy(b);
    scene.runFrame(0.001f);
    EXPECT_EQ(tagged("Politie"), (List{&c}));
    SceneObject& d = scene.createObject("d");
    d.setTag("Politie");
    // "d" takes the place freed by "b", ahead of "c", so it is listed first although it was
    // created last.
    EXPECT_EQ(tagged("Politie"), (List{&d, &c}));
    d.setActive(false);
    EXPECT_EQ(tagged("Politie"), (List{&c}));
    EXPECT_EQ(scene.findWithTag("Politie"), &c);
    c.setActive(false);
    // "c" and "d" still carry the tag but both are inactive, so a search for a single object gives
    // null.
    EXPECT_EQ(scene.findWithTag("Politie"), nullptr);
}

} // namespace
