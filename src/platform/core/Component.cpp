/*
 * Forwards a component's calls to its scene object and to the engine, which holds the delayed
 * calls and routines. Operation names are looked up in the component's registered type before
 * anything is queued, so a bad name ends in a log line and no call. Most of these methods go
 * through object_, so the component must be attached first.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hw {

Transform& Component::transform() const { return object_->transform(); }
Engine& Component::engine() const { return object_->engine(); }
const std::string& Component::typeName() const { return type_->name; }

void Component::setEnabled(bool enabled) {
    if (enabledSelf_ == enabled) return;
    enabledSelf_ = enabled;
    // The flag is already changed here, so code the engine runs from this call reads the new
    // state.
    engine().setComponentEnabled(*this, enabled);
}

void Component::invoke(std::string_view operation, float delaySeconds) {
    const Operation* op = type_->findOperation(operation);
    if (!op || op->arg != ArgKind::None) {
        Log::error("Invoke: {} has no operation '{}' without argument (on '{}')", typeName(), operation,
                   object_->path());
        return;
    }
    // The period of -1 marks a single call: DelayedCalls::runDue frees the entry of a negative
    // period before running it.
    engine().delayedCalls().schedule(*this, *op, delaySeconds, -1);
}

void Component::invokeRepeating(std::string_view operation, float firstDelay, float period) {
    const Operation* op = type_->findOperation(operation);
    if (!op || op->arg != ArgKind::None) {
        Log::error("InvokeRepeating: {} has no operation '{}' without argument (on '{}')", typeName(),
                   operation, object_->path());
        return;
    }
    // Written as a negation so that NaN is refused along with zero and negative periods.
    if (!(period > 0)) {
        Log::error("InvokeRepeating: '{}' of {} needs a period above 0, got {}", operation, typeName(),
                   period);
        return;
    }
    engine().delayedCalls().schedule(*this, *op, firstDelay, period);
}

void Component::cancelInvoke() { engine().delayedCalls().cancel(*this, {}); }
void Component::cancelInvoke(std::string_view operation) {
    // An empty name would match every operation in DelayedCalls::cancel, so it is dropped here and
    // cancels nothing.
    if (!operation.empty()) engine().delayedCalls().cancel(*this, operation);
}
bool Component::isInvoking() const { return engine().delayedCalls().pending(*this, {}); }
bool Component::isInvoking(std::string_view operation) const {
    return !operation.empty() && engine().delayedCalls().pending(*this, operation);
}

RoutineHandle Component::startRoutine(Routine routine) {
    if (pendingDestroy_) {
        Log::error("Routine: {} on '{}' is destroyed; routine not started", typeName(), object_->path());
        return {};
    }
    return engine().routines().start(*this, std::move(routine));
}
void Component::stopRoutine(RoutineHandle handle) { engine().routines().stop(handle); }
void Component::stopAllRoutines() { engine().routines().stopAll(*this); }
bool Component::isRoutineRunning(RoutineHandle handle) const { return engine().routines().running(handle); }

}  // namespace hw
