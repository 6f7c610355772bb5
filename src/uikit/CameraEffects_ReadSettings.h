#pragma once
// Switches the camera's post effects off when the saved "DontUseCameraEffects" is 1 (checked
// after every frame's updates). It never switches them on.

#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/render/PostProcessing.h"

namespace hw {

class CameraEffects_ReadSettings : public Component {
public:
    static constexpr std::string_view kDontUseCameraEffects = "DontUseCameraEffects";

    Ref<PostProcessing> CameraEffects;

    void onFirstRun() override;
    void onLateUpdate() override;
};

}  // namespace hw
