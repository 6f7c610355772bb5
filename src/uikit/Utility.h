#pragma once
// Look-ups of the toolkit's default sounds among the packaged resources: the click sound, the
// background music, the groups of the default mixer, and the "SoundManager" object that UI
// sound players live under. A missing resource gives a log line naming its path and an empty
// result, never a failure.

#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

namespace hw {

class Utility {
public:
    static constexpr std::string_view kSoundManagerName = "SoundManager";
    static constexpr std::string_view kButtonClickSoundPath = "Sounds/Effects/Clicks/ClickSound";
    static constexpr std::string_view kBackgroundMusicPath = "Sounds/Music/Background Music";
    static constexpr std::string_view kDefaultMixerPath = "Sounds/AudioMixer/Music";

    // The object named "SoundManager", switched off or not (a second one would split the
    // players between two); a new empty one when there is none.
    static GameObject& GetSoundManagerObject(Engine& engine);
    static AudioSource& AddAudioSourceWithName(Engine& engine, const std::string& name);
    static AudioClipPtr GetButtonClickDefaultAudioClip(Engine& engine);
    static AudioClipPtr GetBackgroundMusicDefaultAudioClip(Engine& engine);
    static AudioMixerGroupPtr GetDefaultAudioMixerGroupWithGroupName(Engine& engine, std::string_view name);
    static AudioMixerGroupPtr GetDefaultAudioMixerGroupEffects(Engine& engine);
    static AudioMixerGroupPtr GetDefaultAudioMixerGroupMusic(Engine& engine);
};

}  // namespace hw
