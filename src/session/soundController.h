#pragma once
// The game's one sound service, reached through `sc`. Every sound effect is played by a short
// name: the name picks an entry (at random among its variants) of one of the five clip arrays,
// and a temporary object "TempAudio_" + name plays it once at the given place and is destroyed
// after the clip's length in scaled game time (a paused game keeps it). Sounds obey the sound
// setting: when ggc's current_audio_setting is not "on" nothing is created. It also fades the
// two music sources; the fades are routines the caller starts on its own component:
//
//   startRoutine(soundController::fadeInMuziek(sc->intro_muziek));
//
// Lives for the whole app; main thread only.
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"

#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tp {
class AudioSource;
class Scene;
class SoundBank;
} // namespace tp

class soundController : public tp::Component {
    TP_COMPONENT(soundController, tp::Component)
    using Clip = std::shared_ptr<const tp::AudioClip>;

    static inline soundController* sc = nullptr;

    TP_FIELD(tp::AudioSource*, intro_muziek, nullptr);
    TP_FIELD(tp::AudioSource*, game_muziek, nullptr);
    TP_FIELD(std::vector<Clip>, player_sounds);
    TP_FIELD(std::vector<Clip>, impact_sounds);
    TP_FIELD(std::vector<Clip>, character_sounds);
    TP_FIELD(std::vector<Clip>, animal_sounds);
    TP_FIELD(std::vector<Clip>, general_sounds);

    // The player character's sounds, flat, from the origin.
    void playSoundPlayer(const std::string& sound);
    TP_OP(playSoundPlayer);
    // Objects being hit; a "tree" also plays the "bench" impact first.
    void playImpact(const std::string& object_type, glm::vec3 pos);
    TP_OP(playImpact);
    // Pedestrians, by their kind ("jongen", "meisje", "oma", ...).
    void playScream(const std::string& kind, glm::vec3 pos);
    TP_OP(playScream);
    void playAnimalSound(const std::string& sound, glm::vec3 pos);
    TP_OP(playAnimalSound);
    // Police, power-ups and other effects.
    void playSound(const std::string& sound, glm::vec3 pos);
    TP_OP(playSound);

    // Volume 0 to 0.3 over one second of scaled time, then 0.5; the source keeps playing.
    static tp::Routine fadeInMuziek(tp::AudioSource* muziek);
    // Volume 0.3 down to 0 over one second, whatever the volume was before.
    static tp::Routine fadeOutMuziek(tp::AudioSource* muziek);

    void awake() override;
    void start() override;
    void onDestroy() override;
    void expose(tp::FieldTable& t) override;

  private:
    struct Placement {
        glm::vec3 position{0.0f};
        float volume = 1.0f;
        bool spatial = false;
        float maxDistance = 40.0f;
    };
    // Entry `index` of `clips` played once from a new "TempAudio_" + name object.
    void playClip(const std::vector<Clip>& clips, const char* arrayName, int index, std::string_view name,
                  const Placement& at);
};

struct SoundControllerDef {
    std::string name = "soundController";
    tp::SceneObject* parent = nullptr;
};

// The sound service with its five arrays filled from the synthesised clips (every entry a name
// selects holds a clip that fits it; entries no name selects stay empty) and two looping, flat
// music sources at volume 0 on child objects "intro_muziek" and "game_muziek". The music
// sources are not started: the music setting starts and stops them.
soundController& makeSoundController(tp::Scene& scene, const tp::SoundBank& bank,
                                     const SoundControllerDef& def = {});
