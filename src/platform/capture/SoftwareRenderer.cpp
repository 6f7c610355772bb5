#include "platform/capture/SoftwareRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/capture/Capture.h"
#include "platform/capture/ParticleRaster.h"
#include "platform/capture/PixelImage.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderView.h"
#include "platform/render/Screen.h"
#include "platform/render/ScreenOverlays.h"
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
        image.setPixel(
            x, y,
            {c.r * a + d.r * (1 - a), c.g * a + d.g * (1 - a), c.b * a + d.b * (1 - a), std::max(d.a, a)});
    }
};

// A vertex on its way to the screen: clip-space position and the world point it came from.
struct ClipVertex {
    glm::vec4 clip;
    glm::vec3 world;
};

// Keeps the part of a polygon in front of the near plane (z > -w in clip space).
std::vector<ClipVertex> clipNear(const std::array<ClipVertex, 3>& tri) {
    std::vector<ClipVertex> out;
    for (size_t i = 0; i < 3; ++i) {
        const ClipVertex& a = tri[i];
        const ClipVertex& b = tri[(i + 1) % 3];
        const float da = a.clip.z + a.clip.w, db = b.clip.z + b.clip.w;
        if (da >= 0) out.push_back(a);
        if ((da >= 0) != (db >= 0)) {
            const float t = da / (da - db);
            out.push_back({a.clip + (b.clip - a.clip) * t, a.world + (b.world - a.world) * t});
        }
    }
    return out;
}

// A vertex on the target: pixel position, depth 0..1, and 1/w and world/w for interpolating
// the world point under a pixel in perspective.
struct ScreenVertex {
    glm::vec3 p;
    float invW;
    glm::vec3 worldOverW;
};

float edge(const glm::vec2& a, const glm::vec2& b, const glm::vec2& p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Visits the pixels whose centres a triangle covers, with their barycentric weights.
template <typename Visit>
void rasterise(int width, int height, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
               Visit&& visit) {
    const float area = edge(a, b, c);
    if (std::abs(area) < 1e-12f) return;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(width - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(height - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            const float w0 = edge(b, c, p) / area, w1 = edge(c, a, p) / area, w2 = edge(a, b, p) / area;
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            visit(x, y, w0, w1, w2);
        }
    }
}

// The casters' depth as the shadowing light sees them.
struct ShadowMap {
    const SceneShadow& shadow;
    int size;
    std::vector<float> depth;

    ShadowMap(const SceneShadow& s, int mapSize)
        : shadow(s), size(mapSize), depth(size_t(mapSize) * size_t(mapSize), 1.f) {}

    glm::vec3 toMap(const glm::vec3& world) const {
        const glm::vec4 p = shadow.lightViewProjection * glm::vec4(world, 1.f);
        return {(p.x * 0.5f + 0.5f) * float(size), (p.y * 0.5f + 0.5f) * float(size), p.z * 0.5f + 0.5f};
    }

    // The caster's faces toward the light only, as the window's map: of a closed shape they
    // are the nearest to the light anyway.
    void addCaster(const MeshDraw& d) {
        const Mesh& m = *d.mesh;
        std::vector<glm::vec3> points(m.vertices.size());
        for (size_t i = 0; i < points.size(); ++i)
            points[i] = toMap(glm::vec3(d.model * glm::vec4(m.vertices[i], 1.f)));
        const bool mirrored = glm::determinant(glm::mat3(d.model)) < 0.f;
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const glm::vec3 &a = points[m.indices[t]], &b = points[m.indices[t + 1]],
                            &c = points[m.indices[t + 2]];
            // The map's rows go up, the screen's down: the light's front faces wind the way
            // the camera's do on the screen.
            if ((edge(a, b, c) < 0.f) != mirrored) continue;
            rasterise(size, size, a, b, c, [&](int x, int y, float w0, float w1, float w2) {
                const float z = w0 * a.z + w1 * b.z + w2 * c.z;
                if (z < 0.f || z > 1.f) return;  // outside the light's box, as GL's depth clip
                float& s = depth[size_t(y) * size_t(size) + size_t(x)];
                s = std::min(s, z);
            });
        }
    }

    bool litAt(int x, int y, float z) const {
        x = std::clamp(x, 0, size - 1);
        y = std::clamp(y, 0, size - 1);
        return z <= depth[size_t(y) * size_t(size) + size_t(x)];
    }

    // 1 lit, 0 in shadow: hard, the texel under the point; soft, the four texels round it
    // weighted by nearness (as the window's shader reads them). `facing` is the cosine between
    // the surface's normal and the way toward the light.
    float light(const glm::vec3& world, const glm::vec3& normal, float facing) const {
        const glm::vec3 p = toMap(world + normal * shadow.normalOffset);
        const float extent = float(size);
        if (p.z > 1.f || p.z < 0.f || p.x < 0.f || p.y < 0.f || p.x > extent || p.y > extent) return 1.f;
        const float z = p.z - shadowBias(shadow, facing);
        if (!shadow.soft)
            return litAt(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)), z) ? 1.f : 0.f;
        const float fx = p.x - 0.5f, fy = p.y - 0.5f;
        const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
        const float tx = fx - float(x0), ty = fy - float(y0);
        auto lit = [&](int x, int y) { return litAt(x, y, z) ? 1.f : 0.f; };
        return (lit(x0, y0) * (1 - tx) + lit(x0 + 1, y0) * tx) * (1 - ty) +
               (lit(x0, y0 + 1) * (1 - tx) + lit(x0 + 1, y0 + 1) * tx) * ty;
    }
};

// The light a face gets: every light but the shadowing one in `rest`, the shadowing one in
// `shadowed` (to be scaled by how lit the pixel is).
struct FaceLight {
    glm::vec3 rest{0.f}, shadowed{0.f};
};

FaceLight faceLight(const glm::vec3& normal, const SceneLighting& light, int shadowLight) {
    FaceLight f;
    f.rest = {light.ambient.r, light.ambient.g, light.ambient.b};
    for (size_t i = 0; i < light.directional.size(); ++i) {
        const SceneLighting::Directional& d = light.directional[i];
        const float k = std::max(0.f, glm::dot(normal, -d.direction));
        (static_cast<int>(i) == shadowLight ? f.shadowed : f.rest) +=
            glm::vec3(d.color.r, d.color.g, d.color.b) * k;
    }
    return f;
}

Color litColor(const Color& base, const glm::vec3& lit, const Color& emission) {
    return {std::min(1.f, std::min(1.f, base.r * lit.x) + emission.r),
            std::min(1.f, std::min(1.f, base.g * lit.y) + emission.g),
            std::min(1.f, std::min(1.f, base.b * lit.z) + emission.b), base.a};
}

void fillRect(Frame& f, glm::vec2 a, glm::vec2 b, const Color& c) {
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x))));
    const int x1 = std::min(f.width, static_cast<int>(std::ceil(std::max(a.x, b.x))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y))));
    const int y1 = std::min(f.height, static_cast<int>(std::ceil(std::max(a.y, b.y))));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) f.blend(x, y, c);
}

// The pixels a quad may cover on the target, [x0, x1) x [y0, y1): the upright rectangle's
// (every pixel it touches), or a turned quad's corners' bounds. False when it is off the
// target, or turned edge-on; `back` then takes a target point to the upright layout.
struct QuadSpan {
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    UiAffine back;
};

bool spanOf(const Frame& f, const UiQuad& q, QuadSpan& span) {
    Vec2 lo = q.min, hi = q.max;
    if (q.turned) {
        const auto back = q.turn.inverse();
        if (!back) return false;
        span.back = *back;
        const std::array<Vec2, 4> c = q.corners();
        lo = hi = c[0];
        for (const Vec2& p : c) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    span.x0 = std::max(0, static_cast<int>(std::floor(std::min(lo.x, hi.x))));
    span.x1 = std::min(f.width, static_cast<int>(std::ceil(std::max(lo.x, hi.x))));
    span.y0 = std::max(0, static_cast<int>(std::floor(std::min(lo.y, hi.y))));
    span.y1 = std::min(f.height, static_cast<int>(std::ceil(std::max(lo.y, hi.y))));
    return span.x0 < span.x1 && span.y0 < span.y1;
}

// Blends the atlas's coverage over the glyph's pixels; a glyph shrunk below the atlas's
// size is sampled at several points per pixel so thin strokes do not drop out. A turned
// glyph takes each sample point back into its upright quad and samples it there.
void drawGlyph(Frame& f, const UiQuad& q, const FontAtlas& font) {
    const float w = q.max.x - q.min.x, h = q.max.y - q.min.y;
    if (w <= 0.f || h <= 0.f) return;
    QuadSpan span;
    if (!spanOf(f, q, span)) return;
    const float texW = (q.uvMax.x - q.uvMin.x) * float(font.width());
    const int n = std::clamp(static_cast<int>(std::ceil(texW / w)), 1, 4);
    for (int y = span.y0; y < span.y1; ++y)
        for (int x = span.x0; x < span.x1; ++x) {
            float cover = 0.f;
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    float px = static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
                    float py = static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / static_cast<float>(n);
                    if (q.turned) {
                        const Vec2 up = span.back.apply({px, py});
                        px = up.x;
                        py = up.y;
                    }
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
// Upright, the quad fills every pixel it touches; turned, the pixels whose centres it covers
// (as the scene's triangles and the window's quads do), so two turned quads that share an
// edge do not both paint it.
void drawQuad(Frame& f, const UiQuad& q) {
    Color c = q.color;
    if (q.texture) {
        const Color m = meanColor(*q.texture);
        c = {c.r * m.r, c.g * m.g, c.b * m.b, c.a * m.a};
    }
    if (c.a <= 0.f) return;
    if (!q.turned) {
        fillRect(f, q.min, q.max, c);
        return;
    }
    QuadSpan span;
    if (!spanOf(f, q, span)) return;
    const Vec2 lo = glm::min(q.min, q.max), hi = glm::max(q.min, q.max);
    for (int y = span.y0; y < span.y1; ++y)
        for (int x = span.x0; x < span.x1; ++x) {
            const Vec2 up = span.back.apply({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            if (up.x >= lo.x && up.x < hi.x && up.y >= lo.y && up.y < hi.y) f.blend(x, y, c);
        }
}

}  // namespace

void SoftwareRenderer::drawScene(const Camera& camera, PixelImage& target, bool clear) {
    const float aspect =
        static_cast<float>(target.width()) / static_cast<float>(std::max(1, target.height()));
    const SceneView view = readScene(engine_, camera, aspect);
    if (clear) {
        target.fill(view.clearColor);
        if (view.sky.on) {
            // Each pixel's ray from the near plane to the far one.
            const glm::mat4 toWorld = glm::inverse(view.viewProjection);
            // The unprojection is linear in the pixel's coordinates before the divide, so each
            // pixel adds the matrix's columns instead of multiplying by it.
            const float w = float(target.width()), h = float(target.height());
            const glm::vec4 nearBase = toWorld[3] - toWorld[2], farBase = toWorld[3] + toWorld[2];
            for (int y = 0; y < target.height(); ++y) {
                const float ny = 1.f - (float(y) + 0.5f) / h * 2.f;
                const glm::vec4 nearRow = nearBase + ny * toWorld[1], farRow = farBase + ny * toWorld[1];
                for (int x = 0; x < target.width(); ++x) {
                    const float nx = (float(x) + 0.5f) / w * 2.f - 1.f;
                    const glm::vec4 a = nearRow + nx * toWorld[0], b = farRow + nx * toWorld[0];
                    target.setPixel(x, y, skyColor(view.sky, Vec3(b) / b.w - Vec3(a) / a.w));
                }
            }
        }
    }
    Frame f(target);
    std::unique_ptr<ShadowMap> shadows;
    if (view.shadow.on) {
        // A thumbnail (the layout check's backdrop) needs no map finer than a few texels per
        // pixel; anything screen-sized uses the window's map size, so both back ends agree.
        const int mapSize = std::max(target.width(), target.height()) >= 256 ? view.shadow.mapSize : 512;
        shadows = std::make_unique<ShadowMap>(view.shadow, mapSize);
        for (const MeshDraw& d : view.opaque)
            if (d.castShadows) shadows->addCaster(d);
    }
    const int shadowLight = shadows ? view.shadow.light : -1;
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
        const bool receives = shadows && item.receiveShadows;
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const uint32_t idx[3] = {m.indices[t], m.indices[t + 1], m.indices[t + 2]};
            std::array<ClipVertex, 3> tri;
            for (size_t k = 0; k < 3; ++k) {
                const glm::vec4 local(m.vertices[idx[k]], 1.f);
                tri[k] = {mvp * local, glm::vec3(item.model * local)};
            }
            const glm::vec3 worldNormal =
                glm::normalize(normalMatrix * (m.normals[idx[0]] + m.normals[idx[1]] + m.normals[idx[2]]));
            const FaceLight light = faceLight(worldNormal, view.lighting, shadowLight);
            const Color full = litColor(base, light.rest + light.shadowed, item.emission);
            const Color dark = litColor(base, light.rest, item.emission);
            const bool shaded = receives && glm::length(light.shadowed) > 0.f;
            const float facing =
                shaded ? glm::dot(worldNormal, -view.lighting.directional[size_t(shadowLight)].direction)
                       : 0.f;
            const std::vector<ClipVertex> poly = clipNear(tri);
            if (poly.size() < 3) continue;
            std::vector<ScreenVertex> screen;
            screen.reserve(poly.size());
            for (const ClipVertex& v : poly) {
                const glm::vec3 ndc = glm::vec3(v.clip) / v.clip.w;
                screen.push_back({{(ndc.x * 0.5f + 0.5f) * static_cast<float>(f.width),
                                   (0.5f - ndc.y * 0.5f) * static_cast<float>(f.height), ndc.z * 0.5f + 0.5f},
                                  1.f / v.clip.w,
                                  v.world / v.clip.w});
            }
            // Back faces are not drawn, as in the window: every shape is closed, so what
            // faces away is hidden behind its own front.
            if ((edge(screen[0].p, screen[1].p, screen[2].p) < 0.f) != mirrored) continue;
            for (size_t k = 1; k + 1 < screen.size(); ++k) {
                const ScreenVertex &a = screen[0], &b = screen[k], &c = screen[k + 1];
                rasterise(f.width, f.height, a.p, b.p, c.p, [&](int x, int y, float w0, float w1, float w2) {
                    const float z = w0 * a.p.z + w1 * b.p.z + w2 * c.p.z;
                    float& d = f.depth[static_cast<size_t>(y) * static_cast<size_t>(f.width) +
                                       static_cast<size_t>(x)];
                    if (z >= d) return;
                    if (writeDepth) d = z;
                    if (!shaded) {
                        f.blend(x, y, full);
                        return;
                    }
                    const glm::vec3 world = (a.worldOverW * w0 + b.worldOverW * w1 + c.worldOverW * w2) /
                                            (a.invW * w0 + b.invW * w1 + c.invW * w2);
                    const float lit = shadows->light(world, worldNormal, facing);
                    f.blend(x, y, lit >= 1.f ? full : lit <= 0.f ? dark : lerp(dark, full, lit));
                });
            }
        }
    };
    for (const MeshDraw& item : view.opaque) draw(item, true);
    for (const MeshDraw& item : view.transparent) draw(item, false);
    rasterParticles(target, f.depth, view);
}

void SoftwareRenderer::drawUi(PixelImage& target) {
    Frame f(target);
    const FontAtlas& font = FontAtlas::shared();
    auto draw = [&](const std::vector<UiQuad>& quads) {
        for (const UiQuad& q : quads) {
            if (q.kind == UiQuadKind::Glyph)
                drawGlyph(f, q, font);
            else
                drawQuad(f, q);
        }
    };
    draw(readUi(engine_, f.width, f.height));
    if (const auto* overlays = engine_.findSystem<ScreenOverlays>()) draw(overlays->quads(f.width, f.height));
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
