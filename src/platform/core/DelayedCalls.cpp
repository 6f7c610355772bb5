/*
 * Keeps delayed and repeating calls in game time. Each call has an entry in entries_, whose slots
 * are reused through free_, and a small item in heap_ ordered by due time. Cancelling clears only
 * the entry; runDue later drops the item because its id no longer matches.
 */
#include "platform/core/DelayedCalls.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hw {

void DelayedCalls::push(Item item) {
    heap_.push_back(item);
    std::push_heap(heap_.begin(), heap_.end(), later);
}

void DelayedCalls::schedule(Component& c, const Operation& op, double delay, double period) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(entries_.size());
        entries_.emplace_back();
    }
    Entry& e = entries_[index];
    // A new id for each call keeps an old heap item from firing whichever call reuses its slot.
    e = {c.handle(), &op, period, nextId_++};
    ++liveCount_;
    // A negative delay counts as zero.
    push({engine_.time().time() + std::max(0.0, delay), nextSeq_++, index, e.id, true});
}

void DelayedCalls::release(uint32_t index) {
    entries_[index] = {};
    free_.push_back(index);
    --liveCount_;
}

void DelayedCalls::cancel(const Component& c, std::string_view operation) {
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.id != 0 && e.component == c.handle() && (operation.empty() || e.op->name == operation))
            release(i);
    }
}

bool DelayedCalls::pending(const Component& c, std::string_view operation) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.id != 0 && e.component == c.handle() && (operation.empty() || e.op->name == operation);
    });
}

void DelayedCalls::runDue(double now) {
    const uint64_t passStart = nextSeq_;
    // Items held back until the loop ends; pushed at once, they could come due again in this same
    // pass.
    std::vector<Item> deferred;
    while (!heap_.empty() && heap_.front().due <= now + Time::kWaitEpsilon) {
        std::pop_heap(heap_.begin(), heap_.end(), later);
        const Item item = heap_.back();
        heap_.pop_back();
        Entry& e = entries_[item.entry];
        if (e.id != item.entryId) continue;  // cancelled
        // A call scheduled by an operation during this pass waits for the next one, even with zero
        // delay, so an operation that reschedules itself cannot loop here forever.
        if (item.fresh && item.seq >= passStart) {
            deferred.push_back(item);
            continue;
        }
        auto* c = static_cast<Component*>(ObjectTable::lookup(e.component));
        if (!c || c->isDestroyed()) {
            release(item.entry);
            continue;
        }
        // Copied out because release clears the entry, and the operation may schedule calls that
        // move entries_.
        const Operation* op = e.op;
        const uint64_t id = e.id;
        if (e.period < 0) {
            release(item.entry);
        } else {
            if (e.pass != passStart) {
                e.pass = passStart;
                e.runs = 0;
            }
            // Counted from the due time, not from now, so late frames cause no drift: due 1.0 with
            // period 0.5 gives 1.5 even when run at 1.2.
            const double next = item.due + e.period;
            if (++e.runs < kMaxCatchUp || next > now + Time::kWaitEpsilon) {
                push({next, nextSeq_++, item.entry, id, false});
            } else {
                if (!e.warned) {
                    e.warned = true;
                    // With now 10, next 4 and period 2, the calls at 4, 6, 8 and 10 are behind:
                    // (10 - 4) / 2 + 1 = 4.
                    Log::warning(
                        "Invoke: '{}' of {} on '{}' is {:.0f} calls behind; it runs {} times a frame "
                        "at most and goes on from now",
                        op->name, c->typeName(), c->gameObject().path(), (now - next) / e.period + 1,
                        kMaxCatchUp);
                }
                // Drops the backlog and restarts the rhythm one period from now.
                deferred.push_back({now + e.period, nextSeq_++, item.entry, id, false});
            }
        }
        // Traced as the delayed call it is, under its operation's name; a failure is still
        // reported as the update hook's.
        if (engine_.tracing()) engine_.traceNamedHook(*c, ("delayed call " + op->name).c_str());
        try {
            // The next repeat is already queued, so the operation can cancel itself, and a caught
            // exception does not end the repetition.
            op->call(*c, {});
        } catch (const std::exception& failure) {
            engine_.reportLifecycleHookError(*c, Engine::Hook::Update, failure.what());
        }
    }
    for (const Item& d : deferred) push(d);
}

}  // namespace hw
