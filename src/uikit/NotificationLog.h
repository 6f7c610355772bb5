#pragma once
// Writes a line with the game time for each call, so that a scene's notifications (a panel's
// show, a click animation's end) can be followed in the log of a headless run.

#include <string>

#include "platform/core/GameObject.h"

namespace hw {

class NotificationLog : public Component {
public:
    // Put before every line.
    std::string prefix = "UI: ";

    // "UI: <text> at 1.25 s"
    void Write(const std::string& text);
};

}  // namespace hw
