#pragma once
// The timed-routine scheduler: resumes each component's routines when their wait (game or
// real seconds, a frame, the end of the frame, a condition, another routine) has ended.
// Timed waits sit in min-heaps by due time, so waits that have not ended cost nothing per
// frame.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace hw {

class Engine;
class Component;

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
    // A function object rather than a function, so that the heap operations inline it.
    struct Later {
        bool operator()(const Timed& a, const Timed& b) const {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };
    static constexpr Later later{};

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
    // Emptied lists kept for their room: each frame's passes take their work and kept lists
    // from here and give them back, so a frame of waits allocates nothing (a pass run from
    // inside another finds others, or new ones).
    std::vector<std::vector<Queued>> spareLists_;
    std::vector<Queued> spareList();
    void giveBack(std::vector<Queued>& list);
    uint64_t nextSeq_ = 1;
    size_t live_ = 0;
};

}  // namespace hw
