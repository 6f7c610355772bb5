#include "platform/capture/SoftwareRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/capture/Capture.h"
#include "platform/capture/PixelImage.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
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

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wuseless-cast"
#endif
#include <stb/stb_easy_font.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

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

struct Lighting {
    Color ambient;
    std::vector<std::pair<glm::vec3, Color>> directional;  // direction the light travels, colour × intensity
};

Lighting sceneLighting(Engine& engine) {
    Lighting l;
    const RenderSettings& settings = engine.system<RenderSettings>();
    const Color a = settings.ambientMode == AmbientMode::Flat ? settings.ambientLight : settings.ambientSkyColor;
    l.ambient = {a.r * settings.ambientIntensity, a.g * settings.ambientIntensity, a.b * settings.ambientIntensity, 1};
    for (Light* light : engine.findObjectsOfType<Light>()) {
        if (!light->isActiveAndEnabled() || light->lightType != LightType::Directional) continue;
        const Color c = light->color;
        l.directional.push_back({light->transform().forward(),
                                 {c.r * light->intensity, c.g * light->intensity, c.b * light->intensity, 1}});
    }
    // A scene without a sun still shows its shapes.
    if (l.directional.empty()) l.directional.push_back({glm::normalize(glm::vec3(0.3f, -1.f, 0.5f)), {0.8f, 0.8f, 0.8f, 1}});
    return l;
}

Color shade(const Color& base, const glm::vec3& normal, const Lighting& light) {
    Color lit = light.ambient;
    for (const auto& [dir, c] : light.directional) {
        const float k = std::max(0.f, glm::dot(normal, -dir));
        lit.r += c.r * k;
        lit.g += c.g * k;
        lit.b += c.b * k;
    }
    return {std::min(1.f, base.r * lit.r), std::min(1.f, base.g * lit.g), std::min(1.f, base.b * lit.b), base.a};
}

// A material's colour as seen from afar: its main colour times the mean of its main texture.
Color surfaceColor(const Material& material) {
    Color c = material.color();
    const std::shared_ptr<Texture> texture = material.mainTexture();
    const PixelImage* pixels = texture ? texture->pixels() : nullptr;
    if (!pixels || pixels->empty()) return c;
    double r = 0, g = 0, b = 0;
    int n = 0;
    const int step = std::max(1, std::max(pixels->width(), pixels->height()) / 32);
    for (int y = 0; y < pixels->height(); y += step)
        for (int x = 0; x < pixels->width(); x += step) {
            const Color p = pixels->getPixel(x, y);
            r += p.r;
            g += p.g;
            b += p.b;
            ++n;
        }
    c.r *= static_cast<float>(r / n);
    c.g *= static_cast<float>(g / n);
    c.b *= static_cast<float>(b / n);
    return c;
}

float uiAlpha(const GameObject& object) {
    float a = 1.f;
    for (const GameObject* o = &object; o; o = o->parent()) {
        if (auto* g = o->getComponent<CanvasGroup>()) {
            a *= g->alpha;
            if (g->ignoreParentGroups) break;
        }
    }
    return a;
}

// Screen pixels (y up) to image rows (row 0 at the top), scaled from the screen's size.
struct ScreenToImage {
    float sx, sy;
    int height;
    glm::vec2 operator()(glm::vec2 p) const { return {p.x * sx, static_cast<float>(height) - p.y * sy}; }
};

void fillRect(Frame& f, glm::vec2 a, glm::vec2 b, const Color& c) {
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x))));
    const int x1 = std::min(f.width, static_cast<int>(std::ceil(std::max(a.x, b.x))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y))));
    const int y1 = std::min(f.height, static_cast<int>(std::ceil(std::max(a.y, b.y))));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) f.blend(x, y, c);
}

void drawText(Frame& f, const Text& text, const UiRect& rect, const ScreenToImage& toImage, float alpha) {
    if (text.text.empty() || text.text == " ") return;
    // The bitmap font advances about 6 units a character; a typical font about 0.55 of its
    // size, so a label takes the room it would take on the device.
    const float unit = static_cast<float>(text.fontSize) * toImage.sy / 11.f;
    std::vector<char> buffer(text.text.size() * 300 + 1000);
    std::string copy = text.text;
    const float textWidth = static_cast<float>(stb_easy_font_width(copy.data())) * unit;
    // Line height is 12 units, of which the capitals fill the top 7: centre on what shows.
    const float textHeight = static_cast<float>(stb_easy_font_height(copy.data()) - 5) * unit;
    const int quads = stb_easy_font_print(0, 0, copy.data(), nullptr, buffer.data(), static_cast<int>(buffer.size()));
    const glm::vec2 topLeft = toImage({rect.min.x, rect.max.y}), bottomRight = toImage({rect.max.x, rect.min.y});
    const int anchor = static_cast<int>(text.alignment);
    const float boxW = bottomRight.x - topLeft.x, boxH = bottomRight.y - topLeft.y;
    const float ox = topLeft.x + (anchor % 3 == 0 ? 0.f : anchor % 3 == 1 ? (boxW - textWidth) / 2 : boxW - textWidth);
    const float oy = topLeft.y + (anchor / 3 == 0 ? 0.f : anchor / 3 == 1 ? (boxH - textHeight) / 2 : boxH - textHeight);
    Color c = text.color;
    c.a *= alpha;
    const auto* v = reinterpret_cast<const float*>(buffer.data());
    for (int q = 0; q < quads; ++q) {
        // Four vertices of (x, y, z, colour) each: 16 bytes.
        const float* quad = v + q * 16;
        fillRect(f, {ox + quad[0] * unit, oy + quad[1] * unit}, {ox + quad[8] * unit, oy + quad[9] * unit}, c);
    }
}

}  // namespace

void SoftwareRenderer::drawScene(const Camera& camera, PixelImage& target, bool clear) {
    if (clear) {
        const std::shared_ptr<Material>& sky = engine_.system<RenderSettings>().skybox;
        target.fill(!camera.clearToColor && sky ? surfaceColor(*sky) : clearColorOf(camera));
    }
    Frame f(target);
    const float aspect = static_cast<float>(f.width) / static_cast<float>(std::max(1, f.height));
    const glm::mat4 viewProj = camera.projectionMatrix(aspect) * camera.viewMatrix();
    const Lighting lighting = sceneLighting(engine_);

    struct Item {
        const MeshRenderer* renderer;
        const Mesh* mesh;
        Color color;
    };
    std::vector<Item> opaque, transparent;
    std::vector<std::shared_ptr<const Mesh>> keep;
    std::unordered_map<const Material*, Color> colours;
    for (MeshRenderer* r : engine_.findObjectsOfType<MeshRenderer>()) {
        if (!r->isActiveAndEnabled()) continue;
        auto* filter = r->gameObject().getComponent<MeshFilter>();
        if (!filter) continue;
        std::shared_ptr<const Mesh> mesh = filter->mesh();
        if (!mesh || mesh->indices.empty()) continue;
        const Material* material = r->sharedMaterial(0);
        Color color{0.8f, 0.8f, 0.8f, 1.f};
        if (material) {
            // Many renderers share a material (the road, the grass): average its texture once.
            auto [it, fresh] = colours.try_emplace(material);
            if (fresh) it->second = surfaceColor(*material);
            color = it->second;
        }
        (color.a < 1.f ? transparent : opaque).push_back({r, mesh.get(), color});
        keep.push_back(std::move(mesh));
    }
    auto draw = [&](const Item& item, bool writeDepth) {
        const glm::mat4 model = item.renderer->transform().localToWorld();
        const glm::mat4 mvp = viewProj * model;
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        const Mesh& m = *item.mesh;
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const uint32_t i0 = m.indices[t], i1 = m.indices[t + 1], i2 = m.indices[t + 2];
            const std::array<glm::vec4, 3> clip = {mvp * glm::vec4(m.vertices[i0], 1.f), mvp * glm::vec4(m.vertices[i1], 1.f),
                                                   mvp * glm::vec4(m.vertices[i2], 1.f)};
            const glm::vec3 worldNormal = glm::normalize(normalMatrix * (m.normals[i0] + m.normals[i1] + m.normals[i2]));
            const Color color = shade(item.color, worldNormal, lighting);
            const std::vector<glm::vec4> poly = clipNear(clip);
            if (poly.size() < 3) continue;
            std::vector<glm::vec3> screen;
            screen.reserve(poly.size());
            for (const glm::vec4& c : poly) {
                const glm::vec3 ndc = glm::vec3(c) / c.w;
                screen.push_back({(ndc.x * 0.5f + 0.5f) * static_cast<float>(f.width),
                                  (0.5f - ndc.y * 0.5f) * static_cast<float>(f.height), ndc.z * 0.5f + 0.5f});
            }
            for (size_t k = 1; k + 1 < screen.size(); ++k) fillTriangle(f, screen[0], screen[k], screen[k + 1], color, writeDepth);
        }
    };
    for (const Item& item : opaque) draw(item, true);
    for (const Item& item : transparent) draw(item, false);
}

void SoftwareRenderer::drawUi(PixelImage& target) {
    Frame f(target);
    const Screen& screen = engine_.system<Screen>();
    const ScreenToImage toImage{static_cast<float>(f.width) / static_cast<float>(screen.width()),
                                static_cast<float>(f.height) / static_cast<float>(screen.height()), f.height};
    std::vector<Canvas*> canvases;
    for (Canvas* c : engine_.findObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    // Hierarchy order within a canvas: later siblings draw over earlier ones.
    auto drawTree = [&](auto&& self, GameObject& o) -> void {
        if (!o.activeInHierarchy()) return;
        if (auto* rt = o.getComponent<RectTransform>()) {
            if (const auto rect = rt->screenRect()) {
                const float alpha = uiAlpha(o);
                if (auto* image = o.getComponent<Image>(); image && image->isActiveAndEnabled()) {
                    Color c = image->color;
                    c.a *= alpha;
                    if (c.a > 0.f) {
                        // A filled picture (a progress bar) shows the part its fill amount gives;
                        // radial fills are drawn whole.
                        glm::vec2 lo = rect->min, hi = rect->max;
                        if (image->type == ImageType::Filled && (image->fillMethod == FillMethod::Horizontal ||
                                                                 image->fillMethod == FillMethod::Vertical)) {
                            const int axis = image->fillMethod == FillMethod::Horizontal ? 0 : 1;
                            const float extent = (hi[axis] - lo[axis]) * std::clamp(image->fillAmount, 0.f, 1.f);
                            if (image->fillOrigin == 0) hi[axis] = lo[axis] + extent;
                            else lo[axis] = hi[axis] - extent;
                        }
                        if (hi.x > lo.x && hi.y > lo.y) fillRect(f, toImage(lo), toImage(hi), c);
                    }
                }
                if (auto* text = o.getComponent<Text>(); text && text->isActiveAndEnabled())
                    drawText(f, *text, *rect, toImage, alpha);
            }
        }
        for (GameObject* child : o.children()) self(self, *child);
    };
    for (Canvas* c : canvases) drawTree(drawTree, c->gameObject());
}

bool SoftwareRenderer::renderCamera(const Camera& camera, PixelImage& target) {
    drawScene(camera, target, true);
    return true;
}

bool SoftwareRenderer::renderScreen(PixelImage& target) {
    bool first = true;
    for (Camera* c : Camera::allCameras(engine_)) {
        if (c->targetImage) continue;
        // Every screen camera draws its whole view, the deepest last, as on the device.
        drawScene(*c, target, true);
        first = false;
    }
    if (first) target.fill(Color::black());
    drawUi(target);
    return true;
}

void installSoftwareRenderer(Engine& engine) {
    engine.system<CaptureSystem>().setRenderer(std::make_shared<SoftwareRenderer>(engine));
}

}  // namespace hw
