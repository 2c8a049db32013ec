/*
 * Sends command lines to a Console and compares the answer text, then looks at the component, the
 * input state or the log for what the command did. The fixture builds a small scene, publishes one
 * component in Automation under a name, and gives the console a ConsoleHost whose callbacks run
 * frames, reach the scene and keep preferences in maps. Automation, Input and Log are shared by
 * the whole process, so whatever points into a test's objects has to be withdrawn before those
 * objects die.
 */
#include "app/Console.h"
#include "app/DemoCounter.h"
#include "platform/core/Automation.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <gtest/gtest.h>
#include <map>
#include <sstream>

using namespace tp;

namespace {

// A component with every kind of field the console must read and write.
class Sample : public Component {
public:
    int score = 125;
    // 0.1f is not exactly 0.1; the expected answer "0.1" asks for the short form of the float, not
    // its digits widened to double.
    float ratio = 0.1f;
    bool gameActive = false;
    std::string current_menu = "home \"main\"\nscreen";
    glm::vec3 spot{1.5f, 0, -2};
    std::vector<SceneObject*> politie_active;
    SceneObject* char_obj = nullptr;
    // These two record the arguments, so a refused call can be told from one that ran: they stay
    // zero until the op is entered.
    int lastAmount = 0;
    glm::vec3 lastAt{0};
    // Binds members by address, so a console set writes straight into this object and the tests
    // can read the result from the member. The two pointer fields cannot be set themselves, yet a
    // path may go on through them, as in politie_active[2].active.
    void expose(FieldTable& t) override {
        t.field("score", &score).field("ratio", &ratio).field("gameActive", &gameActive);
        t.field("current_menu", &current_menu).field("spot", &spot);
        t.readonly("politie_active", &politie_active).readonly("char_obj", &char_obj);
        // The parameter types fix what a call must bring: an int and a three-part vector. A call
        // with one argument, or with (0 0) as the second, has to fail before this body runs.
        t.op("increaseScore", [this](int amount, glm::vec3 at) {
            lastAmount = amount;
            lastAt = at;
            score += amount;
        });
        t.op("half", [this] { return score / 2.0f; });
    }
};

// Members die in reverse order, so the console goes before the maps and the scene that its
// callbacks use.
class ConsoleTest : public ::testing::Test {
protected:
    ConsoleTest() {
        sample = &scene.createObject("ggc").addComponent<Sample>();
        for (int i = 0; i < 3; ++i) {
            SceneObject& p = scene.createObject("politie_" + std::to_string(i));
            p.setActive(i == 2);
            sample->politie_active.push_back(&p);
        }
        sample->char_obj = &scene.createObject("Character");
        scene.createObject("counter").addComponent<DemoCounter>();
        // The object and the registered component share the name ggc: ggc.half() goes through the
        // registry, object(ggc).half() through the scene, and both must reach the same Sample.
        Automation::registerComponent("ggc", sample);
        Automation::registerTimeRoot();
        ConsoleHost host;
        host.runFrame = [this] { scene.runFrame(1.0f / 60.0f); };
        // Has to agree with the time that runFrame passes; the run test expects step 1 to make 60
        // frames.
        host.frameLength = [] { return 1.0f / 60.0f; };
        host.scene = [this] { return &scene; };
        // operator[] creates a missing entry, so an unset int reads as 0 and an unset string as
        // "", as the player_name row expects. Another kind yields no value.
        host.prefsGet = [this](std::string_view kind, const std::string& key) -> std::optional<Value> {
            if (kind == "int") return Value(int64_t(ints[key]));
            if (kind == "string") return Value(strings[key]);
            return std::nullopt;
        };
        // An empty return means stored, other text is the reason for refusal. The comma operator
        // does the assignment first and then returns the empty string. A value that does not fit
        // the kind falls through to the last line.
        host.prefsSet = [this](std::string_view kind, const std::string& key, const Value& v) -> std::string {
            if (kind == "int" && v.asInt()) return ints[key] = int(*v.asInt()), "";
            if (kind == "string" && v.asString()) return strings[key] = *v.asString(), "";
            return "bad preference value";
        };
        console = std::make_unique<Console>(host);
    }
    // Runs before the members are destroyed, so the registry drops its pointer to sample while the
    // scene still holds the component.
    ~ConsoleTest() override { Automation::clear(); }

    Scene scene;
    Sample* sample = nullptr;
    std::map<std::string, int> ints;
    std::map<std::string, std::string> strings;
    std::unique_ptr<Console> console;
};

// Rows run in order on one console and build on each other: increaseScore lifts score from 125 to
// 250, so half then gives 125 and the < 100 expectation fails. Moving a row can change the answers
// below it.
TEST_F(ConsoleTest, AnswerFormsOfEveryCommand) {
    const std::pair<const char*, const char*> cases[] = {
        {"get ggc.score", "ggc.score = 125"},
        {"get ggc.ratio", "ggc.ratio = 0.1"},
        {"get ggc.gameActive", "ggc.gameActive = false"},
        {"get ggc.current_menu", "ggc.current_menu = \"home \\\"main\\\"\\nscreen\""},
        {"get ggc.spot", "ggc.spot = (1.5 0 -2)"},
        {"get ggc.politie_active[2].active", "ggc.politie_active[2].active = true"},
        {"get ggc.politie_active[0].name", "ggc.politie_active[0].name = \"politie_0\""},
        {"get ggc.char_obj.active", "ggc.char_obj.active = true"},
        {"set ggc.gameActive true", "ok"},
        {"get ggc.gameActive", "ggc.gameActive = true"},
        {"call ggc.increaseScore(125, (0 0 0))", "ok"},
        {"call ggc.half()", "ok 125"},
        {"call object(ggc).half()", "ok 125"},
        {"call object(nobody).half()", "error: no object nobody"},
        {"expect ggc.score == 250", "ok"},
        {"expect ggc.score >= 250.0", "ok"},
        {"expect ggc.score < 100", "FAIL: ggc.score = 250, expected < 100"},
        {"expect ggc.current_menu != \"home\"", "ok"},
        {"set prefs.int(\"tutorial_completed\") 1", "ok"},
        {"get prefs.int(\"tutorial_completed\")", "prefs.int(\"tutorial_completed\") = 1"},
        {"get prefs.string(\"player_name\")", "prefs.string(\"player_name\") = \"\""},
        {"get object(politie_1).active", "object(politie_1).active = false"},
        {"get object(\"Character\").name", "object(\"Character\").name = \"Character\""},
        {"set object(politie_1).active true", "ok"},
        {"get ggc.politie_active[1].active", "ggc.politie_active[1].active = true"},
        {"set object(Character).position (1 2 3)", "ok"},
        {"get object(Character).position", "object(Character).position = (1 2 3)"},
        {"set object(Character).eulerAngles (0 90 0)", "ok"},
        {"get object(Character).eulerAngles", "object(Character).eulerAngles = (0 90 0)"},
        {"set time.scale 0", "ok"},
        {"get time.scale", "time.scale = 0"},
        {"set time.scale 1", "ok"},
        {"frames 2", "ok"},
        {"step 0.5", "ok"},
        {"key tap Space", "ok"},
        {"key down Left", "ok"},
        {"touch tap 540 960", "ok"},
        {"stick 0.5 -1", "ok"},
        {"log hello from a test", "ok"},
        {"screenshot /tmp/x.png", "error: no renderer"},
        {"press ggc.play_btn", "error: no button ggc.play_btn"},
        {"quit", "ok"},
    };
    for (auto& [cmd, answer] : cases) EXPECT_EQ(console->execute(cmd), answer) << cmd;
    EXPECT_EQ(sample->lastAmount, 125);
    EXPECT_TRUE(console->quitRequested());
    EXPECT_TRUE(console->failed()) << "the failing expect and the errors count";
    EXPECT_FLOAT_EQ(Input::instance().joystickHorizontal(), 0.5f);
}

TEST_F(ConsoleTest, MalformedLinesGiveErrorsNotCrashes) {
    const char* bad[] = {
        "get",
        "get nowhere.field",
        "get ggc.nope",
        "get ggc.politie_active[9].active",
        "get ggc.politie_active[x]",
        "set ggc.score \"text\"",
        "set ggc.char_obj 3",
        "set ggc.score",
        "call ggc.increaseScore(1)",
        "call ggc.increaseScore(1, (0 0))",
        "call ggc.increaseScore(\"a, (0 0 0))",
        "call ggc.missing()",
        "call ggc.increaseScore",
        "expect ggc.score ~= 1",
        "expect ggc.score == ",
        "expect ggc.gameActive < true",
        "step abc",
        "step -1",
        "frames 1.5",
        "key press Space",
        "key tap Banana",
        "touch down 1",
        "stick 2 0",
        "dance",
    };
    for (const char* line : bad) {
        std::string answer = console->execute(line);
        EXPECT_EQ(answer.rfind("error: ", 0), 0u) << line << " -> " << answer;
    }
    EXPECT_EQ(sample->score, 125) << "nothing was changed by a bad line";
    // A comment or blank line has an empty answer, neither ok nor error, so run has nothing to
    // print for it.
    EXPECT_EQ(console->execute("# a comment"), "");
    EXPECT_EQ(console->execute("   "), "");
}

// Numbers no field could hold sensibly are refused at the edge, by name and reason, and change
// nothing: they would otherwise reach a timer, a keyframe search or an index.
TEST_F(ConsoleTest, NonFiniteAndAbsurdNumbersAreRefused) {
    // reason is a piece of the message that must appear, so the answer has to tell which limit was
    // broken. The two score rows lie outside the 32-bit range of about 2.1 billion either way, and
    // a day is 5184000 frames of 1/60 s.
    const struct {
        const char* line;
        const char* reason;
    } cases[] = {
        {"set time.scale nan", "0 to 100"},
        {"set time.scale inf", "0 to 100"},
        {"set time.scale 1e30", "0 to 100"},
        {"set time.scale -1", "0 to 100"},
        {"set ggc.ratio nan", "not a finite number"},
        {"set ggc.ratio -inf", "not a finite number"},
        {"set ggc.ratio 1e30", "out of range"},
        {"set ggc.score 99999999999", "out of range"},
        {"set ggc.score -3000000000", "out of range"},
        {"set ggc.spot (0 nan 0)", "bad value"},
        {"call ggc.increaseScore(1, (1e30 0 0))", "bad argument 2"},
        {"step 13e15", "0 to 86400"}, // found by the console fuzzer: it never came back
        {"step nan", "0 to 86400"},
        {"step inf", "0 to 86400"},
        {"frames 99999999999", "at most a day"},
    };
    for (const auto& c : cases) {
        const std::string answer = console->execute(c.line);
        EXPECT_EQ(answer.rfind("error: ", 0), 0u) << c.line << " -> " << answer;
        EXPECT_NE(answer.find(c.reason), std::string::npos) << c.line << " -> " << answer;
    }
    EXPECT_EQ(sample->score, 125);
    EXPECT_FLOAT_EQ(sample->ratio, 0.1f);
    // A vector with one bad part must not be stored in part: all three old numbers remain.
    EXPECT_EQ(sample->spot, glm::vec3(1.5f, 0, -2));
    EXPECT_EQ(sample->lastAmount, 0);
    // The limits must not refuse too much: 100 still belongs to the range of time.scale, and a
    // float takes -1e9 though not 1e30.
    EXPECT_EQ(console->execute("set time.scale 100"), "ok");
    EXPECT_EQ(console->execute("set time.scale 1"), "ok");
    EXPECT_EQ(console->execute("set ggc.ratio -1e9"), "ok");
}

// A bare log line writes an empty line (an empty text holds no pointer to write from).
TEST_F(ConsoleTest, BareLogLineWritesAnEmptyLine) {
    std::vector<std::string> lines;
    // The lambda captures nothing; the vector travels in the void pointer, and each line is copied
    // into a string of its own.
    Log::setSink([](std::string_view l, void* u) { static_cast<std::vector<std::string>*>(u)->emplace_back(l); }, &lines);
    EXPECT_EQ(console->execute("log"), "ok");
    EXPECT_EQ(console->execute("log   "), "ok");
    // The sink must go before lines does, or a later log line would write into a destroyed vector.
    // The checks above are EXPECT, not ASSERT, so this is reached even when they fail.
    Log::setSink(nullptr, nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{"", ""}));
}

// The key names a script may use, each holding and releasing its own key; any other name is
// refused by name and leaves no key held.
TEST_F(ConsoleTest, EveryKeyNameHoldsAndReleasesItsKey) {
    const std::pair<const char*, Key> names[] = {
        {"Left", Key::Left},   {"Right", Key::Right},   {"Up", Key::Up},         {"Down", Key::Down},
        {"Space", Key::Space}, {"Return", Key::Return}, {"X", Key::X},           {"Z", Key::Z},
        {"C", Key::C},         {"R", Key::R},           {"S", Key::S},           {"W", Key::W},
        {"A", Key::A},         {"D", Key::D},           {"Escape", Key::Escape},
    };
    Input& in = Input::instance();
    for (auto [name, k] : names) {
        EXPECT_EQ(console->execute(std::string("key down ") + name), "ok") << name;
        console->execute("frames 1");
        EXPECT_TRUE(in.getKey(k)) << name;
        EXPECT_EQ(console->execute(std::string("key up ") + name), "ok") << name;
        console->execute("frames 1");
        EXPECT_FALSE(in.getKey(k)) << name;
    }
    // Must come before the bad names, whose errors count as failures.
    EXPECT_FALSE(console->failed());
    for (const char* bad : {"Enter", "w", "F11", "Alt", "LeftShift"}) {
        const std::string answer = console->execute(std::string("key tap ") + bad);
        EXPECT_EQ(answer.rfind(std::string("error: unknown key ") + bad + " (keys: Left ", 0), 0u) << answer;
    }
    console->execute("frames 2");
    EXPECT_FALSE(in.anyKey());
}

TEST_F(ConsoleTest, RunPrintsOneAnswerPerCommandAndStopsAtQuit) {
    // The blank line and the comment print nothing, and the get after quit is not answered, which
    // leaves four answers. The count of 60 comes from step 1 at 1/60 s a frame.
    std::istringstream in("get ggc.score\n\n# skipped\nstep 1\nget counter.frames\nquit\nget ggc.score\n");
    // The fixture makes this object but does not register it, so counter.frames needs its own root
    // here.
    Automation::registerComponent("counter", scene.findByName("counter")->getComponent<DemoCounter>());
    std::ostringstream out;
    console->run(in, out);
    EXPECT_EQ(out.str(), "ggc.score = 125\nok\ncounter.frames = 60\nok\n");
    EXPECT_FALSE(console->failed());
}

} // namespace

// Tree order visits a root's children before the next root: park precedes cop_root, so cop_in_park
// is listed first. politie_0 and politie_1 are switched off, and cop_in_closed is left out because
// its parent is.
TEST_F(ConsoleTest, FindListsActiveTaggedObjectsInTreeOrder) {
    for (int i = 0; i < 3; ++i) scene.findByNameIncludingInactive("politie_" + std::to_string(i))->setTag("Politie");
    SceneObject& park = scene.createObject("park");
    scene.createObject("cop_root").setTag("Politie");
    scene.createObject("cop_in_park", &park).setTag("Politie"); // made later, but under an earlier root
    SceneObject& closed = scene.createObject("closed", nullptr, false);
    scene.createObject("cop_in_closed", &closed).setTag("Politie");
    scene.createObject("the \"drone\"").setTag("Drone");

    const std::pair<const char*, const char*> cases[] = {
        {"find Politie", "Politie = [\"politie_2\" \"cop_in_park\" \"cop_root\"]"},
        {"find Drone", "Drone = [\"the \\\"drone\\\"\"]"},
        {"find politie", "politie = []"}, // tags compare exactly
        {"find Nothing", "Nothing = []"},
    };
    for (auto& [cmd, answer] : cases) EXPECT_EQ(console->execute(cmd), answer) << cmd;
    // An empty list is a valid answer and no failure; the two malformed finds below do count as
    // one.
    EXPECT_FALSE(console->failed());
    EXPECT_EQ(console->execute("find"), "error: find takes one tag");
    EXPECT_EQ(console->execute("find Politie Drone"), "error: find takes one tag");
    EXPECT_TRUE(console->failed());
}
