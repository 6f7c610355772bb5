/*
 * Paints the view's projected particle quads over a finished picture on the CPU. Each quad is cut
 * to the image, tested pixel by pixel against the scene's depth and blended in the order
 * projectParticles returns it. Depth is only read, so particles never hide one another.
 */
#include "platform/capture/ParticleRaster.h"

#include <algorithm>
#include <cmath>

#include "platform/capture/PixelImage.h"
#include "platform/render/RenderView.h"

namespace hw {

namespace {

float edge(const Vec2& a, const Vec2& b, const Vec2& p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

void blend(PixelImage& image, int x, int y, const Color& c) {
    const Color d = image.getPixel(x, y);
    // Colour mixes by alpha, while the stored alpha only ever rises: red 1 at alpha 0.25 over red
    // 0.2 gives 0.4.
    const float a = std::clamp(c.a, 0.f, 1.f);
    image.setPixel(
        x, y, {c.r * a + d.r * (1 - a), c.g * a + d.g * (1 - a), c.b * a + d.b * (1 - a), std::max(d.a, a)});
}

// A convex quad: a pixel whose centre is inside every edge (either winding).
void fillQuad(PixelImage& image, const std::vector<float>& depth, const ParticleQuad& q) {
    const int width = image.width(), height = image.height();
    Vec2 lo = q.corners[0], hi = q.corners[0];
    for (const Vec2& c : q.corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    const int x0 = std::max(0, int(std::floor(lo.x))), x1 = std::min(width - 1, int(std::ceil(hi.x)));
    const int y0 = std::max(0, int(std::floor(lo.y))), y1 = std::min(height - 1, int(std::ceil(hi.y)));
    // The sign of the first corner turn flips the edge tests for quads wound the other way, so
    // inside is never negative.
    const float winding = edge(q.corners[0], q.corners[1], q.corners[2]) < 0.f ? -1.f : 1.f;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const Vec2 p(float(x) + 0.5f, float(y) + 0.5f);
            bool inside = true;
            for (int i = 0; i < 4 && inside; ++i)
                inside = winding * edge(q.corners[i], q.corners[(i + 1) % 4], p) >= 0.f;
            if (!inside) continue;
            // Needs one depth per image pixel; a particle at exactly the scene's depth counts as
            // hidden.
            if (q.depth >= depth[size_t(y) * size_t(width) + size_t(x)]) continue;
            blend(image, x, y, q.color);
        }
}

}  // namespace

void rasterParticles(PixelImage& image, const std::vector<float>& depth, const SceneView& view) {
    if (view.particles.empty()) return;
    for (const ParticleQuad& q : projectParticles(view, image.width(), image.height()))
        fillQuad(image, depth, q);
}

}  // namespace hw
