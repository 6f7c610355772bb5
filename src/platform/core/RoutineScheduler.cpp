/*
 * Runs coroutines in numbered slots, each one stepped until it ends, fails or is stopped. A step
 * goes through resume(), which runs the coroutine to its next suspension and then either frees the
 * slot with finish() or files the new wait with arm(). Queues hold a slot index and a wait serial
 * rather than pointers, so stopping a routine leaves its entries behind to be dropped when they
 * are reached. The frame loop drives everything after the first step through resumeDue() and
 * resumeEndOfFrame().
 */
#include "platform/core/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hw {

// Slot 0 is a placeholder that is never handed out, because a handle with index 0 means null.
RoutineScheduler::RoutineScheduler(Engine& engine) : engine_(engine) { slots_.emplace_back(); }

RoutineScheduler::~RoutineScheduler() { stopEverything(); }

void RoutineScheduler::stopEverything() {
    // A routine in the middle of a step is skipped: a coroutine frame may only be destroyed while
    // it is suspended.
    for (uint32_t i = 1; i < slots_.size(); ++i)
        if (slots_[i].live && !slots_[i].executing) finish(i);
}

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine) {
    if (!routine.valid()) return {};
    if (!owner.gameObject().activeInHierarchy()) {
        Log::error("Routine: cannot start a routine on '{}' ({}): the object is inactive",
                   owner.gameObject().path(), owner.typeName());
        // The routine was taken by value, so its destructor frees the unstarted frame on this
        // return.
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
    s.coroutine = routine.release();
    s.owner = owner.handle();
    s.live = true;
    ++live_;
    ++owner.routineCount_;
    const RoutineHandle handle{index, s.generation};
    // The first step may already end the routine. The handle was built beforehand, so it then
    // names an old generation and running() reports false for it.
    resume(index);
    return handle;
}

// A routine asked to stop during its own step counts as ended from that moment, though its frame
// lives until the step returns.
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

void RoutineScheduler::stopAll(const Component& owner) {
    if (owner.routineCount_ == 0) return;
    for (uint32_t i = 1; i < slots_.size(); ++i)
        if (slots_[i].live && slots_[i].owner == owner.handle()) stop({i, slots_[i].generation});
}

void RoutineScheduler::finish(uint32_t index) {
    Slot& s = slots_[index];
    if (s.coroutine) s.coroutine.destroy();
    // The lookup gives null once the owner is gone; there is then no count left to lower.
    if (auto* owner = static_cast<Component*>(ObjectTable::lookup(s.owner))) --owner->routineCount_;
    // Raising the generation invalidates old handles: after slot 3 ends at generation 1, handle
    // {3, 1} no longer matches the slot's 2.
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
    auto coroutine = s.coroutine;
    // Clears the previous request, so a suspension that sets none is seen as None instead of
    // repeating the last wait.
    coroutine.promise().wait = {};
    coroutine.resume();
    // The slot vector may have grown while the routine ran.
    Slot& after = slots_[index];
    after.executing = false;
    // Checked before done(), since a coroutine that threw is also at its final suspension and its
    // error would otherwise go unreported.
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
    s.waitFrame = engine_.time().frameCount();
    // Outdates entries from earlier waits: one queued with serial 4 fails current() once this
    // makes it 5.
    const uint64_t serial = ++s.waitSerial;
    switch (w.kind) {
        case WaitKind::GameSeconds:
            // The sequence number breaks ties, so waits due at the same time resume in the order
            // they were armed.
            gameHeap_.push_back({engine_.time().time() + w.seconds, nextSeq_++, index, serial});
            std::push_heap(gameHeap_.begin(), gameHeap_.end(), later);
            break;
        case WaitKind::RealSeconds:
            realHeap_.push_back({engine_.time().realTime() + w.seconds, nextSeq_++, index, serial});
            std::push_heap(realHeap_.begin(), realHeap_.end(), later);
            break;
        case WaitKind::EndOfFrame: endOfFrame_.push_back({index, serial}); break;
        case WaitKind::Until:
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

// A polled wait lasts at least until the next frame, even if its condition already holds; an empty
// condition counts as met.
bool RoutineScheduler::untilReady(const Slot& s) const {
    if (s.waitFrame >= engine_.time().frameCount()) return false;
    if (s.wait == WaitKind::Routine) return !running(s.other);
    return !s.until || s.until();
}

void RoutineScheduler::resumeTimed(std::vector<Timed>& heap, double now) {
    std::vector<Timed> deferred;
    const uint64_t frame = engine_.time().frameCount();
    while (!heap.empty() && heap.front().due <= now + Time::kWaitEpsilon) {
        std::pop_heap(heap.begin(), heap.end(), later);
        const Timed t = heap.back();
        heap.pop_back();
        if (!current({t.index, t.serial})) continue;
        // Never in the frame the wait began, so a zero wait lasts one frame.
        if (slots_[t.index].waitFrame >= frame) {
            // Held aside until the loop ends, because pushing it back now would bring it to the
            // front again and the loop would not finish. A zero wait begun in frame 7 is put back
            // here and resumes in frame 8.
            deferred.push_back(t);
            continue;
        }
        resume(t.index);
    }
    for (const Timed& t : deferred) {
        heap.push_back(t);
        std::push_heap(heap.begin(), heap.end(), later);
    }
}

std::vector<RoutineScheduler::Queued> RoutineScheduler::spareList() {
    if (spareLists_.empty()) return {};
    std::vector<Queued> list = std::move(spareLists_.back());
    spareLists_.pop_back();
    return list;
}

void RoutineScheduler::giveBack(std::vector<Queued>& list) {
    list.clear();
    spareLists_.push_back(std::move(list));
}

void RoutineScheduler::resumeList(std::vector<Queued>& list,
                                  bool (RoutineScheduler::*ready)(const Slot&) const) {
    std::vector<Queued> work = spareList();
    // Empties the member list before anything resumes, so waits armed during the pass go there and
    // not into the vector being walked.
    work.swap(list);
    std::vector<Queued> keep = spareList();
    for (const Queued& q : work) {
        if (!current(q)) continue;
        bool go = false;
        try {
            go = (this->*ready)(slots_[q.index]);
        } catch (const std::exception& e) {
            Log::error("Routine: wait condition failed: {}", e.what());
            // A condition that throws ends the wait, so the routine moves on instead of logging
            // the same failure every frame.
            go = true;
        }
        if (go)
            resume(q.index);
        else
            keep.push_back(q);
    }
    // Entries added while resuming (new waits) are already in `list`.
    list.insert(list.begin(), keep.begin(), keep.end());
    giveBack(work);
    giveBack(keep);
}

void RoutineScheduler::resumeDue() {
    resumeTimed(gameHeap_, engine_.time().time());
    resumeTimed(realHeap_, engine_.time().realTime());
    resumeList(nextFrame_, &RoutineScheduler::nextFrameReady);
    // Polled last, so a routine waiting on one that ended in the passes above can resume in this
    // same frame.
    resumeList(polled_, &RoutineScheduler::untilReady);
}

void RoutineScheduler::resumeEndOfFrame() {
    std::vector<Queued> work = spareList();
    // Waits for the end of the frame armed during this loop land in the swapped-in list and stay
    // there until the next call.
    work.swap(endOfFrame_);
    for (const Queued& q : work)
        if (current(q)) resume(q.index);
    giveBack(work);
}

}  // namespace hw
