/*
 * Checks the sound service from three sides: which clip, volume and range each name gets, how the
 * music fades run, and whether the built service has a fitting clip behind every name. The first
 * two use the session fixture, whose clips carry their array and index in their name, so a test
 * can tell from a temporary sound object which entry was drawn. The last builds its own scene with
 * synthesised clips. Tables call the service through play, and each round destroys its sound
 * objects and runs a frame so that the next starts from none.
 */
#include "SessionFixture.h"

#include "platform/audio/SoundBank.h"
#include "platform/core/Automation.h"
#include "platform/storage/Prefs.h"

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <unistd.h>

namespace tp::test {
namespace {

// Deliberately away from the origin, so a sound placed at the event differs from a player sound,
// which sits at zero.
const glm::vec3 kAt(3.0f, 1.0f, -2.0f);

// One play call of the service by its operation, so tables can name any of the five.
enum class Op { Player, Impact, Scream, Animal, General };

// The place is ignored for player sounds, because playSoundPlayer takes only a name.
void play(soundController& s, Op op, const std::string& name, glm::vec3 at = kAt) {
    switch (op) {
    case Op::Player:
        return s.playSoundPlayer(name);
    case Op::Impact:
        return s.playImpact(name, at);
    case Op::Scream:
        return s.playScream(name, at);
    case Op::Animal:
        return s.playAnimalSound(name, at);
    case Op::General:
        return s.playSound(name, at);
    }
}

// Gives the start of the fixture's clip names for the array an operation draws from. A clip with
// another prefix means that the service looked in the wrong array.
const char* prefixOf(Op op) {
    switch (op) {
    case Op::Player:
        return "player_";
    case Op::Impact:
        return "impact_";
    case Op::Scream:
        return "character_";
    case Op::Animal:
        return "animal_";
    case Op::General:
        return "general_";
    }
    // Reached only by a value that is none of the five enumerators. It keeps the function from
    // ending without a result.
    return "";
}

using SoundsTest = SessionFixture;

// Sound is on only for the exact word "on": an empty setting and "On" with a capital count as off.
// With "on" the five calls give six objects.
TEST_F(SoundsTest, AnySettingButOnCreatesNothing) {
    const struct {
        Op op;
        const char* name;
    } sounds[] = {{Op::General, "impact"},
                  {Op::Impact, "tree"},
                  {Op::Scream, "oma"},
                  {Op::Animal, "mol"},
                  {Op::Player, "kopstoot"}};
    for (const char* setting : {"off", "", "On"}) {
        game->current_audio_setting = setting;
        for (const auto& s : sounds) play(*sc, s.op, s.name);
        EXPECT_TRUE(temps().empty()) << "setting \"" << setting << "\"";
    }
    game->current_audio_setting = "on";
    for (const auto& s : sounds) play(*sc, s.op, s.name);
    EXPECT_EQ(temps().size(), 6u); // the tree brings its bench sound along

    // Without a session controller (menus under construction, tools) sounds play.
    for (SceneObject* o : temps()) scene.destroy(*o);
    // A missing controller counts as sound on. The earlier objects were destroyed first, so the
    // one left over belongs to this call.
    gameController::ggc = nullptr;
    sc->playSound("impact", kAt);
    EXPECT_EQ(temps().size(), 1u);
}

// Each row plays one sound and reads the source it made. Blend 0 means flat and 1 fully placed in
// space; rows with an unknown name show the values the fallback gets.
TEST_F(SoundsTest, EachSoundGetsItsVolumeAndRange) {
    const struct {
        Op op;
        const char* name;
        float volume;
        float blend;
        float maxDistance;
    } cases[] = {
        {Op::Player, "land", 0.2f, 0.0f, 500.0f},
        {Op::Player, "charge", 1.0f, 0.0f, 500.0f},
        {Op::Player, "no_such_sound", 1.0f, 0.0f, 500.0f},
        {Op::General, "boulder", 0.8f, 1.0f, 40.0f},
        {Op::General, "politie_spawn", 1.0f, 1.0f, 60.0f},
        {Op::General, "impact", 1.0f, 1.0f, 40.0f},
        {Op::General, "sirene", 1.0f, 1.0f, 40.0f},
        {Op::Animal, "beer_trigger", 1.0f, 1.0f, 45.0f},
        {Op::Animal, "zwijn_trigger", 1.0f, 1.0f, 45.0f},
        {Op::Animal, "beer_attack", 0.85f, 1.0f, 45.0f},
        {Op::Animal, "zwaan_attack", 0.85f, 1.0f, 45.0f},
        {Op::Animal, "mol", 0.85f, 1.0f, 45.0f},
        {Op::Animal, "vogel_poep", 0.85f, 1.0f, 45.0f},
        {Op::Animal, "no_such_animal", 0.85f, 1.0f, 45.0f},
        {Op::Impact, "car", 1.0f, 1.0f, 40.0f},
        {Op::Scream, "oma", 1.0f, 1.0f, 40.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        play(*sc, c.op, c.name);
        const auto made = temps();
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0]->name(), std::string("TempAudio_") + c.name);
        const AudioSource& s = sourceOf(made[0]);
        EXPECT_FLOAT_EQ(s.volume, c.volume);
        EXPECT_FLOAT_EQ(s.spatialBlend, c.blend);
        EXPECT_FLOAT_EQ(s.maxDistance, c.maxDistance);
        // The near distance matters only for a sound placed in space, so flat rows skip it.
        if (c.blend > 0.0f) {
            EXPECT_FLOAT_EQ(s.minDistance, 10.0f);
        }
        EXPECT_TRUE(s.isPlaying());
        // The player's sounds are flat and sit at the origin; the others where they happen.
        EXPECT_EQ(made[0]->transform().position(), c.op == Op::Player ? glm::vec3(0.0f) : kAt);
        scene.destroy(*made[0]);
        // The frame after the destroy clears the object away, so that the next row again finds
        // exactly one.
        scene.runFrame(1.0f / 60.0f);
    }
}

// Plays each name many times and collects the entries it chose.
TEST_F(SoundsTest, NamesPlayExactlyTheirEntries) {
    // The upper end is left out, as in a loop over an array: span(4, 7) is entries 4, 5 and 6.
    const auto span = [](int from, int to) {
        std::set<int> s;
        for (int i = from; i < to; ++i) s.insert(i);
        return s;
    };
    const struct {
        Op op;
        const char* name;
        std::set<int> entries;
    } cases[] = {
        {Op::Player, "charge", span(0, 3)},
        {Op::Player, "complete", span(4, 7)},
        {Op::Player, "jump", span(12, 16)},
        {Op::Player, "kopstoot", span(20, 25)},
        {Op::Player, "mm", {26}},
        {Op::Player, "mm_taart", {28}},
        {Op::Player, "sugarrush", {35}},
        {Op::Player, "water", {38}},
        {Op::Player, "unknown", {0}},
        {Op::Impact, "bench", span(0, 3)},
        {Op::Impact, "cabin", span(0, 3)},
        {Op::Impact, "rock", span(12, 14)},
        {Op::Impact, "fonteintje", {15}},
        {Op::Impact, "caravan", span(17, 21)},
        {Op::Impact, "meteoriet", {22}},
        {Op::Impact, "unknown", {0}},
        {Op::Scream, "jongen", span(0, 10)},
        {Op::Scream, "jongen_lancering", span(11, 13)},
        {Op::Scream, "opa", span(28, 36)},
        {Op::Scream, "vrouw", span(37, 42)},
        {Op::Scream, "politie", {0}},
        {Op::Animal, "zwaan_attack", {9}},
        {Op::Animal, "zwaan_trigger", span(6, 8)},
        {Op::Animal, "zwijn_trigger", span(12, 15)},
        {Op::Animal, "mol", {14}},
        {Op::Animal, "worm", span(17, 19)},
        {Op::Animal, "vogel_spawn", {25}},
        {Op::General, "politie_spawn", span(1, 9)},
        {Op::General, "politie_mep", span(10, 13)},
        {Op::General, "impact", span(15, 17)},
        {Op::General, "juichen", {21}},
        {Op::General, "bomb", {26}},
        {Op::General, "", {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<int> seen;
        // The sets must match exactly, so every entry has to turn up. The widest row has ten
        // entries; with even draws, the chance that a given one is missed 150 times is 0.9 to the
        // power 150, roughly one in seven million.
        for (int draw = 0; draw < 150; ++draw) {
            play(*sc, c.op, c.name);
            for (SceneObject* o : temps()) {
                const std::string clip = clipOf(o);
                // The assertion comes before the number is read, so an entry from a wrong array
                // cannot pass because its index happens to fit.
                ASSERT_EQ(clip.rfind(prefixOf(c.op), 0), 0u) << clip;
                seen.insert(std::stoi(clip.substr(clip.find('_') + 1)));
                scene.destroy(*o);
            }
            scene.runFrame(1.0f / 60.0f);
        }
        EXPECT_EQ(seen, c.entries);
    }
}

// One call must make two objects, bench first, and both are needed: the bench draws from entries 0
// to 2, the tree itself from 7 to 10.
TEST_F(SoundsTest, TreeImpactPlaysTheBenchFirstAtTheSamePlace) {
    std::set<int> benchEntries, treeEntries;
    for (int draw = 0; draw < 100; ++draw) {
        sc->playImpact("tree", kAt);
        const auto made = temps();
        ASSERT_EQ(made.size(), 2u);
        EXPECT_EQ(made[0]->name(), "TempAudio_bench");
        EXPECT_EQ(made[1]->name(), "TempAudio_tree");
        for (SceneObject* o : made) EXPECT_EQ(o->transform().position(), kAt);
        // The prefix "impact_" is seven characters long, so the text from 7 on is the entry
        // number.
        benchEntries.insert(std::stoi(clipOf(made[0]).substr(7)));
        treeEntries.insert(std::stoi(clipOf(made[1]).substr(7)));
        for (SceneObject* o : made) scene.destroy(*o);
        scene.runFrame(1.0f / 60.0f);
    }
    EXPECT_EQ(benchEntries, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(treeEntries, (std::set<int>{7, 8, 9, 10}));
}

// The clip lasts half a second. 0.4 s of play, a pause of 2 s and 0.05 s more make 0.45 s of game
// time, so the object must still be there; another 0.1 s takes it past the end.
TEST_F(SoundsTest, TemporaryObjectLivesForItsClipInScaledTime) {
    sc->playSound("juichen", kAt);
    run(0.4f);
    ASSERT_EQ(temps().size(), 1u);

    // Paused: the clock stands still and the object stays, however long the pause.
    Time::setTimeScale(0.0f);
    run(2.0f);
    EXPECT_EQ(temps().size(), 1u);
    Time::setTimeScale(1.0f);

    run(0.05f);
    EXPECT_EQ(temps().size(), 1u); // 0.45 s of game time
    run(0.1f);
    EXPECT_TRUE(temps().empty()); // past 0.5 s
    // The object has to be gone from the scene itself, not just stopped, or a long run would fill
    // up with silent ones.
    EXPECT_EQ(scene.findByName("TempAudio_juichen"), nullptr);
}

// Covers the two ways an entry can be missing: an index past the end of the array and a null
// inside it. Neither may create an object.
TEST_F(SoundsTest, TooShortArrayIsReportedAndPlaysNothing) {
    std::vector<std::string> lines;
    Log::setSink(
        [](std::string_view l, void* u) { static_cast<std::vector<std::string>*>(u)->emplace_back(l); },
        &lines);
    // Twenty entries leave indices 0 to 19, so "mm", which needs 26, falls outside. The next line
    // empties the one entry "sirene" uses.
    sc->player_sounds.resize(20);
    sc->general_sounds[23] = nullptr;
    sc->playSoundPlayer("mm");
    sc->playSoundPlayer("mm");
    sc->playSound("sirene", kAt);
    // The sink holds a pointer to the local vector. It is removed before the assertions, because a
    // failing ASSERT leaves the function at once and the log would keep writing to a dead vector.
    Log::setSink(nullptr, nullptr);
    EXPECT_TRUE(temps().empty());
    // Three failed plays give two lines: the repeated "mm" is reported once, so a missing clip
    // does not flood the log.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("player_sounds"), std::string::npos);
    EXPECT_NE(lines[0].find("26"), std::string::npos);
    EXPECT_NE(lines[1].find("general_sounds"), std::string::npos);
}

// --- music ---

class MusicTest : public SessionFixture {
  protected:
    void SetUp() override {
        SessionFixture::SetUp();
        SceneObject& m = scene.createObject("intro");
        intro = &m.addComponent<AudioSource>();
        intro->clip = quietClip("loop", 2.0f);
        intro->loop = true;
        // The fades run on an object of their own. That lets a test destroy the music source while
        // the routine lives on, which would not be possible if the source's object carried it.
        caller = &scene.createObject("caller").addComponent<Component>();
    }
    // Runs the routine on the caller's component and records the volume after every frame.
    std::vector<float> fade(Routine r, float seconds = 1.3f) {
        caller->startRoutine(std::move(r));
        // The first value is taken before any frame, so it shows what the routine writes as soon
        // as it starts. After that, v[i] is the volume after i frames.
        std::vector<float> v{intro->volume};
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            scene.runFrame(1.0f / 60.0f);
            v.push_back(intro->volume);
        }
        return v;
    }
    AudioSource* intro = nullptr;
    Component* caller = nullptr;
};

// The fade climbs from 0 to 0.3 in about a second and then jumps to 0.5. The starting 0.9 is there
// to show that the old volume is dropped and not used as a starting point.
TEST_F(MusicTest, FadeInClimbsToPointThreeThenStepsToHalf) {
    intro->volume = 0.9f;
    const std::vector<float> v = fade(soundController::fadeInMuziek(intro));
    EXPECT_FLOAT_EQ(v.front(), 0.0f);
    // Finds the first frame at 0.5. Everything before it belongs to the ramp, which may never fall
    // and never pass 0.3.
    size_t top = 0;
    while (top < v.size() && v[top] < 0.5f) ++top;
    ASSERT_LT(top, v.size()) << "never reached 0.5";
    for (size_t i = 1; i < top; ++i) {
        EXPECT_GE(v[i], v[i - 1]);
        EXPECT_LE(v[i], 0.3f);
    }
    EXPECT_GT(v[top - 1], 0.28f); // the ramp got near its top before the step
    // As index equals frames run, top divided by 60 is the ramp's length in seconds. Two frames of
    // slack allow for the first and the last step.
    EXPECT_NEAR(float(top) / 60.0f, 1.0f, 2.0f / 60.0f);
    EXPECT_FLOAT_EQ(v.back(), 0.5f);
    EXPECT_EQ(intro->isPlaying(), false); // the fade neither starts nor stops the source
}

// The music stands at 0.5 after a fade-in, yet the fade-out begins at 0.3, so a small drop at its
// start is part of the behaviour checked here. From there it may only fall, down to exactly 0.
TEST_F(MusicTest, FadeOutStartsFromPointThreeWhateverTheVolume) {
    fade(soundController::fadeInMuziek(intro));
    ASSERT_FLOAT_EQ(intro->volume, 0.5f);
    const std::vector<float> v = fade(soundController::fadeOutMuziek(intro));
    EXPECT_FLOAT_EQ(v.front(), 0.3f);
    for (size_t i = 1; i < v.size(); ++i) EXPECT_LE(v[i], v[i - 1]);
    EXPECT_FLOAT_EQ(v.back(), 0.0f);
}

TEST_F(MusicTest, FadeHoldsWhilePausedAndEndsQuietlyWhenTheSourceGoes) {
    caller->startRoutine(soundController::fadeInMuziek(intro));
    run(0.5f);
    const float half = intro->volume;
    // Half of the one-second ramp to 0.3 gives 0.15.
    EXPECT_NEAR(half, 0.15f, 0.02f);
    Time::setTimeScale(0.0f);
    scene.runFrame(1.0f / 60.0f); // writes the step it had already counted, then stands still
    const float held = intro->volume;
    // One frame of the ramp is 0.3 / 60, or 0.005. The volume may move by that much once after the
    // pause begins, and no further.
    EXPECT_NEAR(held, half, 0.3f / 60.0f + 1e-6f);
    run(1.0f);
    EXPECT_FLOAT_EQ(intro->volume, held);
    // The clock has to run again before the source is destroyed; otherwise the routine would stay
    // held and never meet the missing source.
    Time::setTimeScale(1.0f);
    scene.destroy(intro->gameObject());
    run(1.0f); // the routine must notice, not write through a dead pointer
    EXPECT_EQ(scene.findByName("intro"), nullptr);
}

// Each row stores a music setting and a tutorial value, starts a new service and watches both
// tracks. Only the exact pair "on" and 1 fades the intro in: an empty setting stays silent, and so
// does a tutorial value of 2.
TEST_F(MusicTest, FirstFrameSilencesBothAndFadesTheIntroInOnlyForAFinishedTutorialWithMusicOn) {
    // The process id in the folder name keeps test programs running at the same time from sharing
    // one settings file.
    const auto folder = std::filesystem::temp_directory_path() / ("tp_sound_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    Prefs& prefs = Prefs::instance();
    ASSERT_TRUE(prefs.openFile((folder / "prefs.db").string()));
    const struct {
        const char* music;
        int tutorial;
        float introAfter;
    } cases[] = {{"on", 1, 0.5f}, {"off", 1, 0.0f}, {"on", 0, 0.0f}, {"", 1, 0.0f}, {"on", 2, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.music) + " " + std::to_string(c.tutorial));
        // Stored before the service is created, because it reads both values on its first frame.
        prefs.setString("thumpalong_settings_music", c.music);
        prefs.setInt("Thumpalong_tutorial_completed", c.tutorial);
        SceneObject& o = scene.createObject("music service");
        auto& s = o.addComponent<soundController>();
        s.intro_muziek = intro;
        SceneObject& g = scene.createObject("game music");
        s.game_muziek = &g.addComponent<AudioSource>();
        // Both tracks start audible, so that a volume of 0 after the first frame can only come
        // from the service.
        intro->volume = 0.7f;
        s.game_muziek->volume = 0.7f;
        scene.runFrame(1.0f / 60.0f);
        EXPECT_EQ(soundController::sc, &s);
        EXPECT_FLOAT_EQ(s.game_muziek->volume, 0.0f);
        // Not compared with 0 exactly, since the fade may already have made its first step in this
        // frame, which is about 0.005.
        EXPECT_LE(intro->volume, 0.01f);
        // Longer than the one-second ramp, so a fade that was started has reached its final 0.5 by
        // now.
        run(1.2f);
        EXPECT_FLOAT_EQ(intro->volume, c.introAfter);
        EXPECT_FLOAT_EQ(s.game_muziek->volume, 0.0f);
        scene.destroy(o);
        scene.destroy(g);
        scene.runFrame(1.0f / 60.0f);
        // A destroyed service must give up its static place, or later callers would reach a dead
        // object.
        EXPECT_EQ(soundController::sc, nullptr);
    }
    // The settings file is closed before its folder is removed.
    prefs.close();
    std::filesystem::remove_all(folder);
}

// --- the built service ---

TEST(SoundControllerBuilder, EveryNameFindsAFittingSynthesisedClip) {
    // No fixture here, so the clock and the random draws are set by hand. The audio system is
    // declared before the scene and is therefore destroyed after it, which the sources in the
    // scene depend on.
    Time::reset();
    Random::seed(99);
    AudioSystem audio{AudioSystemOptions{AudioOutput::Loopback, 22050}};
    Scene scene;
    scene.addSystem(&audio);
    const SoundBank bank = SoundBank::synthesise(22050);
    soundController& s = makeSoundController(scene, bank);

    for (AudioSource* m : {s.intro_muziek, s.game_muziek}) {
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(m->loop);
        EXPECT_FLOAT_EQ(m->volume, 0.0f);
        EXPECT_FLOAT_EQ(m->spatialBlend, 0.0f);
        // The tracks are built looping, flat, silent and stopped, ready for a fade that itself
        // only changes the volume.
        EXPECT_FALSE(m->isPlaying()); // the music setting starts them
    }
    EXPECT_EQ(s.intro_muziek->clip->name(), "music_menu");
    EXPECT_EQ(s.game_muziek->clip->name(), "music_run");

    // Clip families each name may play; "" accepts any clip (only checks that there is one).
    const std::map<std::string, std::vector<std::string>> fits = {
        {"kopstoot", {"grunt_"}},
        {"land", {"impact_1"}},
        {"water", {"splash"}},
        {"jump", {"boing_"}},
        {"sugarrush", {"cheer"}},
        {"hap", {"pop_"}},
        {"charge", {"whoosh_"}},
        {"jongen", {"scream_1"}},
        {"meisje", {"scream_2"}},
        {"man", {"scream_3"}},
        {"oma", {"scream_4"}},
        {"opa", {"scream_"}},
        {"vrouw", {"scream_"}},
        {"jongen_lancering", {"scream_"}},
        {"sirene", {"siren"}},
        {"juichen", {"cheer"}},
        {"bomb", {"explosion"}},
        {"meteoriet", {"explosion"}},
        {"trampoline", {"boing_"}},
        {"bench", {"crunch_"}},
        {"tree", {"crunch_", "impact_1"}},
        {"car", {"impact_4", "impact_2", "crunch_"}},
        {"lamp", {"impact_2"}},
        {"beer_attack", {"grunt_"}},
        {"beer_trigger", {"grunt_"}},
        {"zwijn_attack", {"grunt_"}},
        {"zwijn_trigger", {"grunt_"}},
        {"vogel_splat", {"splash"}},
        {"powerup_bling", {"bling_"}},
        {"politie_mep", {"impact_"}},
    };
    // All names by operation. Each list ends in "other", which no array knows, so that the
    // fallback entry is checked for a clip as well.
    const std::map<Op, std::vector<std::string>> names = {
        {Op::Player,
         {"charge", "complete", "hap", "jump", "knockout", "kopstoot", "mm", "mm_taart", "powerup", "slurp",
          "sugarrush", "intro", "land", "water", "other"}},
        {Op::Impact, {"tree",     "bench",       "table", "chair",     "sign",    "log",       "tent",
                      "ton",      "table_chair", "cabin", "toilet",    "rock",    "lamp",      "food",
                      "trashcan", "fonteintje",  "car",   "foodtruck", "caravan", "meteoriet", "other"}},
        {Op::Scream, {"jongen", "jongen_lancering", "meisje", "man", "oma", "opa", "vrouw", "other"}},
        {Op::Animal,
         {"beer_attack", "beer_trigger", "zwaan_attack", "zwaan_trigger", "zwijn_attack", "zwijn_trigger",
          "mol", "worm", "vogel_spawn", "vogel_poep", "vogel_splat", "worm_spawn", "worm_suck", "other"}},
        {Op::General,
         {"politie_spawn", "politie_mep", "boulder", "impact", "powerup", "powerup_bling", "powerup_activate",
          "trampoline", "sirene", "drone_shoot", "juichen", "bomb", "other"}},
    };
    std::vector<std::string> lines;
    Log::setQuiet(true);
    Log::setSink(
        [](std::string_view l, void* u) { static_cast<std::vector<std::string>*>(u)->emplace_back(l); },
        &lines);
    // Plays every name 40 times, as a name may draw from several entries and each drawn one has to
    // fit.
    for (const auto& [op, list] : names)
        for (const std::string& name : list)
            for (int draw = 0; draw < 40; ++draw) {
                play(s, op, name);
                for (SceneObject* o : scene.roots()) {
                    if (o->name().rfind("TempAudio_", 0) != 0 || o->destroyed()) continue;
                    const AudioSource* src = o->getComponent<AudioSource>();
                    ASSERT_TRUE(src && src->clip) << name;
                    // The name is read from the object, not from the call, since "tree" also makes
                    // a "bench" object that must be judged by the bench's families. "TempAudio_"
                    // is ten characters long.
                    const std::string own = o->name().substr(10);
                    // Names without an entry in the table pass once a clip is present; the others
                    // must start with one of their families.
                    if (auto f = fits.find(own); f != fits.end()) {
                        bool ok = false;
                        for (const std::string& family : f->second)
                            ok |= src->clip->name().rfind(family, 0) == 0;
                        EXPECT_TRUE(ok) << own << " played " << src->clip->name();
                    }
                    scene.destroy(*o);
                }
                scene.runFrame(1.0f / 60.0f);
            }
    Log::setSink(nullptr, nullptr);
    Log::setQuiet(false);
    // An empty log shows that no name ran into a missing entry. The text after the check is
    // evaluated only on failure, when there is a first line to print.
    EXPECT_TRUE(lines.empty()) << lines.front();
}

// Reaches the service through the console path "sc", once to read an array entry and once to call
// an operation.
TEST_F(SoundsTest, ConsoleReachesTheServiceAsSc) {
    std::string error;
    auto entry = Automation::get("sc.player_sounds[26]", error);
    ASSERT_TRUE(entry) << error;
    EXPECT_EQ(entry->format(), "\"player_26\"");
    // The arguments stand in the order of playSound's parameters, name and then place. Entry 23 of
    // the general sounds is the one "sirene" plays.
    const Value args[] = {Value("sirene"), Value(glm::vec3(1, 2, 3))};
    EXPECT_TRUE(Automation::call("sc.playSound", args).ok);
    ASSERT_EQ(temps().size(), 1u);
    EXPECT_EQ(temps()[0]->name(), "TempAudio_sirene");
    EXPECT_EQ(clipOf(temps()[0]), "general_23");
}

} // namespace
} // namespace tp::test
