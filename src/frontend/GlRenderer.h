#pragma once
// The OpenGL 3.3 back end. It draws the same RenderView the CPU renderer draws (meshes with
// their colour, texture and offsets, emission, directional lights with the one shadow map,
// ambient light and fog, the sky behind; the UI's quads with the shared font atlas) into the window's
// back buffer or into an off-screen target for captures. Needs a current GL context.
// The meshes go nearest first, so the depth test turns away most of what is hidden before it
// is shaded; what neither the view nor the light's box holds is not sent to the driver.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "frontend/GlParticles.h"
#include "platform/capture/FrameRenderer.h"
#include "platform/render/RenderView.h"

namespace hw {

class Engine;

namespace frontend {

class GlRenderer final : public FrameRenderer {
public:
    explicit GlRenderer(Engine& engine);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False (with `error` set) when the context lacks what the shaders need.
    bool init(std::string& error);
    // Frees the GL objects while the context is still current; later calls draw nothing.
    // The destructor does it too, so call this first when the context goes before us.
    void release();

    // The frame into the bound framebuffer of that size: every screen camera, then the UI,
    // the screen overlays (adverts), then `overlay` quads (the F3 panel). Below 1,
    // `sceneScale` draws the 3D scene into a target that much smaller on each side (with a
    // shadow map as much smaller) and stretches it over the picture; the UI stays sharp.
    void drawScreen(int width, int height, const std::vector<UiQuad>& overlay = {}, float sceneScale = 1.f);
    // Reads the bound framebuffer's pixels (row 0 at the top).
    static void readPixels(PixelImage& target);

    // FrameRenderer: off-screen, at the target's size.
    bool renderCamera(const Camera& camera, PixelImage& target) override;
    bool renderScreen(PixelImage& target) override;

    // Only clears and draws one shaded full-screen triangle: the reference frame of the
    // window benchmark.
    void drawReferenceFrame(int width, int height);

    // What the last drawScreen drew, for the F3 overlay.
    struct Stats {
        int drawCalls = 0;
        int triangles = 0;
        int meshesCached = 0;
        int texturesCached = 0;
        int staticBatches = 0;       // merged scenery draws
        int staticRebuilds = 0;      // times the merged scenery was built
        int shadowSceneryDraws = 0;  // the still scenery's shadow drawn again (not copied)
    };
    const Stats& stats() const { return stats_; }

private:
    struct GpuMesh {
        std::shared_ptr<const Mesh> keep;  // so the address is not reused while cached
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
    };
    struct GpuTexture {
        std::shared_ptr<Texture> keep;
        unsigned id = 0;
        uint64_t version = 0;
    };
    // Rows of a target, GL's (from the bottom): [from, to); `to` below 0 for all of them.
    struct Rows {
        int from = 0, to = -1;
    };
    // The rows of a picture of that size that no opaque fill across its whole width covers,
    // from either edge inward.
    static Rows uncoveredRows(std::initializer_list<const std::vector<UiQuad>*> layers, int width,
                              int height);
    // The scene into the bound target; only `rows` of it are drawn (and cleared).
    void drawScene(const Camera& camera, int width, int height, int shadowMapSize, Rows rows = {0, -1});
    void drawSky(const SceneView& view);
    // Renders the casters' depth into the shadow map; false when the map cannot be made.
    bool drawShadowMap(const SceneView& view, const std::vector<const MeshDraw*>& dynamic, bool batched);
    // A square depth texture and a framebuffer that draws into it; false (none made) when the
    // driver refuses it.
    static bool depthTarget(unsigned& fbo, unsigned& depth, int size);
    void releaseBoxShadow();  // the map of the light's box alone
    void releaseSceneryShadow();
    // The scenery's meshes (static objects) that have kept still and unchanged for a while,
    // merged in the world into one buffer, one batch per look and square of ground (built
    // again when one of them changes or goes); the rest of `draws`, to be drawn one by one,
    // are added to `rest`.
    void prepareStaticBatches(const std::vector<const MeshDraw*>& draws, std::vector<const MeshDraw*>& rest);
    void releaseStaticBatches();
    void drawUi(const std::vector<UiQuad>& quads, int width, int height);
    const GpuMesh& mesh(const std::shared_ptr<const Mesh>& m);
    unsigned texture(const std::shared_ptr<Texture>& t);
    void prune();
    struct Target {
        bool sampled = false;  // the colour is a texture, to draw from
        unsigned fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };
    // An off-screen target of that size, bound; false when the driver refuses it.
    bool bindTarget(Target& t, int width, int height);
    void releaseTarget(Target& t);

    Engine& engine_;
    unsigned uiProgram_ = 0, uiFillProgram_ = 0, refProgram_ = 0, shadowProgram_ = 0, skyProgram_ = 0,
             stretchProgram_ = 0;
    unsigned shadowFbo_ = 0, shadowDepth_ = 0;
    unsigned uiVao_ = 0, uiVbo_ = 0, emptyVao_ = 0;
    unsigned atlas_ = 0, white_ = 0;
    Target capture_;       // renderCamera, renderScreen
    Target scaled_{true};  // the window's scene below full scale
    int shadowMapSize_ = 0;
    // The merged scenery's casters from the light over a square wider than the light's box,
    // as long as the box moves within it and the scenery and the light stay as they were.
    struct SceneryShadow {
        unsigned fbo = 0, depth = 0;          // the scenery alone
        unsigned workFbo = 0, workDepth = 0;  // with what moves drawn over it
        int size = 0;                         // texels a side
        glm::ivec2 corner{0};                 // its lower-left texel in the light's view
        int rebuilds = -1;                    // the merged scenery's build it holds
        float texel = 0.f, nearPlane = 0.f, farPlane = 0.f;
        glm::mat4 lightView{0.f};
        glm::mat4 wide{1.f};  // the light's projection over the whole square
        // Texel rectangles (x0, y0, x1, y1) of the working copy that moving casters drew
        // over, to be put back from the scenery alone.
        std::vector<glm::ivec4> dirty;
    } sceneryShadow_;
    // What the mesh shaders' shadow lookups read: a depth map, the light's projection onto
    // it, and where in it (0..1) the light's box lies; outside that nothing is shadowed.
    struct ShadowLookup {
        unsigned texture = 0;
        glm::mat4 lightViewProjection{1.f};
        Vec2 boxMin{0.f}, boxMax{1.f};
    } shadowLookup_;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    // One look of merged scenery: its index range in the static buffer.
    struct StaticBatch {
        MeshDraw look;  // colour, texture, offsets, emission, shadow flags (model unused)
        int first = 0, count = 0;
        std::pair<int, int> cell{0, 0};    // the square of the ground
        Vec3 min{0.f}, max{0.f};           // world bounds
        int pieceBegin = 0, pieceEnd = 0;  // its pieces in static_.pieces, in buffer order
    };
    // One merged renderer's part of a batch: a square partly in view sends only the pieces in it.
    struct StaticPiece {
        int first = 0, count = 0;
        Vec3 min{0.f}, max{0.f};
    };
    // What each scenery renderer looked like, and since when.
    struct Tracked {
        uint64_t state = 0;        // mesh, placement and look
        uint64_t stableSince = 0;  // frame
        uint64_t seen = 0;         // last frame drawn
        bool merged = false;
    };
    struct {
        unsigned vao = 0, vbo = 0, ibo = 0;
        std::vector<StaticBatch> batches;
        std::vector<StaticPiece> pieces;
        std::unordered_map<const MeshRenderer*, Tracked> tracked;
        size_t members = 0;
        uint64_t frame = 0, lastBuild = 0;
        int rebuilds = 0;
    } static_;
    std::unordered_map<const Texture*, GpuTexture> textures_;
    uint64_t frames_ = 0;
    bool live_ = false;
    bool shadowsBroken_ = false;
    Stats stats_;
    GlParticles particles_;
    // One variant of the mesh shaders (its features as bits) and its uniform locations.
    struct MeshProgram {
        unsigned id = 0;
        mutable uint64_t scene = 0;    // the drawScene whose shared values it holds
        mutable uint64_t batches = 0;  // the drawScene whose merged scenery's matrices it holds
        int mvp = -1, model = -1, normal = -1, st = -1, color = -1, tex = -1, emission = -1, ambient = -1,
            lightDir = -1, lightColor = -1, eye = -1, fogColor = -1, fogParams = -1, lightVP = -1,
            shadowMap = -1, shadowBias = -1, shadowBox = -1;
    };
    // Built on first use; null (logged once) when the driver refuses it.
    const MeshProgram* meshProgram(unsigned features);
    std::unordered_map<unsigned, MeshProgram> meshPrograms_;
    uint64_t scenes_ = 0;
    int shadowMvp_ = -1;
    struct {
        int invViewProjection, tint, hasTex, sky, rotation;
    } sky_{};
};

}  // namespace frontend
}  // namespace hw
