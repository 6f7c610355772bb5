#pragma once
// Traffic on the roads below one root object: the TrafficPaths and TrafficCars under it.
// Cars drive while the root is active and stand where they are while it is switched off;
// switched on again, they carry on from there.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace hw {

class TrafficCar;
class TrafficPath;

class TrafficSystem : public Component {
public:
    // Distance kept from one car to the next along the same path (front to front), metres.
    float minGap = 8.f;
    // Turn cars to face along the road.
    bool alignToPath = true;

    void onUpdate() override;

private:
    TrafficPath* pathOf(TrafficCar& car, TrafficPath* fallback) const;
    std::vector<Ref<TrafficPath>> warned_;  // broken paths already logged
    uint64_t seenTree_ = 0;                 // the engine's tree version of the lists below
    std::vector<TrafficPath*> paths_;
    std::vector<TrafficCar*> cars_;
    // Each frame's scratch: the enabled cars by path (sorted by path) and their distances.
    std::vector<std::pair<TrafficPath*, std::vector<TrafficCar*>>> byPath_;
    std::vector<float> before_;
};

}  // namespace hw
