#pragma once
// Registers the render components (Camera, MeshFilter, MeshRenderer, Light,
// SceneRenderSettings) and their enumerations for scene files. Safe to call more than once.

namespace hw {

void registerRenderTypes();

}  // namespace hw
