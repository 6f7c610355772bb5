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
    double at = 0;     // game seconds
    bool done = false;
};

bool parseAtTime(const std::string& value, AtTime& out);

// Presses every button whose time has come, through the UI's one way in. `command` starts
// the log lines.
void runDueClicks(Engine& engine, std::vector<AtTime>& clicks, const char* command);

// Logs the clicks and screenshots the run ended before, under the command's name.
void warnUndone(const char* command, const std::vector<AtTime>& clicks, const std::vector<AtTime>& shots);

}  // namespace hw::app
