#include "uikit/OnEnableFalse.h"

namespace hw {

void OnEnableFalse::onEnabled() {
    // Delayed calls run on while the object is off: one switched back on within the delay
    // still goes off at the first call's time, and only once.
    if (!isInvoking("SetToFalseNow")) invoke("SetToFalseNow", kDelay);
}

void OnEnableFalse::SetToFalseNow() { gameObject().setActive(false); }

}  // namespace hw
