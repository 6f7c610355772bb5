#pragma once
// A road for traffic: a line through waypoints. The waypoints are the objects listed in
// `waypoints`, or else the object's direct children (cars among them excepted), in order.
// A closed path runs from the last waypoint back to the first; on an open one a car that
// reaches the end starts again at the beginning.

#include <cstdint>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/core/Types.h"

namespace hw {

class TrafficPath : public Component {
public:
    std::vector<Ref<GameObject>> waypoints;
    bool closed = true;

    // World positions of the waypoints, in order.
    std::vector<Vec3> points() const;
    // Length of the route a car drives in one round (with the closing leg when closed).
    float length() const;

    struct Placement {
        Vec3 position{0.f};
        Vec3 direction{0.f, 0.f, 1.f};
    };
    // The point `distance` along the route, wrapped into one round.
    Placement at(float distance) const;
    // Distance along the route of the point nearest to `position`.
    float nearestDistance(const Vec3& position) const;

    // The route worked out once from the waypoints' world positions: its legs with their
    // lengths. The traffic system takes one per path each frame for all the path's cars.
    struct Route {
        struct Leg {
            Vec3 a, b;
            float length;
        };
        std::vector<Leg> legs;
        float length = 0.f;

        Placement at(float distance) const;
        float nearestDistance(const Vec3& position) const;
    };
    // Kept while the waypoints stay where they are (the cars below move every frame; the
    // waypoints hardly ever).
    const Route& route() const;

private:
    // The waypoints' placements, in order (what points() reads).
    std::vector<const Transform*> waypointTransforms() const;
    struct RouteMemo {
        bool valid = false;
        uint64_t tree = 0;
        bool closed = false;
        std::vector<Handle> listed;          // `waypoints` as it was
        std::vector<const Transform*> from;  // the waypoints it was made from, in order
        std::vector<uint64_t> versions;      // their world versions then
        Route route;
    };
    bool routeStillHolds() const;
    mutable RouteMemo memo_;
};

}  // namespace hw
