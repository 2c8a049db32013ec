/*
 * Checks the synthesised sounds as data and as heard. Clips are first reduced to coarse
 * fingerprints, so that two sounds count as different only when their spectrum, loudness contour
 * or length clearly differ. The music loops are checked at the point where they wrap round. The
 * last test plays the bank through the mixer one clip at a time, notes when each began, writes the
 * mix to a WAV file and measures the file it reads back, so the noted times must match positions
 * in the mix.
 */
#include "platform/audio/SoundSynth.h"
#include "AudioFixture.h"
#include "platform/audio/SoundBank.h"
#include "platform/audio/WavFile.h"

#include <array>
#include <cstdio>
#include <fstream>

namespace tp::test {
namespace {

// Coarse descriptions of a sound: its spectral shape (energy in third-octave bands from 100 Hz
// to 10 kHz, simple resonators) and its loudness contour (RMS of each
// twentieth of the clip, relative to the loudest). Two clips that sound alike have nearly
// parallel shapes, nearly parallel contours and about the same length.
struct Print {
    // fingerprint() fills 21 bands and 20 parts for any clip, so the vectors of two clips always
    // match in size, as cosine() needs.
    std::vector<double> spectrum, contour;
    double length;
};

Print fingerprint(const AudioClip& c) {
    Print p;
    p.length = c.length();
    const float rate = float(c.sampleRate());
    for (int band = 0; band <= 20; ++band) {
        const float fc = 100.0f * std::pow(2.0f, float(band) / 3.0f);
        // The cap at a sixth of the rate keeps k at 2 * sin(pi / 6) = 1 or below, which keeps the
        // resonator stable. At a rate of 48000, say, the cap is 8000 Hz, so the top two bands
        // (about 8063 and 10159 Hz) would both be tuned there.
        const float k = 2.0f * std::sin(3.14159265f * std::min(fc, rate / 6.0f) / rate);
        float low = 0.0f, mid = 0.0f;
        double e = 0.0;
        for (float x : c.samples()) {
            // The order matters: low moves on the old mid, then high uses the new low. The 0.23 is
            // the damping, which sets how narrow the band around fc is; mid is the band's output.
            low += k * mid;
            const float high = x - low - 0.23f * mid;
            mid += k * high;
            e += double(mid) * mid;
        }
        // Dividing by the sample count makes this an RMS, so a long clip does not score higher
        // just for being long.
        p.spectrum.push_back(std::sqrt(e / double(c.sampleCount())));
    }
    // Whole division: up to 19 samples at the end of the clip fall outside the contour.
    const size_t part = c.sampleCount() / 20;
    for (int k = 0; k < 20; ++k) {
        double e = 0.0;
        for (size_t i = k * part; i < (k + 1) * part; ++i) e += double(c.samples()[i]) * c.samples()[i];
        // A clip of fewer than 20 samples has part == 0; the inner loop then runs over nothing and
        // the max avoids dividing zero by zero.
        p.contour.push_back(std::sqrt(e / double(std::max<size_t>(part, 1))));
    }
    return p;
}

double cosine(const std::vector<double>& a, const std::vector<double>& b) {
    double dot = 0, na = 0, nb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        dot += a[i] * b[i];
        na += a[i] * a[i];
        nb += b[i] * b[i];
    }
    // Scaling either vector leaves the result unchanged, so a louder copy of a sound still scores
    // 1. With no negative entries the result lies between 0 and 1.
    return dot / std::sqrt(na * nb);
}

bool tellApart(const Print& a, const Print& b) {
    const double lengthRatio = std::max(a.length, b.length) / std::min(a.length, b.length);
    // One clear difference is enough. Lengths of 1.0 and 1.3 s give a ratio of 1.3 and pass on
    // length alone, even with equal spectra.
    return cosine(a.spectrum, b.spectrum) < 0.97 || cosine(a.contour, b.contour) < 0.97 || lengthRatio > 1.25;
}

TEST(SoundSynth, EveryClipIsSoundRepeatableAndTellableFromTheOthers) {
    const SoundBank bank = SoundBank::synthesise(kRate);
    ASSERT_EQ(bank.clips().size(), SoundSynth::names().size());
    std::vector<Print> prints;
    for (const auto& c : bank.clips()) {
        SCOPED_TRACE(c->name());
        float peak = 0.0f;
        bool finite = true;
        for (float v : c->samples()) {
            // std::max keeps the old peak when the new value is NaN, so a NaN would not show in
            // the peak; that is why finite is tracked separately.
            peak = std::max(peak, std::fabs(v));
            finite = finite && std::isfinite(v);
        }
        EXPECT_TRUE(finite);
        EXPECT_GT(peak, 0.5f);
        EXPECT_LE(peak, 0.9f);
        EXPECT_GT(c->length(), 0.05f);
        EXPECT_LT(c->length(), 12.0f);
        prints.push_back(fingerprint(*c));
    }
    for (size_t i = 0; i < prints.size(); ++i)
        for (size_t j = i + 1; j < prints.size(); ++j)
            EXPECT_TRUE(tellApart(prints[i], prints[j]))
                << bank.clips()[i]->name() << " and " << bank.clips()[j]->name() << " sound alike: spectrum "
                << cosine(prints[i].spectrum, prints[j].spectrum) << ", contour "
                << cosine(prints[i].contour, prints[j].contour);

    // Compared sample for sample: a second synthesis must give exactly the same values, so any
    // noise in a sound has to come out the same on each run.
    const auto again = SoundSynth::make("cheer", kRate);
    EXPECT_EQ(again->samples(), bank.get("cheer")->samples());
}

TEST(SoundSynth, MusicLoopsJoinWithoutAJumpAndUnknownNamesAreReported) {
    const SoundBank bank = SoundBank::synthesise(kRate);
    for (const char* name : {"music_menu", "music_run"}) {
        SCOPED_TRACE(name);
        const auto& s = bank.get(name)->samples();
        float largestStep = 0.0f;
        for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
        // Going from the last sample back to the first is no bigger a step than inside the loop.
        EXPECT_LE(std::fabs(s.front() - s.back()), largestStep);
        EXPECT_GT(bank.get(name)->length(), 6.0f);
    }
    std::vector<std::string> log;
    Log::setQuiet(true);
    // The lambda captures nothing and reaches log through the user pointer, so the sink has to
    // come off before log goes out of scope.
    Log::setSink(
        [](std::string_view l, void* u) { static_cast<std::vector<std::string>*>(u)->emplace_back(l); },
        &log);
    // Asked for twice, reported once. The call to make() below comes after the sink is removed, so
    // it cannot add to the log compared here.
    EXPECT_EQ(bank.get("kazoo"), nullptr);
    EXPECT_EQ(bank.get("kazoo"), nullptr);
    Log::setSink(nullptr, nullptr);
    Log::setQuiet(false);
    EXPECT_EQ(log, std::vector<std::string>{"Audio: no synthesised sound 'kazoo'"});
    EXPECT_EQ(SoundSynth::make("kazoo"), nullptr);
}

// Renders every clip in turn through the loopback mixer, as the game plays a flat sound, into
// synth_sounds.wav in the build folder; then reads the file back and measures each clip in it.
TEST_F(AudioFixture, RecordingOfEverySoundHasSaneLevelsAndNoClipping) {
    const SoundBank bank = SoundBank::synthesise(kRate);
    const float gap = 0.25f;
    struct Slot {
        std::string name;
        double start, length;
    };
    std::vector<Slot> slots;
    SceneObject& o = scene.createObject("preview");
    auto& src = o.addComponent<AudioSource>();
    for (const auto& clip : bank.clips()) {
        src.clip = clip;
        src.play();
        // Noted before run() moves the clock, so start is the clip's first moment in the mix.
        slots.push_back({clip->name(), seconds(), clip->length()});
        // Running past the end lets the source stop before the next clip is put on it, and leaves
        // a silent stretch to measure.
        run(clip->length() + gap);
        EXPECT_FALSE(src.isPlaying()) << clip->name();
    }
    const std::string path = std::string(TP_BUILD_DIR) + "/synth_sounds.wav";
    ASSERT_TRUE(WavFile::write(path, mix, 2, kRate));
    WavData wav;
    ASSERT_TRUE(WavFile::read(path, wav));
    ASSERT_EQ(wav.channels, 2);
    ASSERT_EQ(wav.samples.size(), mix.size());

    std::ofstream report(std::string(TP_BUILD_DIR) + "/synth_sounds.txt");
    char line[200];
    std::snprintf(line, sizeof line, "%-11s %8s %8s %9s %9s %8s %7s\n", "sound", "start s", "length",
                  "peak dBFS", "RMS dBFS", "crossings/s", "clipped");
    report << line;
    for (const Slot& s : slots) {
        SCOPED_TRACE(s.name);
        // These are frame numbers; the samples are interleaved, so frame i has its left sample at
        // 2 * i and its right at 2 * i + 1.
        const size_t a = size_t(s.start * kRate), b = size_t((s.start + s.length) * kRate);
        double peak = 0, sum = 0;
        int clipped = 0, crossings = 0;
        for (size_t i = a; i < b; ++i) {
            const float l = wav.samples[2 * i], r = wav.samples[2 * i + 1];
            peak = std::max({peak, double(std::fabs(l)), double(std::fabs(r))});
            sum += 0.5 * (double(l) * l + double(r) * r);
            clipped += std::fabs(l) >= 0.999f || std::fabs(r) >= 0.999f;
            // Counts sign changes on the left channel. The first frame is skipped because the one
            // before it belongs to the gap. A steady 440 Hz tone would give about 880 a second in
            // the report.
            if (i > a) crossings += (wav.samples[2 * i] >= 0) != (wav.samples[2 * i - 2] >= 0);
        }
        const double rms = std::sqrt(sum / double(b - a));
        const double peakDb = 20 * std::log10(peak), rmsDb = 20 * std::log10(rms);
        std::snprintf(line, sizeof line, "%-11s %8.2f %8.2f %9.1f %9.1f %8.0f %7d\n", s.name.c_str(), s.start,
                      s.length, peakDb, rmsDb, crossings / s.length, clipped);
        report << line;
        EXPECT_EQ(clipped, 0);
        // As amplitudes, the peak must lie between about 0.25 (-12 dB) and 0.94 (-0.5 dB), and the
        // RMS above 0.01 (-40 dB).
        EXPECT_LT(peakDb, -0.5);
        EXPECT_GT(peakDb, -12.0);
        EXPECT_GT(rmsDb, -40.0);
        // Silence between the clips: the mixer leaves nothing behind.
        double tail = 0;
        // A margin of 0.02 s at both ends keeps the clip's last samples and the next clip's first
        // ones out, leaving 0.21 s of the 0.25 s gap.
        for (size_t i = size_t((s.start + s.length + 0.02) * kRate);
             i < size_t((s.start + s.length + gap - 0.02) * kRate); ++i)
            tail = std::max(tail, double(std::fabs(wav.samples[2 * i])));
        EXPECT_LT(tail, 1e-3);
    }
}

} // namespace
} // namespace tp::test
