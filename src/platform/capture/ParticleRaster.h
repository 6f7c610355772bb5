#pragma once
// The CPU renderer's particles: the view's particle quads blended over the picture, tested
// against (but not written to) the scene's depth buffer, so rain passes behind a wall.

#include <vector>

namespace hw {

class PixelImage;
struct SceneView;

// `depth` holds one window depth per pixel of `image`, row 0 at the top.
void rasterParticles(PixelImage& image, const std::vector<float>& depth, const SceneView& view);

}  // namespace hw
