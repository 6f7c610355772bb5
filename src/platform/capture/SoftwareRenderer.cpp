#include "platform/capture/SoftwareRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/capture/Capture.h"
#include "platform/capture/ParticleRaster.h"
#include "platform/capture/PixelImage.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/RenderView.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"


namespace hw {

namespace {

// Colour and depth of one render, row 0 at the top as in PixelImage.
struct Frame {
    PixelImage& image;
    std::vector<float> depth;
    int width, height;

    explicit Frame(PixelImage& img) : image(img), width(img.width()), height(img.height()) {
        depth.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 1.f);
    }

    void blend(int x, int y, const Color& c) {
        if (c.a >= 1.f) {
            image.setPixel(x, y, c);
            return;
        }
        const Color d = image.getPixel(x, y);
        const float a = std::clamp(c.a, 0.f, 1.f);
        image.setPixel(x, y, {c.r * a + d.r * (1 - a), c.g * a + d.g * (1 - a), c.b * a + d.b * (1 - a),
                              std::max(d.a, a)});
    }
};

// Keeps the part of a polygon in front of the near plane (z > -w in clip space).
std::vector<glm::vec4> clipNear(const std::array<glm::vec4, 3>& tri) {
    std::vector<glm::vec4> out;
    for (size_t i = 0; i < 3; ++i) {
        const glm::vec4& a = tri[i];
        const glm::vec4& b = tri[(i + 1) % 3];
        const float da = a.z + a.w, db = b.z + b.w;
        if (da >= 0) out.push_back(a);
        if ((da >= 0) != (db >= 0)) out.push_back(a + (b - a) * (da / (da - db)));
    }
    return out;
}

float edge(const glm::vec2& a, const glm::vec2& b, const glm::vec2& p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

void fillTriangle(Frame& f, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const Color& color,
                  bool writeDepth) {
    const float area = edge(a, b, c);
    if (std::abs(area) < 1e-12f) return;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(f.width - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(f.height - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            float w0 = edge(b, c, p) / area, w1 = edge(c, a, p) / area, w2 = edge(a, b, p) / area;
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            const float z = w0 * a.z + w1 * b.z + w2 * c.z;
            float& d = f.depth[static_cast<size_t>(y) * static_cast<size_t>(f.width) + static_cast<size_t>(x)];
            if (z >= d) continue;
            if (writeDepth) d = z;
            f.blend(x, y, color);
        }
    }
}

Color shade(const Color& base, const glm::vec3& normal, const SceneLighting& light) {
    Color lit = light.ambient;
    for (const SceneLighting::Directional& d : light.directional) {
        const float k = std::max(0.f, glm::dot(normal, -d.direction));
        const Color& c = d.color;
        lit.r += c.r * k;
        lit.g += c.g * k;
        lit.b += c.b * k;
    }
    return {std::min(1.f, base.r * lit.r), std::min(1.f, base.g * lit.g), std::min(1.f, base.b * lit.b), base.a};
}

void fillRect(Frame& f, glm::vec2 a, glm::vec2 b, const Color& c) {
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x))));
    const int x1 = std::min(f.width, static_cast<int>(std::ceil(std::max(a.x, b.x))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y))));
    const int y1 = std::min(f.height, static_cast<int>(std::ceil(std::max(a.y, b.y))));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) f.blend(x, y, c);
}

// Blends the atlas's coverage over the glyph's pixels; a glyph shrunk below the atlas's
// size is sampled at several points per pixel so thin strokes do not drop out.
void drawGlyph(Frame& f, const UiQuad& q, const FontAtlas& font) {
    const float w = q.max.x - q.min.x, h = q.max.y - q.min.y;
    if (w <= 0.f || h <= 0.f) return;
    const float texW = (q.uvMax.x - q.uvMin.x) * float(font.width());
    const int n = std::clamp(static_cast<int>(std::ceil(texW / w)), 1, 4);
    const int x0 = std::max(0, static_cast<int>(std::floor(q.min.x)));
    const int x1 = std::min(f.width, static_cast<int>(std::ceil(q.max.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(q.min.y)));
    const int y1 = std::min(f.height, static_cast<int>(std::ceil(q.max.y)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float cover = 0.f;
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    const float px = static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
                    const float py = static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / static_cast<float>(n);
                    if (px < q.min.x || px >= q.max.x || py < q.min.y || py >= q.max.y) continue;
                    const Vec2 t{(px - q.min.x) / w, (py - q.min.y) / h};
                    cover += font.sample(q.uvMin + (q.uvMax - q.uvMin) * t);
                }
            cover /= static_cast<float>(n * n);
            if (cover <= 0.002f) continue;
            Color c = q.color;
            c.a *= cover;
            f.blend(x, y, c);
        }
}

// A sprite's mean colour under its tint: the CPU renderer shows pictures as their colour.
void drawQuad(Frame& f, const UiQuad& q) {
    Color c = q.color;
    if (q.texture) {
        const Color m = meanColor(*q.texture);
        c = {c.r * m.r, c.g * m.g, c.b * m.b, c.a * m.a};
    }
    if (c.a > 0.f) fillRect(f, q.min, q.max, c);
}

}  // namespace

void SoftwareRenderer::drawScene(const Camera& camera, PixelImage& target, bool clear) {
    const float aspect = static_cast<float>(target.width()) / static_cast<float>(std::max(1, target.height()));
    const SceneView view = readScene(engine_, camera, aspect);
    if (clear) target.fill(view.clearColor);
    Frame f(target);
    // Many renderers share a texture (the road, the grass): average it once per render.
    std::unordered_map<const Texture*, Color> means;
    auto baseColor = [&](const MeshDraw& d) {
        Color c = d.color;
        if (d.texture && d.texture->pixels()) {
            auto [it, fresh] = means.try_emplace(d.texture.get());
            if (fresh) it->second = meanColor(*d.texture);
            c.r *= it->second.r;
            c.g *= it->second.g;
            c.b *= it->second.b;
        }
        return c;
    };
    auto draw = [&](const MeshDraw& item, bool writeDepth) {
        const glm::mat4 mvp = view.viewProjection * item.model;
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
        // A mirrored object (a right-hand wheel) turns its triangles' winding round.
        const bool mirrored = glm::determinant(glm::mat3(item.model)) < 0.f;
        const Color base = baseColor(item);
        const Mesh& m = *item.mesh;
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const uint32_t i0 = m.indices[t], i1 = m.indices[t + 1], i2 = m.indices[t + 2];
            const std::array<glm::vec4, 3> clip = {mvp * glm::vec4(m.vertices[i0], 1.f), mvp * glm::vec4(m.vertices[i1], 1.f),
                                                   mvp * glm::vec4(m.vertices[i2], 1.f)};
            const glm::vec3 worldNormal = glm::normalize(normalMatrix * (m.normals[i0] + m.normals[i1] + m.normals[i2]));
            Color color = shade(base, worldNormal, view.lighting);
            color.r = std::min(1.f, color.r + item.emission.r);
            color.g = std::min(1.f, color.g + item.emission.g);
            color.b = std::min(1.f, color.b + item.emission.b);
            const std::vector<glm::vec4> poly = clipNear(clip);
            if (poly.size() < 3) continue;
            std::vector<glm::vec3> screen;
            screen.reserve(poly.size());
            for (const glm::vec4& c : poly) {
                const glm::vec3 ndc = glm::vec3(c) / c.w;
                screen.push_back({(ndc.x * 0.5f + 0.5f) * static_cast<float>(f.width),
                                  (0.5f - ndc.y * 0.5f) * static_cast<float>(f.height), ndc.z * 0.5f + 0.5f});
            }
            // Back faces are not drawn, as in the window: every shape is closed, so what
            // faces away is hidden behind its own front.
            if ((edge(screen[0], screen[1], screen[2]) < 0.f) != mirrored) continue;
            for (size_t k = 1; k + 1 < screen.size(); ++k) fillTriangle(f, screen[0], screen[k], screen[k + 1], color, writeDepth);
        }
    };
    for (const MeshDraw& item : view.opaque) draw(item, true);
    for (const MeshDraw& item : view.transparent) draw(item, false);
    rasterParticles(target, f.depth, view);
}

void SoftwareRenderer::drawUi(PixelImage& target) {
    Frame f(target);
    const FontAtlas& font = FontAtlas::shared();
    for (const UiQuad& q : readUi(engine_, f.width, f.height)) {
        if (q.kind == UiQuadKind::Glyph)
            drawGlyph(f, q, font);
        else
            drawQuad(f, q);
    }
}

bool SoftwareRenderer::renderCamera(const Camera& camera, PixelImage& target) {
    drawScene(camera, target, true);
    return true;
}

bool SoftwareRenderer::renderScreen(PixelImage& target) {
    // Every screen camera clears its whole view, so only the last one's picture shows.
    if (Camera* c = shownScreenCamera(engine_))
        drawScene(*c, target, true);
    else
        target.fill(Color::black());
    drawUi(target);
    return true;
}

void installSoftwareRenderer(Engine& engine) {
    engine.system<CaptureSystem>().setRenderer(std::make_shared<SoftwareRenderer>(engine));
}

}  // namespace hw
