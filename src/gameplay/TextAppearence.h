#pragma once
// Types a text out character by character into the text label on its own object, with a
// typing sound, and reveals the OK button when the whole text is shown. The objective panel
// shows every objective through it.

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace hw {

class AudioSource;

class TextAppearence : public Component {
public:
    float delay = 0.05f;  // seconds per character
    std::string currentText;
    std::string fullText;
    Ref<GameObject> Ok_Btn;
    Ref<AudioSource> typingSound;
    RoutineHandle typingRoutine;

    void onFirstRun() override;

    void ShowObjective_TA(std::string text);

private:
    Routine TypeText();
    void showOnLabel();
};

}  // namespace hw
