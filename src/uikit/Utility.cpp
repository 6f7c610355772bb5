#include "uikit/Utility.h"

#include "platform/audio/AudioResources.h"
#include "platform/core/Log.h"

namespace hw {

namespace {

GameObject* findByName(GameObject& o, std::string_view name) {
    if (o.name() == name && !o.isDestroyed()) return &o;
    for (GameObject* c : o.children())
        if (GameObject* found = findByName(*c, name)) return found;
    return nullptr;
}

}  // namespace

GameObject& Utility::GetSoundManagerObject(Engine& engine) {
    for (GameObject* root : engine.roots())
        if (GameObject* found = findByName(*root, kSoundManagerName)) return *found;
    return engine.createObject(std::string(kSoundManagerName));
}

AudioSource& Utility::AddAudioSourceWithName(Engine& engine, const std::string& name) {
    GameObject& manager = GetSoundManagerObject(engine);
    GameObject& holder = engine.createObject(name, &manager);
    return holder.addComponent<AudioSource>();
}

AudioClipPtr Utility::GetButtonClickDefaultAudioClip(Engine& engine) {
    return AudioResources::of(engine).loadClip(kButtonClickSoundPath);
}

AudioClipPtr Utility::GetBackgroundMusicDefaultAudioClip(Engine& engine) {
    return AudioResources::of(engine).loadClip(kBackgroundMusicPath);
}

AudioMixerGroupPtr Utility::GetDefaultAudioMixerGroupWithGroupName(Engine& engine, std::string_view name) {
    const AudioMixerPtr mixer = AudioResources::of(engine).loadMixer(kDefaultMixerPath);
    if (!mixer) {
        Log::info("No Audio Mixer Found");
        return nullptr;
    }
    const auto groups = mixer->findMatchingGroups(name);
    Log::info("Got Audio Mixer");
    return groups.empty() ? nullptr : groups.front();
}

AudioMixerGroupPtr Utility::GetDefaultAudioMixerGroupEffects(Engine& engine) {
    return GetDefaultAudioMixerGroupWithGroupName(engine, "Effects");
}

AudioMixerGroupPtr Utility::GetDefaultAudioMixerGroupMusic(Engine& engine) {
    return GetDefaultAudioMixerGroupWithGroupName(engine, "Music");
}

}  // namespace hw
