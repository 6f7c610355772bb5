#pragma once
// The window's particles: the view's particle quads (projected once on the CPU, as the
// screenshot renderer projects them) drawn as blended triangles, depth-tested against the
// scene and not writing depth. Needs a current GL context; owned by GlRenderer.

#include <string>

namespace hw {

struct SceneView;

namespace frontend {

class GlParticles {
public:
    GlParticles() = default;
    ~GlParticles() { release(); }
    GlParticles(const GlParticles&) = delete;
    GlParticles& operator=(const GlParticles&) = delete;

    bool init(std::string& error);
    void release();
    // Into the bound framebuffer of that size, after the scene's meshes. Returns the draw
    // calls made (0 or 1).
    int draw(const SceneView& view, int width, int height);

private:
    unsigned program_ = 0, vao_ = 0, vbo_ = 0;
    int targetLocation_ = -1;
};

}  // namespace frontend
}  // namespace hw
