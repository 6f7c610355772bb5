#include "gameplay/LevelActivationObj.h"

// Plain data holder: the skip operations read its two references, it has no behaviour.
