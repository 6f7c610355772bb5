#pragma once
// What a frame draws, read from the render state in one place, so the CPU renderer and the
// window's GL renderer cannot disagree about it: the camera's matrices and clear colour, the
// lights, every visible mesh with its resolved material values, and the screen UI as a list
// of quads (rectangles, sprites and glyphs) in target pixels, back to front.

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Types.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleView.h"
#include "platform/render/Texture.h"

namespace hw {

class Camera;
class MeshRenderer;

struct SceneLighting {
    Color ambient{0, 0, 0, 1};
    struct Directional {
        Vec3 direction{0.f, -1.f, 0.f};  // the way the light travels
        Color color{1, 1, 1, 1};         // colour × intensity
        bool shadows = false;
    };
    std::vector<Directional> directional;
};

struct MeshDraw {
    const MeshRenderer* renderer = nullptr;
    std::shared_ptr<const Mesh> mesh;
    glm::mat4 model{1.f};
    Color color{0.8f, 0.8f, 0.8f, 1.f};  // "_Color"
    std::shared_ptr<Texture> texture;     // "_MainTex", may be null
    Vec4 textureST{1, 1, 0, 0};           // scale x, y, offset x, y
    Color emission{0, 0, 0, 1};           // "_EmissionColor" while "_EMISSION" is on
    bool castShadows = true;
};

struct SceneFog {
    bool on = false;
    int mode = 2;  // FogMode: 0 linear, 1 exponential, 2 exponential squared
    Color color{0.5f, 0.5f, 0.5f, 1};
    float density = 0.01f, start = 0.f, end = 300.f;
};

struct SceneView {
    glm::mat4 view{1.f}, projection{1.f}, viewProjection{1.f};
    Vec3 eye{0.f};
    // What the picture starts from: the camera's colour, or the sky material's colour as
    // seen from afar (its texture's mean).
    Color clearColor{0, 0, 0, 1};
    SceneLighting lighting;
    SceneFog fog;
    std::vector<MeshDraw> opaque, transparent;
    std::vector<ParticleSprite> particles;
};

// The camera whose picture the screen shows: every screen camera clears its whole view, so
// the last one to draw (the highest depth) covers the others. Null when none draws there.
Camera* shownScreenCamera(Engine& engine);

// The scene as `camera` sees it on a target of that aspect.
SceneView readScene(Engine& engine, const Camera& camera, float aspect);

enum class UiQuadKind { Fill, Sprite, Glyph };

// A rectangle of the screen UI on the target (pixels, row 0 at the top).
struct UiQuad {
    UiQuadKind kind = UiQuadKind::Fill;
    Vec2 min{0.f}, max{0.f};
    Vec2 uvMin{0.f}, uvMax{1.f};  // of the sprite or the font atlas; v grows downward
    Color color{1, 1, 1, 1};      // tint, with the canvas groups' alpha
    std::shared_ptr<Texture> texture;  // Sprite only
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
