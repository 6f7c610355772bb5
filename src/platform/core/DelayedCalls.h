#pragma once
// Delayed calls: a component's own operation, by name, after some game seconds, once or
// repeating. Driven by the frame loop; calls that are not due cost nothing per frame (a
// min-heap by due time).

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"

namespace hw {

class Engine;
class Component;
struct Operation;

class DelayedCalls {
public:
    explicit DelayedCalls(Engine& engine) : engine_(engine) {}

    // period < 0: once. Due at game time now + delay.
    void schedule(Component& c, const Operation& op, double delay, double period);
    // An empty name cancels every call of the component.
    void cancel(const Component& c, std::string_view operation);
    bool pending(const Component& c, std::string_view operation) const;
    size_t pendingCount() const { return liveCount_; }

    // Frame step 6. Calls scheduled while this runs wait for the next frame; a repeating call
    // that fell behind catches up, at most kMaxCatchUp runs a frame: one that falls further
    // behind (a period far shorter than a frame) is rescheduled from now, with one warning.
    void runDue(double now);

    static constexpr uint32_t kMaxCatchUp = 16;

private:
    struct Entry {
        Handle component;
        const Operation* op = nullptr;
        double period = -1;
        uint64_t id = 0;    // 0: free slot
        uint64_t pass = 0;  // the runDue pass that `runs` counts
        uint32_t runs = 0;
        bool warned = false;
    };
    struct Item {
        double due;
        uint64_t seq;
        uint32_t entry;
        uint64_t entryId;
        bool fresh;  // scheduled by schedule(), not a repeat
    };
    // A function object rather than a function, so that the heap operations inline it.
    struct Later {
        bool operator()(const Item& a, const Item& b) const {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };
    static constexpr Later later{};
    void push(Item item);
    void release(uint32_t index);

    Engine& engine_;
    std::vector<Entry> entries_;
    std::vector<uint32_t> free_;
    std::vector<Item> heap_;
    uint64_t nextSeq_ = 1;
    uint64_t nextId_ = 1;
    size_t liveCount_ = 0;
};

}  // namespace hw
