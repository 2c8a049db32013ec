// The bodies the builders make and the people of the shipped park.
#include "PedestrianFixture.h"

#include "actors/RagdollBody.h"
#include "actors/npcController.h"
#include "park/world/ParkLayout.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/render/MeshRenderer.h"

#include <map>
#include <set>

#ifndef TP_ASSETS_DIR
// Without a definition from the build, the park file is looked up relative to the working
// directory.
#define TP_ASSETS_DIR "assets"
#endif

namespace tp::test {
namespace {

using ParkPeople = PedestrianFixture;

// Pairs a movement kind with the animator state a person of that kind must be in shortly after
// being built.
struct KindState {
    movement_Type kind;
    const char* state;
};

// Builds one person per kind in a row, 3 units apart from x = -20 to x = 19, so that nobody
// touches a neighbour. The six characters are dealt out in turn by index modulo 6, which means the
// states are checked across different bodies as well.
TEST_F(ParkPeople, EveryMovementKindStandsInItsOwnState) {
    const KindState cases[] = {{movement_Type::lopen, "walk"},  {movement_Type::joggen, "jog"},
                               {movement_Type::zitten, "sit"},  {movement_Type::liggen, "liggen"},
                               {movement_Type::staan, "idle"},  {movement_Type::dansen, "dance"},
                               {movement_Type::yoga, "yoga"},   {movement_Type::dronken, "walk_drunk"},
                               {movement_Type::leunen, "lean"}, {movement_Type::dronken_idle, "drunk_idle"},
                               {movement_Type::boos, "angry"},  {movement_Type::rennen, "run"},
                               {movement_Type::praten, "talk"}, {movement_Type::zitten_wip, "zit_wip"}};
    placePlayer({0, 0, -30});
    std::vector<ragDollController*> people;
    for (const KindState& c : cases)
        people.push_back(
            &person(c.kind, {float(people.size()) * 3.0f - 20.0f, 0, 0}, character_Type(people.size() % 6)));
    run(0.1f);
    for (size_t i = 0; i < people.size(); ++i) {
        SCOPED_TRACE(cases[i].state);
        ragDollController& p = *people[i];
        EXPECT_TRUE(p.alive);
        EXPECT_TRUE(bonesHeld(p));
        EXPECT_EQ(p.anim->currentStateName(), cases[i].state);
        const bool walker = p.ai != nullptr;
        // Only kinds that move about own a WanderingAI. The prefix test catches "walk" and
        // "walk_drunk"; jogging and running have other state names and are listed by kind. That
        // makes four walkers among the fourteen cases.
        EXPECT_EQ(walker, std::string(cases[i].state).find("walk") == 0 ||
                              cases[i].kind == movement_Type::joggen ||
                              cases[i].kind == movement_Type::rennen);
    }
}

// Checks the structure other code relies on to get from a bone back to its owner. Bones, links and
// joints are compared index by index for a default body and for a policeman, whose definition
// switches on the baton and the police flag.
TEST_F(ParkPeople, BodyBonesAreTaggedJoinedAndOwned) {
    const struct {
        const char* what;
        RagdollBodyDef def;
    } cases[] = {
        {"pedestrian", {}},
        {"policeman",
         {BodySize::Adult, HairStyle::Short, glm::vec4(1), glm::vec4(0, 0, 1, 1), glm::vec4(0, 0, 0.3f, 1),
          glm::vec4(0, 0, 0, 1), glm::vec4(0, 0, 0, 1), true, true, true}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The root stays inactive until makeRagdollBody has added the bones, and is switched on
        // only when the body is complete.
        SceneObject& root = scene.createObject(c.what, nullptr, false);
        const RagdollBody body = makeRagdollBody(scene, root, c.def);
        root.setActive(true);
        ASSERT_EQ(body.bones[kHips]->gameObject().name(), "mixamorig_Hips");
        EXPECT_EQ(body.bones[kHips]->gameObject().parent(), &root);
        std::set<std::string> names;
        int joints = 0;
        for (int b = 0; b < kBoneCount; ++b) {
            SceneObject& bone = body.bones[size_t(b)]->gameObject();
            names.insert(bone.name());
            EXPECT_EQ(bone.tag(), "enemyRagdoll") << bone.name();
            EXPECT_NE(bone.getComponent<Collider>(), nullptr) << bone.name();
            EXPECT_TRUE(body.bones[size_t(b)]->isKinematic());
            ragDollParent* link = bone.getComponent<ragDollParent>();
            // The parents array must run parallel to the bones array: entry b is the link that
            // sits on bone b.
            ASSERT_EQ(link, body.parents[size_t(b)]);
            EXPECT_TRUE(link->human);
            EXPECT_EQ(link->police_human, c.def.policeHuman);
            // Each joint has to connect a bone to its direct parent in the hierarchy. A joint to
            // some other bone would let the skeleton and the object tree drift apart once the body
            // goes limp.
            if (Joint* j = bone.getComponent<Joint>()) {
                ++joints;
                EXPECT_EQ(&j->connectedBody()->gameObject(), bone.parent()) << bone.name();
            }
        }
        // A set drops duplicates, so a full count proves that no two bones share a name. One joint
        // fewer than bones fits a tree with a single unjoined root bone.
        EXPECT_EQ(names.size(), size_t(kBoneCount));
        EXPECT_EQ(joints, kBoneCount - 1);
        EXPECT_EQ(body.baton != nullptr, c.def.baton);
        // The states "smack" and "roll" come with the baton, so an ordinary pedestrian's animator
        // must not offer them.
        EXPECT_EQ(body.animator->hasState("smack"), c.def.baton);
        EXPECT_EQ(body.animator->hasState("roll"), c.def.baton);
        ASSERT_GE(body.materials.size(), 2u);
        // Material 0 is the shirt's, and the mesh must share that very material for a change of
        // colour to show.
        EXPECT_EQ(body.shirtMesh->sharedMaterial(), body.materials[0]);
    }
}

// Loads the real park file and places its people, so an edit to that file can make this test fail.
// Most limits are lower bounds and leave room for adding people; the number of characters and the
// number of moles must match exactly.
TEST_F(ParkPeople, ShippedParkHasItsPeopleColouristAndMoles) {
    ParkLayout layout;
    std::string error;
    ASSERT_TRUE(loadParkLayout(std::string(TP_ASSETS_DIR) + "/park.json", layout, error)) << error;
    SceneObject& world = scene.createObject("GameWorld");
    const auto radio = clips("radio", 1)[0];
    const std::vector<int> failed = placeParkPeople(scene, *ggc, layout, world, nullptr, radio);
    EXPECT_TRUE(failed.empty());
    run(0.1f);

    std::vector<ragDollController*> people;
    world.getComponentsInChildren(people, true);
    EXPECT_GE(people.size(), 40u);
    ASSERT_NE(ggc->npcs, nullptr);
    // Vectors compare in order, so the controller must list the people in the same order as the
    // hierarchy walk finds them.
    EXPECT_EQ(ggc->npcs->npcs, people);
    std::set<int> characters;
    std::map<std::string, int> setUps;
    int tied = 0;
    for (ragDollController* p : people) {
        characters.insert(int(p->character));
        EXPECT_TRUE(p->alive);
        // The path is tested first, so a person with both a path and a WanderingAI would count as
        // a path walker.
        const std::string kind = p->pathCreator ? "path" : p->ai ? "mesh" : "stand";
        ++setUps[kind];
        if (!p->connections.empty()) ++tied;
        EXPECT_NE(p->shirt, nullptr);
        // Dancers are the only people with a sound source of their own, and they share the one
        // radio clip passed in above.
        EXPECT_EQ(p->audio != nullptr, p->movement == movement_Type::dansen);
        if (p->audio) {
            EXPECT_EQ(p->audio->clip, radio);
            EXPECT_TRUE(p->audio->isPlaying()) << "the audio setting is on";
        }
    }
    EXPECT_EQ(characters.size(), 6u);
    EXPECT_GE(setUps["path"], 3);
    EXPECT_GE(setUps["mesh"], 6);
    EXPECT_GE(setUps["stand"], 15);
    EXPECT_GE(tied, 3);

    EXPECT_EQ(ggc->mollen.size(), layout.moles.size());
    EXPECT_GE(ggc->mollen.size(), 4u);
    // Moles wait inactive in the controller's list. The pointer is asserted before its mol flag is
    // read, so a missing component ends the test instead of crashing it.
    for (SceneObject* m : ggc->mollen) {
        EXPECT_FALSE(m->activeSelf());
        ASSERT_NE(m->getComponent<WanderingAI>(), nullptr);
        EXPECT_TRUE(m->getComponent<WanderingAI>()->mol);
    }
}

} // namespace
} // namespace tp::test
