#pragma once
// Delayed calls (a component's own operation by name after some game seconds, once or
// repeating) and the timed-routine scheduler. Both are small state machines driven by the
// frame loop; calls that are not due cost nothing per frame (min-heaps by due time).

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace hw {

class Engine;
class Component;
struct Operation;

class Scheduler {
public:
    explicit Scheduler(Engine& engine) : engine_(engine) {}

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
    static bool later(const Item& a, const Item& b) {
        return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }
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

class RoutineScheduler {
public:
    explicit RoutineScheduler(Engine& engine);
    ~RoutineScheduler();

    RoutineHandle start(Component& owner, Routine routine);
    void stop(RoutineHandle handle);
    void stopAll(const Component& owner);
    bool running(RoutineHandle handle) const;
    size_t count() const { return live_; }

    // Frame step 6: routines whose wait (game or real seconds, a frame, a condition, another
    // routine) has ended.
    void resumeDue();
    // Frame step 8: routines waiting for the end of the frame.
    void resumeEndOfFrame();
    void stopEverything();

private:
    struct Slot {
        Routine::CoroutineHandle coroutine;
        Handle owner;
        uint32_t generation = 1;
        bool live = false;
        bool executing = false;
        bool stopRequested = false;
        uint64_t waitSerial = 0;  // bumped per wait so stale queue entries are skipped
        WaitKind wait = WaitKind::None;
        uint64_t waitFrame = 0;
        std::function<bool()> until;
        RoutineHandle other;
    };
    struct Timed {
        double due;
        uint64_t seq;
        uint32_t index;
        uint64_t serial;
    };
    struct Queued {
        uint32_t index;
        uint64_t serial;
    };
    static bool later(const Timed& a, const Timed& b) {
        return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }

    void resume(uint32_t index);
    void arm(uint32_t index);
    void finish(uint32_t index);
    bool current(const Queued& q) const;
    void resumeTimed(std::vector<Timed>& heap, double now);
    void resumeList(std::vector<Queued>& list, bool (RoutineScheduler::*ready)(const Slot&) const);
    bool nextFrameReady(const Slot& s) const;
    bool untilReady(const Slot& s) const;

    Engine& engine_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    std::vector<Timed> gameHeap_, realHeap_;
    std::vector<Queued> nextFrame_, endOfFrame_, polled_;
    uint64_t nextSeq_ = 1;
    size_t live_ = 0;
};

}  // namespace hw
