/*
 * Fires the effects of a particleController built by makeParticleController and checks where their
 * particles appear, which effect plays and what is left of an earlier burst. An operation moves
 * its effect object and starts it; the next frame brings the particles to life, and particlesNear
 * counts them around a point. Camera shake, the log and the controller's own pointer are shared by
 * the whole program, so the fixture or the test puts back the ones it changes.
 */
#include "player/particleController.h"
#include "platform/core/Automation.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystems.h"
#include "player/CameraShake.h"

#include <functional>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace tp::test {
namespace {

// The three places lie at least 30 units apart and particles are counted within 4, so a burst at
// one place is not counted at another.
const glm::vec3 kSoftAt(-30.0f, 2.0f, 5.0f);
const glm::vec3 kA(0.0f, 0.0f, 0.0f);
const glm::vec3 kB(50.0f, 3.0f, -20.0f);

class EffectsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::reset();
        Log::setQuiet(true);
        // These are static and outlive a test, so a shake asked for earlier would otherwise show
        // up here.
        CameraShake::start_shake = false;
        CameraShake::magnitude = CameraShake::duration = 0.0f;
        scene.addSystem(&particles);
        ParticleControllerDef def;
        def.softExplosionPosition = kSoftAt;
        pc = &makeParticleController(scene, def);
        frame();
    }
    void TearDown() override { Log::setQuiet(false); }
    void frame() { scene.runFrame(1.0f / 60.0f); }

    // Live particles of the effect (all its systems) within `radius` of `at`.
    static size_t particlesNear(SceneObject* effect, glm::vec3 at, float radius = 4.0f) {
        // Gathers the quads of all the systems first, because an effect may be built from several
        // layers and any of them may hold the particles near the point.
        std::vector<ParticleSystem*> systems;
        effect->getComponentsInChildren(systems);
        std::vector<ParticleQuad> quads;
        for (ParticleSystem* s : systems) s->appendBillboards(quads);
        size_t n = 0;
        // The comparison adds 1 or 0; a particle exactly on the radius counts.
        for (const ParticleQuad& q : quads) n += glm::distance(q.position, at) <= radius;
        return n;
    }
    static bool playing(SceneObject* effect) {
        std::vector<ParticleSystem*> systems;
        effect->getComponentsInChildren(systems);
        // One playing layer is enough for the effect to count as playing.
        for (ParticleSystem* s : systems)
            if (s->isPlaying()) return true;
        return false;
    }

    // Declared before the scene, which keeps a pointer to it, so that it is destroyed after the
    // scene.
    ParticleSystems particles;
    Scene scene;
    particleController* pc = nullptr;
};

TEST_F(EffectsTest, EachOperationPlacesRaisesAndClearsItsOwnEffect) {
    using Fn = void (*)(particleController&, glm::vec3);
    // A row pairs an operation with the member that holds its effect, the height added to the
    // asked position, and whether a new call wipes the old particles. A new operation of this kind
    // only needs a row here.
    const struct {
        const char* name;
        Fn fn;
        SceneObject* particleController::*effect;
        float raise;
        bool clears;
    } cases[] = {
        {"spawnExplosion", [](particleController& p, glm::vec3 v) { p.spawnExplosion(v); },
         &particleController::explosionFX, 0, true},
        {"spawnConfetti", [](particleController& p, glm::vec3 v) { p.spawnConfetti(v); },
         &particleController::confetti, 0, true},
        {"smokePuf", [](particleController& p, glm::vec3 v) { p.smokePuf(v); },
         &particleController::smoke_puf_particle, 0.5f, true},
        {"spawnSplash", [](particleController& p, glm::vec3 v) { p.spawnSplash(v); },
         &particleController::waterSplash, 0, false},
        {"spawnRockExplode", [](particleController& p, glm::vec3 v) { p.spawnRockExplode(v); },
         &particleController::rockExplode, 1, false},
        {"spawnRockExplodeBig", [](particleController& p, glm::vec3 v) { p.spawnRockExplodeBig(v); },
         &particleController::rockExplodeBig, 0, false},
        {"spawnRockExplodeBigRed", [](particleController& p, glm::vec3 v) { p.spawnRockExplodeBigRed(v); },
         &particleController::rockExplodeBigRed, 0, false},
        {"spawnDeathExplosion", [](particleController& p, glm::vec3 v) { p.spawnDeathExplosion(v); },
         &particleController::deathExplosion, 0, false},
        {"spawnCanonSpray", [](particleController& p, glm::vec3 v) { p.spawnCanonSpray(v); },
         &particleController::canonSpray, 0, false},
        {"spawnObject", [](particleController& p, glm::vec3 v) { p.spawnObject(v); },
         &particleController::objectSpawn, 0, false},
        {"spawnEyeSmoke", [](particleController& p, glm::vec3 v) { p.spawnEyeSmoke(v); },
         &particleController::eyeSmoke, 0, false},
        {"collectObject", [](particleController& p, glm::vec3 v) { p.collectObject(v); },
         &particleController::p_collect, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Read through a pointer to member, so the object comes from the controller built for this
        // test.
        SceneObject* fx = pc->*c.effect;
        ASSERT_NE(fx, nullptr);
        const glm::vec3 up(0.0f, c.raise, 0.0f);
        c.fn(*pc, kA);
        // The position is set by the call itself, but the particles need a frame before they can
        // be counted.
        frame();
        EXPECT_EQ(fx->transform().position(), kA + up);
        EXPECT_GT(particlesNear(fx, kA + up), 0u);

        // Only one frame after the first burst, so its particles are still alive unless the call
        // clears them. Those left at the first place also show that live particles stay where they
        // are when the effect object moves on.
        c.fn(*pc, kB);
        frame();
        EXPECT_EQ(fx->transform().position(), kB + up);
        EXPECT_GT(particlesNear(fx, kB + up), 0u);
        // Cleared effects start afresh; the others leave their last burst to live out.
        if (c.clears) {
            EXPECT_EQ(particlesNear(fx, kA + up), 0u);
        } else {
            EXPECT_GT(particlesNear(fx, kA + up), 0u);
        }
    }
}

TEST_F(EffectsTest, TwoExplosionsInOneFrameShowOneAtTheSecondPlace) {
    pc->spawnExplosion(kA);
    // The second call comes before any frame has run, so it must drop the first burst entirely and
    // not just move it.
    pc->spawnExplosion(kB);
    frame();
    SceneObject* fx = pc->explosionFX;
    const ParticleSystem& main = *fx->getComponent<ParticleSystem>();
    EXPECT_EQ(particlesNear(fx, kA), 0u);
    // Counts only the system on the effect object itself, against the size of its first burst;
    // twice that number would mean both calls had emitted.
    EXPECT_EQ(main.particleCount(), size_t(main.settings.bursts.at(0).count)); // one burst, not two
    EXPECT_GT(particlesNear(fx, kB), 0u);
}

TEST_F(EffectsTest, SoftExplosionPlaysWhereItStands) {
    // Whatever position is asked for, the effect stays at the one given in the definition, and
    // nothing appears at the asked place.
    for (glm::vec3 asked : {kA, kB}) {
        pc->spawnExplosionSoft(asked);
        frame();
        EXPECT_EQ(pc->softExplosionFX->transform().position(), kSoftAt);
        EXPECT_GT(particlesNear(pc->softExplosionFX, kSoftAt), 0u);
        EXPECT_EQ(particlesNear(pc->softExplosionFX, asked), 0u);
    }
}

TEST_F(EffectsTest, LaserExplodeChoosesItsEffectAndShakesForCannonAndGun) {
    // The type string picks the effect. "laser" and the empty string both end at p_laser_explode,
    // and only "canon" and "mg" shake the camera, the first fifteen times as strongly.
    const struct {
        const char* type;
        SceneObject* particleController::*effect;
        float magnitude; // 0: no shake
    } cases[] = {
        {"toy", &particleController::p_laser_explode_yellow, 0},
        {"pig", &particleController::p_laser_explode_green, 0},
        {"canon", &particleController::canonSpray, 0.075f},
        {"mg", &particleController::p_laser_explode_mg, 0.005f},
        {"laser", &particleController::p_laser_explode, 0},
        {"", &particleController::p_laser_explode, 0},
    };
    SceneObject* all[] = {pc->p_laser_explode_yellow, pc->p_laser_explode_green, pc->canonSpray,
                          pc->p_laser_explode_mg, pc->p_laser_explode};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // No frame runs in this loop, so the effect of the previous row would still be playing and
        // spoil the check that exactly one plays.
        for (SceneObject* o : all) {
            ParticleSystem* s = o->getComponent<ParticleSystem>();
            s->stop();
            s->clear();
        }
        // Without this the shake left by "canon" would still be set in the rows that expect none.
        CameraShake::start_shake = false;
        CameraShake::magnitude = CameraShake::duration = 0.0f;

        pc->laserExplode(kB, c.type);
        SceneObject* fx = pc->*c.effect;
        EXPECT_EQ(fx->transform().position(), kB);
        // Checks all five, so a type that starts a second effect beside its own fails as well.
        for (SceneObject* o : all) EXPECT_EQ(playing(o), o == fx) << o->name();
        EXPECT_EQ(CameraShake::start_shake, c.magnitude > 0.0f);
        if (c.magnitude > 0.0f) {
            EXPECT_FLOAT_EQ(CameraShake::magnitude, c.magnitude);
            EXPECT_FLOAT_EQ(CameraShake::duration, 0.1f);
        }
    }
}

TEST_F(EffectsTest, RegistersAsPcAndAnswersTheConsole) {
    EXPECT_EQ(particleController::pc, pc);
    // The console passes arguments as a list of Values, so the position travels as one vector and
    // not as three numbers.
    const Value args[] = {Value(glm::vec3(1, 2, 3))};
    ASSERT_TRUE(Automation::call("pc.spawnConfetti", args).ok);
    EXPECT_EQ(pc->confetti->transform().position(), glm::vec3(1, 2, 3));
    std::string error;
    auto name = Automation::get("pc.waterSplash.name", error);
    ASSERT_TRUE(name) << error;
    // A formatted string value carries its own quotes.
    EXPECT_EQ(name->format(), "\"waterSplash\"");
}

TEST_F(EffectsTest, MissingEffectIsReportedOnceAndSkipped) {
    std::vector<std::string> lines;
    // The sink is a plain function with a user pointer, so the lambda captures nothing and gets
    // the vector through that pointer. Lines reach it even though SetUp made the log quiet.
    Log::setSink(
        [](std::string_view l, void* u) { static_cast<std::vector<std::string>*>(u)->emplace_back(l); },
        &lines);
    pc->eyeSmoke = nullptr;
    // Two calls at different places must give a single line: the report is tied to the missing
    // effect and not to the call.
    pc->spawnEyeSmoke(kA);
    pc->spawnEyeSmoke(kB);
    // Taken out before the first assertion, since a failing ASSERT returns at once and the sink
    // would keep pointing at a vector that no longer exists.
    Log::setSink(nullptr, nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("eyeSmoke"), std::string::npos);
}

TEST_F(EffectsTest, BuilderGivesEveryEffectItsOwnLook) {
    SceneObject* const effects[] = {pc->p_laser_explode,
                                    pc->p_laser_explode_yellow,
                                    pc->p_laser_explode_green,
                                    pc->p_laser_explode_mg,
                                    pc->p_collect,
                                    pc->explosionFX,
                                    pc->softExplosionFX,
                                    pc->smoke_puf_particle,
                                    pc->confetti,
                                    pc->deathExplosion,
                                    pc->waterSplash,
                                    pc->rockExplode,
                                    pc->rockExplodeBig,
                                    pc->rockExplodeBigRed,
                                    pc->canonSpray,
                                    pc->objectSpawn,
                                    pc->eyeSmoke};
    std::vector<glm::vec4> colours;
    for (SceneObject* fx : effects) {
        ASSERT_NE(fx, nullptr);
        SCOPED_TRACE(fx->name());
        std::vector<ParticleSystem*> systems;
        fx->getComponentsInChildren(systems);
        ASSERT_FALSE(systems.empty());
        for (ParticleSystem* s : systems) {
            // A looping system would never end by itself, one without a burst would show nothing,
            // and one already playing would show before any call.
            EXPECT_FALSE(s->settings.looping); // one-shot
            EXPECT_FALSE(s->settings.bursts.empty());
            EXPECT_FALSE(s->isPlaying()); // nothing shows until asked
        }
        // The first system's two start colours are added into one value that serves as the look of
        // the whole effect.
        const glm::vec4 c = systems[0]->settings.startColor + systems[0]->settings.startColorAlt;
        // Effects that share a colour differ in shape or count (the rock bursts).
        for (const glm::vec4& other : colours)
            if (c == other) {
                // An effect is compared only with those before it in the list, so the later one of
                // a matching pair is reported. rockExplodeBig may match because it comes after
                // rockExplode; with the two swapped, rockExplode would be the one that fails.
                EXPECT_TRUE(fx == pc->rockExplodeBig) << "same colours as another effect";
            }
        colours.push_back(c);
    }
    // Confetti is made of several differently coloured layers.
    std::vector<ParticleSystem*> layers;
    pc->confetti->getComponentsInChildren(layers);
    EXPECT_GE(layers.size(), 3u);
    EXPECT_NE(layers[0]->settings.startColor, layers[1]->settings.startColor);
}

} // namespace
} // namespace tp::test
