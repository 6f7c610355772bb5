#pragma once

namespace hw {

// Registers the remote-config handler, the placement switches, the in-game advert placements,
// the service container and the service start-up components. Safe to call more than once.
void registerRemoteConfigTypes();

}  // namespace hw
