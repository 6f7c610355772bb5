/*
 * Runs component operations after a delay and coroutines that suspend on waits. Both schedulers
 * keep their records in a vector with a free list, and queue small items holding an index plus an
 * id or serial. Cancelling or stopping resets a record without searching the queues; an item that
 * no longer matches its record is dropped when its turn comes. New calls and waits queued while a
 * pass runs are left for a later pass. Operations and routines may grow these vectors, so a
 * reference into them must not be used after running one.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hw {

namespace {
// Frame times are sums of 1/60; without a little slack, a wait of 0.1 s would end one frame
// late because six steps add up to 0.09999999999999999.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

// ---- delayed calls ----

void Scheduler::push(Item item) {
    // push_heap expects the new item at the back. With `later` as the comparison the front is the
    // earliest due time, and equal times keep the order of their sequence numbers.
    heap_.push_back(item);
    std::push_heap(heap_.begin(), heap_.end(), later);
}

void Scheduler::schedule(Component& c, const Operation& op, double delay, double period) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(entries_.size());
        entries_.emplace_back();
    }
    Entry& e = entries_[index];
    // Ids are not reused and start at 1, so 0 can mark a free slot, and a heap item left by the
    // slot's former call cannot match the new one.
    e = {c.handle(), &op, period, nextId_++};
    ++liveCount_;
    push({engine_.time().time() + std::max(0.0, delay), nextSeq_++, index, e.id, true});
}

// The heap item stays behind; with the entry's id back at 0, runDue finds a mismatch and skips it.
void Scheduler::release(uint32_t index) {
    entries_[index] = {};
    free_.push_back(index);
    --liveCount_;
}

void Scheduler::cancel(const Component& c, std::string_view operation) {
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.id != 0 && e.component == c.handle() && (operation.empty() || e.op->name == operation))
            release(i);
    }
}

bool Scheduler::pending(const Component& c, std::string_view operation) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.id != 0 && e.component == c.handle() && (operation.empty() || e.op->name == operation);
    });
}

void Scheduler::runDue(double now) {
    // Items numbered from here on were queued during this pass, which tells a call scheduled by a
    // running operation from one that was already waiting.
    const uint64_t passStart = nextSeq_;
    std::vector<Item> deferred;
    while (!heap_.empty() && heap_.front().due <= now + kTimeEpsilon) {
        std::pop_heap(heap_.begin(), heap_.end(), later);
        const Item item = heap_.back();
        heap_.pop_back();
        Entry& e = entries_[item.entry];
        if (e.id != item.entryId) continue;  // cancelled
        if (item.fresh && item.seq >= passStart) {
            deferred.push_back(item);
            continue;
        }
        // The component is held by handle and looked up when the call is due; if it is gone, a
        // repeating call ends here too.
        auto* c = static_cast<Component*>(ObjectTable::lookup(e.component));
        if (!c || c->isDestroyed()) {
            release(item.entry);
            continue;
        }
        const Operation* op = e.op;
        const uint64_t id = e.id;
        // The entry is settled before the operation runs: a single call frees its slot, so the
        // operation can schedule itself anew, and a repeating one queues its next run, which the
        // operation can still cancel.
        if (e.period < 0) {
            release(item.entry);
        } else {
            if (e.pass != passStart) {
                e.pass = passStart;
                e.runs = 0;
            }
            // Counted from the due time, not from now, so the rhythm does not drift: due 1.000
            // with period 0.005 at now 1.012 runs for 1.000, 1.005 and 1.010, and leaves 1.015
            // queued.
            const double next = item.due + e.period;
            // The sixteenth run of a pass may still queue its successor normally if that lies in
            // the future; only a call that is still behind loses its backlog.
            if (++e.runs < kMaxCatchUp || next > now + kTimeEpsilon) {
                push({next, nextSeq_++, item.entry, id, false});
            } else {
                if (!e.warned) {
                    e.warned = true;
                    Log::warning("Invoke: '{}' of {} on '{}' is {:.0f} calls behind; it runs {} times a frame "
                                 "at most and goes on from now",
                                 op->name, c->typeName(), c->gameObject().path(), (now - next) / e.period + 1,
                                 kMaxCatchUp);
                }
                deferred.push_back({now + e.period, nextSeq_++, item.entry, id, false});
            }
        }
        // Traced as the delayed call it is, under its operation's name; a failure is still
        // reported as the update hook's.
        if (engine_.tracing()) engine_.traceNamed(*c, ("delayed call " + op->name).c_str());
        // The next run is already queued, so a repeating call that throws a standard exception is
        // reported and stays scheduled.
        try {
            op->call(*c, {});
        } catch (const std::exception& failure) {
            engine_.reportHookError(*c, Engine::Hook::Update, failure.what());
        }
    }
    // Put back only after the loop, which would otherwise pop a fresh call that is already due
    // over and over.
    for (const Item& d : deferred) push(d);
}

// ---- timed routines ----

RoutineScheduler::RoutineScheduler(Engine& engine) : engine_(engine) { slots_.emplace_back(); }

RoutineScheduler::~RoutineScheduler() { stopEverything(); }

void RoutineScheduler::stopEverything() {
    // Slot 0 is a placeholder, so index 0 can mean no routine. Executing routines are passed over
    // because a coroutine may only be destroyed while suspended.
    for (uint32_t i = 1; i < slots_.size(); ++i)
        if (slots_[i].live && !slots_[i].executing) finish(i);
}

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine) {
    if (!routine.valid()) return {};
    if (!owner.gameObject().activeInHierarchy()) {
        Log::error("Routine: cannot start a routine on '{}' ({}): the object is inactive",
                   owner.gameObject().path(), owner.typeName());
        return {};
    }
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    const uint32_t generation = s.generation;
    const uint64_t serial = s.waitSerial;
    s = Slot{};
    s.generation = generation;
    // Serials keep growing across reuse of the slot, so a wait queued by the routine that
    // had it before can never wake this one.
    s.waitSerial = serial;
    // From here the slot owns the coroutine, and finish destroys it.
    s.coroutine = routine.release();
    s.owner = owner.handle();
    s.live = true;
    ++live_;
    ++owner.routineCount_;
    // Made before the first step, which runs inside this call. If the routine ends in that step,
    // finish raises the generation and the caller gets a handle that already reads as not running.
    const RoutineHandle handle{index, s.generation};
    resume(index);
    return handle;
}

bool RoutineScheduler::running(RoutineHandle h) const {
    return h.index != 0 && h.index < slots_.size() && slots_[h.index].live &&
           slots_[h.index].generation == h.generation && !slots_[h.index].stopRequested;
}

void RoutineScheduler::stop(RoutineHandle h) {
    if (!running(h)) return;
    Slot& s = slots_[h.index];
    if (s.executing)
        s.stopRequested = true;  // finished once its current step returns
    else
        finish(h.index);
}

// The owner's count, raised in start and lowered in finish, spares components without routines the
// walk over all slots.
void RoutineScheduler::stopAll(const Component& owner) {
    if (owner.routineCount_ == 0) return;
    for (uint32_t i = 1; i < slots_.size(); ++i)
        if (slots_[i].live && slots_[i].owner == owner.handle()) stop({i, slots_[i].generation});
}

void RoutineScheduler::finish(uint32_t index) {
    Slot& s = slots_[index];
    if (s.coroutine) s.coroutine.destroy();
    if (auto* owner = static_cast<Component*>(ObjectTable::lookup(s.owner))) --owner->routineCount_;
    // A new generation makes old handles stale: after a routine with generation 1 ends, the slot's
    // next one has 2, so stopping through the old handle does nothing.
    const uint32_t generation = s.generation + 1;
    const uint64_t serial = s.waitSerial;
    s = Slot{};
    s.generation = generation;
    s.waitSerial = serial;
    free_.push_back(index);
    --live_;
}

void RoutineScheduler::resume(uint32_t index) {
    Slot& s = slots_[index];
    auto* owner = static_cast<Component*>(ObjectTable::lookup(s.owner));
    if (!owner) {
        finish(index);
        return;
    }
    s.executing = true;
    // Copied out of the slot, since the routine may start others and so move the slots while it
    // runs.
    auto coroutine = s.coroutine;
    // Cleared so that a suspension which sets no wait reads as None instead of repeating the
    // previous wait.
    coroutine.promise().wait = {};
    coroutine.resume();
    // The slot vector may have grown while the routine ran.
    Slot& after = slots_[index];
    after.executing = false;
    if (auto error = coroutine.promise().error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            Log::error("Routine of {} on '{}' failed: {}", owner->typeName(), owner->gameObject().path(),
                       e.what());
        } catch (...) {
            Log::error("Routine of {} on '{}' failed", owner->typeName(), owner->gameObject().path());
        }
        finish(index);
        return;
    }
    // A stop asked for during the step takes effect here, now that the coroutine is suspended
    // again.
    if (coroutine.done() || after.stopRequested) {
        finish(index);
        return;
    }
    arm(index);
}

void RoutineScheduler::arm(uint32_t index) {
    Slot& s = slots_[index];
    WaitRequest& w = s.coroutine.promise().wait;
    s.wait = w.kind;
    // Remembered so that a wait queued in the middle of a pass is not ended by a later list of the
    // same frame.
    s.waitFrame = engine_.time().frameCount();
    const uint64_t serial = ++s.waitSerial;
    switch (w.kind) {
        case WaitKind::GameSeconds:
            gameHeap_.push_back({engine_.time().time() + w.seconds, nextSeq_++, index, serial});
            std::push_heap(gameHeap_.begin(), gameHeap_.end(), later);
            break;
        case WaitKind::RealSeconds:
            realHeap_.push_back({engine_.time().realTime() + w.seconds, nextSeq_++, index, serial});
            std::push_heap(realHeap_.begin(), realHeap_.end(), later);
            break;
        case WaitKind::EndOfFrame: endOfFrame_.push_back({index, serial}); break;
        case WaitKind::Until:
            // Moved into the slot because untilReady sees only the slot.
            s.until = std::move(w.until);
            polled_.push_back({index, serial});
            break;
        case WaitKind::Routine:
            s.other = w.other;
            polled_.push_back({index, serial});
            break;
        case WaitKind::None:  // a bare co_await of something else: treat as one frame
        case WaitKind::NextFrame: nextFrame_.push_back({index, serial}); break;
    }
}

bool RoutineScheduler::current(const Queued& q) const {
    const Slot& s = slots_[q.index];
    return s.live && !s.stopRequested && s.waitSerial == q.serial;
}

bool RoutineScheduler::nextFrameReady(const Slot& s) const {
    return s.waitFrame < engine_.time().frameCount();
}

bool RoutineScheduler::untilReady(const Slot& s) const {
    if (s.waitFrame >= engine_.time().frameCount()) return false;
    // A routine that was asked to stop counts as ended, as does a stale handle.
    if (s.wait == WaitKind::Routine) return !running(s.other);
    return !s.until || s.until();
}

void RoutineScheduler::resumeTimed(std::vector<Timed>& heap, double now) {
    std::vector<Timed> deferred;
    const uint64_t frame = engine_.time().frameCount();
    while (!heap.empty() && heap.front().due <= now + kTimeEpsilon) {
        std::pop_heap(heap.begin(), heap.end(), later);
        const Timed t = heap.back();
        heap.pop_back();
        if (!current({t.index, t.serial})) continue;
        // Never in the frame the wait began, so a zero wait lasts one frame.
        if (slots_[t.index].waitFrame >= frame) {
            deferred.push_back(t);
            continue;
        }
        resume(t.index);
    }
    // Returned after the loop with their old sequence numbers, so they are not popped again in
    // this pass and keep their place among equal due times.
    for (const Timed& t : deferred) {
        heap.push_back(t);
        std::push_heap(heap.begin(), heap.end(), later);
    }
}

void RoutineScheduler::resumeList(std::vector<Queued>& list,
                                  bool (RoutineScheduler::*ready)(const Slot&) const) {
    std::vector<Queued> work;
    // The list is emptied first, so routines resumed below can append new waits without disturbing
    // this loop.
    work.swap(list);
    std::vector<Queued> keep;
    for (const Queued& q : work) {
        if (!current(q)) continue;
        bool go = false;
        try {
            go = (this->*ready)(slots_[q.index]);
        } catch (const std::exception& e) {
            Log::error("Routine: wait condition failed: {}", e.what());
            // A failing condition counts as met; if kept, it would be polled and logged again
            // every frame.
            go = true;
        }
        if (go)
            resume(q.index);
        else
            keep.push_back(q);
    }
    // Entries added while resuming (new waits) are already in `list`.
    list.insert(list.begin(), keep.begin(), keep.end());
}

void RoutineScheduler::resumeDue() {
    resumeTimed(gameHeap_, engine_.time().time());
    resumeTimed(realHeap_, engine_.time().realTime());
    resumeList(nextFrame_, &RoutineScheduler::nextFrameReady);
    // Polled last, so a routine waiting for one that ended in the passes above goes on in the same
    // frame.
    resumeList(polled_, &RoutineScheduler::untilReady);
}

void RoutineScheduler::resumeEndOfFrame() {
    std::vector<Queued> work;
    // A routine that waits for the end of the frame again lands in the emptied list and is resumed
    // by the next call, not by this loop.
    work.swap(endOfFrame_);
    for (const Queued& q : work)
        if (current(q)) resume(q.index);
}

}  // namespace hw
