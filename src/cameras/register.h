#pragma once

namespace hw {

// Registers the camera and ambience components (and the idle state behaviour) for scene
// files. Safe to call more than once.
void registerCameraAndAmbienceTypes();

}  // namespace hw
