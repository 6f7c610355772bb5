#include "menus/MenuSupport.h"

#include "platform/core/Log.h"
#include "platform/core/SavedState.h"

namespace hw::menus {

bool holdsInt(const SavedState& state, std::string_view key) {
    // An integer reads back the same whatever default is passed; any other type reads as
    // the default, and no integer equals both of these.
    return state.hasKey(key) && state.getInt(key, 1) == state.getInt(key, 2);
}

int storedIndex(const SavedState& state, std::string_view key, int lo, int hi, int fallback,
                std::string_view what) {
    if (!state.hasKey(key)) return fallback;
    if (!holdsInt(state, key)) {
        Log::warning("Saved \"{}\" is not a whole number; showing {} {}", key, what, fallback);
        return fallback;
    }
    const int v = state.getInt(key);
    if (v < lo || v >= hi) {
        Log::warning("Saved \"{}\" is {}, outside {}..{}; showing {} {}", key, v, lo, hi - 1, what, fallback);
        return fallback;
    }
    return v;
}

}  // namespace hw::menus
