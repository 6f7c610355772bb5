#pragma once
// What a frame draws, read from the render state in one place, so the CPU renderer and the
// window's GL renderer cannot disagree about it: the camera's matrices and clear colour, the
// lights, every visible mesh with its resolved material values, and the screen UI as a list
// of quads (rectangles, sprites and glyphs) in target pixels, back to front.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Types.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleView.h"
#include "platform/render/Texture.h"
#include "platform/ui/RectTransform.h"

namespace hw {

class Camera;
class MeshRenderer;

struct SceneLighting {
    Color ambient{0, 0, 0, 1};
    struct Directional {
        Vec3 direction{0.f, -1.f, 0.f};  // the way the light travels
        Color color{1, 1, 1, 1};         // colour × intensity
        bool shadows = false;
        bool softShadows = false;
    };
    std::vector<Directional> directional;
};

struct MeshDraw {
    const MeshRenderer* renderer = nullptr;
    bool receiveShadows = true;
    std::shared_ptr<const Mesh> mesh;
    glm::mat4 model{1.f};
    Color color{0.8f, 0.8f, 0.8f, 1.f};  // "_Color"
    std::shared_ptr<Texture> texture;    // "_MainTex", may be null
    Vec4 textureST{1, 1, 0, 0};          // scale x, y, offset x, y
    Color emission{0, 0, 0, 1};          // "_EmissionColor" while "_EMISSION" is on
    bool castShadows = true;
};

struct SceneFog {
    bool on = false;
    int mode = 2;  // FogMode: 0 linear, 1 exponential, 2 exponential squared
    Color color{0.5f, 0.5f, 0.5f, 1};
    float density = 0.01f, start = 0.f, end = 300.f;
};

// The sky behind the scene, for cameras that do not clear to a colour: the sky material's
// tint (its "_Tint", else its colour) times "_Exposure", times its main texture read as a
// panorama (longitude across, turned by "_Rotation" degrees; elevation up the picture).
// Without a texture the sky is the tint alone.
struct SceneSky {
    bool on = false;
    Color tint{1, 1, 1, 1};
    float exposure = 1.f;
    float rotation = 0.f;  // degrees
    std::shared_ptr<Texture> texture;
};

// Where the panorama is read for a view direction: u across (0..1, wrapping), v up (0 at
// the nadir, 1 at the zenith).
Vec2 skyTexCoord(const SceneSky& sky, const Vec3& direction);
// The sky's colour seen along a direction (the CPU renderer; the GL one reads the same
// texture coordinates in its sky shader).
Color skyColor(const SceneSky& sky, const Vec3& direction);

// The one shadow map of the first shadow-casting directional light. Both back ends render
// the casters' depth from the light through `lightViewProjection` (an orthographic box
// around the part of the view within the quality level's shadow distance) into a square
// map of `mapSize` texels a side (kShadowMapSize unless the picture is drawn smaller), and
// a surface point is in shadow when the map holds a
// nearer caster than the point pushed off its surface by `normalOffset` world units, by more
// than the bias (`depthBias`, plus `slopeBias` per unit of the surface's slope to the light,
// shadowBias()). A point outside the light's box is lit: nothing was drawn there to shade it.
inline constexpr int kShadowMapSize = 2048;
// The slope the bias grows with stops here (about 84 degrees from the light): past it the
// light grazes the surface so little that its own shading is dark anyway.
inline constexpr float kMaxShadowSlope = 10.f;
// The light's box keeps its depth range while the view moves less than this toward or away
// from the light (world units).
inline constexpr float kShadowDepthStep = 16.f;
struct SceneShadow {
    bool on = false;
    int light = 0;  // index into SceneLighting::directional
    glm::mat4 lightViewProjection{1.f};
    float normalOffset = 0.f;  // world units: about two texels
    float depthBias = 0.f;     // in the map's 0..1 depth
    // Map depth per unit of slope: a surface the light meets at a slant changes depth across
    // one texel, and a bias that does not grow with it lets the surface shadow itself there.
    float slopeBias = 0.f;
    bool soft = false;  // the four texels round the point, weighted; else the one under it
    int mapSize = kShadowMapSize;
    // How the box lies in the light's view: a square of whole texels from `corner` (its
    // lower-left texel), between the two depth planes. Boxes of the same light, texel and
    // planes differ only by whole texels, so what one holds can be copied into another.
    glm::mat4 lightView{1.f};
    glm::ivec2 corner{0};
    float texel = 0.f;
    float nearPlane = 0.f, farPlane = 0.f;
};

// The orthographic projection of a square of `size` texels from `corner` in the light's view
// of `s` (times s.lightView: the box; a larger square: a map that holds the box's).
glm::mat4 shadowBox(const SceneShadow& s, glm::ivec2 corner, int size);

// The depth bias at a surface whose normal has this cosine to the way toward the light.
inline float shadowBias(const SceneShadow& s, float facing) {
    const float c = std::max(facing, 1e-3f);
    const float slope = std::min(std::sqrt(std::max(0.f, 1.f - c * c)) / c, kMaxShadowSlope);
    return s.depthBias + s.slopeBias * slope;
}

struct SceneView {
    glm::mat4 view{1.f}, projection{1.f}, viewProjection{1.f};
    Vec3 eye{0.f};
    // What the picture starts from: the camera's colour, or the sky material's colour as
    // seen from afar (its texture's mean). Where the sky is on, it is drawn over this.
    Color clearColor{0, 0, 0, 1};
    SceneSky sky;
    SceneLighting lighting;
    SceneShadow shadow;
    SceneFog fog;
    std::vector<MeshDraw> opaque, transparent;
    std::vector<ParticleSprite> particles;
};

// The camera whose picture the screen shows: every screen camera clears its whole view, so
// the last one to draw (the highest depth) covers the others. Null when none draws there.
Camera* shownScreenCamera(Engine& engine);

// The scene as `camera` sees it on a target of that aspect, with a shadow map of that many
// texels a side (the box's steps and the biases follow its texel).
SceneView readScene(Engine& engine, const Camera& camera, float aspect, int shadowMapSize = kShadowMapSize);

enum class UiQuadKind { Fill, Sprite, Glyph };

// A rectangle of the screen UI on the target (pixels, row 0 at the top). `min` and `max`
// lay it out upright; a turned quad (a rotated element, or one under a rotated parent) is
// drawn where `turn` takes its corners, with the same texture coordinates at each.
struct UiQuad {
    UiQuadKind kind = UiQuadKind::Fill;
    Vec2 min{0.f}, max{0.f};
    Vec2 uvMin{0.f}, uvMax{1.f};       // of the sprite or the font atlas; v grows downward
    Color color{1, 1, 1, 1};           // tint, with the canvas groups' alpha
    std::shared_ptr<Texture> texture;  // Sprite only
    UiAffine turn{};                   // target pixels to target pixels
    bool turned = false;

    // The drawn corners: (min.x, min.y), (max.x, min.y), (max.x, max.y), (min.x, max.y).
    std::array<Vec2, 4> corners() const;
};

// The screen UI at a target of that size (the screen's layout scaled to it), back to front.
std::vector<UiQuad> readUi(Engine& engine, int targetWidth, int targetHeight);

// A material's main colour times the mean colour of its main texture (a texture seen from
// afar). Many renderers share a material; callers that draw many cache it per material.
Color surfaceColor(const Material& material);
Color meanColor(const Texture& texture);

// The ambient and directional light of the scene; a scene without a sun gets a soft one so
// its shapes still show.
SceneLighting readLighting(Engine& engine);

}  // namespace hw
