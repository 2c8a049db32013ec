// Start-up synthesis of every clip, and the loopback mix of 32 playing 3D sources measured
// against the length of audio it makes.
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundSynth.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>

namespace {

using namespace tp;

// Each pass builds the full clip set from scratch, and the result is freed inside the timed loop,
// so the figure includes releasing the buffers.
void synthesiseEveryClip(benchmark::State& state) {
    for (auto _ : state) {
        auto clips = SoundSynth::makeAll(44100);
        benchmark::DoNotOptimize(clips.data());
    }
    state.counters["clips"] = double(SoundSynth::names().size());
}
BENCHMARK(synthesiseEveryClip)->Unit(benchmark::kMillisecond);

void mix32Sources(benchmark::State& state) {
    Log::setQuiet(true);
    const auto clips = SoundSynth::makeAll(44100);
    Scene scene;
    // With loopback output the benchmark pulls the mix itself through render(), as fast as it can
    // be made.
    AudioSystem audio(AudioSystemOptions{AudioOutput::Loopback, 44100});
    scene.createObject("camera").addComponent<AudioListener>();
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 32; ++i) {
        SceneObject& o = scene.createObject("src" + std::to_string(i));
        auto& s = o.addComponent<AudioSource>();
        // The index wraps, so with fewer than 32 clips some sources share one.
        s.clip = clips[size_t(i) % clips.size()];
        // One pass mixes ten seconds. Looping keeps short clips from ending and dropping out of
        // the load.
        s.loop = true;
        s.spatialBlend = 1.0f;
        s.minDistance = 5.0f;
        s.maxDistance = 60.0f;
        s.play();
        sources.push_back(&s);
    }
    // 44100 / 60 = 735 samples per channel. The buffer below doubles that for two channels.
    const int frames = 735; // one 60 Hz frame of audio
    std::vector<float> out(size_t(frames) * 2);
    const double audioSeconds = 10.0;
    double wall = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int f = 0; f < int(audioSeconds * 60); ++f) {
            // Sources circle the listener, so positions and pans change every frame.
            for (size_t i = 0; i < sources.size(); ++i) {
                // Each source moves 0.02 rad a frame, 1.2 rad per second of audio, and starts one
                // radian after the previous one. Radii run from 4 to 35, so source 0 stays inside
                // minDistance and none reaches maxDistance.
                const float a = 0.02f * float(f) + float(i);
                sources[i]->transform().setPosition(glm::vec3(std::cos(a), 0, std::sin(a)) *
                                                    (4.0f + float(i)));
            }
            audio.updateSources();
            audio.render(out.data(), frames);
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(out.data());
    }
    // Seconds of audio made per second of work: three passes in 1.5 s of wall time give 30 / 1.5 =
    // 20.
    state.counters["x_realtime"] = audioSeconds * double(state.iterations()) / wall;
    state.counters["voices"] = double(audio.playingCount());
}
BENCHMARK(mix32Sources)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
