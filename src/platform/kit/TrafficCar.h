#pragma once
// A car of a traffic system. It drives along its path at its speed, slowing down to keep
// the system's gap to the car ahead on the same path.

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace hw {

class TrafficPath;

class TrafficCar : public Component {
public:
    // Empty: the path the car stands under, or else the system's first path.
    Ref<TrafficPath> path;
    // Metres per second of game time.
    float speed = 8.f;
    // Where on its path the car starts; negative: the point of the path nearest to where the
    // scene put it.
    float startDistance = -1.f;

    // Distance along the path now.
    float distance() const { return distance_; }
    // The speed it drove at in the last frame (below `speed` when held up).
    float currentSpeed() const { return currentSpeed_; }
    bool placed() const { return placed_; }

private:
    friend class TrafficSystem;
    float distance_ = 0.f;
    float currentSpeed_ = 0.f;
    bool placed_ = false;
    Ref<TrafficPath> placedOn_;
};

}  // namespace hw
