/*
 * Hands out slots of the process-wide object table and takes them back, raising a slot's
 * generation on removal so that old handles stop matching.
 */
#include "platform/core/Object.h"

namespace hw {

Handle ObjectTable::add(Object* object) {
    auto& t = table();
    uint32_t index;
    if (!t.free_.empty()) {
        index = t.free_.back();
        t.free_.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots_.size());
        t.slots_.push_back({});
    }
    t.slots_[index].object = object;
    ++t.live_;
    return {index, t.slots_[index].generation};
}

void ObjectTable::remove(Handle handle) {
    auto& t = table();
    if (handle.index == 0 || handle.index >= t.slots_.size()) return;
    Slot& s = t.slots_[handle.index];
    // A second removal stops here, so no slot enters the free list twice.
    if (s.generation != handle.generation) return;
    s.object = nullptr;
    // Handle {5, 1} is now stale; slot 5 is next handed out as {5, 2}.
    ++s.generation;
    t.free_.push_back(handle.index);
    --t.live_;
}

size_t ObjectTable::liveCount() { return table().live_; }

}  // namespace hw
