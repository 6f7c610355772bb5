/*
 * Turns waypoints into a measured route and drives cars along it by distance. A path takes its
 * legs from listed objects or from its children and keeps them in a memo until the tree, the list,
 * the closed flag or a waypoint's transform changes. Each frame the system groups enabled cars by
 * path, gives newcomers a starting distance, sorts them and limits each advance by the car ahead.
 * The resulting distance is then turned back into a position and direction on the route. Distances
 * wrap at the route's length, on open paths too.
 */
#include "platform/kit/TrafficSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/kit/TrafficCar.h"
#include "platform/kit/TrafficPath.h"

namespace hw {

// ---- path ----

std::vector<const Transform*> TrafficPath::waypointTransforms() const {
    std::vector<const Transform*> out;
    // A list that isn't empty rules out the children, even when none of its references resolve;
    // the route is then empty.
    if (!waypoints.empty()) {
        for (const Ref<GameObject>& w : waypoints)
            if (GameObject* o = w.get()) out.push_back(&o->transform());
        return out;
    }
    for (GameObject* child : gameObject().children())
        if (!child->getComponent<TrafficCar>()) out.push_back(&child->transform());
    return out;
}

std::vector<Vec3> TrafficPath::points() const {
    std::vector<Vec3> out;
    for (const Transform* t : waypointTransforms()) out.push_back(t->position());
    return out;
}

namespace {

float wrapInto(float d, float length) {
    if (length <= 0.f) return 0.f;
    d = std::fmod(d, length);
    // fmod keeps the sign of its input, so -3 on a length of 10 stays -3 and becomes 7 here.
    return d < 0.f ? d + length : d;
}

}  // namespace

// The tree version is compared before the stored transform pointers are followed, so they are used
// only while the tree is the one they were collected from.
bool TrafficPath::routeStillHolds() const {
    const RouteMemo& m = memo_;
    if (!m.valid || m.tree != engine().treeVersion() || m.closed != closed ||
        m.listed.size() != waypoints.size())
        return false;
    for (size_t i = 0; i < waypoints.size(); ++i)
        if (!(waypoints[i].handle() == m.listed[i])) return false;
    for (size_t i = 0; i < m.from.size(); ++i)
        if (m.from[i]->worldVersion() != m.versions[i]) return false;
    return true;
}

// The reference points into the memo, so a later call that finds a change refills the same object
// under it.
const TrafficPath::Route& TrafficPath::route() const {
    if (routeStillHolds()) return memo_.route;
    RouteMemo& m = memo_;
    m.valid = true;
    m.tree = engine().treeVersion();
    m.closed = closed;
    m.listed.clear();
    for (const Ref<GameObject>& w : waypoints) m.listed.push_back(w.handle());
    m.from = waypointTransforms();
    m.versions.clear();
    for (const Transform* t : m.from) m.versions.push_back(t->worldVersion());
    Route& r = m.route;
    r = Route{};
    std::vector<Vec3> p;
    for (const Transform* t : m.from) p.push_back(t->position());
    // Each waypoint to the next, plus the way back when closed.
    auto addLeg = [&r](const Vec3& a, const Vec3& b) {
        r.legs.push_back({a, b, glm::length(b - a)});
        r.length += r.legs.back().length;
    };
    for (size_t i = 0; i + 1 < p.size(); ++i) addLeg(p[i], p[i + 1]);
    // With two points the way back would only retrace the single leg, so closing takes at least
    // three.
    if (closed && p.size() > 2) addLeg(p.back(), p.front());
    return r;
}

float TrafficPath::length() const { return route().length; }

TrafficPath::Placement TrafficPath::at(float distance) const { return route().at(distance); }

float TrafficPath::nearestDistance(const Vec3& position) const { return route().nearestDistance(position); }

// Walks the legs, using up the distance. With legs of 10 and 5, distance 12 leaves 2 after the
// first and lands 2/5 along the second; 15 wraps to the start.
TrafficPath::Placement TrafficPath::Route::at(float distance) const {
    Placement out;
    if (legs.empty()) return out;
    float d = wrapInto(distance, length);
    for (const Leg& leg : legs) {
        // A leg between coinciding points has no direction, and dividing by its length would give
        // NaN.
        if (leg.length <= 0.f) continue;
        if (d <= leg.length) {
            out.position = leg.a + (leg.b - leg.a) * (d / leg.length);
            out.direction = (leg.b - leg.a) / leg.length;
            return out;
        }
        d -= leg.length;
    }
    // Reached when rounding leaves a remainder past the last leg, or when no leg has length; the
    // direction keeps its default.
    out.position = legs.back().b;
    return out;
}

// Projects the point onto each leg, clamped to its ends, and returns the route distance of the
// closest hit. Equal hits keep the earlier leg; no legs gives 0.
float TrafficPath::Route::nearestDistance(const Vec3& position) const {
    float best = 0.f, bestSq = -1.f, along = 0.f;
    for (const Leg& leg : legs) {
        const Vec3 ab = leg.b - leg.a;
        const float lenSq = glm::dot(ab, ab);
        const float t = lenSq > 0.f ? std::clamp(glm::dot(position - leg.a, ab) / lenSq, 0.f, 1.f) : 0.f;
        const Vec3 q = leg.a + ab * t;
        const float dSq = glm::dot(position - q, position - q);
        if (bestSq < 0.f || dSq < bestSq) {
            bestSq = dSq;
            best = along + std::sqrt(lenSq) * t;
        }
        along += std::sqrt(lenSq);
    }
    return best;
}

// ---- system ----

TrafficPath* TrafficSystem::pathOf(TrafficCar& car, TrafficPath* fallback) const {
    // The car's own reference wins, then a path found upwards from its parent if it lies below
    // this root, then the fallback.
    if (TrafficPath* p = car.path.get()) return p;
    if (GameObject* parent = car.gameObject().parent())
        if (TrafficPath* p = parent->getComponentInParent<TrafficPath>();
            p && p->gameObject().isChildOf(gameObject()))
            return p;
    return fallback;
}

void TrafficSystem::onUpdate() {
    // The paths and cars below us change only with the object tree.
    if (seenTree_ != engine().treeVersion()) {
        seenTree_ = engine().treeVersion();
        paths_ = getComponentsInChildren<TrafficPath>();
        cars_ = getComponentsInChildren<TrafficCar>();
    }
    TrafficPath* fallback = paths_.empty() ? nullptr : paths_.front();
    // The cars by path, the paths in address order; the lists keep their room from frame to
    // frame, and a path without enabled cars this frame is passed over.
    for (auto& [path, cars] : byPath_) cars.clear();
    for (TrafficCar* car : cars_)
        if (car->enabled())
            if (TrafficPath* p = pathOf(*car, fallback)) {
                // The entries stay sorted by address, so a binary search finds the path's list or
                // the place to insert one.
                auto it = std::lower_bound(byPath_.begin(), byPath_.end(), p,
                                           [](const auto& entry, TrafficPath* q) { return entry.first < q; });
                if (it == byPath_.end() || it->first != p) it = byPath_.insert(it, {p, {}});
                it->second.push_back(car);
            }
    // Entries of paths no longer in use pile up as empty lists. With 3 paths they are swept out
    // once there are more than 14 entries.
    if (byPath_.size() > 2 * paths_.size() + 8)
        std::erase_if(byPath_, [](const auto& entry) { return entry.second.empty(); });

    const float dt = time().deltaTime();
    for (auto& [path, cars] : byPath_) {
        if (cars.empty()) continue;
        // Cars are no waypoints, so moving them below leaves the route as it is.
        const TrafficPath::Route& route = path->route();
        const float length = route.length;
        if (length <= 0.f) {
            const Ref<TrafficPath> ref(path);
            if (std::find(warned_.begin(), warned_.end(), ref) == warned_.end()) {
                Log::warning("Traffic: path '{}' needs two waypoints apart; its cars stay put",
                             path->gameObject().path());
                warned_.push_back(ref);
            }
            continue;
        }
        for (TrafficCar* car : cars) {
            // A car keeps its distance while it stays on the same path; on its first frame or
            // after a change of path it is placed afresh. A negative startDistance means the route
            // point nearest to where it stands.
            if (car->placed_ && car->placedOn_.get() == path) continue;
            car->distance_ = car->startDistance >= 0.f ? wrapInto(car->startDistance, length)
                                                       : route.nearestDistance(car->transform().position());
            car->placed_ = true;
            car->placedOn_ = path;
        }
        // The gap check below takes the next index as the car ahead, which holds only in distance
        // order.
        std::sort(cars.begin(), cars.end(),
                  [](const TrafficCar* a, const TrafficCar* b) { return a->distance_ < b->distance_; });
        // Each car may close up to the gap behind where the car ahead was at the start of the
        // frame; the car ahead only moves forward, so no two cars come closer than the gap.
        // The front car's car ahead is the last one, a round further on.
        std::vector<float>& before = before_;
        before.resize(cars.size());
        for (size_t i = 0; i < cars.size(); ++i) before[i] = cars[i]->distance_;
        for (size_t i = 0; i < cars.size(); ++i) {
            TrafficCar& car = *cars[i];
            float room = car.speed * dt;
            if (cars.size() > 1) {
                const size_t ahead = (i + 1) % cars.size();
                // On a route of 100 with cars at 10 and 95, the last car sees the first at 110;
                // with a gap of 8 it may advance at most 110 - 8 - 95 = 7.
                const float aheadAt = before[ahead] + (ahead <= i ? length : 0.f);
                room = std::min(room, std::max(0.f, aheadAt - minGap - before[i]));
            }
            // A negative speed ends up as standing still, which keeps the rule that cars only move
            // forward.
            room = std::max(0.f, room);
            car.currentSpeed_ = dt > 0.f ? room / dt : 0.f;
            car.distance_ = wrapInto(before[i] + room, length);
            const auto placement = route.at(car.distance_);
            car.transform().setPosition(placement.position);
            // The direction has unit length, so the target lies one unit further along the leg.
            if (alignToPath) car.transform().lookAt(placement.position + placement.direction);
        }
    }
}

}  // namespace hw
