#include "platform/audio/SoundSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

namespace tp {
namespace {

constexpr float kTwoPi = 6.28318530718f;
using Buf = std::vector<float>;

// Fixed-seed white noise in [-1, 1]; every recipe seeds its own so clips never change.
struct Noise {
    uint32_t s;
    float next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return float(int32_t(s)) * (1.0f / 2147483648.0f);
    }
    float uniform(float a, float b) { return a + (b - a) * (next() * 0.5f + 0.5f); }
};

// sin(2 pi p) for any p, by a branch-free polynomial (error below 1e-5): synthesis calls it
// millions of times at start-up, at phases no branch predictor can follow.
[[gnu::always_inline]] inline float sin01(float p) {
    p -= float(int(p)); // truncation: much cheaper than floor here
    if (p < 0.0f) p += 1.0f;
    constexpr float kPi = 3.14159265359f;
    const float x = (p - 0.5f) * kTwoPi; // sin(2 pi p) = -sin(x), x in [-pi, pi)
    const float ax = std::fabs(x);
    const float r = std::min(ax, kPi - ax); // folded into [0, pi/2]
    const float r2 = r * r;
    const float v =
        r * (1.0f + r2 * (-1.0f / 6 + r2 * (1.0f / 120 + r2 * (-1.0f / 5040 + r2 * (1.0f / 362880)))));
    return std::copysign(v, -x);
}

struct Osc {
    float phase = 0.0f;
    // Advances by one sample at f Hz and returns the phase in [0, 1).
    float step(float f, float rate) {
        phase += f * (1.0f / rate); // the reciprocal is hoisted out of the sample loops
        if (phase >= 1.0f) phase -= float(int(phase));
        return phase;
    }
    float sine(float f, float rate) { return sin01(step(f, rate)); }
    float saw(float f, float rate) { return 2.0f * step(f, rate) - 1.0f; }
    float square(float f, float rate) { return step(f, rate) < 0.5f ? 1.0f : -1.0f; }
    float triangle(float f, float rate) {
        const float p = step(f, rate);
        return 4.0f * std::fabs(p - 0.5f) - 1.0f;
    }
};

// Filters keep their last coefficient: most are run at one cutoff for a whole clip.
struct OnePole {
    float y = 0.0f;
    float lastFc = -1.0f, a = 0.0f;
    float lowpass(float x, float fc, float rate) {
        if (fc != lastFc) {
            lastFc = fc;
            a = 1.0f - std::exp(-kTwoPi * std::min(fc, rate * 0.45f) / rate);
        }
        y += a * (x - y);
        return y;
    }
    float highpass(float x, float fc, float rate) { return x - lowpass(x, fc, rate); }
};

// State-variable filter (Chamberlin); stable for cutoffs below about a sixth of the rate.
struct Svf {
    float low = 0.0f, band = 0.0f;
    float lastFc = -1.0f, f = 0.0f;
    float bandpass(float x, float fc, float q, float rate) {
        if (fc != lastFc) {
            lastFc = fc;
            f = 2.0f * std::sin(3.14159265f * std::min(fc, rate / 6.0f) / rate);
        }
        const float damp = 1.0f / std::max(q, 0.5f);
        low += f * band;
        const float high = x - low - damp * band;
        band += f * high;
        return band;
    }
};

struct Ctx {
    int rate;
    Noise noise;
    size_t samples(float seconds) const { return size_t(std::max(seconds, 0.0f) * float(rate)); }
    float t(size_t i) const { return float(i) * (1.0f / float(rate)); }
};

// Divisions are written as products with reciprocals so that loops over samples compute them
// once rather than per sample.
float decay(float t, float tau) {
    return std::exp(-t * (1.0f / tau));
}
float attack(float t, float seconds) {
    return t >= seconds ? 1.0f : t * (1.0f / seconds);
}
// Rises over a, holds, and falls over r at the end of a clip of length len.
float arEnv(float t, float a, float r, float len) {
    return attack(t, a) * std::clamp((len - t) * (1.0f / r), 0.0f, 1.0f);
}
// Exponential glide from f0 to f1 over seconds, then f1.
float glide(float t, float f0, float f1, float seconds) {
    const float k = std::clamp(t * (1.0f / seconds), 0.0f, 1.0f);
    return f0 * std::exp(k * std::log(f1 / f0));
}

void normalize(Buf& b, float peak) {
    float m = 0.0f;
    for (float v : b) m = std::max(m, std::fabs(v));
    if (m <= 0.0f) return;
    const float g = peak / m;
    for (float& v : b) v *= g;
}

// Short fades at both ends so a clip never starts or stops with a click.
void softEdges(Buf& b, int rate) {
    const size_t n = std::min(b.size() / 2, size_t(rate / 500));
    for (size_t i = 0; i < n; ++i) {
        const float g = float(i) / float(n);
        b[i] *= g;
        b[b.size() - 1 - i] *= g;
    }
}

// A fixed-pitch sine note: a linear attack, an exponential decay (tau seconds; 0 for none) and
// a linear release over the last `release` seconds. Made by the two-term sine recurrence and a
// running decay factor, several times cheaper than evaluating sine and exp per sample.
struct Tone {
    float hz;
    float gain;
    float length;
    float attack = 0.0f;
    float tau = 0.0f;
    float release = 0.0f;
};

// Mixes the tone into b from second `at`; with wrap, the part past the end goes to the start.
void addTone(Buf& b, const Ctx& c, float at, const Tone& t, bool wrap) {
    const double w = 2.0 * 3.14159265358979 * t.hz / c.rate;
    const double k = 2.0 * std::cos(w);
    double s1 = std::sin(-w), s2 = std::sin(-2.0 * w);
    const double fall = t.tau > 0.0f ? std::exp(-1.0 / (double(t.tau) * c.rate)) : 1.0;
    double env = t.gain;
    const size_t start = c.samples(at);
    const size_t n = c.samples(t.length);
    const float upStep = t.attack > 0.0f ? 1.0f / (t.attack * float(c.rate)) : 2.0f;
    const float downStep = t.release > 0.0f ? 1.0f / (t.release * float(c.rate)) : 2.0f;
    float* __restrict out = b.data();
    for (size_t i = 0; i < n; ++i) {
        size_t idx = start + i;
        if (idx >= b.size()) {
            if (!wrap) break;
            idx %= b.size();
        }
        const double s0 = k * s1 - s2;
        s2 = s1;
        s1 = s0;
        const float shape = std::min({1.0f, float(i) * upStep, float(n - i) * downStep});
        out[idx] += float(s0 * env) * shape;
        env *= fall;
    }
}

// A bell or metal partial set: {frequency, amplitude, decay} each, ringing to the clip's end.
void addPartials(Buf& b, Ctx& c, size_t at, std::initializer_list<std::array<float, 3>> partials,
                 float gain) {
    const float from = float(at) / float(c.rate);
    const float rest = float(b.size() - std::min(at, b.size())) / float(c.rate);
    for (const auto& p : partials)
        addTone(b, c, from, Tone{p[0], gain * p[1], std::min(rest, 12.0f * p[2]), 0.0f, p[2]}, false);
}

// ---- impacts, crunches, whooshes -------------------------------------------------------------

Buf impact(Ctx& c, int v) {
    const float lens[] = {0.35f, 0.9f, 0.5f, 1.0f};
    Buf b(c.samples(lens[v]));
    Osc o;
    OnePole lp;
    Svf bp;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = c.t(i);
        const float n = c.noise.next();
        float s = 0.0f;
        switch (v) {
        case 0: // wooden thud
            s = o.sine(glide(t, 160, 55, 0.05f), float(c.rate)) * decay(t, 0.09f) +
                0.5f * lp.lowpass(n, 1200, float(c.rate)) * decay(t, 0.02f);
            break;
        case 1: // metal clang: the partials come below, this is the strike
            s = 0.6f * (n - lp.lowpass(n, 3000, float(c.rate))) * decay(t, 0.006f);
            break;
        case 2: // heavy body thump
            s = std::tanh(2.0f * (o.sine(glide(t, 90, 35, 0.12f), float(c.rate)) * decay(t, 0.18f) +
                                  0.4f * lp.lowpass(n, 400, float(c.rate)) * decay(t, 0.05f)));
            break;
        default: // car crash: torn metal noise
            s = 0.8f * bp.bandpass(n, 2500, 1.0f, float(c.rate)) * decay(t, 0.25f);
            break;
        }
        b[i] = s;
    }
    if (v == 1)
        addPartials(b, c, 0, {{420, 1, 0.5f}, {1013, 0.6f, 0.35f}, {1660, 0.4f, 0.25f}, {2387, 0.25f, 0.15f}},
                    0.5f);
    if (v == 3) {
        addPartials(b, c, 0, {{310, 1, 0.3f}, {777, 0.7f, 0.25f}, {1290, 0.5f, 0.2f}}, 0.4f);
        for (int k = 0; k < 7; ++k) // glass tinkles
            addPartials(b, c, c.samples(c.noise.uniform(0.05f, 0.45f)),
                        {{c.noise.uniform(3000, 6000), 1, 0.04f}}, 0.25f);
    }
    return b;
}

Buf crunch(Ctx& c, int v) {
    const float centres[] = {1800, 900, 3200};
    const int grains[] = {34, 26, 40};
    Buf b(c.samples(0.5f));
    for (int g = 0; g < grains[v]; ++g) {
        // Grains crowd the start and thin out, like something giving way.
        const float at = 0.42f * std::pow(c.noise.uniform(0, 1), 1.8f);
        const float len = c.noise.uniform(0.002f, 0.009f);
        const float gain = c.noise.uniform(0.4f, 1.0f) * decay(at, 0.2f);
        Svf bp;
        const size_t start = c.samples(at);
        for (size_t i = 0; i < c.samples(len) && start + i < b.size(); ++i)
            b[start + i] +=
                gain * bp.bandpass(c.noise.next(), centres[v], 1.5f, float(c.rate)) * decay(c.t(i), len / 3);
    }
    return b;
}

Buf whoosh(Ctx& c, int v) {
    const float len = v == 0 ? 0.45f : 0.8f;
    const float f0 = v == 0 ? 400.0f : 250.0f;
    const float f1 = v == 0 ? 2200.0f : 1400.0f;
    Buf b(c.samples(len));
    Svf bp;
    Osc rumble;
    for (size_t i = 0; i < b.size(); ++i) {
        const float k = std::sin(3.14159265f * c.t(i) / len);
        float s = bp.bandpass(c.noise.next(), f0 + (f1 - f0) * k, 2.0f, float(c.rate)) * k * k;
        if (v == 1) s += 0.15f * rumble.sine(70, float(c.rate)) * k;
        b[i] = s;
    }
    return b;
}

Buf explosion(Ctx& c) {
    Buf b(c.samples(1.6f));
    OnePole lp;
    Osc sub;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = c.t(i);
        const float fc = glide(t, 3000, 200, 0.8f);
        const float s = lp.lowpass(c.noise.next(), fc, float(c.rate)) * attack(t, 0.005f) * decay(t, 0.5f) +
                        0.8f * sub.sine(glide(t, 60, 30, 0.4f), float(c.rate)) * decay(t, 0.3f);
        b[i] = std::tanh(2.5f * s);
    }
    return b;
}

// ---- cartoon effects -------------------------------------------------------------------------

Buf boing(Ctx& c, int v) {
    const float len = v == 0 ? 0.7f : 0.5f;
    const float base = v == 0 ? 180.0f : 320.0f;
    const float wobble = v == 0 ? 11.0f : 16.0f;
    Buf b(c.samples(len));
    Osc o, h;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = c.t(i);
        const float f = base * (1.0f + 0.35f * sin01(wobble * t) * decay(t, 0.33f)) * (1.0f + 0.6f * t);
        b[i] = (o.sine(f, float(c.rate)) + 0.3f * h.sine(2.0f * f, float(c.rate))) * attack(t, 0.004f) *
               decay(t, 0.35f);
    }
    return b;
}

Buf siren(Ctx& c) {
    const float len = 2.7f, half = 0.45f;
    Buf b(c.samples(len));
    Osc o;
    OnePole lp;
    float f = 960.0f;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = c.t(i);
        const float target = int(t / half) % 2 == 0 ? 960.0f : 720.0f;
        f += (target - f) * 0.004f; // a quick glide between the two tones
        const float p = o.step(f, float(c.rate));
        const float tri = 4.0f * std::fabs(p - 0.5f) - 1.0f;
        const float sq = p < 0.5f ? 1.0f : -1.0f;
        b[i] = lp.lowpass(0.6f * tri + 0.4f * sq, 3500, float(c.rate)) * arEnv(t, 0.05f, 0.1f, len);
    }
    return b;
}

Buf pop(Ctx& c, int v) {
    const float f0[] = {1200, 800, 1600};
    const float f1[] = {300, 200, 500};
    const float len[] = {0.1f, 0.14f, 0.07f};
    const float tau[] = {0.03f, 0.045f, 0.018f};
    Buf b(c.samples(len[v]));
    Osc o;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = c.t(i);
        b[i] =
            o.sine(glide(t, f0[v], f1[v], len[v] / 3), float(c.rate)) * attack(t, 0.002f) * decay(t, tau[v]);
    }
    return b;
}

Buf bling(Ctx& c, int v) {
    Buf b(c.samples(v == 0 ? 0.7f : 1.0f));
    auto bell = [&](float at, float f) {
        addPartials(b, c, c.samples(at), {{f, 1, 0.35f}, {2.76f * f, 0.5f, 0.15f}, {5.4f * f, 0.25f, 0.07f}},
                    0.5f);
    };
    if (v == 0) {
        bell(0.0f, 1318.5f);
        bell(0.07f, 1975.5f);
    } else {
        const float notes[] = {523.3f, 659.3f, 784.0f, 1046.5f}; // a rising arpeggio, an octave lower
        for (int k = 0; k < 4; ++k) bell(0.07f * float(k), notes[k]);
    }
    return b;
}

Buf splash(Ctx& c) {
    Buf b(c.samples(0.9f));
    OnePole lp;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = c.t(i);
        b[i] = lp.lowpass(c.noise.next(), glide(t, 6000, 500, 0.6f), float(c.rate)) * attack(t, 0.01f) *
               decay(t, 0.25f);
    }
    for (int k = 0; k < 12; ++k) { // bubbles: short rising chirps
        const size_t at = c.samples(c.noise.uniform(0.1f, 0.7f));
        const float f = c.noise.uniform(400, 900);
        Osc o;
        for (size_t i = 0; i < c.samples(0.03f) && at + i < b.size(); ++i) {
            const float t = c.t(i);
            b[at + i] += 0.3f * o.sine(f * (1.0f + 27.0f * t), float(c.rate)) * decay(t, 0.012f);
        }
    }
    return b;
}

// ---- voices ----------------------------------------------------------------------------------

struct Voice {
    float f0;     // pitch
    float f1, f2; // formants
    float vibHz, vibDepth;
    float len;
};

// A sawtooth through two formant filters: a cartoon "aah" or "uh".
template <class PitchShape> Buf voice(Ctx& c, const Voice& v, PitchShape pitchShape, float breath) {
    Buf b(c.samples(v.len));
    Osc o;
    Svf a, e;
    OnePole hp;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = c.t(i);
        const float f = v.f0 * pitchShape(t) * (1.0f + v.vibDepth * sin01(v.vibHz * t));
        const float src = o.saw(f, float(c.rate)) + breath * hp.highpass(c.noise.next(), 1000, float(c.rate));
        const float s =
            a.bandpass(src, v.f1, 5.0f, float(c.rate)) + 0.7f * e.bandpass(src, v.f2, 6.0f, float(c.rate));
        b[i] = s;
    }
    return b;
}

Buf scream(Ctx& c, int v) {
    // Boy "aah", girl "eee", man "aah", old woman's wobbly "ooh".
    const Voice voices[] = {{480, 900, 1400, 6.5f, 0.04f, 0.9f},
                            {750, 400, 2400, 7.0f, 0.04f, 0.75f},
                            {190, 700, 1150, 5.5f, 0.04f, 1.0f},
                            {380, 450, 800, 9.0f, 0.1f, 1.25f}};
    const Voice& vc = voices[v];
    Buf b = voice(
        c, vc,
        [&](float t) {
            const float up = 1.0f + 0.08f * std::min(t / 0.1f, 1.0f);
            const float fall = 1.0f - 0.3f * std::clamp((t - (vc.len - 0.3f)) / 0.3f, 0.0f, 1.0f);
            return up * fall;
        },
        0.05f);
    for (size_t i = 0; i < b.size(); ++i) b[i] *= arEnv(c.t(i), 0.04f, 0.25f, vc.len);
    return b;
}

Buf grunt(Ctx& c, int v) {
    // "Uh", a deep "oh", a short "eh".
    const Voice voices[] = {
        {130, 500, 950, 0, 0, 0.28f}, {95, 400, 750, 0, 0, 0.38f}, {170, 550, 1800, 0, 0, 0.2f}};
    const Voice& vc = voices[v];
    Buf b = voice(
        c, vc, [&](float t) { return 1.0f - 0.25f * t / vc.len; }, 0.2f);
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = c.t(i);
        b[i] *= attack(t, 0.01f) * decay(t, 0.12f);
    }
    return b;
}

Buf cheer(Ctx& c) {
    const float len = 2.2f;
    Buf b(c.samples(len));
    for (int k = 0; k < 10; ++k) {
        const Voice vc{c.noise.uniform(180, 520),
                       c.noise.uniform(600, 900),
                       c.noise.uniform(1000, 1600),
                       c.noise.uniform(5, 7),
                       0.02f,
                       len};
        const float start = c.noise.uniform(0.0f, 0.3f);
        const bool whoo = k % 3 == 0;
        Buf one = voice(
            c, vc, [&](float t) { return whoo ? 1.0f + 0.4f * std::min(t / 0.8f, 1.0f) : 1.0f; }, 0.1f);
        for (size_t i = c.samples(start); i < b.size(); ++i) {
            const float t = c.t(i) - start;
            b[i] += 0.3f * one[i - c.samples(start)] * arEnv(t, 0.2f, 0.6f, len - start);
        }
    }
    for (int k = 0; k < 60; ++k) { // hand claps
        const size_t at = c.samples(c.noise.uniform(0.05f, len - 0.3f));
        Svf bp;
        for (size_t i = 0; i < c.samples(0.012f) && at + i < b.size(); ++i)
            b[at + i] +=
                0.5f * bp.bandpass(c.noise.next(), 1500, 1.5f, float(c.rate)) * decay(c.t(i), 0.004f);
    }
    return b;
}

// ---- music -----------------------------------------------------------------------------------

float midiHz(int note) {
    return 440.0f * std::pow(2.0f, float(note - 69) / 12.0f);
}

// Adds a note into a loop buffer; the tail wraps to the start so the loop joins without a seam.
template <class Wave> void addNote(Buf& b, Ctx& c, float at, float len, float gain, Wave wave) {
    Osc o;
    const size_t start = c.samples(at) % b.size();
    const size_t n = std::min(c.samples(len), b.size());
    const size_t first = std::min(n, b.size() - start);
    // Restrict: the stores cannot touch the oscillator or the wave's captures, so those stay in
    // registers instead of being reloaded after every sample.
    float* __restrict out = b.data();
    for (size_t i = 0; i < first; ++i) out[start + i] += gain * wave(c.t(i), o);
    for (size_t i = first; i < n; ++i) out[i - first] += gain * wave(c.t(i), o);
}

Buf musicMenu(Ctx& c) {
    const float beat = 0.6f; // 100 beats a minute, four bars of four
    Buf b(c.samples(16 * beat));
    const float r = float(c.rate);
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}; // C Am F G
    const int melody[32] = {72, 74, 76, 79, 76, 74, 72, -1, 69, 72, 74, 76, 74, 72, 69, -1,
                            69, 72, 74, 72, 77, 76, 74, -1, 71, 74, 76, 79, 76, 74, 71, -1};
    for (int bar = 0; bar < 4; ++bar) {
        const float t0 = float(bar) * 4 * beat;
        for (int n : chords[bar]) // soft pad
            addTone(b, c, t0, Tone{midiHz(n), 0.08f, 4 * beat, 0.4f, 0.0f, 0.5f}, true);
        const float root = midiHz(chords[bar][0] - 24);
        for (int q = 0; q < 4; ++q) // walking bass on the root
            addNote(b, c, t0 + float(q) * beat, beat, 0.25f, [&, root](float t, Osc& o) {
                return o.triangle(root, r) * attack(t, 0.01f) * decay(t, 0.35f);
            });
    }
    for (int i = 0; i < 32; ++i) // plucked lead in eighths
        if (melody[i] >= 0)
            addTone(b, c, float(i) * beat * 0.5f, Tone{midiHz(melody[i]), 0.2f, 0.75f, 0.005f, 0.25f}, true);
    return b;
}

Buf musicRun(Ctx& c) {
    const float beat = 60.0f / 140.0f; // 140 beats a minute, four bars of four
    Buf b(c.samples(16 * beat));
    const float r = float(c.rate);
    const int roots[4] = {48, 53, 55, 48}; // C F G C
    const int arp[4][4] = {{60, 64, 67, 72}, {65, 69, 72, 77}, {67, 71, 74, 79}, {64, 67, 72, 76}};
    for (int bar = 0; bar < 4; ++bar) {
        const float t0 = float(bar) * 4 * beat;
        for (int e = 0; e < 8; ++e) { // bouncing square bass in eighths, octave jumps
            const float f = midiHz(roots[bar] - 12 + (e % 2) * 12);
            addNote(b, c, t0 + float(e) * beat / 2, beat / 2, 0.12f,
                    [&, f](float t, Osc& o) { return o.square(f, r) * decay(t, 0.12f); });
        }
        for (int s = 0; s < 16; ++s) { // square arpeggio in sixteenths
            const float f = midiHz(arp[bar][s % 4]);
            addNote(b, c, t0 + float(s) * beat / 4, beat / 4, 0.06f,
                    [&, f](float t, Osc& o) { return o.square(f, r) * decay(t, 0.06f); });
        }
        for (int q = 0; q < 4; ++q) {
            const float at = t0 + float(q) * beat;
            addNote(b, c, at, 0.25f, 0.5f, [&](float t, Osc& o) { // kick
                return o.sine(glide(t, 150, 45, 0.08f), r) * decay(t, 0.09f);
            });
            if (q % 2 == 1) { // snare on two and four
                Svf bp;
                addNote(b, c, at, 0.2f, 0.3f, [&, bp](float t, Osc& o) mutable {
                    return (bp.bandpass(c.noise.next(), 1800, 0.8f, r) + 0.4f * o.sine(200, r)) *
                           decay(t, 0.06f);
                });
            }
            for (int h = 0; h < 2; ++h) { // hats in eighths
                OnePole lp;
                addNote(b, c, at + float(h) * beat / 2, 0.05f, 0.12f, [&, lp](float t, Osc&) mutable {
                    return lp.highpass(c.noise.next(), 7000, r) * decay(t, 0.012f);
                });
            }
        }
    }
    return b;
}

// The park in the background: now and then a bird's chirp or a short trill, as a loop.
Buf ambience(Ctx& c) {
    Buf b(c.samples(9.0f));
    const float r = float(c.rate);
    struct Chirp {
        float at, from, to;
    };
    const Chirp chirps[] = {{0.3f, 3100, 4300},  {0.45f, 3300, 4500}, {2.2f, 4200, 2900}, {3.9f, 2800, 3900},
                            {4.02f, 2900, 4000}, {4.14f, 3000, 4100}, {6.1f, 3600, 4700}, {7.7f, 4400, 3200}};
    for (const Chirp& ch : chirps)
        addNote(b, c, ch.at, 0.12f, 0.25f, [&, ch](float t, Osc& o) {
            return o.sine(glide(t, ch.from, ch.to, 0.09f), r) * attack(t, 0.01f) * decay(t, 0.05f);
        });
    return b;
}

// ---- the recipe table ------------------------------------------------------------------------

struct Recipe {
    std::string_view name;
    uint32_t seed;
    float peak;
    std::function<Buf(Ctx&)> make;
};

const std::vector<Recipe>& recipes() {
    constexpr float fx = 0.89f;  // about -1 dBFS
    constexpr float tune = 0.6f; // music sits under the effects
    static const std::vector<Recipe> table = {
        {"impact_1", 11, fx, [](Ctx& c) { return impact(c, 0); }},
        {"impact_2", 12, fx, [](Ctx& c) { return impact(c, 1); }},
        {"impact_3", 13, fx, [](Ctx& c) { return impact(c, 2); }},
        {"impact_4", 14, fx, [](Ctx& c) { return impact(c, 3); }},
        {"crunch_1", 21, fx, [](Ctx& c) { return crunch(c, 0); }},
        {"crunch_2", 22, fx, [](Ctx& c) { return crunch(c, 1); }},
        {"crunch_3", 23, fx, [](Ctx& c) { return crunch(c, 2); }},
        {"whoosh_1", 31, fx, [](Ctx& c) { return whoosh(c, 0); }},
        {"whoosh_2", 32, fx, [](Ctx& c) { return whoosh(c, 1); }},
        {"boing_1", 41, fx, [](Ctx& c) { return boing(c, 0); }},
        {"boing_2", 42, fx, [](Ctx& c) { return boing(c, 1); }},
        {"siren", 51, 0.7f, [](Ctx& c) { return siren(c); }},
        {"cheer", 61, fx, [](Ctx& c) { return cheer(c); }},
        {"pop_1", 71, fx, [](Ctx& c) { return pop(c, 0); }},
        {"pop_2", 72, fx, [](Ctx& c) { return pop(c, 1); }},
        {"pop_3", 73, fx, [](Ctx& c) { return pop(c, 2); }},
        {"bling_1", 81, fx, [](Ctx& c) { return bling(c, 0); }},
        {"bling_2", 82, fx, [](Ctx& c) { return bling(c, 1); }},
        {"splash", 91, fx, [](Ctx& c) { return splash(c); }},
        {"scream_1", 101, fx, [](Ctx& c) { return scream(c, 0); }},
        {"scream_2", 102, fx, [](Ctx& c) { return scream(c, 1); }},
        {"scream_3", 103, fx, [](Ctx& c) { return scream(c, 2); }},
        {"scream_4", 104, fx, [](Ctx& c) { return scream(c, 3); }},
        {"grunt_1", 111, fx, [](Ctx& c) { return grunt(c, 0); }},
        {"grunt_2", 112, fx, [](Ctx& c) { return grunt(c, 1); }},
        {"grunt_3", 113, fx, [](Ctx& c) { return grunt(c, 2); }},
        {"explosion", 121, fx, [](Ctx& c) { return explosion(c); }},
        {"music_menu", 131, tune, [](Ctx& c) { return musicMenu(c); }},
        {"music_run", 132, tune, [](Ctx& c) { return musicRun(c); }},
        {"ambience", 141, 0.6f, [](Ctx& c) { return ambience(c); }},
    };
    return table;
}

std::shared_ptr<const AudioClip> build(const Recipe& r, int sampleRate) {
    Ctx c{sampleRate, Noise{r.seed * 2654435761u + 1u}};
    Buf b = r.make(c);
    const bool loop = r.name.substr(0, 6) == "music_";
    if (!loop) softEdges(b, sampleRate);
    normalize(b, r.peak);
    return std::make_shared<AudioClip>(std::string(r.name), sampleRate, std::move(b));
}

} // namespace

const std::vector<std::string_view>& SoundSynth::names() {
    static const std::vector<std::string_view> list = [] {
        std::vector<std::string_view> out;
        for (const Recipe& r : recipes()) out.push_back(r.name);
        return out;
    }();
    return list;
}

std::shared_ptr<const AudioClip> SoundSynth::make(std::string_view name, int sampleRate) {
    for (const Recipe& r : recipes())
        if (r.name == name) return build(r, sampleRate);
    return nullptr;
}

std::vector<std::shared_ptr<const AudioClip>> SoundSynth::makeAll(int sampleRate) {
    std::vector<std::shared_ptr<const AudioClip>> out;
    out.reserve(recipes().size());
    for (const Recipe& r : recipes()) out.push_back(build(r, sampleRate));
    return out;
}

} // namespace tp
