#pragma once
// A label that shows the coin balance: once, every frame or whenever it is enabled.

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace hw {

class Text;

enum class UpdateType { OnStart = 0, EveryFrame = 1, OnEnable = 2 };

class CoinsDiamondsDisplayCount : public Component {
public:
    Ref<Text> CoinsCountDisplay;
    UpdateType updateType = UpdateType::EveryFrame;

    void RefreshDisplay();

    void onFirstRun() override {
        if (updateType == UpdateType::OnStart) RefreshDisplay();
    }
    void onUpdate() override {
        if (updateType == UpdateType::EveryFrame) RefreshDisplay();
    }
    void onEnabled() override {
        if (updateType == UpdateType::OnEnable) RefreshDisplay();
    }
};

}  // namespace hw
