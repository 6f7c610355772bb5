#pragma once
// Start-up component of the GameAnalytics service; its first run does nothing (the service is
// not part of this build).

#include "platform/core/Component.h"

namespace hw {

class GameAnalyticsInitializer : public Component {
public:
    void onFirstRun() override {}
};

}  // namespace hw
