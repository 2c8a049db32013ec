// Candy, the magnet, power-up boxes and hat pickups as the park builds them, with the real
// physics world (triggers, loose pieces) and the sound service of the session fixture.
#include "SessionFixture.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "player/playerController.h"
#include "progression/progressController.h"
#include "session/itemUnlockController.h"
#include "session/magnetController.h"
#include "session/pickupPrefabs.h"
#include "session/powerupController.h"
#include "session/powerup_ui_animator.h"

#include <glm/geometric.hpp>

using namespace tp;

namespace {

// Adds a physics world and a progress controller to the session fixture, so that triggers fire,
// loose pieces move and the wallet and destroyed-object counts can be read. Tests measure
// differences in score, wallet and temporary sound objects, not absolute values, wherever several
// pickups share one scene.
class PickupsTest : public test::SessionFixture {
  protected:
    void SetUp() override {
        SessionFixture::SetUp();
        scene.addSystem(&physics);
        SceneObject& p = scene.createObject("pgc");
        pgc = &p.addComponent<progressController>();
        game->gameObject().setActive(true);
        // One frame passes before the run state is set, so the controllers' start-up work cannot
        // undo it. The score starts at zero because the box test compares it with an absolute 100.
        scene.runFrame(1.0f / 60.0f);
        game->tutorial_completed = true;
        game->gameActive = true;
        game->score = 0.0f;
        Log::setQuiet(true);
    }
    void TearDown() override {
        // The physics world belongs to this class and is destroyed before the base fixture's
        // scene, so the scene has to let go of it first or it would keep a pointer to a dead
        // system.
        scene.removeSystem(&physics);
        SessionFixture::TearDown();
    }
    // The player's trigger rule for "candy": the candy's own pickup, then its sugar.
    void catchCandy(candyController& c) {
        c.pickupCandy();
        game->increaseSugar(c.sugar_amount);
    }
    // Reads only the model's own switch. It can still be true just after a catch, when available()
    // may already be false, so the two are checked separately.
    bool shown(const candyController& c) const { return c.candy_mesh->gameObject().activeSelf(); }

    PhysicsWorld physics{scene};
    progressController* pgc = nullptr;
};

// Each row builds its own candy, catches it and compares the change in score, meter, wallet and
// sounds. The wallet share is a tenth of the points: 10 gives 1, 20 gives 2 and the cake's 40
// gives 4.
TEST_F(PickupsTest, EachCandyKindGivesItsPointsSugarWalletShareAndSound) {
    // Player sound entries: "hap" 8 to 10, "mm" 26, "slurp" 32 to 33, the cake's "mm_taart" 28.
    const struct {
        candy_Type kind;
        int points;
        int wallet;
        // Both ends are included, so 8 and 10 accept entries 8, 9 and 10, and equal ends ask for
        // one exact clip.
        int firstEntry, lastEntry;
    } cases[] = {
        {candy_Type::lolly, 10, 1, 8, 10},         {candy_Type::chocolate, 20, 2, 26, 26},
        {candy_Type::energy_drink, 20, 2, 32, 33}, {candy_Type::candy_cane, 10, 1, 8, 10},
        {candy_Type::donut, 20, 2, 26, 26},        {candy_Type::ijsje, 20, 2, 32, 33},
        {candy_Type::gummibeer, 10, 1, 8, 10},     {candy_Type::taart, 40, 4, 28, 28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        candyController& candy = makeCandy(scene, nullptr, c.kind, {2, 0, 2});
        // The candy gets a frame to set itself up before its sugar amount and model are read.
        scene.runFrame(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(candy.sugar_amount, float(c.points));
        EXPECT_EQ(candy.candy_mesh->sharedMesh(), candy.meshes[size_t(candyController::kindOf(c.kind).mesh)]);
        // The meter is emptied and the combo cleared per row, so that the charger shows this
        // candy's sugar alone and no bonus from the row before enters the score.
        game->resetCharge();
        game->combo = 0;
        const float scoreBefore = game->score;
        const int walletBefore = pgc->candy_collected;
        const size_t soundsBefore = temps().size();
        catchCandy(candy);
        EXPECT_FLOAT_EQ(game->score - scoreBefore, float(c.points));
        EXPECT_FLOAT_EQ(game->charger, float(c.points));
        EXPECT_EQ(pgc->candy_collected - walletBefore, c.wallet);
        // Exactly one new sound may appear. That also makes back() the sound of this pickup.
        ASSERT_EQ(temps().size(), soundsBefore + 1);
        const std::string clip = clipOf(temps().back());
        // The number after the first underscore is the entry: in "player_26" the underscore is at
        // 6, so the text from 7 on gives 26.
        const int entry = std::stoi(clip.substr(clip.find('_') + 1));
        EXPECT_TRUE(clip.rfind("player_", 0) == 0 && entry >= c.firstEntry && entry <= c.lastEntry) << clip;
        // A caught candy's trigger is off at once, while its model is still to be hidden, so it
        // cannot be caught again in between.
        EXPECT_FALSE(candy.col->enabled());
    }
}

// The fallback is shown first: an unknown name yields entry 0. Entry 28 for the cake therefore
// proves that the candy asks for a name the sound service knows.
TEST_F(PickupsTest, CakePlaysTheCakeClipNotTheChargeSoundAnUnknownNameFallsBackTo) {
    sc->playSoundPlayer("mm_vies");
    ASSERT_FALSE(temps().empty());
    EXPECT_EQ(clipOf(temps().back()), "player_0") << "an unknown name plays the first charge sound";
    candyController& cake = makeCandy(scene, nullptr, candy_Type::taart, {1, 0, 1});
    scene.runFrame(1.0f / 60.0f);
    const size_t before = temps().size();
    cake.pickupCandy();
    ASSERT_EQ(temps().size(), before + 1);
    EXPECT_EQ(clipOf(temps().back()), "player_28");
}

// One candy is caught 400 times under the hat, and each gain must be 10 or 20 points. The share of
// twenties is then compared with 2 in 10.
TEST_F(PickupsTest, HatCandyChanceAddsTenToTheScoreOnlyOnAboutOnePickupInFive) {
    game->setHelmetAbillities(23); // candy_chance 1.5: extra on r = 0 or 1
    candyController& candy = makeCandy(scene, nullptr, candy_Type::lolly, {3, 0, 0});
    scene.runFrame(1.0f / 60.0f);
    int extras = 0;
    const int pickups = 400;
    for (int i = 0; i < pickups; ++i) {
        game->combo = 0;
        game->resetCharge();
        const float before = game->score;
        // Makes the same candy available again without the long wait, so that 400 pickups need no
        // frames in between.
        candy.resetCandyTut();
        catchCandy(candy);
        const float gain = game->score - before;
        ASSERT_TRUE(gain == 10.0f || gain == 20.0f) << gain;
        extras += gain == 20.0f;
        ASSERT_FLOAT_EQ(game->charger, 10.0f) << "the meter gets the candy's own sugar only";
    }
    // About 80 extras are expected. The tolerance lets 56 to 104 pass, which is three standard
    // deviations either way for 400 independent draws at 0.2.
    EXPECT_NEAR(double(extras) / pickups, 0.2, 0.06);
    game->setHelmetAbillities(0);
    game->combo = 0;
    const float before = game->score;
    candy.resetCandyTut();
    candy.pickupCandy();
    EXPECT_FLOAT_EQ(game->score - before, 10.0f);
}

// Counted from the catch, the model is still shown at 0.4 s and hidden at 0.6 s, still hidden at
// 20.1 s and back at 20.7 s. The checks thus bracket a hide at 0.5 s and a return 20 s after that.
TEST_F(PickupsTest, CandyHidesAfterHalfASecondAndComesBackTwentySecondsLater) {
    candyController& candy = makeCandy(scene, nullptr, candy_Type::donut, {4, 0, 4});
    run(0.1f);
    candy.transform().setPosition({5, 0, 5}); // pulled by the magnet before it was caught
    candy.pickupCandy();
    run(0.4f);
    EXPECT_TRUE(shown(candy));
    run(0.2f);
    EXPECT_FALSE(shown(candy));
    EXPECT_FALSE(candy.available());
    run(19.5f);
    EXPECT_FALSE(shown(candy));
    run(0.6f);
    EXPECT_TRUE(candy.available());
    // It returns to the place it was built at, not to (5, 0, 5) where it was caught, so a pulled
    // candy does not wander off over several rounds.
    EXPECT_EQ(candy.transform().position(), glm::vec3(4, 0, 4));
}

TEST_F(PickupsTest, TutorialResetShowsTheCandyAtOnceAndCancelsItsCountdown) {
    candyController& candy = makeCandy(scene, nullptr, candy_Type::lolly, {4, 0, 4});
    run(0.1f);
    candy.pickupCandy();
    run(0.2f);
    candy.resetCandyTut();
    EXPECT_TRUE(candy.available());
    run(1.0f);
    EXPECT_TRUE(shown(candy)) << "the old countdown must not hide it";
    run(21.0f);
    EXPECT_TRUE(candy.available());
}

// One candy lies at 7 and one at 20 from the magnet. Only the nearer one may be caught by the
// trigger and pulled, and the magnet has to keep up with the character meanwhile.
TEST_F(PickupsTest, MagnetFollowsTheCharacterAndPullsCandyInItsRange) {
    SceneObject& character = scene.createObject("Character");
    character.transform().setPosition({0, 0, 0});
    magnetController& magnet = makeMagnet(scene, *game, character);
    game->magnet->setActive(true);
    candyController& near = makeCandy(scene, nullptr, candy_Type::lolly, {7, 0, 0});
    candyController& outside = makeCandy(scene, nullptr, candy_Type::lolly, {20, 0, 0});
    run(0.05f);
    // Moving the character by one unit is what shows the following: the magnet's x must read 1 a
    // few frames later.
    character.transform().setPosition({1, 0, 0});
    // Caught on the first physics step at 7 from the magnet: 23 units a second from then on.
    while (!magnet.magnet_target) scene.runFrame(1.0f / 60.0f);
    EXPECT_EQ(magnet.magnet_target, &near.transform());
    run(0.05f);
    EXPECT_NEAR(magnet.transform().position().x, 1.0f, 1e-4f);
    const float before = glm::distance(near.transform().position(), magnet.transform().position());
    run(0.1f);
    const float after = glm::distance(near.transform().position(), magnet.transform().position());
    // A tenth of a second at 23 units a second closes the gap by 2.3. Magnet and character stand
    // still in this stretch, so the whole change comes from the candy.
    EXPECT_NEAR(before - after, 2.3f, 0.2f);
    EXPECT_EQ(outside.transform().position(), glm::vec3(20, 0, 0)) << "beyond the catching range";
    // Half a second would cover 11.5 units, far more than is left, so the candy must stop at the
    // magnet and not overshoot it.
    run(0.5f);
    EXPECT_LT(glm::distance(near.transform().position(), magnet.transform().position()), 0.01f);
}

// The pulling routine has its own limit besides the trigger's range. A candy at exactly 30 is
// already too far and must not move at all.
TEST_F(PickupsTest, MagnetDoesNotPullCandyCaughtThirtyOrMoreAway) {
    SceneObject& character = scene.createObject("Character");
    magnetController& magnet = makeMagnet(scene, *game, character);
    game->magnet->setActive(true);
    candyController& far = makeCandy(scene, nullptr, candy_Type::lolly, {30, 0, 0});
    run(0.1f);
    // Started by hand, since the trigger would not catch a candy this far out and the routine's
    // own distance check would go untested.
    magnet.startRoutine(magnet.collectCandy(&far.gameObject()));
    run(0.5f);
    EXPECT_EQ(far.transform().position(), glm::vec3(30, 0, 0));
    // A picked-up candy stops being pulled once its model is hidden.
    candyController& caught = makeCandy(scene, nullptr, candy_Type::lolly, {0, 0, 20});
    run(0.1f);
    magnet.startRoutine(magnet.collectCandy(&caught.gameObject()));
    caught.pickupCandy();
    // The model is hidden half a second after the pickup, so 0.6 s is enough for the pull to have
    // ended. From here on the position must stay exactly the same.
    run(0.6f);
    const glm::vec3 stopped = caught.transform().position();
    run(0.5f);
    EXPECT_EQ(caught.transform().position(), stopped);
}

// Follows one box through its whole cycle. After the hit, the pieces are in flight at 0.5 s, the
// roll has landed by 2 s, the pieces are put away by 4 s, the box is whole by 24.5 s and back at
// full size by 26 s.
TEST_F(PickupsTest, BrokenBoxScoresRollsOnceFliesApartAndGrowsBackAfterTwentySeconds) {
    powerupController& box = makePowerupBox(scene, nullptr, {0, 0, 8});
    run(0.1f);
    ASSERT_TRUE(box.intact());
    ASSERT_EQ(box.parts.size(), 8u);
    EXPECT_FALSE(box.parts_obj->activeSelf());
    game->combo = 0;
    box.destroyPowerup({0, 0.5f, 7.5f});
    EXPECT_FLOAT_EQ(game->score, 100.0f);
    EXPECT_EQ(pgc->objects_destroyed, 1);
    EXPECT_FALSE(box.intact());
    EXPECT_FALSE(box.animated_obj->activeSelf());
    // A second hit while broken must change neither the score nor the destroyed count; this is
    // what keeps one box from paying twice.
    box.destroyPowerup({0, 0.5f, 7.5f});
    EXPECT_FLOAT_EQ(game->score, 100.0f) << "a broken box gives nothing";
    EXPECT_EQ(pgc->objects_destroyed, 1);
    run(0.5f);
    float moved = 0.0f;
    for (size_t i = 0; i < box.parts.size(); ++i)
        moved = std::max(moved, glm::distance(box.parts[i]->transform().localPosition(), box.parts_base[i]));
    EXPECT_GT(moved, 0.3f) << "the pieces fly";
    run(1.5f);
    EXPECT_GE(game->activePowerup, 0) << "the roll landed";
    EXPECT_NE(game->activePowerup, 4);
    run(2.0f);
    EXPECT_FALSE(box.parts_obj->activeSelf());
    // Pieces that are put away must not go on colliding, or they would be invisible obstacles
    // where the box broke.
    for (Rigidbody* p : box.parts) EXPECT_FALSE(p->detectCollisions());
    run(20.5f);
    EXPECT_TRUE(box.intact());
    EXPECT_TRUE(box.animated_obj->activeSelf());
    // An exact comparison: the pieces are to be set back to their stored places, as even a small
    // error would add up over repeated breaks.
    for (size_t i = 0; i < box.parts.size(); ++i)
        EXPECT_EQ(box.parts[i]->transform().localPosition(), box.parts_base[i]);
    run(1.5f);
    EXPECT_NEAR(box.transform().localScale().x, 1.0f, 1e-4f) << "grown back in";
}

TEST_F(PickupsTest, HatPickupPlaysCompleteOnceAndHidesItself) {
    itemUnlockController& hat = makeItemUnlock(scene, nullptr, 12, {0, 0, 3});
    run(0.1f);
    const size_t before = temps().size();
    // Two pickups without a frame between them stand for a double trigger. Only the first may play
    // a sound.
    hat.pickupItem();
    hat.pickupItem();
    ASSERT_EQ(temps().size(), before + 1);
    const std::string clip = clipOf(temps().back());
    const int entry = std::stoi(clip.substr(clip.find('_') + 1));
    EXPECT_TRUE(entry >= 4 && entry < 7) << clip << " is no \"complete\" entry";
    run(0.6f);
    EXPECT_FALSE(hat.gameObject().activeSelf());
}

// Builds each accepted kind under one parent and checks tag, place and collider. The rejected
// names cover an unknown candy, a missing suffix, a missing number, letters, a minus sign, a
// trailing letter and a plain prefix without its ending.
TEST_F(PickupsTest, PlacementKindsBuildTaggedPickupsAndRejectUnknownOnes) {
    SceneObject& parent = scene.createObject("Placements");
    const struct {
        const char* kind;
        const char* tag;
    } built[] = {{"candy_lolly", "candy"},
                 {"candy_taart", "candy"},
                 {"candy_energy_drink", "candy"},
                 {"powerup_box", "powerup"},
                 {"unlock_item_12", "unlock_item"}};
    for (const auto& b : built) {
        SCOPED_TRACE(b.kind);
        const size_t before = parent.children().size();
        ASSERT_TRUE(buildPickupPlacement(scene, parent, b.kind, {1, 0, 1}, 30.0f));
        ASSERT_EQ(parent.children().size(), before + 1);
        SceneObject* o = parent.children().back();
        EXPECT_EQ(o->tag(), b.tag);
        EXPECT_EQ(o->transform().position(), glm::vec3(1, 0, 1));
        Collider* c = o->getComponent<Collider>();
        ASSERT_NE(c, nullptr);
        // The power-up box is solid, since it has to be hit to break. Candy and hats are triggers
        // that the player passes through.
        EXPECT_EQ(c->isTrigger(), std::string(b.tag) != "powerup");
    }
    // The last row built is "unlock_item_12", so the newest child must carry the number parsed
    // from its name.
    EXPECT_EQ(parent.children().back()->getComponent<itemUnlockController>()->unlock_id, 12);
    for (const char* bad : {"candy_cake", "candy_", "unlock_item_", "unlock_item_x", "unlock_item_-3",
                            "unlock_item_4a", "bench", "powerup"})
        EXPECT_FALSE(buildPickupPlacement(scene, parent, bad, {0, 0, 0}, 0.0f)) << bad;
}

} // namespace

namespace {

using ButtonEventsTest = test::SessionFixture;

// Sends the button the messages its animation events would send. No frame runs after the first
// one, so the sounds pile up in temps() and can be counted and read by index.
TEST_F(ButtonEventsTest, ButtonAnimationEventsPlayTheIntroAndTheTutorialExplosion) {
    SceneObject& button = scene.createObject("button");
    button.addComponent<powerup_ui_animator>();
    run(1.0f / 60.0f); // the sound service takes its place on its first frame
    EXPECT_EQ(button.sendMessage("playIntroSound", {}), 1);
    ASSERT_EQ(temps().size(), 1u);
    EXPECT_EQ(clipOf(temps().back()), "player_36");
    // Without its tutorial prop the explosion is skipped.
    button.sendMessage("showExplosion", {});
    EXPECT_EQ(temps().size(), 1u);
    SceneObject& prop = scene.createObject("tut_item_1");
    prop.transform().setPosition({3, 0, 4});
    // The prop sits at index 1 with a null before it, so the explosion has to take the second
    // entry and not the first one it finds.
    game->tut_items = {nullptr, &prop};
    button.sendMessage("showExplosion", {});
    // The explosion adds two sounds to the intro: index 1 sits at the prop, and index 2 is the
    // player's knockout.
    ASSERT_EQ(temps().size(), 3u);
    EXPECT_EQ(temps()[1]->transform().position(), glm::vec3(3, 0, 4));
    const std::string knockout = clipOf(temps()[2]);
    EXPECT_TRUE(knockout == "player_17" || knockout == "player_18") << knockout;
}

} // namespace
