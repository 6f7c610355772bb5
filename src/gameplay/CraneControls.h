#pragma once
// The two-button crane of the loading area (first and second level): the crane's animation
// events show the rope and rotate buttons in turn, the buttons drive its animator, and the
// last event hands the loaded vehicle back to the player.

#include "platform/core/GameObject.h"

namespace hw {

class AudioSource;
class GameController;

class CraneControls : public Component {
public:
    Ref<GameObject> CraneObj;
    Ref<GameObject> Checkpoint;
    Ref<GameObject> DummyPlane01;
    Ref<GameObject> DummyPlane02;
    Ref<GameObject> AssetsLoadingObjs;
    Ref<AudioSource> IdleSound;
    Ref<AudioSource> LeverSound;
    Ref<AudioSource> LeverRotateSound;

    void onFirstRun() override;

    // Animation events of the crane.
    void ShowRopeDownBtn();
    void ShowCraneRotateBtn();
    void AllAnimsDone();
    // The crane buttons.
    void RopeDownBtnClicked();
    void CraneRotateBtnClicked();

private:
    struct Buttons {
        GameObject* ropeDown = nullptr;
        GameObject* rotate = nullptr;
    };
    // The controller's buttons of the level being played; both null without a crane level.
    Buttons levelButtons(const char* step) const;
    void setCraneBool(const char* parameter);
};

}  // namespace hw
