#pragma once
// The ears of the scene, usually on the camera. One should be enabled at a time; a second
// one enabled is reported and the first keeps hearing. The game-wide volume and pause belong
// to the engine's audio and are reached through the static helpers here.

#include "platform/core/GameObject.h"

namespace hw {

class AudioListener : public Component {
public:
    // Game-wide volume 0..1 (clamped) and pause.
    static float volume(Engine& engine);
    static void setVolume(Engine& engine, float volume);
    static bool paused(Engine& engine);
    static void setPaused(Engine& engine, bool paused);

    void onEnabled() override;
    void onDisabled() override;
};

}  // namespace hw
