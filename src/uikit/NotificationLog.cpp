/*
 * Joins prefix, text and game time into one info line per call.
 */
#include "uikit/NotificationLog.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hw {

void NotificationLog::Write(const std::string& text) {
    Log::info("{}{} at {:.2f} s", prefix, text, time().time());
}

}  // namespace hw
