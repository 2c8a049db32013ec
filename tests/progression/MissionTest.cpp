// Missions: the draw by kind and wanted level, the wording and counts of the names, and the
// title of a completed mission, on a running session controller with real state machines.
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/playerController.h"
#include "progression/missionTable.h"
#include "progression/progressController.h"
#include "session/gameController.h"
#include "session/prefKeys.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>

namespace {

using namespace tp;

// Builds a session controller and a progress controller with just the labels, images and animators
// the missions touch. Both are reached through static pointers, which is why TearDown has to clear
// them.
class MissionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::reset();
        Time::setTimeScale(1.0f);
        // A fixed seed gives the same draws on each run, so a failure can be repeated.
        Random::seed(7);
        Log::setQuiet(true);
        Prefs::instance().setInt(prefKeys::tutorial_missions, 1);
        SceneObject& character = scene.createObject("Character", nullptr, false);
        player = &character.addComponent<playerController>();

        // Created inactive and switched on only after its references are filled, so that it does
        // not start with empty ones.
        SceneObject& session = scene.createObject("GameController", nullptr, false);
        g = &session.addComponent<gameController>();
        g->char_obj = player;
        g->score_pos = &scene.createObject("score_pos");
        g->powerup_title = animator("powerup_title", {"default", "showOut"});
        g->powerup_title->gameObject().addComponent<Image>();
        for (int i = 0; i <= 8; ++i) g->score_sprites.push_back(&image("digit_" + std::to_string(i)));
        for (int d = 0; d < 10; ++d) g->score_numbers.push_back(sprite(d));
        session.setActive(true);

        SceneObject& progress = scene.createObject("ProgressController");
        pgc = &progress.addComponent<progressController>();
        pgc->mission_ui = animator("mission_ui", {"show", "pop", "pop_complete"});
        pgc->mission_timer = animator("mission_timer", {"default", "startTimer"});
        pgc->mission_text = &scene.createObject("mission_text").addComponent<Text>();
        pgc->amount_label = &scene.createObject("amount_label").addComponent<Text>();
        scene.runFrame(1.0f / 60.0f);
        // Set after the first frame, so that nothing the controllers do while starting can
        // overwrite them.
        g->tutorial_completed = true;
        g->gameActive = true;
        g->current_menu = "game";
    }
    void TearDown() override {
        // The controllers go away with the scene, and a pointer left set would lead the next test
        // to a dead object.
        gameController::ggc = nullptr;
        progressController::pgc = nullptr;
        Log::setQuiet(false);
    }

    Animator* animator(const std::string& name, std::initializer_list<const char*> states) {
        auto& a = scene.createObject(name).addComponent<Animator>();
        // The clips carry only a name: the tests ask which state is current, not what it animates.
        for (const char* s : states) a.addState({s, std::make_shared<AnimationClip>(s)});
        return &a;
    }
    SceneObject& image(const std::string& name) {
        SceneObject& o = scene.createObject(name);
        o.addComponent<Image>();
        return o;
    }
    // Digit sprites told apart by their uv corner.
    static Sprite sprite(int digit) {
        Sprite s;
        s.uvMin = glm::vec2(float(digit), 0.0f);
        return s;
    }
    // The number the title's digit row shows.
    std::string titleDigits() const {
        std::string out;
        // Entry 0 is skipped because it is not one of the digits read here. Hidden images are left
        // out, so a three-digit number gives three characters.
        for (size_t i = 1; i < g->score_sprites.size(); ++i) {
            SceneObject* o = g->score_sprites[i];
            if (o->activeSelf()) out += char('0' + int(o->getComponent<Image>()->sprite.uvMin.x));
        }
        return out;
    }

    Scene scene;
    gameController* g = nullptr;
    playerController* player = nullptr;
    progressController* pgc = nullptr;
};

TEST_F(MissionTest, DrawsNeverRepeatAKindAndStayInsideTheWantedLevelsPool) {
    for (int wanted = 0; wanted <= 7; ++wanted) {
        g->wanted_level = wanted;
        // Starts from the kind already active, so the first draw at each wanted level is held to
        // the no-repeat rule too.
        int last = pgc->mission_type;
        for (int draw = 0; draw < 200; ++draw) {
            pgc->getNewMission();
            SCOPED_TRACE("wanted " + std::to_string(wanted) + ", draw " + std::to_string(draw));
            ASSERT_NE(pgc->mission_type, last);
            last = pgc->mission_type;
            const auto names = missionTable::namesOf(pgc->mission_type);
            // The pool of a wanted level is the front part of the kind's name list, so the order
            // of names in the table decides what can be drawn.
            const auto pool = names.first(size_t(missionTable::poolSize(pgc->mission_type, wanted)));
            ASSERT_NE(std::find(pool.begin(), pool.end(), pgc->active_mission), pool.end()) << pgc->active_mission;
            ASSERT_EQ(pgc->mission_amount, missionTable::targetCount(pgc->active_mission, wanted));
            ASSERT_FALSE(pgc->mission_completed);
            ASSERT_EQ(pgc->mission_progress, 0);
            ASSERT_EQ(pgc->mission_timer->currentStateName(), "startTimer");
            ASSERT_EQ(pgc->amount_label->text(),
                      "<SIZE=24> <color=\"#A4A4A4\">0</color> / " + std::to_string(pgc->mission_amount) + "</SIZE>");
        }
    }
}

TEST_F(MissionTest, NamesReadAndCountAsTheGameWordsThem) {
    struct Case {
        const char* name;
        int wanted;
        const char* text; // mission_text, upper case
    };
    // The wanted level sets the count and the count sets the wording: "table" gives 2 at level 0
    // and so a plural, but 1 at level 1 and so "A TABLE". The rows with -3 and 40 check that
    // levels outside 0 to 7 still give a usable count.
    const Case cases[] = {
        {"tree", 0, "DESTROY 5 TREES!"},         {"rock", 0, "DESTROY 3 ROCKS!"},
        {"table", 0, "DESTROY 2 TABLES!"},       {"table", 1, "DESTROY A TABLE!"},
        {"people", 2, "KNOCKDOWN 2 PEOPLE!"},    {"people", 1, "KNOCKDOWN SOMEONE!"},
        {"goose", 5, "KNOCKDOWN A GOOSE!"},      {"bear", 7, "KNOCKDOWN A BEAR!"},
        {"strike", 6, "THROW A STRIKE!"},        {"powerup", 4, "USE A POWERUP!"},
        {"swine", 3, "KNOCKDOWN 3 SWINES"},      {"police", 1, "KNOCKDOWN A GUARD!"},
        {"score", 0, "SHOOT A BALL IN THE NET!"}, {"score", 7, "SHOOT 5 BALLS IN THE NET!"},
        {"stunt", 3, "JUMP THROUGH 2 RINGS!"},   {"candy", 0, "COLLECT 2 CANDY"},
        {"sign", 0, "DESTROY 3 SIGNS!"},         {"sign", 1, "DESTROY A SIGN!"},
        {"cabin", 6, "DESTROY 25 CABINS!"},      {"caravan", 4, "DESTROY 2 CARAVANS!"},
        {"goal", -3, "SCORE A GOAL"},            {"lamp", 40, "DESTROY 25 LAMPS!"},
    };
    for (const Case& c : cases) {
        const int n = missionTable::targetCount(c.name, c.wanted);
        std::string text = missionTable::description(c.name, n);
        // Taken as unsigned char because toupper is undefined for negative char values.
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return char(std::toupper(ch)); });
        EXPECT_EQ(text, c.text) << c.name << " at wanted level " << c.wanted;
    }
    // Names without a count or a wording give 0 and an empty text.
    EXPECT_EQ(missionTable::targetCount("seasaw", 3), 0);
    EXPECT_EQ(missionTable::description("table_chair", 1), "");
}

// The n-th mission pays n x 150 through the score's multiplier and combo; the title shows what
// the score actually gained, and the mission is over at once.
TEST_F(MissionTest, CompletionTitleShowsThePointsThatLanded) {
    struct Case {
        int completedBefore;
        int combo;
        float multiplier;
        int gained;
    };
    // Gain = 150 x (completed before + 1) x multiplier x (1 + combo / 10). Third row: 450 x 1.3 =
    // 585; fourth row: 150 x 3 x 1.9 = 855.
    const Case cases[] = {{0, 0, 1.0f, 150}, {1, 0, 1.0f, 300}, {2, 3, 1.0f, 585}, {0, 9, 3.0f, 855}};
    for (const Case& c : cases) {
        pgc->getNewMission();
        // Set after the draw and before the first count, so that the payout is worked out from the
        // values of this row.
        pgc->missions_completed = c.completedBefore;
        g->combo = c.combo;
        g->score_multiplier = c.multiplier;
        // The score runs on from row to row, so only the difference belongs to this mission.
        const float before = g->score;
        // One call counts one object, so the last of them completes the mission. No frame runs
        // before the checks: score, title and animators must change within that call.
        for (int i = 0; i < pgc->mission_amount; ++i) pgc->checkMission(pgc->active_mission);
        EXPECT_EQ(int(g->score - before), c.gained);
        EXPECT_EQ(titleDigits(), std::to_string(c.gained));
        EXPECT_TRUE(pgc->mission_completed);
        EXPECT_EQ(pgc->mission_ui->currentStateName(), "pop_complete");
        EXPECT_EQ(pgc->mission_timer->currentStateName(), "default");
    }
}

} // namespace
