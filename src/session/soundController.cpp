/*
 * Turns a sound name into an entry of one of five clip arrays and plays that clip from a throwaway
 * object. Each public play method checks the sound setting, looks the name up in its own table,
 * sets volume and reach, and hands over to playClip. The tables hold entry numbers and
 * makeSoundController fills the arrays by the same numbers, so the two must be changed together.
 * Music takes a separate path: start and the console ops run fades that change a source's volume
 * but do not start it.
 */
#include "session/soundController.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Automation.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/storage/Prefs.h"
#include "session/gameController.h"
#include "session/prefKeys.h"

#include <span>

using namespace tp;

namespace {

// A name and the entries it plays: [from, to), or just `from` when the range is empty.
struct Entry {
    std::string_view name;
    int from;
    int to;
};

// Ranges leave out their upper bound: "charge" with 0 and 3 plays entry 0, 1 or 2. The highest
// entry used here is 38, which is why the array built for this table has 39.
constexpr Entry kPlayerEntries[] = {
    {"charge", 0, 3},     {"complete", 4, 7},   {"hap", 8, 11},        {"jump", 12, 16},
    {"knockout", 17, 19}, {"kopstoot", 20, 25}, {"mm", 26, 26},        {"mm_taart", 28, 28},
    {"powerup", 29, 31},  {"slurp", 32, 34},    {"sugarrush", 35, 35}, {"intro", 36, 36},
    {"land", 37, 37},     {"water", 38, 38},
};

// First matching row wins; playImpact plays the "bench" sound before a "tree".
constexpr Entry kImpactEntries[] = {
    {"tree", 7, 11},       {"bench", 0, 3},       {"table", 0, 3},      {"chair", 0, 3},
    {"sign", 0, 3},        {"log", 0, 3},         {"tent", 0, 3},       {"ton", 0, 3},
    {"table_chair", 0, 3}, {"cabin", 0, 3},       {"toilet", 0, 3},     {"rock", 12, 14},
    {"lamp", 15, 15},      {"food", 15, 15},      {"trashcan", 15, 15}, {"fonteintje", 15, 15},
    {"car", 17, 21},       {"foodtruck", 17, 21}, {"caravan", 17, 21},  {"meteoriet", 22, 22},
};

constexpr Entry kScreamEntries[] = {
    {"jongen", 0, 10},  {"jongen_lancering", 11, 13},
    {"meisje", 14, 18}, {"man", 19, 22},
    {"oma", 23, 27},    {"opa", 28, 36},
    {"vrouw", 37, 42},
};

// Entry 14 lies inside the "zwijn_trigger" range and is also the one entry of "mol", so the clip
// put there is heard for both names.
constexpr Entry kAnimalEntries[] = {
    {"beer_attack", 0, 2},    {"beer_trigger", 3, 5},    {"zwaan_attack", 9, 9},  {"zwaan_trigger", 6, 8},
    {"zwijn_attack", 10, 10}, {"zwijn_trigger", 12, 15}, {"mol", 14, 14},         {"worm", 17, 19},
    {"vogel_spawn", 25, 25},  {"vogel_poep", 20, 20},    {"vogel_splat", 21, 21}, {"worm_spawn", 24, 24},
    {"worm_suck", 23, 23},
};

constexpr Entry kGeneralEntries[] = {
    {"politie_spawn", 1, 9}, {"politie_mep", 10, 13},   {"boulder", 14, 14},          {"impact", 15, 17},
    {"powerup", 18, 18},     {"powerup_bling", 19, 19}, {"powerup_activate", 20, 20}, {"trampoline", 24, 24},
    {"sirene", 23, 23},      {"drone_shoot", 22, 22},   {"juichen", 21, 21},          {"bomb", 26, 26},
};

// The entry a name plays; a name outside the table plays entry 0.
int pickEntry(std::span<const Entry> table, std::string_view name) {
    // A row with equal bounds returns its entry without a draw, so single sounds do not advance
    // the random sequence.
    for (const Entry& e : table)
        if (e.name == name) return e.to > e.from ? Random::range(e.from, e.to) : e.from;
    return 0;
}

// With no session controller the answer is yes, so sounds still play in a scene that has none;
// with one, every value other than "on" means silence.
bool soundsOn() {
    const gameController* ggc = gameController::ggc;
    return !ggc || ggc->current_audio_setting == "on";
}

// Holds the component that registered the console root "sc", so a later instance's
// destruction does not remove the root of the one that replaced it.
soundController* g_registered = nullptr;

} // namespace

void soundController::playClip(const std::vector<Clip>& clips, const char* arrayName, int index,
                               std::string_view name, const Placement& at) {
    // The negative test comes first because the cast would turn -1 into a huge number. The last
    // test catches entries that no fill covered, which hold a null clip; without it clip->length()
    // below would go through a null pointer.
    if (index < 0 || size_t(index) >= clips.size() || !clips[size_t(index)]) {
        Log::once("soundController: " + std::string(arrayName) + " has no clip at entry " +
                  std::to_string(index) + " (sound \"" + std::string(name) + "\")");
        return;
    }
    const Clip& clip = clips[size_t(index)];
    SceneObject& temp = scene().createObject("TempAudio_" + std::string(name));
    temp.transform().setPosition(at.position);
    auto& source = temp.addComponent<AudioSource>();
    source.clip = clip;
    source.volume = at.volume;
    if (at.spatial) {
        source.spatialBlend = 1.0f;
        source.minDistance = 10.0f;
        source.maxDistance = at.maxDistance;
    }
    source.play();
    scene().destroy(temp, clip->length());
}

void soundController::playSoundPlayer(const std::string& sound) {
    if (!soundsOn()) return;
    Placement at;
    at.volume = sound == "land" ? 0.2f : 1.0f;
    playClip(player_sounds, "player_sounds", pickEntry(kPlayerEntries, sound), sound, at);
}

// For a tree the method calls itself with "bench", which goes one level deep and no further. Two
// objects are created at the same position, TempAudio_bench and then TempAudio_tree, and each
// picks its own random entry.
void soundController::playImpact(const std::string& object_type, glm::vec3 pos) {
    if (!soundsOn()) return;
    if (object_type == "tree") playImpact("bench", pos);
    Placement at{pos, 1.0f, true, 40.0f};
    playClip(impact_sounds, "impact_sounds", pickEntry(kImpactEntries, object_type), object_type, at);
}

void soundController::playScream(const std::string& kind, glm::vec3 pos) {
    if (!soundsOn()) return;
    Placement at{pos, 1.0f, true, 40.0f};
    playClip(character_sounds, "character_sounds", pickEntry(kScreamEntries, kind), kind, at);
}

void soundController::playAnimalSound(const std::string& sound, glm::vec3 pos) {
    if (!soundsOn()) return;
    const bool loud = sound == "beer_trigger" || sound == "zwijn_trigger";
    Placement at{pos, loud ? 1.0f : 0.85f, true, 45.0f};
    playClip(animal_sounds, "animal_sounds", pickEntry(kAnimalEntries, sound), sound, at);
}

void soundController::playSound(const std::string& sound, glm::vec3 pos) {
    if (!soundsOn()) return;
    Placement at{pos, sound == "boulder" ? 0.8f : 1.0f, true, sound == "politie_spawn" ? 60.0f : 40.0f};
    playClip(general_sounds, "general_sounds", pickEntry(kGeneralEntries, sound), sound, at);
}

namespace {

// Both fades step once per frame in scaled time and stop quietly if the music object goes away.
Routine fadeMusic(AudioSource* muziek, bool in) {
    // A null source ends the routine at once; start relies on this, since it passes intro_muziek
    // without checking it.
    if (!muziek) co_return;
    Scene& scene = muziek->scene();
    // The handle is taken while the source is known to exist. After a wait the object may be gone,
    // so the raw pointer is used only once the handle has resolved again.
    const ObjectHandle handle = muziek->gameObject().handle();
    float elapsed = 0.0f;
    while (elapsed < 1.0f) {
        if (!scene.resolve(handle)) co_return;
        // The volume is set before this frame's time is added. With frames of 0.25 s a fade-in
        // gives 0, 0.075, 0.15 and 0.225, then leaves the loop; a fade-out gives 0.3, 0.225, 0.15
        // and 0.075. The previous volume is never read, so a fade-out from 0.5 drops to 0.3 at its
        // first step.
        muziek->volume = in ? 0.3f * elapsed / 1.0f : 0.3f * (1.0f - elapsed / 1.0f);
        elapsed += Time::deltaTime();
        co_await nextFrame();
    }
    if (!scene.resolve(handle)) co_return;
    // The fade-in lands on 0.5, above the top of its ramp.
    muziek->volume = in ? 0.5f : 0.0f;
    co_await nextFrame();
}

} // namespace

Routine soundController::fadeInMuziek(AudioSource* muziek) {
    return fadeMusic(muziek, true);
}

Routine soundController::fadeOutMuziek(AudioSource* muziek) {
    return fadeMusic(muziek, false);
}

void soundController::awake() {
    Automation::registerComponent("sc", this);
    g_registered = this;
}

// Both sources are silenced before a fade may begin. The fade needs the music setting "on" and a
// completed tutorial; otherwise both stay at 0 until something else raises them.
void soundController::start() {
    sc = this;
    if (intro_muziek) intro_muziek->volume = 0.0f;
    if (game_muziek) game_muziek->volume = 0.0f;
    Prefs& prefs = Prefs::instance();
    if (prefs.getString(prefKeys::settings_music) == "on" && prefs.getInt(prefKeys::tutorial_completed) == 1)
        startRoutine(fadeInMuziek(intro_muziek));
}

// `sc` and the console root are checked separately because they are set at different times, the
// root in awake and `sc` in start, so an instance may own one without the other.
void soundController::onDestroy() {
    if (sc == this) sc = nullptr;
    if (g_registered == this) {
        Automation::unregisterRoot("sc");
        g_registered = nullptr;
    }
}

void soundController::expose(FieldTable& t) {
    // From the console the music source is named by its field: "intro_muziek" or "game_muziek".
    const auto music = [this](const std::string& field) {
        return field == "intro_muziek" ? intro_muziek : field == "game_muziek" ? game_muziek : nullptr;
    };
    t.op("fadeInMuziek", [this, music](std::string field) {
        AudioSource* m = music(field);
        if (m) startRoutine(fadeInMuziek(m));
        return m != nullptr;
    });
    t.op("fadeOutMuziek", [this, music](std::string field) {
        AudioSource* m = music(field);
        if (m) startRoutine(fadeOutMuziek(m));
        return m != nullptr;
    });
}

// --- builder ---

namespace {

// Entries [from, to) get the listed clips in turn.
struct Fill {
    int from;
    int to;
    std::vector<std::string_view> clips;
};

// Clips repeat when a range is longer than its list: 20 to 25 with three grunts gives grunt_1,
// grunt_2, grunt_3, grunt_1, grunt_2. Entries outside the fills stay null, and a later fill
// overwrites an earlier one. A non-empty range needs at least one clip, as the index is taken
// modulo the list's length, and must not start below 0.
std::vector<soundController::Clip> makeArray(const SoundBank& bank, int size,
                                             const std::vector<Fill>& fills) {
    std::vector<soundController::Clip> out(static_cast<size_t>(size));
    for (const Fill& f : fills)
        for (int i = f.from; i < f.to && i < size; ++i)
            out[size_t(i)] = bank.get(f.clips[size_t(i - f.from) % f.clips.size()]);
    return out;
}

AudioSource* makeMusic(Scene& scene, SceneObject& parent, const char* name, soundController::Clip clip) {
    SceneObject& o = scene.createObject(name, &parent);
    auto& source = o.addComponent<AudioSource>();
    source.clip = std::move(clip);
    source.loop = true;
    source.volume = 0.0f;
    return &source;
}

} // namespace

// The object is created switched off and switched on at the very end, so that awake and start run
// with the arrays and both music sources in place. Otherwise start could find no intro_muziek to
// silence or fade in.
soundController& makeSoundController(Scene& scene, const SoundBank& bank, const SoundControllerDef& def) {
    SceneObject& o = scene.createObject(def.name, def.parent, false);
    auto& s = o.addComponent<soundController>();
    s.intro_muziek = makeMusic(scene, o, "intro_muziek", bank.get("music_menu"));
    s.game_muziek = makeMusic(scene, o, "game_muziek", bank.get("music_run"));

    // Wooden thuds and crunches for furniture, a metal clang for lamps, torn metal for cars;
    // grunts for head-butts and bears, noise hisses for swans, formant screams for people.
    s.player_sounds = makeArray(bank, 39,
                                {{0, 3, {"whoosh_1", "whoosh_2"}},
                                 {4, 7, {"bling_1", "bling_2"}},
                                 {8, 11, {"pop_1", "pop_2", "pop_3"}},
                                 {12, 16, {"boing_1", "boing_2"}},
                                 {17, 19, {"impact_3", "grunt_2"}},
                                 {20, 25, {"grunt_1", "grunt_2", "grunt_3"}},
                                 {26, 27, {"pop_3"}},
                                 {28, 29, {"pop_2"}},
                                 {29, 31, {"bling_1", "bling_2"}},
                                 {32, 34, {"whoosh_2", "whoosh_1"}},
                                 {35, 36, {"cheer"}},
                                 {36, 37, {"boing_2"}},
                                 {37, 38, {"impact_1"}},
                                 {38, 39, {"splash"}}});
    // impact_4 is listed twice, so two of the four car entries (17 and 19) hold it. Entries 3 to 6
    // are covered by no fill, and no name selects them.
    s.impact_sounds = makeArray(bank, 23,
                                {{0, 3, {"crunch_1", "crunch_2", "crunch_3"}},
                                 {7, 11, {"crunch_2", "crunch_3", "crunch_1", "impact_1"}},
                                 {12, 14, {"impact_3", "crunch_2"}},
                                 {15, 16, {"impact_2"}},
                                 {17, 21, {"impact_4", "impact_2", "impact_4", "crunch_3"}},
                                 {22, 23, {"explosion"}}});
    s.character_sounds = makeArray(bank, 42,
                                   {{0, 10, {"scream_1"}},
                                    {11, 13, {"scream_1"}},
                                    {14, 18, {"scream_2"}},
                                    {19, 22, {"scream_3"}},
                                    {23, 27, {"scream_4"}},
                                    {28, 36, {"scream_3"}},
                                    {37, 42, {"scream_2"}}});
    s.animal_sounds = makeArray(bank, 26,
                                {{0, 2, {"grunt_2", "grunt_1"}},
                                 {3, 5, {"grunt_2", "grunt_3"}},
                                 {6, 8, {"whoosh_1", "whoosh_2"}},
                                 {9, 10, {"whoosh_2"}},
                                 {10, 11, {"grunt_3"}},
                                 {12, 15, {"grunt_1", "grunt_3"}},
                                 {17, 19, {"whoosh_1", "pop_1"}},
                                 {20, 21, {"pop_3"}},
                                 {21, 22, {"splash"}},
                                 {23, 24, {"whoosh_2"}},
                                 {24, 25, {"crunch_2"}},
                                 {25, 26, {"whoosh_1"}}});
    // Entry 0 is filled although no listed name selects it: pickEntry falls back to it, so an
    // unknown name is heard as impact_1 instead of being logged as an empty entry.
    s.general_sounds = makeArray(bank, 27,
                                 {{0, 1, {"impact_1"}},
                                  {1, 9, {"grunt_1", "grunt_2", "grunt_3"}},
                                  {10, 13, {"impact_1", "impact_3", "impact_2"}},
                                  {14, 15, {"impact_3"}},
                                  {15, 17, {"impact_1", "impact_3"}},
                                  {18, 19, {"pop_1"}},
                                  {19, 20, {"bling_1"}},
                                  {20, 21, {"bling_2"}},
                                  {21, 22, {"cheer"}},
                                  {22, 23, {"pop_2"}},
                                  {23, 24, {"siren"}},
                                  {24, 25, {"boing_1"}},
                                  {26, 27, {"explosion"}}});
    o.setActive(true);
    return s;
}
