/*
 * Turns the live engine into plain data for one picture, so that a renderer need not walk the
 * components itself. readScene collects camera matrices, sky, lighting, shadow box, fog, meshes
 * and particles into a SceneView; its order matters, since the shadow box depends on the lights
 * and the quality level, and the mesh flags depend on the shadow box. readUi separately flattens
 * the UI draw list into quads in target pixels, in the list's order. The sky and shadow helpers
 * work from the structures built here, so the same view gives the same sky colours and shadow
 * projection wherever they are used.
 */
#include "platform/render/RenderView.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/capture/Capture.h"
#include "platform/render/Camera.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/Light.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace hw {

// Averages a grid of samples instead of each pixel. A texture without pixels counts as white,
// which changes nothing when multiplied into a tint.
Color meanColor(const Texture& texture) {
    const PixelImage* pixels = texture.pixels();
    if (!pixels || pixels->empty()) return Color::white();
    double r = 0, g = 0, b = 0, a = 0;
    int n = 0;
    // The longer side sets the stride: 256 by 64 gives a step of 8 and 32 by 8 samples. Below 32
    // pixels the division gives 0, and the max keeps the loops moving.
    const int step = std::max(1, std::max(pixels->width(), pixels->height()) / 32);
    for (int y = 0; y < pixels->height(); y += step)
        for (int x = 0; x < pixels->width(); x += step) {
            const Color p = pixels->getPixel(x, y);
            r += p.r;
            g += p.g;
            b += p.b;
            a += p.a;
            ++n;
        }
    return {float(r / n), float(g / n), float(b / n), float(a / n)};
}

// One flat colour to stand for a textured material. Alpha stays the material's own; the texture's
// mean alpha is not multiplied in.
Color surfaceColor(const Material& material) {
    Color c = material.color();
    if (const std::shared_ptr<Texture> texture = material.mainTexture(); texture && texture->pixels()) {
        const Color m = meanColor(*texture);
        c.r *= m.r;
        c.g *= m.g;
        c.b *= m.b;
    }
    return c;
}

SceneLighting readLighting(Engine& engine) {
    SceneLighting l;
    const RenderSettings& settings = engine.system<RenderSettings>();
    const Color a =
        settings.ambientMode == AmbientMode::Flat ? settings.ambientLight : settings.ambientSkyColor;
    l.ambient = {a.r * settings.ambientIntensity, a.g * settings.ambientIntensity,
                 a.b * settings.ambientIntensity, 1};
    for (Light* light : engine.findObjectsOfType<Light>()) {
        if (!light->isActiveAndEnabled() || light->lightType != LightType::Directional) continue;
        const Color c = light->color;
        l.directional.push_back({light->transform().forward(),
                                 {c.r * light->intensity, c.g * light->intensity, c.b * light->intensity, 1},
                                 light->shadows != LightShadows::None,
                                 light->shadows == LightShadows::Soft});
    }
    // With no active directional light, a grey one slanting down stands in, so surfaces still get
    // shading. It casts no shadow.
    if (l.directional.empty())
        l.directional.push_back({glm::normalize(glm::vec3(0.3f, -1.f, 0.5f)), {0.8f, 0.8f, 0.8f, 1}, false});
    return l;
}

// The last camera without a target image wins, in the order allCameras gives them; null if there
// is none.
Camera* shownScreenCamera(Engine& engine) {
    Camera* shown = nullptr;
    for (Camera* c : Camera::allCameras(engine))
        if (!c->targetImage) shown = c;
    return shown;
}

namespace {

// Each property is optional: the tint falls back to the material's colour, exposure to 1 and
// rotation to 0. The texture is kept only if it has pixels, which skyColor relies on when it uses
// them unchecked.
SceneSky readSky(const Material& m) {
    SceneSky sky;
    sky.on = true;
    sky.tint = m.hasProperty("_Tint") ? m.getColor("_Tint") : m.color();
    sky.tint.a = 1.f;
    sky.exposure = m.hasProperty("_Exposure") ? m.getFloat("_Exposure") : 1.f;
    sky.rotation = m.hasProperty("_Rotation") ? m.getFloat("_Rotation") : 0.f;
    if (auto t = m.mainTexture(); t && t->pixels() && !t->pixels()->empty()) sky.texture = std::move(t);
    return sky;
}

// An orthographic box from the light around the sphere that holds the view up to the
// shadow distance; its depth reaches far enough back toward the light for tall casters
// outside the view to throw their shadows into it.
SceneShadow fitShadow(const SceneView& v, const Camera& camera, float aspect, float distance, int mapSize) {
    SceneShadow s;
    // At least 1, because the texel size below divides by it.
    s.mapSize = std::max(1, mapSize);
    // Only the first directional light that casts shadows gets the map; its index points into the
    // view's list of directional lights.
    for (size_t i = 0; i < v.lighting.directional.size(); ++i)
        if (v.lighting.directional[i].shadows) {
            s.on = true;
            s.light = static_cast<int>(i);
            s.soft = v.lighting.directional[i].softShadows;
            break;
        }
    if (!s.on) return s;
    const float nearD = std::max(0.01f, camera.nearClip);
    // Kept beyond the near plane even when the shadow distance or far clip is shorter, so the
    // projection does not collapse. With near 0.3, distance 40 and far clip 1000 it is 40.
    const float farD = std::max(nearD + 0.1f, std::min(distance, camera.farClip));
    glm::mat4 projection;
    if (camera.orthographic) {
        const float h = camera.orthographicSize, w = h * aspect;
        projection = glm::ortho(-w, w, -h, h, nearD, farD);
    } else {
        projection = glm::perspective(glm::radians(camera.fieldOfView), aspect, nearD, farD);
    }
    // Undoing projection and view takes the corners of the clip cube back to the world. The bits
    // of k pick the signs: k = 5 is (1, -1, 1). The divide by w undoes the perspective.
    const glm::mat4 toWorld = glm::inverse(projection * v.view);
    std::array<Vec3, 8> corners;
    Vec3 centre(0.f);
    for (int k = 0; k < 8; ++k) {
        const glm::vec4 p =
            toWorld * glm::vec4(k & 1 ? 1.f : -1.f, k & 2 ? 1.f : -1.f, k & 4 ? 1.f : -1.f, 1.f);
        corners[size_t(k)] = Vec3(p) / p.w;
        centre += corners[size_t(k)] / 8.f;
    }
    float radius = 0.f;
    for (const Vec3& c : corners) radius = std::max(radius, glm::length(c - centre));
    // Rounded up to whole metres, because the texel size follows from the radius: tiny differences
    // as the camera turns would otherwise resize the grid and make edges shimmer. A radius of 63.2
    // becomes 64, which on a 2048 map gives texels of 0.0625 m.
    radius = std::ceil(radius);
    const Vec3 dir = glm::normalize(v.lighting.directional[size_t(s.light)].direction);
    // lookAt needs an up vector that is not parallel to the direction, so a nearly vertical light
    // uses Z.
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // Whole texels across: the box moves in steps of one texel, so the shadows' edges keep
    // still while the camera moves. Its depth range moves in steps of kShadowDepthStep, so a
    // caster that keeps still keeps its depth in the map from one frame to the next.
    const float texel = 2.f * radius / float(s.mapSize);
    // Looks from the world's origin, not from the camera, so the matrix changes only with the
    // light. The camera's place enters through the corner and depth planes alone.
    const glm::mat4 lightView = glm::lookAt(Vec3(0.f), dir, up);
    const glm::vec4 c = lightView * glm::vec4(centre, 1.f);
    // The corner is counted in whole texels from the light space's origin. With c.x = 10.3, a
    // texel of 0.0625 and a 2048 map: floor(164.8) - 1024 = -860.
    s.corner = glm::ivec2(static_cast<int>(std::floor(c.x / texel)) - s.mapSize / 2,
                          static_cast<int>(std::floor(c.y / texel)) - s.mapSize / 2);
    const float z = std::floor(c.z / kShadowDepthStep) * kShadowDepthStep;
    const float back = radius + 200.f;  // toward the light
    s.lightView = lightView;
    s.texel = texel;
    // The light looks down its negative z, hence the minus signs. Flooring z can push the planes
    // up to a step away from the light; the extra step on the near side makes up for it, so the
    // full reach back is kept.
    s.nearPlane = -z - back - kShadowDepthStep;
    s.farPlane = -z + radius;
    // Must come after texel and both planes are set, since shadowBox reads them from s.
    s.lightViewProjection = shadowBox(s, s.corner, s.mapSize) * lightView;
    const float range = s.farPlane - s.nearPlane;
    // The normal offset is a length in metres; the two biases are divided by the range because
    // they are shares of the box's depth.
    s.normalOffset = texel * 1.5f;
    s.depthBias = texel / range * 0.5f;
    // A soft lookup reads texels up to one and a half away: the depth a slope of 1 gains there.
    s.slopeBias = texel / range * 1.5f;
    return s;
}

}  // namespace

// Corner and size are in texels, so a smaller square than the whole map still falls on the same
// grid and shares its depth range.
glm::mat4 shadowBox(const SceneShadow& s, glm::ivec2 corner, int size) {
    const float left = float(corner.x) * s.texel, bottom = float(corner.y) * s.texel;
    const float side = float(size) * s.texel;
    return glm::ortho(left, left + side, bottom, bottom + side, s.nearPlane, s.farPlane);
}

// Looks up a picture that spans the full turn across and pole to pole upwards. Without rotation,
// +Z gives u = 0.5 and +X gives 0.75; the horizon is v = 0.5 and straight up is 1. A rotation of
// 90 takes 0.25 off u. A zero direction counts as +Z.
Vec2 skyTexCoord(const SceneSky& sky, const Vec3& d) {
    const float len = glm::length(d);
    const Vec3 n = len > 0.f ? d / len : Vec3(0, 0, 1);
    constexpr float pi = 3.14159265358979f;
    float u = std::atan2(n.x, n.z) / (2.f * pi) + 0.5f - sky.rotation / 360.f;
    u -= std::floor(u);
    // Rounding can leave n.y just past 1, where asin has no answer, hence the clamp.
    const float v = std::asin(std::clamp(n.y, -1.f, 1.f)) / pi + 0.5f;
    return {u, v};
}

Color skyColor(const SceneSky& sky, const Vec3& direction) {
    Color c = sky.tint;
    if (sky.texture) {
        const PixelImage& p = *sky.texture->pixels();
        const Vec2 uv = skyTexCoord(sky, direction);
        // Bilinear, wrapping across and clamped up the picture (row 0 is its top).
        const float fx = uv.x * float(p.width()) - 0.5f;
        const float fy = std::clamp((1.f - uv.y) * float(p.height()) - 0.5f, 0.f, float(p.height() - 1));
        // fx can be as low as -0.5, so x0 needs a true floor to reach -1; fy is already clamped to
        // 0 or more, so the cast is enough.
        const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(fy);
        const float tx = fx - float(x0), ty = fy - float(y0);
        auto at = [&](int x, int y) {
            // The % of a negative number is negative in C++, so the width is added before a second
            // %: -1 in a width of 4 gives 3, the last column.
            x = ((x % p.width()) + p.width()) % p.width();
            return p.getPixel(x, std::min(y, p.height() - 1));
        };
        const Color a = lerp(at(x0, y0), at(x0 + 1, y0), tx),
                    b = lerp(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx);
        const Color t = lerp(a, b, ty);
        c = {c.r * t.r, c.g * t.g, c.b * t.b, 1.f};
    }
    return {std::min(1.f, c.r * sky.exposure), std::min(1.f, c.g * sky.exposure),
            std::min(1.f, c.b * sky.exposure), 1.f};
}

SceneView readScene(Engine& engine, const Camera& camera, float aspect, int shadowMapSize) {
    SceneView v;
    v.view = camera.viewMatrix();
    v.projection = camera.projectionMatrix(aspect);
    v.viewProjection = v.projection * v.view;
    v.eye = camera.transform().position();
    const RenderSettings& settings = engine.system<RenderSettings>();
    // Even with a sky to draw, the clear colour is the sky material's average, so a single fill
    // already comes near it.
    v.clearColor =
        !camera.clearToColor && settings.skybox ? surfaceColor(*settings.skybox) : clearColorOf(camera);
    if (!camera.clearToColor) v.clearColor.a = 1.f;
    if (!camera.clearToColor && settings.skybox) v.sky = readSky(*settings.skybox);
    v.lighting = readLighting(engine);
    const QualityLevel& quality = engine.system<QualitySettings>().current();
    // Must run before fitShadow, which then finds no casting light and leaves the shadow off.
    if (!quality.shadows || quality.shadowDistance <= 0.f)
        for (SceneLighting::Directional& d : v.lighting.directional) d.shadows = false;
    v.shadow = fitShadow(v, camera, aspect, quality.shadowDistance, shadowMapSize);
    v.fog = {settings.fog,        static_cast<int>(settings.fogMode), settings.fogColor,
             settings.fogDensity, settings.fogStartDistance,          settings.fogEndDistance};
    for (MeshRenderer* r : engine.findObjectsOfType<MeshRenderer>()) {
        if (!r->isActiveAndEnabled()) continue;
        auto* filter = r->gameObject().getComponent<MeshFilter>();
        if (!filter) continue;
        std::shared_ptr<const Mesh> mesh = filter->mesh();
        if (!mesh || mesh->indices.empty()) continue;
        MeshDraw d;
        d.model = r->transform().localToWorld();
        if (quality.drawDistance > 0.f) {
            // The bounds' sphere in the world: centre and the largest scale on the radius.
            const Vec3 centre = Vec3(d.model * glm::vec4((mesh->boundsMin + mesh->boundsMax) * 0.5f, 1.f));
            const float scale = std::max({glm::length(Vec3(d.model[0])), glm::length(Vec3(d.model[1])),
                                          glm::length(Vec3(d.model[2]))});
            const float radius = glm::length(mesh->boundsMax - mesh->boundsMin) * 0.5f * scale;
            // Measured to the sphere's near side, so big things stay longer: at a limit of 120, a
            // centre 130 m away is dropped with radius 8 (122) but kept with radius 12 (118).
            if (glm::length(centre - v.eye) - radius > quality.drawDistance) continue;
        }
        d.renderer = r;
        d.mesh = std::move(mesh);
        d.castShadows = r->castShadows && v.shadow.on;
        d.receiveShadows = r->receiveShadows;
        // Only material slot 0 is read; without a material the draw keeps its defaults. The
        // resolved colour's alpha then picks the list: below 1 is transparent, whatever alpha the
        // texture holds.
        if (const Material* m = r->sharedMaterial(0)) {
            d.color = r->resolvedColor(0, prop::kColor, Color::white());
            d.texture = r->resolvedTexture(0, prop::kMainTex);
            d.textureST = r->resolvedVector(0, prop::kMainTexST, Vec4(1, 1, 0, 0));
            if (m->isKeywordEnabled("_EMISSION"))
                d.emission = r->resolvedColor(0, "_EmissionColor", Color::black());
        }
        (d.color.a < 1.f ? v.transparent : v.opaque).push_back(std::move(d));
    }
    v.particles = readParticles(engine);
    return v;
}

// Top left, top right, bottom right, bottom left as seen in the target, where y runs down; a turn
// moves the points but keeps their order.
std::array<Vec2, 4> UiQuad::corners() const {
    std::array<Vec2, 4> c{min, Vec2(max.x, min.y), max, Vec2(min.x, max.y)};
    if (turned)
        for (Vec2& p : c) p = turn.apply(p);
    return c;
}

std::vector<UiQuad> readUi(Engine& engine, int targetWidth, int targetHeight) {
    std::vector<UiQuad> quads;
    const Screen& screen = engine.system<Screen>();
    const float sx = float(targetWidth) / float(screen.width()),
                sy = float(targetHeight) / float(screen.height());
    // Scales and flips: from a 1080 high screen to a 540 high target, y = 100 lands at 540 - 50 =
    // 490.
    auto toTarget = [&](Vec2 p) { return Vec2(p.x * sx, float(targetHeight) - p.y * sy); };
    // Screen pixels (y up) to target pixels (y down) and back, to carry an item's turn over.
    const UiAffine screenToTarget{glm::mat2(sx, 0.f, 0.f, -sy), Vec2(0.f, float(targetHeight))};
    // The exact inverse of the transform above: with the same sizes, 490 goes back to 1080 - 980 =
    // 100.
    const UiAffine targetToScreen{glm::mat2(1.f / sx, 0.f, 0.f, -1.f / sy),
                                  Vec2(0.f, float(targetHeight) / sy)};
    const MaterialLibrary* library = engine.findSystem<MaterialLibrary>();
    // Null for an empty name, a missing library, an unknown texture or one without pixels; the
    // quad then stays a plain Fill in its tint.
    auto texture = [&](const std::string& name) -> std::shared_ptr<Texture> {
        if (name.empty() || !library) return nullptr;
        auto t = library->findTexture(name);
        return t && t->pixels() ? t : nullptr;
    };
    const FontAtlas& font = FontAtlas::shared();
    for (const UiDrawItem& item : engine.system<UiSystem>().drawList()) {
        const Graphic& g = *item.graphic;
        Color tint = g.color;
        tint.a *= item.groupAlpha;
        if (tint.a <= 0.f) continue;
        // Marks where this item's quads begin, so the turn at the end touches no earlier item.
        const size_t first = quads.size();
        const Vec2 topLeft = toTarget({item.screenRect.min.x, item.screenRect.max.y});
        const Vec2 bottomRight = toTarget({item.screenRect.max.x, item.screenRect.min.y});
        if (const auto* image = dynamic_cast<const Image*>(&g)) {
            UiQuad q{UiQuadKind::Fill, topLeft, bottomRight, {0, 0}, {1, 1}, tint, texture(image->sprite)};
            if (q.texture) q.kind = UiQuadKind::Sprite;
            if (image->type == ImageType::Filled) {
                const float f = std::clamp(image->fillAmount, 0.f, 1.f);
                // Bars fill from their origin; radial fills show as the same share of the
                // rectangle from the left, which is what a glance at a dial reads.
                if (image->fillMethod == FillMethod::Vertical) {
                    // Rectangle and texture coordinates are cut together, so the picture is
                    // cropped, not squeezed. Filling from the bottom at 0.25, a quad from y 100 to
                    // 200 starts at 175 and its v at 0.75.
                    if (image->fillOrigin == 0) {
                        q.min.y = q.max.y - (q.max.y - q.min.y) * f;
                        q.uvMin.y = 1.f - f;
                    } else {
                        q.max.y = q.min.y + (q.max.y - q.min.y) * f;
                        q.uvMax.y = f;
                    }
                } else if (image->fillMethod == FillMethod::Horizontal && image->fillOrigin == 1) {
                    q.min.x = q.max.x - (q.max.x - q.min.x) * f;
                    q.uvMin.x = 1.f - f;
                } else {
                    q.max.x = q.min.x + (q.max.x - q.min.x) * f;
                    q.uvMax.x = f;
                }
                // An empty fill adds no quad, so leaving before the turn step skips nothing.
                if (f <= 0.f) continue;
            }
            quads.push_back(std::move(q));
        } else if (const auto* raw = dynamic_cast<const RawImage*>(&g)) {
            // uvRect counts v upwards while quads count it downwards from the top row, so the ends
            // swap: v from 0 to 0.25 becomes 0.75 to 1.
            UiQuad q{UiQuadKind::Fill,
                     topLeft,
                     bottomRight,
                     {raw->uvRect.min.x, 1.f - raw->uvRect.max.y},
                     {raw->uvRect.max.x, 1.f - raw->uvRect.min.y},
                     tint,
                     texture(raw->texture)};
            if (q.texture) q.kind = UiQuadKind::Sprite;
            quads.push_back(std::move(q));
        } else if (const auto* text = dynamic_cast<const Text*>(&g)) {
            TextStyle style;
            style.boxMin = topLeft;
            style.boxMax = bottomRight;
            // The canvas scale takes the font size to screen pixels and sy takes it on to target
            // pixels: 20 at scale 1.5 and sy 0.5 is 15.
            style.pixelSize = float(text->fontSize) * (item.canvas ? item.canvas->pixelScale() : 1.f) * sy;
            style.alignment = text->alignment;
            style.bold = text->fontStyle == FontStyle::Bold || text->fontStyle == FontStyle::BoldAndItalic;
            style.richText = text->richText;
            for (const GlyphQuad& gq : font.layout(text->text, style))
                quads.push_back({UiQuadKind::Glyph, gq.min, gq.max, gq.uvMin, gq.uvMax, tint, nullptr});
        }
        // Laid out upright above; a turned item's quads (a label's glyphs too) turn with it.
        if (item.turned) {
            // The item's turn is given in screen pixels with y up, so a point goes to the screen,
            // is turned there and comes back. Turning it directly in target space would reverse
            // the sense of rotation.
            const UiAffine turn = targetToScreen.then(item.turn).then(screenToTarget);
            for (size_t i = first; i < quads.size(); ++i) {
                quads[i].turn = turn;
                quads[i].turned = true;
            }
        }
    }
    return quads;
}

}  // namespace hw
