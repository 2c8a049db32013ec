/*
 * Keeps the enabled listeners in one static list, oldest first, so that disabling the one in use
 * hands hearing back to the one enabled before it.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <vector>

namespace tp {
namespace {
std::vector<AudioListener*>& enabledListeners() {
    static std::vector<AudioListener*> listeners;
    return listeners;
}
} // namespace

AudioListener::~AudioListener() {
    // The list holds raw pointers, so a dying listener must leave it.
    onDisable();
}

void AudioListener::onEnable() {
    auto& l = enabledListeners();
    if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}

void AudioListener::onDisable() {
    auto& l = enabledListeners();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

AudioListener* AudioListener::active() {
    auto& l = enabledListeners();
    return l.empty() ? nullptr : l.back();
}

} // namespace tp
