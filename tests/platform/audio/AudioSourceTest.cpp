#include "AudioFixture.h"

#include "../core/StderrCapture.h"

#include <glm/gtc/quaternion.hpp>

namespace tp::test {
namespace {

// Plays one spatial source at each distance in turn and measures what reaches the listener:
// full level inside the minimum distance, then a straight-line fall to silence at the maximum.
TEST_F(AudioFixture, SpatialSourceIsLouderNearThanFarAndSilentPastItsRange) {
    const float distances[] = {0.5f, 10.0f, 25.0f, 45.0f, 60.0f};
    std::vector<double> rms;
    AudioSource& s = makeSource("boom", glm::vec3(0));
    for (float d : distances) {
        s.transform().setPosition(glm::vec3(0, 0, d)); // straight ahead
        s.play();
        const double start = seconds();
        run(0.2f);
        rms.push_back(levels(start + 0.02, start + 0.2).both());
    }
    for (size_t i = 1; i < rms.size() - 1; ++i) {
        SCOPED_TRACE(distances[i]);
        EXPECT_LT(rms[i], rms[i - 1] * 0.95);
    }
    EXPECT_GT(rms[0], 0.1);
    const auto linear = [](float d) { return 1.0 - (d - 1.0) / 49.0; };
    EXPECT_NEAR(rms[2] / rms[1], linear(25) / linear(10), 0.05);
    EXPECT_NEAR(rms[3] / rms[1], linear(45) / linear(10), 0.05);
    EXPECT_LT(rms.back(), 1e-5); // past the maximum distance: nothing
}

TEST_F(AudioFixture, SpatialSourcePansToItsSideOfTheListener) {
    AudioSource& s = makeSource("side", glm::vec3(5, 0, 0));
    s.play();
    run(0.2f);
    const Levels right = levels(0.02, 0.2);
    s.transform().setPosition(glm::vec3(-5, 0, 0));
    run(0.2f);
    const Levels left = levels(0.22, 0.4);
    EXPECT_GT(right.right, right.left * 3.0);
    EXPECT_GT(left.left, left.right * 3.0);

    // The listener follows its transform: turned around, the source at -x is on its right.
    listenerObject.transform().setRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
    run(0.2f);
    const Levels turned = levels(0.42, 0.6);
    EXPECT_GT(turned.right, turned.left * 3.0);
}

TEST_F(AudioFixture, FlatSourceSoundsTheSameWhereverItIs) {
    AudioSource& s = makeSource("music", glm::vec3(40, 0, 0), 0.0f);
    s.play();
    run(0.2f);
    const Levels far = levels(0.02, 0.2);
    s.transform().setPosition(glm::vec3(0, 0, 1));
    run(0.2f);
    const Levels near = levels(0.22, 0.4);
    EXPECT_NEAR(far.left, far.right, 1e-3);
    EXPECT_NEAR(far.both(), near.both(), 1e-3);
    EXPECT_GT(far.both(), 0.1);
}

TEST_F(AudioFixture, SourceStopsAtTheEndOfItsClipAndLoopsWhenAsked) {
    AudioSource& once = makeSource("once", glm::vec3(0), 0.0f);
    once.clip = tone(0.3f);
    once.play();
    run(0.2f);
    EXPECT_TRUE(once.isPlaying());
    EXPECT_NEAR(once.time(), 0.2f, 0.03f);
    run(0.2f);
    EXPECT_FALSE(once.isPlaying());
    EXPECT_EQ(audio.playingCount(), 0u);
    EXPECT_GT(levels(0.05, 0.28).both(), 0.1);
    EXPECT_LT(levels(0.31, 0.4).both(), 1e-6);

    once.loop = true;
    once.play();
    run(1.0f);
    EXPECT_TRUE(once.isPlaying());
    EXPECT_GT(levels(0.9, 1.4).both(), 0.1);
    once.stop();
    run(0.1f);
    EXPECT_FALSE(once.isPlaying());
    EXPECT_LT(levels(1.42, 1.5).both(), 1e-6);
}

// Voices go back to the pool with their clip still on them, and the next sound takes one again:
// each play must sound its own clip from its start, whichever voice held which clip before.
TEST_F(AudioFixture, EveryPlaySoundsItsOwnClipFromItsStartOnAReusedVoice) {
    AudioSource& a = makeSource("short", glm::vec3(0), 0.0f);
    AudioSource& b = makeSource("long", glm::vec3(0), 0.0f);
    a.clip = tone(0.3f, 440.0f, "short");
    b.clip = tone(0.6f, 440.0f, "long");
    struct Step {
        AudioSource* source;
        double length;
    };
    const Step steps[] = {{&a, 0.3}, {&b, 0.6}, {&a, 0.3}, {&a, 0.3}, {&b, 0.6}, {&b, 0.6}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.source->gameObject().name());
        const double t0 = seconds();
        step.source->play();
        run(float(step.length) + 0.2f);
        EXPECT_FALSE(step.source->isPlaying());
        EXPECT_GT(levels(t0 + 0.02, t0 + 0.1).both(), 0.1) << "heard from its start";
        EXPECT_GT(levels(t0 + step.length - 0.08, t0 + step.length - 0.02).both(), 0.1) << "heard to its end";
        EXPECT_LT(levels(t0 + step.length + 0.05, t0 + step.length + 0.15).both(), 1e-6) << "and no longer";
    }
}

TEST_F(AudioFixture, VolumeChangesApplyWhilePlayingAndDestroyingTheObjectStopsIt) {
    AudioSource& s = makeSource("temp", glm::vec3(0), 0.0f);
    s.play();
    run(0.2f);
    s.volume = 0.25f;
    run(0.2f);
    EXPECT_NEAR(levels(0.22, 0.4).both() / levels(0.02, 0.2).both(), 0.25, 0.02);
    scene.destroy(s.gameObject());
    run(0.1f);
    EXPECT_EQ(audio.playingCount(), 0u);
    EXPECT_LT(levels(0.45, 0.5).both(), 1e-6);
}

TEST_F(AudioFixture, DeactivatingTheObjectStopsItsSound) {
    AudioSource& s = makeSource("pedestrian", glm::vec3(0), 0.0f);
    s.play();
    run(0.1f);
    s.gameObject().setActive(false);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(audio.playingCount(), 0u);
    s.play(); // an inactive object stays quiet
    run(0.1f);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_LT(levels(0.12, 0.2).both(), 1e-6);
}

std::vector<std::string> g_log;
void capture(std::string_view line, void*) {
    g_log.emplace_back(line);
}
int logged(std::string_view text) {
    int n = 0;
    for (const auto& l : g_log) n += l == text;
    return n;
}

TEST_F(AudioFixture, SourceWithoutAClipIsReportedOnce) {
    Log::setSink(capture, nullptr);
    AudioSource& s = makeSource("mute", glm::vec3(0));
    s.clip = nullptr;
    s.play();
    s.play();
    run(0.1f);
    Log::setSink(nullptr, nullptr);
    EXPECT_EQ(logged("Audio: 'mute' has no clip to play"), 1);
    EXPECT_FALSE(s.isPlaying());
}

// No sound card on this machine: asking for one gives silence that still keeps time, and the
// automatic choice falls back to the loopback mixer; each says so once. The libraries' own
// reports of the failed probe stay off the terminal.
TEST(AudioWithoutDevice, MissingSoundCardIsReportedOnceAndTheGameGoesOn) {
    Log::setQuiet(true);
    Log::setSink(capture, nullptr);
    {
        bool hasCard = false;
        const std::string printed = stderrDuring([&] {
            AudioSystem probe(AudioSystemOptions{AudioOutput::Device, kRate});
            hasCard = probe.backend() == AudioSystem::Backend::Device;
        });
        if (hasCard) {
            Log::setSink(nullptr, nullptr);
            GTEST_SKIP() << "this machine has a sound card";
        }
        EXPECT_EQ(printed, "");
    }
    Scene scene;
    {
        AudioSystem audio(AudioSystemOptions{AudioOutput::Device, kRate});
        EXPECT_EQ(audio.backend(), AudioSystem::Backend::Silent);
        scene.addSystem(&audio);
        SceneObject& o = scene.createObject("speaker");
        auto& s = o.addComponent<AudioSource>();
        s.clip = tone(0.25f);
        s.play();
        for (int i = 0; i < 10; ++i) scene.runFrame(0.02f);
        EXPECT_TRUE(s.isPlaying());
        for (int i = 0; i < 10; ++i) scene.runFrame(0.02f);
        EXPECT_FALSE(s.isPlaying());
        scene.removeSystem(&audio);
        scene.destroy(o);
        scene.runFrame(0.02f);
    }
    {
        AudioSystem a(AudioSystemOptions{AudioOutput::Auto, kRate});
        EXPECT_EQ(a.backend(), AudioSystem::Backend::Loopback);
    }
    AudioSystem b(AudioSystemOptions{AudioOutput::Auto, kRate});
    Log::setSink(nullptr, nullptr);
    Log::setQuiet(false);
    EXPECT_EQ(logged("Audio: no sound device found; sounds are silent"), 1);
    EXPECT_EQ(logged("Audio: no sound device found; playing without sound"), 1);
}

} // namespace
} // namespace tp::test
