#pragma once
// A list of calls wired in the scene (object, component type, operation, optional argument)
// plus listeners added by code. Buttons' clicks, toggles' changes, animation and timeline
// signals are Events.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

namespace hw {

class Event {
public:
    struct Call {
        Ref<GameObject> target;
        // Null for the object's own operations (SetActive).
        const ComponentType* component = nullptr;
        std::string operation;
        // Empty: the call passes the value the event was raised with, if any.
        OpArg argument;
    };
    using Listener = std::function<void(const OpArg&)>;
    using ListenerId = int;

    std::vector<Call>& calls() { return calls_; }
    const std::vector<Call>& calls() const { return calls_; }
    void addCall(Call call) { calls_.push_back(std::move(call)); }

    ListenerId addListener(std::function<void()> listener);
    ListenerId addListener(Listener listener);
    void removeListener(ListenerId id);
    void removeAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    bool empty() const { return calls_.empty() && listeners_.empty(); }

    // Runs the scene calls in order, then the listeners. A call to a type with a live
    // instance goes to that instance. A call whose target is gone or that fails is logged
    // and skipped; the rest still run.
    void invoke(const OpArg& value = {}) const;

private:
    std::vector<Call> calls_;
    std::vector<std::pair<ListenerId, Listener>> listeners_;
    ListenerId nextId_ = 1;
};

// Runs one operation by name on a component or, with type null, on the object itself.
// Returns false (and logs why) when the target has no such operation or the argument does
// not fit.
bool callOperation(GameObject& target, const ComponentType* type, std::string_view operation,
                   const OpArg& argument, std::string_view context);

// The object's own operations that scene events may call ("SetActive").
const std::vector<std::pair<std::string, ArgKind>>& gameObjectOperations();

}  // namespace hw
