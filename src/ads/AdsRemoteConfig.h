#pragma once
// What the AdMob manager needs of the remote-config handler. The handler component (in
// remoteconfig/) derives from this, so that the manager's scene field can point at it
// without the ad code depending on the remote-config code.

#include <string>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

namespace hw {

class AdsRemoteConfig : public Component {
public:
    // Raised once after a successful fetch has been activated, and when a fetch fails.
    // Class-wide: listeners are added and removed by whoever cares, while it is enabled.
    static Event RemoteConfigUpdated;
    static Event RemoteConfigureFailed;
    // Raised when the handler's start-up ends without a successful update coming, whatever
    // the reason (dependency check, a failed, pending or cancelled fetch, a failed step).
    static Event RemoteConfigStartUpEnded;

    // Enters an in-app default (plain insertion) into the table handed to the service when
    // the handler starts.
    virtual void addDefault(const std::string& key, const std::string& value) = 0;
    // Installs the defaults, fetches and activates.
    virtual void CheckInitilization() = 0;
    // The service's text for `key` when it knows the key; otherwise registers defaultValue,
    // starts a fetch in the background and returns `value`.
    virtual std::string AddOrUpdateKey(const std::string& key, const std::string& value,
                                       const std::string& defaultValue) = 0;
};

}  // namespace hw
