#pragma once

namespace hw {

// Registers the UI kit's component types (AsyncSceneLoader, LevelButton, Fader, OrbitCamera,
// TrafficSystem, TrafficPath, TrafficCar) and, with them, the UI types. Idempotent.
void registerKitTypes();

}  // namespace hw
