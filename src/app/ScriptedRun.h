#pragma once
// Scripting of a run, shared by run-scene and play: keys held over a span of time, buttons
// clicked and screenshots taken at game times.

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace hw::app {

struct Hold {
    Key key = Key::Unknown;
    double from = 0, duration = 0;
};

// "Up@0.5:3" holds the Up key from 0.5 s for 3 s of real time.
bool parseHold(const std::string& value, Hold& out);

// Something to do at a game time: press a button ("Canvas/Panel/OkButton@2.5") or write a
// screenshot ("shots/start.png@2.5").
struct AtTime {
    std::string what;  // the button's path or the file
    double at = 0;     // seconds: run-scene's script clock, play's game time
    bool done = false;
    std::string failure;  // why it could not be done, once it could not
};

bool parseAtTime(const std::string& value, AtTime& out);

// Logs the clicks and screenshots the run ended before, under the command's name.
void warnUndone(const char* command, const std::vector<AtTime>& clicks, const std::vector<AtTime>& shots);

}  // namespace hw::app
