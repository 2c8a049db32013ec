/*
 * Checks that members declared with the TP_ macros can be reached by name through a component's
 * field table. Counter holds one of each kind of declaration, and its expose() adds to and
 * overrides them; SpecialCounter shows that a derived component extends the list. The tests read
 * and write fields as Values, run operations through call(), and compare the error texts that
 * refused writes and calls give back.
 */
#include "platform/core/Scene.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace tp;

namespace {

// Runs an operation by name, as a caller without the C++ type would. A given error string is
// overwritten on success too, so nothing from an earlier call lingers in it.
Value call(Component& c, std::string_view op, std::vector<Value> args, std::string* error = nullptr) {
    CallResult r = c.fields().call(op, args);
    if (error) *error = r.error;
    return r.value;
}

class Counter : public Component {
    TP_COMPONENT(Counter, Component)
    TP_FIELD(float, score, 1.5f);
    TP_FIELD(std::string, menu, "home");
    // Object pointers can be read through the table, where this one shows as the object's quoted
    // name, but not set.
    TP_FIELD(SceneObject*, target, nullptr);
    TP_FIELD(std::vector<SceneObject*>, pool, {});
    // Read-only concerns the table alone: the component's own code, such as countRuns(), still
    // changes it.
    TP_READONLY(int, runs, 0);
    TP_FIELD(int, uninitialisedByDefault);

    void add(int amount, glm::vec3 at) {
        score += float(amount);
        lastAt = at;
    }
    TP_OP(add);
    // Declared before the method it names.
    TP_OP_OF(set, void(int));
    // The declaration above picks this overload by its signature, so "set" by name takes a number
    // and refuses a string, although a string overload exists.
    void set(int value) { score = float(value); }
    void set(const std::string& value) { menu = value; }
    int doubled() const { return int(score) * 2; }
    TP_OP(doubled);
    Routine countRuns() {
        ++runs;
        co_await nextFrame();
        ++runs;
    }
    TP_OP(countRuns);
    TP_FIELD(RoutineHandle, counting);

    void expose(FieldTable& t) override {
        // Worked out at each read: once the score is set to 4, "twice" reads 8.
        t.computed("twice", [this] { return Value(score * 2); });
        t.op("add", [this](int amount) { score += float(amount) * 10; }); // replaces the declared one
    }

    glm::vec3 lastAt{0};

  private:
    TP_FIELD(bool, hidden, true);
};

// A component built on another keeps the entries of its base.
class SpecialCounter : public Counter {
    TP_COMPONENT(SpecialCounter, Counter)
    TP_FIELD(int, bonus, 7);
    void reset() {
        score = 0;
        bonus = 0;
    }
    TP_OP(reset);
};

TEST(DeclareTest, FieldsReadWriteAndRefuseWhatTheyCannotHold) {
    Scene scene;
    auto& c = scene.createObject("c").addComponent<Counter>();
    c.target = &scene.createObject("t");
    FieldTable& t = c.fields();

    EXPECT_EQ(t.get("score")->format(), "1.5");
    EXPECT_EQ(t.set("score", Value(4.0f)), "");
    EXPECT_EQ(c.score, 4.0f);
    // A refused write reports its reason in the returned text; an empty text means the value was
    // stored.
    EXPECT_EQ(t.set("score", Value(std::string("x"))), "bad value for score");
    EXPECT_EQ(t.set("menu", Value(std::string("game"))), "");
    EXPECT_EQ(c.menu, "game");
    EXPECT_EQ(t.get("target")->format(), "\"t\"");
    EXPECT_EQ(t.set("target", Value(int64_t(1))), "read-only: target");
    EXPECT_EQ(t.set("pool", Value(int64_t(1))), "read-only: pool");
    EXPECT_EQ(t.set("runs", Value(int64_t(3))), "read-only: runs");
    EXPECT_TRUE(t.hasField("uninitialisedByDefault"));
    EXPECT_TRUE(t.hasField("hidden")); // declared members register whatever their access
    EXPECT_EQ(t.get("twice")->format(), "8");
    EXPECT_FALSE(t.hasField("lastAt")); // a plain member stays off the table
}

TEST(DeclareTest, OperationsConvertArgumentsPickOverloadsAndStartRoutines) {
    Scene scene;
    auto& c = scene.createObject("c").addComponent<Counter>();
    std::string error;

    // The replacement takes one argument and adds ten times it: 1.5 + 2 * 10 = 21.5. The declared
    // add would have wanted a position as well.
    call(c, "add", {Value(int64_t(2))});
    EXPECT_EQ(c.score, 21.5f) << "expose() replaces a declared entry of the same name";
    call(c, "set", {Value(int64_t(3))});
    EXPECT_EQ(c.score, 3.0f);
    call(c, "set", {Value(std::string("x"))}, &error);
    EXPECT_EQ(error, "bad argument 1: \"x\"");
    EXPECT_EQ(call(c, "doubled", {}).format(), "6");
    call(c, "doubled", {Value(int64_t(1))}, &error);
    EXPECT_EQ(error, "doubled takes 0 arguments");

    // Calling an operation that returns a Routine also starts it; the second increment waits for
    // the next frame.
    call(c, "countRuns", {});
    EXPECT_EQ(c.runs, 1) << "the routine runs at once up to its first wait";
    scene.runFrame(0.02f);
    EXPECT_EQ(c.runs, 2);

    // A handle reads as whether its routine still runs.
    EXPECT_EQ(c.fields().get("counting")->format(), "false");
    // Started directly this time so that the handle can be kept; the routine ends in the next
    // frame and the handle then reads false.
    c.counting = c.startRoutine(c.countRuns());
    EXPECT_EQ(c.fields().get("counting")->format(), "true");
    scene.runFrame(0.02f);
    EXPECT_EQ(c.fields().get("counting")->format(), "false");
    EXPECT_EQ(c.fields().set("counting", Value(true)), "read-only: counting");
}

TEST(DeclareTest, DerivedComponentKeepsItsBaseEntries) {
    Scene scene;
    auto& c = scene.createObject("c").addComponent<SpecialCounter>();
    FieldTable& t = c.fields();
    EXPECT_TRUE(t.hasField("score"));
    EXPECT_TRUE(t.hasField("bonus"));
    EXPECT_TRUE(t.hasOperation("doubled"));
    // The derived operation changes fields of both classes, and both are reached through the same
    // object.
    call(c, "reset", {});
    EXPECT_EQ(c.bonus, 0);
    EXPECT_EQ(c.score, 0.0f);
    // The base's list is its own: a plain Counter has no "bonus".
    auto& plain = scene.createObject("p").addComponent<Counter>();
    EXPECT_FALSE(plain.fields().hasField("bonus"));
}

} // namespace
