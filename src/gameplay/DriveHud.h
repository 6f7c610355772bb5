#pragma once
// The driving screen's read-outs: the player truck's speed in km/h, the coin balance and the
// checkpoints passed of the active level's chain ("3 / 8"). Each label is optional; the
// checkpoint label's object is hidden while no chain is active (free roam).

#include <string>

#include "platform/core/GameObject.h"

namespace hw {

class Text;

class DriveHud : public Component {
public:
    Ref<Text> SpeedText;
    Ref<Text> CoinsText;
    Ref<Text> CheckpointsText;

    void onUpdate() override;

    // Whole km/h from metres per second; a speed that is not a number shows as 0.
    static std::string speedLabel(float metresPerSecond);
    // "passed / total", passed clamped into 0..total.
    static std::string checkpointsLabel(int passed, int total);

private:
    static void show(Text* label, const std::string& text);
};

}  // namespace hw
