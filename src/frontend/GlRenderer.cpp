#include "frontend/GlRenderer.h"
#include "frontend/GlProgram.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ScreenOverlays.h"

namespace hw::frontend {

namespace {

constexpr int kMaxLights = 4;

// The mesh shaders are built in variants (MeshFeature bits as #defines) rather than switched
// by uniforms: a software driver runs both sides of a branch, so a feature a draw does not
// use would still cost it a texture read, a shadow lookup or the fog's exponential.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uMvp;
uniform mat4 uModel;
uniform mat3 uNormal;
uniform vec4 uST;
uniform vec3 uAmbient;
uniform vec3 uLightDir[4];
uniform vec3 uLightColor[4];
#if VERTEX_LOOK
// Merged scenery carries its look in its vertices, so batches of many looks share one draw.
layout(location = 3) in vec3 aColor;
#if VERTEX_EMISSION
layout(location = 4) in vec3 aEmission;
out vec3 vEmission;
#endif
#endif
// The light at the corners, carried across: the CPU renderer lights a face by its one
// normal, and a pixel's own sum of four lights would only cost more. The shadowing light's
// share is kept apart, for the shadow lookup to scale.
out vec3 vLit;
out vec3 vSun;
out vec2 vUv;
out vec3 vWorld;
#if SHADOW
uniform mat4 uLightVP;
uniform vec3 uShadowBias; // normal offset (world), depth bias and slope bias (map depth)
// The point in the shadow map (0..1 on each axis), pushed off its surface, its depth less the
// bias. The box is orthographic, so this is linear in the world point and can be carried
// from the corners; the bias goes with the face's slope to the light, the same across it.
out vec3 vShadow;
#endif
// The lights one by one, their number and the shadowing one known when the variant is built:
// a software driver runs a loop over a uniform count, and the branch in it, under masks.
#define LIGHT(i)                                          \
    {                                                     \
        float cosine = dot(n, -uLightDir[i]);             \
        if (i == SHADOW_LIGHT) {                          \
            vSun = uLightColor[i] * max(0.0, cosine);     \
            facing = cosine;                              \
        } else {                                          \
            vLit += uLightColor[i] * max(0.0, cosine);    \
        }                                                 \
    }
void main() {
#if VERTEX_LOOK
    // Merged scenery is in the world already, its normals turned there and of unit length.
    vWorld = aPos;
    vec3 n = aNormal;
    vUv = aUv;  // offsets applied when merged
#else
    vWorld = (uModel * vec4(aPos, 1.0)).xyz;
    vec3 normal = uNormal * aNormal;
    vec3 n = dot(normal, normal) > 0.0 ? normalize(normal) : vec3(0.0);
    vUv = aUv * uST.xy + uST.zw;
#endif
    gl_Position = uMvp * vec4(aPos, 1.0);
    vLit = uAmbient;
    vSun = vec3(0.0);
    float facing = 1.0;  // the normal's cosine to the way toward the shadowing light
#if LIGHTS > 0
    LIGHT(0)
#endif
#if LIGHTS > 1
    LIGHT(1)
#endif
#if LIGHTS > 2
    LIGHT(2)
#endif
#if LIGHTS > 3
    LIGHT(3)
#endif
#if SHADOW
    vShadow = (uLightVP * vec4(vWorld + n * uShadowBias.x, 1.0)).xyz * 0.5 + 0.5;
    float c = max(facing, 1e-3);
    float slope = min(sqrt(max(0.0, 1.0 - c * c)) / c, kMaxSlope);
    vShadow.z -= uShadowBias.y + uShadowBias.z * slope;
#endif
#if VERTEX_LOOK
    // The colour is the same across a face, so it goes into the light carried across it.
    vLit *= aColor;
    vSun *= aColor;
#if VERTEX_EMISSION
    vEmission = aEmission;
#endif
#endif
}
)";

const char* kMeshFragment = R"(
in vec3 vLit;
in vec3 vSun;
in vec2 vUv;
in vec3 vWorld;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec3 uEmission;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec3 uFogParams; // density, start, end
out vec4 outColor;
#if VERTEX_EMISSION
in vec3 vEmission;
#endif
#if SHADOW
in vec3 vShadow;
uniform sampler2D uShadowMap;
// 1 lit, 0 in shadow, as the CPU renderer reads it: hard, the texel under the point; soft,
// the four texels round it weighted by nearness. Read texel by texel: a software driver's
// filtered compare costs more than the four reads.
uniform vec4 uShadowBox; // the light's box in the map: lower corner, upper corner (0..1)
float shadowLight() {
    // Outside the light's box: nothing was drawn there to shade it.
    if (any(lessThan(vShadow, vec3(uShadowBox.xy, 0.0))) || any(greaterThan(vShadow, vec3(uShadowBox.zw, 1.0))))
        return 1.0;
    float z = vShadow.z;
    ivec2 last = textureSize(uShadowMap, 0) - 1;
    vec2 at = vShadow.xy * vec2(last + 1);
#if SOFT
    vec2 f = at - 0.5;
    ivec2 i = ivec2(floor(f));
    vec2 t = f - vec2(i);
    float a = step(z, texelFetch(uShadowMap, clamp(i, ivec2(0), last), 0).r);
    float b = step(z, texelFetch(uShadowMap, clamp(i + ivec2(1, 0), ivec2(0), last), 0).r);
    float d = step(z, texelFetch(uShadowMap, clamp(i + ivec2(0, 1), ivec2(0), last), 0).r);
    float e = step(z, texelFetch(uShadowMap, clamp(i + ivec2(1, 1), ivec2(0), last), 0).r);
    return mix(mix(a, b, t.x), mix(d, e, t.x), t.y);
#else
    return step(z, texelFetch(uShadowMap, clamp(ivec2(floor(at)), ivec2(0), last), 0).r);
#endif
}
#endif
void main() {
#if VERTEX_LOOK
    vec4 base = vec4(1.0, 1.0, 1.0, uColor.a);  // the colour is in the light already
#if VERTEX_EMISSION
    vec3 emission = vEmission;
#else
    vec3 emission = vec3(0.0);  // none of the batches glows: one thing less to carry across
#endif
#else
    vec4 base = uColor;
    vec3 emission = uEmission;
#endif
#if TEXTURE
    base.rgb *= texture(uTex, vUv).rgb;
#endif
#if SHADOW
    vec3 lit = vLit + vSun * shadowLight();
#else
    vec3 lit = vLit + vSun;
#endif
    vec3 c = min(base.rgb * lit, vec3(1.0));
    c = min(c + emission, vec3(1.0));
#if FOG >= 0
    float d = length(vWorld - uEye);
#if FOG == 0
    float f = clamp((uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);
#elif FOG == 1
    float f = exp(-uFogParams.x * d);
#else
    float f = exp(-(uFogParams.x * d) * (uFogParams.x * d));
#endif
    c = mix(uFogColor, c, f);
#endif
    outColor = vec4(c, base.a);
}
)";

// The casters' depth from the shadowing light.
const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uLightMvp;
void main() { gl_Position = uLightMvp * vec4(aPos, 1.0); }
)";

const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// The sky behind the scene: each pixel's ray read as a panorama, as skyTexCoord does.
const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProjection;
// The ray from the near plane to the far one. The camera's projection divides by a w that
// does not change across the screen, so the ray is linear in the pixel and can be carried
// from the corners; only its length is left to the pixel.
out vec3 vRay;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vec4 a = uInvViewProjection * vec4(p, -1.0, 1.0), b = uInvViewProjection * vec4(p, 1.0, 1.0);
    vRay = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec3 vRay;
uniform vec3 uTint; // tint times exposure
uniform bool uHasTex;
uniform sampler2D uSky;
uniform float uRotation; // degrees
out vec4 outColor;
void main() {
    vec3 d = normalize(vRay);
    vec3 c = uTint;
    if (uHasTex) {
        const float pi = 3.14159265358979;
        float u = atan(d.x, d.z) / (2.0 * pi) + 0.5 - uRotation / 360.0;
        u -= floor(u);
        float h = float(textureSize(uSky, 0).y);
        float v = clamp(asin(clamp(d.y, -1.0, 1.0)) / pi + 0.5, 0.5 / h, 1.0 - 0.5 / h);
        c *= textureLod(uSky, vec2(u, v), 0.0).rgb;
    }
    outColor = vec4(min(c, vec3(1.0)), 1.0);
}
)";

// Quads in target pixels (row 0 at the top). Mode 2 takes the coverage of the font atlas as
// alpha; the others tint a sprite (a fill's is a white texel). One texture read a pixel: a
// software driver would run both reads of a branch between two samplers.
const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform vec2 uTarget;
out vec2 vUv;
out vec4 vColor;
flat out int vMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vMode = int(aMode + 0.5);
    gl_Position = vec4(aPos.x / uTarget.x * 2.0 - 1.0, 1.0 - aPos.y / uTarget.y * 2.0, 0.0, 1.0);
}
)";

const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
flat in int vMode;
uniform sampler2D uTex;
out vec4 outColor;
void main() {
    vec4 t = texture(uTex, vUv);
    outColor = vMode == 2 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

// Plain fills (most of the UI's area: panels, buttons) read no texture at all.
const char* kUiFillFragment = R"(#version 330 core
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

// The scene drawn smaller, stretched over the whole picture (filtered).
const char* kStretchVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kStretchFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
out vec4 outColor;
void main() { outColor = vec4(texture(uScene, vUv).rgb, 1.0); }
)";

const char* kRefVertex = R"(#version 330 core
out vec2 vPos;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vPos = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kRefFragment = R"(#version 330 core
in vec2 vPos;
out vec4 outColor;
void main() {
    vec3 n = normalize(vec3(vPos, 1.0));
    float k = max(0.0, dot(n, normalize(vec3(0.3, 0.8, 0.5))));
    outColor = vec4(vec3(0.2, 0.4, 0.7) * (0.3 + k), 1.0);
}
)";

// Pieces of still scenery are merged per look within squares of the ground this wide (metres).
constexpr float kBatchCell = 100.f;
// A merged vertex: position, normal, texture coordinates (offsets applied), colour, emission.
constexpr size_t kStaticFloats = 14;

// The six planes of a clip-space volume (the camera's view, the light's box), facing inward.
struct Volume {
    std::array<glm::vec4, 6> planes;
    explicit Volume(const glm::mat4& m) {
        const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]),
            r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
        planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    }
    // False only when the world box is wholly outside one plane.
    bool touches(const Vec3& min, const Vec3& max) const {
        for (const glm::vec4& p : planes) {
            const Vec3 far(p.x >= 0 ? max.x : min.x, p.y >= 0 ? max.y : min.y, p.z >= 0 ? max.z : min.z);
            if (glm::dot(Vec3(p), far) + p.w < 0.f) return false;
        }
        return true;
    }
    // True when the world box is wholly inside every plane.
    bool contains(const Vec3& min, const Vec3& max) const {
        for (const glm::vec4& p : planes) {
            const Vec3 near(p.x >= 0 ? min.x : max.x, p.y >= 0 ? min.y : max.y, p.z >= 0 ? min.z : max.z);
            if (glm::dot(Vec3(p), near) + p.w < 0.f) return false;
        }
        return true;
    }
    // The same for a draw's mesh bounds where its model puts them.
    bool touches(const MeshDraw& d) const {
        const Mesh& m = *d.mesh;
        const Vec3 centre(d.model * glm::vec4((m.boundsMin + m.boundsMax) * 0.5f, 1.f));
        const Vec3 half = (m.boundsMax - m.boundsMin) * 0.5f;
        // The box the model's turned, scaled box fits in.
        const glm::mat3 r(d.model);
        const Vec3 extent = glm::abs(r[0]) * half.x + glm::abs(r[1]) * half.y + glm::abs(r[2]) * half.z;
        return touches(centre - extent, centre + extent);
    }
};

// Ranges of one index buffer drawn with one call: a range that starts where the last one
// ended extends it, the others go in the same multi-draw. A software driver checks its
// state once per call, so the many small batches of merged scenery cost one check.
class IndexRuns {
public:
    void add(int first, int count) {
        if (count <= 0) return;
        if (!firsts_.empty() && firsts_.back() + counts_.back() == first) {
            counts_.back() += count;
            return;
        }
        firsts_.push_back(first);
        counts_.push_back(count);
    }
    // The runs with the bound vertex array; the number of GL calls made (0 or 1).
    int draw() {
        if (counts_.empty()) return 0;
        offsets_.clear();
        for (int f : firsts_) offsets_.push_back(reinterpret_cast<const void*>(size_t(f) * sizeof(uint32_t)));
        if (counts_.size() == 1)
            glDrawElements(GL_TRIANGLES, counts_[0], GL_UNSIGNED_INT, offsets_[0]);
        else
            glMultiDrawElements(GL_TRIANGLES, counts_.data(), GL_UNSIGNED_INT, offsets_.data(),
                                static_cast<GLsizei>(counts_.size()));
        firsts_.clear();
        counts_.clear();
        return 1;
    }

private:
    std::vector<int> firsts_;
    std::vector<GLsizei> counts_;
    std::vector<const void*> offsets_;
};

// Features of a mesh shader variant.
enum MeshFeature : unsigned {
    kTextured = 1,
    kShadowed = 2,
    kSoftShadow = 4,
    kVertexLook = 8,         // colour and texture offsets from the vertices (merged scenery)
    kVertexEmission = 16,    // and emission
    kFogShift = 5,           // the fog's mode + 1 (0 none) in two bits from here
    kLightsShift = 7,        // the number of directional lights (0..4) in three bits from here
    kShadowLightShift = 10,  // the shadowing light's index + 1 (0 none) in three bits from here
};

unsigned lightFeatures(int count, int shadowLight) {
    return unsigned(std::clamp(count, 0, kMaxLights)) << kLightsShift |
           unsigned(std::clamp(shadowLight + 1, 0, kMaxLights)) << kShadowLightShift;
}

std::string meshSource(const char* body, unsigned features) {
    const int fog = int((features >> kFogShift) & 3u) - 1;
    const unsigned lights = (features >> kLightsShift) & 7u;
    const int shadowLight = int((features >> kShadowLightShift) & 7u) - 1;
    return "#version 330 core\n#define TEXTURE " + std::to_string(features & kTextured ? 1 : 0) +
           "\n#define SHADOW " + std::to_string(features & kShadowed ? 1 : 0) + "\n#define SOFT " +
           std::to_string(features & kSoftShadow ? 1 : 0) + "\n#define VERTEX_LOOK " +
           std::to_string(features & kVertexLook ? 1 : 0) + "\n#define VERTEX_EMISSION " +
           std::to_string(features & kVertexEmission ? 1 : 0) + "\n#define FOG " + std::to_string(fog) +
           "\n#define LIGHTS " + std::to_string(lights) + "\n#define SHADOW_LIGHT " +
           std::to_string(shadowLight) +
           "\n// The slope's cap comes from the view's header, so the CPU renderer's bias is the same.\n"
           "const float kMaxSlope = " +
           std::to_string(kMaxShadowSlope) + ";\n" + body;
}

struct UiVertex {
    float x, y, u, v, r, g, b, a, mode;
};

// A merged batch of see-through scenery, blended after the opaque things and throwing no shadow.
template <typename Batch> bool translucent(const Batch& b) { return b.look.color.a < 1.f; }

// Scenery: an object marked static, or under one.
bool isScenery(const MeshDraw& d) {
    if (!d.renderer) return false;
    for (const GameObject* o = &d.renderer->gameObject(); o; o = o->parent())
        if (o->isStatic()) return true;
    return false;
}

uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

uint64_t bitsOf(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Two draws that may share one merged batch: the same look.
bool sameLook(const MeshDraw& a, const MeshDraw& b) {
    return a.color == b.color && a.texture == b.texture && a.textureST == b.textureST &&
           a.emission == b.emission && a.receiveShadows == b.receiveShadows && a.castShadows == b.castShadows;
}

uint64_t lookHash(const MeshDraw& d) {
    uint64_t h = 0;
    for (float f : {d.color.r, d.color.g, d.color.b, d.color.a, d.textureST.x, d.textureST.y, d.textureST.z,
                    d.textureST.w, d.emission.r, d.emission.g, d.emission.b})
        h = mix(h, bitsOf(f));
    h = mix(h, reinterpret_cast<uintptr_t>(d.texture.get()));
    return mix(h, uint64_t(d.receiveShadows) * 2 + uint64_t(d.castShadows));
}

// Adds a texel rectangle (x0, y0, x1, y1) to a short list, joined with those it overlaps or
// nearly touches: each one left is a copy of its own.
void addDirty(std::vector<glm::ivec4>& list, glm::ivec4 r) {
    constexpr int kNear = 16, kMost = 8;
    for (bool joined = true; joined;) {
        joined = false;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (r.x <= it->z + kNear && it->x <= r.z + kNear && r.y <= it->w + kNear &&
                it->y <= r.w + kNear) {
                r = glm::ivec4(glm::min(glm::ivec2(r), glm::ivec2(*it)),
                               glm::max(glm::ivec2(r.z, r.w), glm::ivec2(it->z, it->w)));
                list.erase(it);
                joined = true;
                break;
            }
    }
    if (list.size() == size_t(kMost)) {
        for (const glm::ivec4& o : list)
            r = glm::ivec4(glm::min(glm::ivec2(r), glm::ivec2(o)),
                           glm::max(glm::ivec2(r.z, r.w), glm::ivec2(o.z, o.w)));
        list.clear();
    }
    list.push_back(r);
}

}  // namespace

GlRenderer::GlRenderer(Engine& engine) : engine_(engine) {}

GlRenderer::~GlRenderer() { release(); }

void GlRenderer::release() {
    if (!live_) return;
    live_ = false;
    for (auto& [k, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [k, t] : textures_) glDeleteTextures(1, &t.id);
    releaseTarget(capture_);
    releaseTarget(scaled_);
    releaseStaticBatches();
    particles_.release();
    glDeleteTextures(1, &atlas_);
    glDeleteTextures(1, &white_);
    glDeleteVertexArrays(1, &uiVao_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteBuffers(1, &uiVbo_);
    for (auto& [k, p] : meshPrograms_) glDeleteProgram(p.id);
    meshPrograms_.clear();
    glDeleteProgram(uiProgram_);
    glDeleteProgram(uiFillProgram_);
    glDeleteProgram(refProgram_);
    glDeleteProgram(shadowProgram_);
    glDeleteProgram(skyProgram_);
    glDeleteProgram(stretchProgram_);
    releaseBoxShadow();
    releaseSceneryShadow();
    meshes_.clear();
    textures_.clear();
}

bool GlRenderer::init(std::string& error) {
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, the context gives " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return false;
    }
    // The variant with every feature shows at once whether the driver takes the mesh shaders.
    const unsigned all = kTextured | kShadowed | kSoftShadow | kVertexLook | kVertexEmission |
                         (3u << kFogShift) | lightFeatures(kMaxLights, 0);
    const GLuint full =
        linkProgram(meshSource(kMeshVertex, all).c_str(), meshSource(kMeshFragment, all).c_str(), error);
    if (full) glDeleteProgram(full);
    uiProgram_ = full ? linkProgram(kUiVertex, kUiFragment, error) : 0;
    uiFillProgram_ = uiProgram_ ? linkProgram(kUiVertex, kUiFillFragment, error) : 0;
    refProgram_ = uiFillProgram_ ? linkProgram(kRefVertex, kRefFragment, error) : 0;
    shadowProgram_ = refProgram_ ? linkProgram(kShadowVertex, kShadowFragment, error) : 0;
    skyProgram_ = shadowProgram_ ? linkProgram(kSkyVertex, kSkyFragment, error) : 0;
    stretchProgram_ = skyProgram_ ? linkProgram(kStretchVertex, kStretchFragment, error) : 0;
    if (!stretchProgram_ || !particles_.init(error)) return false;
    live_ = true;
    shadowMvp_ = glGetUniformLocation(shadowProgram_, "uLightMvp");
    sky_ = {glGetUniformLocation(skyProgram_, "uInvViewProjection"),
            glGetUniformLocation(skyProgram_, "uTint"), glGetUniformLocation(skyProgram_, "uHasTex"),
            glGetUniformLocation(skyProgram_, "uSky"), glGetUniformLocation(skyProgram_, "uRotation")};

    glGenVertexArrays(1, &uiVao_);
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &uiVbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UiVertex, mode)));
    glBindVertexArray(0);

    const FontAtlas& font = FontAtlas::shared();
    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const uint8_t none = 0;
    if (font.valid())
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.width(), font.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     font.coverage().data());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &none);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const uint32_t white = 0xffffffffu;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

const GlRenderer::GpuMesh& GlRenderer::mesh(const std::shared_ptr<const Mesh>& m) {
    auto [it, fresh] = meshes_.try_emplace(m.get());
    GpuMesh& g = it->second;
    if (!fresh) return g;
    g.keep = m;
    // Interleaved position, normal, uv.
    std::vector<float> data;
    data.reserve(m->vertices.size() * 8);
    for (size_t i = 0; i < m->vertices.size(); ++i) {
        const Vec3 p = m->vertices[i];
        const Vec3 n = i < m->normals.size() ? m->normals[i] : Vec3(0, 1, 0);
        const Vec2 t = i < m->uvs.size() ? m->uvs[i] : Vec2(0.f);
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
    }
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->indices.size() * sizeof(uint32_t)),
                 m->indices.data(), GL_STATIC_DRAW);
    constexpr auto stride = static_cast<GLsizei>(8 * sizeof(float));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    g.indexCount = static_cast<int>(m->indices.size());
    return g;
}

unsigned GlRenderer::texture(const std::shared_ptr<Texture>& t) {
    const PixelImage* pixels = t ? t->pixels() : nullptr;
    if (!pixels || pixels->empty()) return 0;
    auto [it, fresh] = textures_.try_emplace(t.get());
    GpuTexture& g = it->second;
    if (!fresh && g.version == t->version()) return g.id;
    if (fresh) {
        g.keep = t;
        glGenTextures(1, &g.id);
    }
    g.version = t->version();
    glBindTexture(GL_TEXTURE_2D, g.id);
    // Rows go up bottom first, so texture coordinate v = 0 is the picture's bottom row.
    const int w = pixels->width(), h = pixels->height();
    std::vector<uint8_t> flipped(pixels->bytes().size());
    const size_t row = size_t(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy_n(pixels->data() + size_t(y) * row, row, flipped.data() + size_t(h - 1 - y) * row);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    const bool point = t->filter == TextureFilter::Point;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    const GLint wrap = t->wrap == TextureWrap::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return g.id;
}

void GlRenderer::prune() {
    // Meshes and textures that only this cache still holds belonged to destroyed objects.
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.keep.use_count() == 1) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.keep.use_count() == 1) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

bool GlRenderer::depthTarget(unsigned& fbo, unsigned& depth, int size) {
    // Float depth: a software driver compares it as it is, without unpacking 24-bit texels.
    glGenTextures(1, &depth);
    glBindTexture(GL_TEXTURE_2D, depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    // Read by texelFetch, compared in the shader.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &fbo);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    if (!complete) {
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &depth);
        fbo = depth = 0;
    }
    return complete;
}

void GlRenderer::releaseBoxShadow() {
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowDepth_) glDeleteTextures(1, &shadowDepth_);
    shadowFbo_ = shadowDepth_ = 0;
}

void GlRenderer::releaseSceneryShadow() {
    SceneryShadow& c = sceneryShadow_;
    for (unsigned fbo : {c.fbo, c.workFbo})
        if (fbo) glDeleteFramebuffers(1, &fbo);
    for (unsigned depth : {c.depth, c.workDepth})
        if (depth) glDeleteTextures(1, &depth);
    c = {};
}

bool GlRenderer::drawShadowMap(const SceneView& view, const std::vector<const MeshDraw*>& dynamic,
                               bool batched) {
    const SceneShadow& shadow = view.shadow;
    const int size = shadow.mapSize;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    auto refused = [&] {
        Log::warning("GL: the driver refused the shadow map; drawing without shadows");
        shadowsBroken_ = true;
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
        return false;
    };
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // The faces toward the light only, as the CPU renderer's map: of a closed shape they are
    // the nearest to the light anyway, and the ones turned away (the ground's underside) cost
    // as much to draw again. The light's view is not mirrored as the camera's is, so the
    // front faces wind the other way round in it.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glUseProgram(shadowProgram_);
    // Casters outside the light's box throw nothing into the map.
    const Volume box(shadow.lightViewProjection);
    auto cast = [&](const MeshDraw& d, const glm::mat4& viewProjection) {
        const GpuMesh& g = mesh(d.mesh);
        const glm::mat4 mvp = viewProjection * d.model;
        glUniformMatrix4fv(shadowMvp_, 1, GL_FALSE, &mvp[0][0]);
        glFrontFace(glm::determinant(glm::mat3(d.model)) < 0.f ? GL_CW : GL_CCW);
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
    };
    if (!batched) {
        // Everything drawn into a map of the box alone.
        if (sceneryShadow_.fbo) releaseSceneryShadow();
        if (shadowMapSize_ != size) releaseBoxShadow();
        if (!shadowFbo_) {
            if (!depthTarget(shadowFbo_, shadowDepth_, size)) return refused();
            shadowMapSize_ = size;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, size, size);
        glClear(GL_DEPTH_BUFFER_BIT);
        for (const MeshDraw& d : view.opaque)
            if (d.castShadows && box.touches(d)) cast(d, shadow.lightViewProjection);
        glBindVertexArray(0);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
        shadowLookup_ = {shadowDepth_, shadow.lightViewProjection, Vec2(0.f), Vec2(1.f)};
        return true;
    }
    // The still scenery's depth is drawn once into a map wider than the box and kept while
    // the box moves within it. What moves is drawn over a working copy of it, which the
    // lookups read where the box lies in it; the next frame puts back the kept depth where
    // the moving casters were, instead of copying the whole box's square.
    releaseBoxShadow();
    SceneryShadow& c = sceneryShadow_;
    const int margin = std::max(16, size / 4), side = size + 2 * margin;
    const glm::ivec2 at = shadow.corner - c.corner;
    const bool kept = c.fbo && c.size == side && c.rebuilds == static_.rebuilds && c.texel == shadow.texel &&
                      c.nearPlane == shadow.nearPlane && c.farPlane == shadow.farPlane &&
                      c.lightView == shadow.lightView && at.x >= 0 && at.y >= 0 && at.x + size <= side &&
                      at.y + size <= side;
    if (!kept) {
        if (c.size != side) releaseSceneryShadow();
        if (!c.fbo && (!depthTarget(c.fbo, c.depth, side) || !depthTarget(c.workFbo, c.workDepth, side))) {
            releaseSceneryShadow();
            return refused();
        }
        c.size = side;
        c.corner = shadow.corner - margin;
        c.rebuilds = static_.rebuilds;
        c.texel = shadow.texel;
        c.nearPlane = shadow.nearPlane;
        c.farPlane = shadow.farPlane;
        c.lightView = shadow.lightView;
        c.wide = shadowBox(shadow, c.corner, side) * shadow.lightView;
        glBindFramebuffer(GL_FRAMEBUFFER, c.fbo);
        glViewport(0, 0, side, side);
        glClear(GL_DEPTH_BUFFER_BIT);
        // The merged scenery's casters, those the wide square holds. It is in world space
        // already, its mirrored pieces turned back.
        const Volume wide(c.wide);
        glUniformMatrix4fv(shadowMvp_, 1, GL_FALSE, &c.wide[0][0]);
        glFrontFace(GL_CCW);
        glBindVertexArray(static_.vao);
        IndexRuns runs;
        for (const StaticBatch& b : static_.batches)
            if (b.look.castShadows && !translucent(b) && wide.touches(b.min, b.max))
                runs.add(b.first, b.count);
        stats_.drawCalls += runs.draw();
        ++stats_.shadowSceneryDraws;
        c.dirty = {{0, 0, side, side}};
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, c.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, c.workFbo);
    for (const glm::ivec4& r : c.dirty)
        glBlitFramebuffer(r.x, r.y, r.z, r.w, r.x, r.y, r.z, r.w, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    c.dirty.clear();
    glBindFramebuffer(GL_FRAMEBUFFER, c.workFbo);
    glViewport(0, 0, side, side);
    glUseProgram(shadowProgram_);
    for (const MeshDraw* d : dynamic) {
        if (!d->castShadows || !box.touches(*d)) continue;
        cast(*d, c.wide);
        // The texels it may have drawn over, one more each way for the rounding.
        const Mesh& m = *d->mesh;
        glm::vec2 lo(FLT_MAX), hi(-FLT_MAX);
        for (int k = 0; k < 8; ++k) {
            const Vec3 corner(k & 1 ? m.boundsMax.x : m.boundsMin.x, k & 2 ? m.boundsMax.y : m.boundsMin.y,
                              k & 4 ? m.boundsMax.z : m.boundsMin.z);
            const glm::vec4 q = c.wide * d->model * glm::vec4(corner, 1.f);
            const glm::vec2 t = (glm::vec2(q) / q.w * 0.5f + 0.5f) * float(side);
            lo = glm::min(lo, t);
            hi = glm::max(hi, t);
        }
        const glm::ivec4 r(std::clamp(static_cast<int>(std::floor(lo.x)) - 1, 0, side),
                           std::clamp(static_cast<int>(std::floor(lo.y)) - 1, 0, side),
                           std::clamp(static_cast<int>(std::ceil(hi.x)) + 1, 0, side),
                           std::clamp(static_cast<int>(std::ceil(hi.y)) + 1, 0, side));
        if (r.x < r.z && r.y < r.w) addDirty(c.dirty, r);
    }
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    const Vec2 from = Vec2(shadow.corner - c.corner) / float(side);
    shadowLookup_ = {c.workDepth, c.wide, from, from + float(size) / float(side)};
    return true;
}

void GlRenderer::drawSky(const SceneView& view) {
    const SceneSky& sky = view.sky;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(skyProgram_);
    const glm::mat4 inverse = glm::inverse(view.viewProjection);
    glUniformMatrix4fv(sky_.invViewProjection, 1, GL_FALSE, &inverse[0][0]);
    glUniform3f(sky_.tint, sky.tint.r * sky.exposure, sky.tint.g * sky.exposure, sky.tint.b * sky.exposure);
    glUniform1f(sky_.rotation, sky.rotation);
    const unsigned tex = texture(sky.texture);
    glUniform1i(sky_.hasTex, tex ? 1 : 0);
    glUniform1i(sky_.sky, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex ? tex : white_);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
}

void GlRenderer::releaseStaticBatches() {
    if (static_.vao) glDeleteVertexArrays(1, &static_.vao);
    if (static_.vbo) glDeleteBuffers(1, &static_.vbo);
    if (static_.ibo) glDeleteBuffers(1, &static_.ibo);
    static_.vao = static_.vbo = static_.ibo = 0;
    static_.batches.clear();
    static_.pieces.clear();
    static_.tracked.clear();
    static_.members = 0;
}

void GlRenderer::prepareStaticBatches(const std::vector<const MeshDraw*>& draws,
                                      std::vector<const MeshDraw*>& rest) {
    // Frames a renderer must keep still and unchanged before it is merged, and the least
    // frames between two builds that only add to the merged set.
    constexpr uint64_t kStableFrames = 30, kAddEvery = 60;
    const uint64_t frame = ++static_.frame;
    bool mustBuild = false, mayAdd = false;
    size_t seenMembers = 0;
    std::vector<const MeshDraw*> candidates;
    for (const MeshDraw* d : draws) {
        uint64_t state = mix(lookHash(*d), reinterpret_cast<uintptr_t>(d->mesh.get()));
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) state = mix(state, bitsOf(d->model[c][r]));
        Tracked& t = static_.tracked[d->renderer];
        t.seen = frame;
        if (t.state != state || t.stableSince == 0) {
            t.state = state;
            t.stableSince = frame;
            // A merged one changed: the merged picture of it is stale.
            if (t.merged) mustBuild = true;
        }
        const bool stable = frame - t.stableSince >= kStableFrames;
        if (stable) {
            candidates.push_back(d);
            if (t.merged)
                ++seenMembers;
            else
                mayAdd = true;
        } else {
            rest.push_back(d);
        }
    }
    // A merged one not drawn this frame (switched off, out of range, destroyed) must go.
    if (seenMembers != static_.members) mustBuild = true;
    if (!mustBuild && !(mayAdd && (static_.members == 0 || frame - static_.lastBuild >= kAddEvery))) {
        // Keep the merged set; candidates not in it yet are drawn one by one.
        for (const MeshDraw* d : candidates)
            if (!static_.tracked[d->renderer].merged) rest.push_back(d);
        return;
    }
    for (auto it = static_.tracked.begin(); it != static_.tracked.end();) {
        it->second.merged = false;
        it = it->second.seen + 600 < frame ? static_.tracked.erase(it) : std::next(it);
    }
    static_.batches.clear();
    static_.members = 0;
    static_.lastBuild = frame;
    if (candidates.empty()) return;
    // Group by look and by square of the ground the piece stands in (so a batch out of view
    // can be left out), keeping the first draw of each as its batch's look.
    std::vector<StaticBatch> batches;
    std::unordered_map<uint64_t, std::vector<size_t>> byHash;
    std::vector<std::vector<const MeshDraw*>> members;
    for (const MeshDraw* d : candidates) {
        const Vec3 at(d->model * glm::vec4((d->mesh->boundsMin + d->mesh->boundsMax) * 0.5f, 1.f));
        const auto cell = std::make_pair(static_cast<int>(std::floor(at.x / kBatchCell)),
                                         static_cast<int>(std::floor(at.z / kBatchCell)));
        auto& same =
            byHash[mix(mix(lookHash(*d), uint64_t(uint32_t(cell.first))), uint64_t(uint32_t(cell.second)))];
        size_t index = SIZE_MAX;
        for (size_t c : same)
            if (batches[c].cell == cell && sameLook(batches[c].look, *d)) index = c;
        if (index == SIZE_MAX) {
            index = batches.size();
            same.push_back(index);
            batches.push_back({*d, 0, 0, cell, Vec3(FLT_MAX), Vec3(-FLT_MAX)});
            batches.back().look.renderer = nullptr;
            batches.back().look.mesh = nullptr;
            members.emplace_back();
        }
        members[index].push_back(d);
        static_.tracked[d->renderer].merged = true;
    }
    static_.members = candidates.size();
    // Laid out square by square, the casters of each square first: the depth and shadow
    // passes do not care about the look, so the batches they keep join into long runs of the
    // buffer (see IndexRuns).
    std::vector<size_t> layout(batches.size());
    for (size_t b = 0; b < layout.size(); ++b) layout[b] = b;
    std::stable_sort(layout.begin(), layout.end(), [&](size_t a, size_t b) {
        return std::make_tuple(batches[a].cell, !batches[a].look.castShadows) <
               std::make_tuple(batches[b].cell, !batches[b].look.castShadows);
    });
    {
        std::vector<StaticBatch> sorted;
        std::vector<std::vector<const MeshDraw*>> sortedMembers;
        for (size_t b : layout) {
            sorted.push_back(std::move(batches[b]));
            sortedMembers.push_back(std::move(members[b]));
        }
        batches = std::move(sorted);
        members = std::move(sortedMembers);
    }
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    std::vector<StaticPiece> pieces;
    for (size_t b = 0; b < batches.size(); ++b) {
        batches[b].first = static_cast<int>(indices.size());
        batches[b].pieceBegin = static_cast<int>(pieces.size());
        for (const MeshDraw* d : members[b]) {
            StaticPiece& piece = pieces.emplace_back();
            piece.first = static_cast<int>(indices.size());
            piece.min = Vec3(FLT_MAX);
            piece.max = Vec3(-FLT_MAX);
            const Mesh& m = *d->mesh;
            const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(d->model)));
            const auto base = static_cast<uint32_t>(vertices.size() / kStaticFloats);
            const Vec4& st = d->textureST;
            const Color &c = d->color, &e = d->emission;
            for (size_t i = 0; i < m.vertices.size(); ++i) {
                const Vec3 p = Vec3(d->model * glm::vec4(m.vertices[i], 1.f));
                piece.min = glm::min(piece.min, p);
                piece.max = glm::max(piece.max, p);
                Vec3 n = normal * (i < m.normals.size() ? m.normals[i] : Vec3(0, 1, 0));
                if (glm::dot(n, n) > 0.f) n = glm::normalize(n);
                const Vec2 t =
                    (i < m.uvs.size() ? m.uvs[i] : Vec2(0.f)) * Vec2(st.x, st.y) + Vec2(st.z, st.w);
                vertices.insert(vertices.end(),
                                {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y, c.r, c.g, c.b, e.r, e.g, e.b});
            }
            // In the world a mirrored piece's triangles wind the other way round; merged, they
            // are drawn with everyone else's winding, so they are turned back here.
            const bool mirrored = glm::determinant(glm::mat3(d->model)) < 0.f;
            for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
                for (size_t k :
                     {size_t(0), mirrored ? size_t(2) : size_t(1), mirrored ? size_t(1) : size_t(2)})
                    indices.push_back(base + m.indices[t + k]);
            piece.count = static_cast<int>(indices.size()) - piece.first;
            batches[b].min = glm::min(batches[b].min, piece.min);
            batches[b].max = glm::max(batches[b].max, piece.max);
        }
        batches[b].count = static_cast<int>(indices.size()) - batches[b].first;
        batches[b].pieceEnd = static_cast<int>(pieces.size());
    }
    if (!static_.vao) {
        glGenVertexArrays(1, &static_.vao);
        glGenBuffers(1, &static_.vbo);
        glGenBuffers(1, &static_.ibo);
        glBindVertexArray(static_.vao);
        glBindBuffer(GL_ARRAY_BUFFER, static_.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_.ibo);
        constexpr auto stride = static_cast<GLsizei>(kStaticFloats * sizeof(float));
        const std::array<std::pair<int, int>, 5> attributes{{{0, 3}, {1, 3}, {2, 2}, {3, 3}, {4, 3}}};
        size_t offset = 0;
        for (auto [location, size] : attributes) {
            glEnableVertexAttribArray(GLuint(location));
            glVertexAttribPointer(GLuint(location), size, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offset * sizeof(float)));
            offset += size_t(size);
        }
    } else {
        glBindVertexArray(static_.vao);
        glBindBuffer(GL_ARRAY_BUFFER, static_.vbo);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    static_.batches = std::move(batches);
    static_.pieces = std::move(pieces);
    ++static_.rebuilds;
}

const GlRenderer::MeshProgram* GlRenderer::meshProgram(unsigned features) {
    auto [it, fresh] = meshPrograms_.try_emplace(features);
    MeshProgram& p = it->second;
    if (fresh) {
        std::string error;
        p.id = linkProgram(meshSource(kMeshVertex, features).c_str(),
                           meshSource(kMeshFragment, features).c_str(), error);
        // Kept as a failed entry, so it is tried and logged once.
        if (!p.id) Log::error("GL: a mesh shader variant ({}) failed: {}", features, error);
        const GLuint id = p.id;
        auto at = [&](const char* name) { return glGetUniformLocation(id, name); };
        p.mvp = at("uMvp"), p.model = at("uModel"), p.normal = at("uNormal"), p.st = at("uST");
        p.color = at("uColor"), p.tex = at("uTex"), p.emission = at("uEmission"), p.ambient = at("uAmbient");
        p.lightDir = at("uLightDir"), p.lightColor = at("uLightColor");
        p.eye = at("uEye"), p.fogColor = at("uFogColor"), p.fogParams = at("uFogParams");
        p.lightVP = at("uLightVP"), p.shadowMap = at("uShadowMap");
        p.shadowBias = at("uShadowBias"), p.shadowBox = at("uShadowBox");
    }
    return p.id ? &p : nullptr;
}

void GlRenderer::drawScene(const Camera& camera, int width, int height, int shadowMapSize, Rows rows) {
    const SceneView view =
        readScene(engine_, camera, float(width) / float(std::max(1, height)), shadowMapSize);
    // The scenery goes in merged batches; what moves or changes is drawn one by one.
    // Translucent scenery (windows) is merged too, into batches of its own; what is left of it
    // is drawn one by one with the translucent things that move.
    std::vector<const MeshDraw*> scenery, rest, dynamic, floating;
    for (const MeshDraw& d : view.opaque) (isScenery(d) ? scenery : dynamic).push_back(&d);
    for (const MeshDraw& d : view.transparent) (isScenery(d) ? scenery : floating).push_back(&d);
    prepareStaticBatches(scenery, rest);
    for (const MeshDraw* d : rest) (d->color.a < 1.f ? floating : dynamic).push_back(d);
    const bool batched = !static_.batches.empty();
    stats_.staticRebuilds = static_.rebuilds;
    const bool shadows = view.shadow.on && !shadowsBroken_ && drawShadowMap(view, dynamic, batched);
    glViewport(0, 0, width, height);
    if (rows.to < 0 || (rows.from <= 0 && rows.to >= height)) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, rows.from, width, rows.to - rows.from);
    }
    glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, view.clearColor.a);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    const SceneLighting& l = view.lighting;
    const int count = std::min<int>(kMaxLights, static_cast<int>(l.directional.size()));
    std::vector<float> dirs, colors;
    for (int i = 0; i < count; ++i) {
        const auto& d = l.directional[size_t(i)];
        dirs.insert(dirs.end(), {d.direction.x, d.direction.y, d.direction.z});
        colors.insert(colors.end(), {d.color.r, d.color.g, d.color.b});
    }
    const bool lookups = shadows && view.shadow.light < count;
    if (lookups) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowLookup_.texture);
    }
    glActiveTexture(GL_TEXTURE0);
    const unsigned fog = view.fog.on ? unsigned(std::clamp(view.fog.mode, 0, 2) + 1) << kFogShift : 0u;
    auto features = [&](const MeshDraw& d, unsigned tex) {
        unsigned f = fog | (tex ? kTextured : 0u);
        if (lookups && d.receiveShadows) f |= kShadowed | (view.shadow.soft ? kSoftShadow : 0u);
        // Without a lookup the shadowing light's share is not kept apart.
        return f | lightFeatures(count, f & kShadowed ? view.shadow.light : -1);
    };
    const uint64_t scene = ++scenes_;
    unsigned current = 0;  // the program in use, when one of the variants
    // Binds the variant; the values every draw of this scene shares go in once per scene.
    auto use = [&](unsigned f) -> const MeshProgram* {
        const MeshProgram* p = meshProgram(f);
        if (!p) return nullptr;
        if (p->id != current) glUseProgram(current = p->id);
        if (p->scene == scene) return p;
        p->scene = scene;
        if (count) {
            glUniform3fv(p->lightDir, count, dirs.data());
            glUniform3fv(p->lightColor, count, colors.data());
        }
        glUniform3f(p->ambient, l.ambient.r, l.ambient.g, l.ambient.b);
        glUniform3f(p->eye, view.eye.x, view.eye.y, view.eye.z);
        glUniform3f(p->fogColor, view.fog.color.r, view.fog.color.g, view.fog.color.b);
        glUniform3f(p->fogParams, view.fog.density, view.fog.start, view.fog.end);
        glUniform1i(p->tex, 0);
        glUniform1i(p->shadowMap, 1);
        if (f & kShadowed) {
            const ShadowLookup& k = shadowLookup_;
            glUniformMatrix4fv(p->lightVP, 1, GL_FALSE, &k.lightViewProjection[0][0]);
            glUniform4f(p->shadowBox, k.boxMin.x, k.boxMin.y, k.boxMax.x, k.boxMax.y);
            glUniform3f(p->shadowBias, view.shadow.normalOffset, view.shadow.depthBias,
                        view.shadow.slopeBias);
        }
        return p;
    };
    // The look of a draw: colour, offsets, emission and texture.
    auto look = [&](const MeshProgram& p, const MeshDraw& d, unsigned tex) {
        glUniform4f(p.color, d.color.r, d.color.g, d.color.b, d.color.a);
        glUniform4f(p.st, d.textureST.x, d.textureST.y, d.textureST.z, d.textureST.w);
        glUniform3f(p.emission, d.emission.r, d.emission.g, d.emission.b);
        glBindTexture(GL_TEXTURE_2D, tex ? tex : white_);
    };
    auto draw = [&](const MeshDraw& d) {
        const unsigned tex = texture(d.texture);
        const MeshProgram* p = use(features(d, tex));
        if (!p) return;
        const GpuMesh& g = mesh(d.mesh);
        const glm::mat4 mvp = view.viewProjection * d.model;
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(d.model)));
        glUniformMatrix4fv(p->mvp, 1, GL_FALSE, &mvp[0][0]);
        glUniformMatrix4fv(p->model, 1, GL_FALSE, &d.model[0][0]);
        glUniformMatrix3fv(p->normal, 1, GL_FALSE, &normal[0][0]);
        // A mirrored object (a right-hand wheel) turns its triangles' winding round.
        glFrontFace(glm::determinant(glm::mat3(d.model)) < 0.f ? GL_CCW : GL_CW);
        look(*p, d, tex);
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        stats_.triangles += g.indexCount / 3;
    };
    glDisable(GL_BLEND);
    // Nearest first, so the depth test turns away most of what lies behind before it is
    // shaded. A depth pass ahead of the colour one would shade each pixel once, but a
    // software driver transforms and bins every corner again for it, which costs more than
    // the few pixels shaded twice.
    // What the view cannot see is left out before the driver transforms its every corner.
    const Volume seen(view.viewProjection);
    std::vector<const MeshDraw*> order;
    for (const MeshDraw* d : dynamic)
        if (seen.touches(*d)) order.push_back(d);
    std::vector<const StaticBatch*> opaqueShown, translucentShown;
    for (const StaticBatch& b : static_.batches)
        if (seen.touches(b.min, b.max)) (translucent(b) ? translucentShown : opaqueShown).push_back(&b);
    // Merged scenery in that order: one call for each run of batches that share a variant,
    // texture and opacity, or (`anyOrder`) for all of them.
    auto drawBatches = [&](const std::vector<const StaticBatch*>& batches, bool anyOrder) {
        const glm::mat4 identity(1.f);
        const glm::mat3 normal(1.f);
        glFrontFace(GL_CW);
        glBindVertexArray(static_.vao);
        using Key = std::tuple<unsigned, unsigned, float>;
        std::vector<std::pair<Key, IndexRuns>> groups;
        for (const StaticBatch* b : batches) {
            const unsigned tex = texture(b->look.texture);
            const bool glows =
                b->look.emission.r > 0.f || b->look.emission.g > 0.f || b->look.emission.b > 0.f;
            const Key key{features(b->look, tex) | kVertexLook | (glows ? kVertexEmission : 0u), tex,
                          b->look.color.a};
            auto group =
                anyOrder ? std::find_if(groups.begin(), groups.end(),
                                        [&](const auto& g) { return g.first == key; })
                         : (!groups.empty() && groups.back().first == key ? groups.end() - 1 : groups.end());
            if (group == groups.end()) group = groups.insert(groups.end(), {key, IndexRuns()});
            if (seen.contains(b->min, b->max)) {
                group->second.add(b->first, b->count);
                stats_.triangles += b->count / 3;
                continue;
            }
            // Partly in view: only its pieces in view.
            for (int i = b->pieceBegin; i < b->pieceEnd; ++i) {
                const StaticPiece& piece = static_.pieces[size_t(i)];
                if (!seen.touches(piece.min, piece.max)) continue;
                group->second.add(piece.first, piece.count);
                stats_.triangles += piece.count / 3;
            }
        }
        for (auto& [key, runs] : groups) {
            const MeshProgram* p = use(std::get<0>(key));
            if (!p) continue;
            if (p->batches != scene) {
                p->batches = scene;
                glUniformMatrix4fv(p->mvp, 1, GL_FALSE, &view.viewProjection[0][0]);
                glUniformMatrix4fv(p->model, 1, GL_FALSE, &identity[0][0]);
                glUniformMatrix3fv(p->normal, 1, GL_FALSE, &normal[0][0]);
            }
            glUniform4f(p->color, 1.f, 1.f, 1.f, std::get<2>(key));
            glBindTexture(GL_TEXTURE_2D, std::get<1>(key) ? std::get<1>(key) : white_);
            stats_.drawCalls += runs.draw();
        }
    };
    auto distance = [&](const MeshDraw* d) {
        const Vec3 p(d->model[3]);
        return glm::dot(p - view.eye, p - view.eye);
    };
    std::sort(order.begin(), order.end(),
              [&](const MeshDraw* a, const MeshDraw* b) { return distance(a) < distance(b); });
    for (const MeshDraw* d : order) draw(*d);
    // The batch's nearest point: the ground's squares are large and shown from inside.
    auto nearest = [&](const StaticBatch* b) {
        const Vec3 p = glm::clamp(view.eye, b->min, b->max);
        return glm::dot(p - view.eye, p - view.eye);
    };
    if (batched) {
        std::sort(opaqueShown.begin(), opaqueShown.end(),
                  [&](const StaticBatch* a, const StaticBatch* b) { return nearest(a) < nearest(b); });
        // Nearest first; grouped, the groups in the order of their nearest batch.
        drawBatches(opaqueShown, true);
        stats_.staticBatches = static_cast<int>(static_.batches.size());
    }
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    // The sky after the opaque things, on the far plane: only the pixels they left empty.
    if (view.sky.on) drawSky(view);
    current = 0;
    if (!floating.empty() || !translucentShown.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        // The merged ones farthest first, so one behind another blends under it.
        std::sort(translucentShown.begin(), translucentShown.end(),
                  [&](const StaticBatch* a, const StaticBatch* b) { return nearest(a) > nearest(b); });
        drawBatches(translucentShown, false);
        for (const MeshDraw* d : floating)
            if (seen.touches(*d)) draw(*d);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    stats_.drawCalls += particles_.draw(view, width, height);
    glBindVertexArray(0);
}

void GlRenderer::drawUi(const std::vector<UiQuad>& quads, int width, int height) {
    if (quads.empty()) return;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(uiFillProgram_);
    glUniform2f(glGetUniformLocation(uiFillProgram_, "uTarget"), float(width), float(height));
    glUseProgram(uiProgram_);
    glUniform2f(glGetUniformLocation(uiProgram_, "uTarget"), float(width), float(height));
    glUniform1i(glGetUniformLocation(uiProgram_, "uTex"), 0);
    unsigned bound = uiProgram_;
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    // All the quads go up in one buffer; a draw covers each run of quads on one texture.
    std::vector<UiVertex> vertices;
    vertices.reserve(quads.size() * 6);
    // A run: its texture, whether it is opaque fills only (drawn without blending: the same
    // pixels, without reading back what lies under them), its first vertex.
    struct Run {
        unsigned texture;
        bool opaque;
        size_t first;
    };
    std::vector<Run> runs;
    for (const UiQuad& q : quads) {
        float mode = 0.f;
        unsigned tex = white_;
        Vec2 uv0 = q.uvMin, uv1 = q.uvMax;
        if (q.kind == UiQuadKind::Glyph) {
            mode = 2.f;
            tex = atlas_;
        } else if (q.kind == UiQuadKind::Sprite) {
            if (const unsigned sprite = texture(q.texture)) {
                mode = 1.f;
                tex = sprite;
                // Sprites went up bottom row first; the quad's v grows downward.
                uv0.y = 1.f - q.uvMin.y;
                uv1.y = 1.f - q.uvMax.y;
            }
        }
        const bool opaque = tex == white_ && q.color.a >= 1.f;
        if (runs.empty() || runs.back().texture != tex || runs.back().opaque != opaque)
            runs.push_back({tex, opaque, vertices.size()});
        const Color& c = q.color;
        // A turned quad's corners are where its turn takes them; the texture coordinates stay.
        const std::array<Vec2, 4> p = q.corners();
        const UiVertex a{p[0].x, p[0].y, uv0.x, uv0.y, c.r, c.g, c.b, c.a, mode};
        const UiVertex b{p[1].x, p[1].y, uv1.x, uv0.y, c.r, c.g, c.b, c.a, mode};
        const UiVertex d{p[2].x, p[2].y, uv1.x, uv1.y, c.r, c.g, c.b, c.a, mode};
        const UiVertex e{p[3].x, p[3].y, uv0.x, uv1.y, c.r, c.g, c.b, c.a, mode};
        vertices.insert(vertices.end(), {a, b, d, a, d, e});
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    bool blending = true;
    for (size_t r = 0; r < runs.size(); ++r) {
        const size_t end = r + 1 < runs.size() ? runs[r + 1].first : vertices.size();
        const unsigned program = runs[r].texture == white_ ? uiFillProgram_ : uiProgram_;
        if (program != bound) glUseProgram(bound = program);
        if (runs[r].opaque == blending) {
            blending = !runs[r].opaque;
            if (blending)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
        }
        glBindTexture(GL_TEXTURE_2D, runs[r].texture);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(runs[r].first),
                     static_cast<GLsizei>(end - runs[r].first));
        ++stats_.drawCalls;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

namespace {

// As many shadow texels to a drawn pixel as at full scale, in steps of 128 texels.
int shadowMapSizeFor(float sceneScale) {
    const int size = static_cast<int>(std::lround(float(kShadowMapSize) * sceneScale / 128.f)) * 128;
    return std::clamp(size, 512, kShadowMapSize);
}

}  // namespace

// The rows of a picture of that size (GL's, from the bottom) that no opaque fill across its
// whole width covers, from either edge inward.
GlRenderer::Rows GlRenderer::uncoveredRows(std::initializer_list<const std::vector<UiQuad>*> layers,
                                           int width, int height) {
    // Quads' rows run from the top; the result's from the bottom.
    float top = 0.f, bottom = float(height);
    std::vector<std::pair<float, float>> bars;
    for (const auto* quads : layers)
        for (const UiQuad& q : *quads)
            if (q.kind == UiQuadKind::Fill && !q.turned && q.color.a >= 1.f && q.min.x <= 0.f &&
                q.max.x >= float(width))
                bars.emplace_back(q.min.y, q.max.y);
    for (bool moved = true; moved && top < bottom;) {
        moved = false;
        for (const auto& [y0, y1] : bars) {
            if (y0 <= top && y1 > top) top = y1, moved = true;
            if (y1 >= bottom && y0 < bottom) bottom = y0, moved = true;
        }
    }
    if (top >= bottom) return {0, 0};
    return {std::max(0, height - static_cast<int>(std::ceil(bottom))),
            std::min(height, height - static_cast<int>(std::floor(top)))};
}

void GlRenderer::drawScreen(int width, int height, const std::vector<UiQuad>& overlay, float sceneScale) {
    stats_ = {};
    if (!live_) return;
    const int sw = std::max(1, static_cast<int>(std::lround(float(width) * sceneScale)));
    const int sh = std::max(1, static_cast<int>(std::lround(float(height) * sceneScale)));
    const std::vector<UiQuad> ui = readUi(engine_, width, height);
    const ScreenOverlays* overlays = engine_.findSystem<ScreenOverlays>();
    const std::vector<UiQuad> adverts = overlays ? overlays->quads(width, height) : std::vector<UiQuad>{};
    // The 3D scene is drawn only in the rows that no opaque bar across the whole picture (a
    // banner, a full-screen advert) covers.
    const Rows rows = uncoveredRows({&ui, &adverts, &overlay}, width, height);
    // Every screen camera clears its whole view, so only the last one's picture shows.
    Camera* c = shownScreenCamera(engine_);
    if (c && rows.from < rows.to) {
        GLint target = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
        if ((sw < width || sh < height) && bindTarget(scaled_, sw, sh)) {
            // The scene into the smaller target, then stretched over the whole picture. Its
            // rows reach one past the shown ones: the filtered read takes the next row in.
            const float k = float(sh) / float(height);
            const Rows scaled{std::max(0, static_cast<int>(std::floor(float(rows.from) * k)) - 1),
                              std::min(sh, static_cast<int>(std::ceil(float(rows.to) * k)) + 1)};
            drawScene(*c, sw, sh, shadowMapSizeFor(sceneScale), scaled);
            // A filtered read of the smaller picture for each window pixel.
            glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
            glViewport(0, 0, width, height);
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, rows.from, width, rows.to - rows.from);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            glDisable(GL_BLEND);
            glUseProgram(stretchProgram_);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, scaled_.color);
            glBindVertexArray(emptyVao_);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glBindVertexArray(0);
            ++stats_.drawCalls;
        } else {
            releaseTarget(scaled_);
            drawScene(*c, width, height, kShadowMapSize, rows);
        }
        glDisable(GL_SCISSOR_TEST);
    } else if (!c) {
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    drawUi(ui, width, height);
    drawUi(adverts, width, height);
    drawUi(overlay, width, height);
    if (++frames_ % 600 == 0) prune();
    stats_.meshesCached = static_cast<int>(meshes_.size());
    stats_.texturesCached = static_cast<int>(textures_.size());
}

void GlRenderer::drawReferenceFrame(int width, int height) {
    glViewport(0, 0, width, height);
    glClearColor(0.1f, 0.1f, 0.1f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(refProgram_);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

void GlRenderer::readPixels(PixelImage& target) {
    const int w = target.width(), h = target.height();
    std::vector<uint8_t> rows(size_t(w) * size_t(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's first row is the bottom one.
    const size_t row = size_t(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy_n(rows.data() + size_t(h - 1 - y) * row, row, target.data() + size_t(y) * row);
}

bool GlRenderer::bindTarget(Target& t, int width, int height) {
    if (t.fbo && t.width == width && t.height == height) {
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        return true;
    }
    releaseTarget(t);
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSide);
    if (width > maxSide || height > maxSide) {
        Log::warning("GL: an off-screen target of {}x{} is larger than this driver allows ({})", width,
                     height, maxSide);
        return false;
    }
    glGenFramebuffers(1, &t.fbo);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    if (t.sampled) {
        glGenTextures(1, &t.color);
        glBindTexture(GL_TEXTURE_2D, t.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    } else {
        glGenRenderbuffers(1, &t.color);
        glBindRenderbuffer(GL_RENDERBUFFER, t.color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::warning("GL: the driver refused an off-screen target of {}x{}", width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        releaseTarget(t);
        return false;
    }
    t.width = width;
    t.height = height;
    return true;
}

void GlRenderer::releaseTarget(Target& t) {
    if (!t.fbo) return;
    glDeleteFramebuffers(1, &t.fbo);
    if (t.sampled)
        glDeleteTextures(1, &t.color);
    else
        glDeleteRenderbuffers(1, &t.color);
    glDeleteRenderbuffers(1, &t.depth);
    t.fbo = t.color = t.depth = 0;
    t.width = t.height = 0;
}

bool GlRenderer::renderCamera(const Camera& camera, PixelImage& target) {
    if (!live_ || target.empty() || !bindTarget(capture_, target.width(), target.height())) return false;
    drawScene(camera, target.width(), target.height(), kShadowMapSize);
    readPixels(target);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

bool GlRenderer::renderScreen(PixelImage& target) {
    if (!live_ || target.empty() || !bindTarget(capture_, target.width(), target.height())) return false;
    const Stats kept = stats_;
    drawScreen(target.width(), target.height());
    stats_ = kept;
    readPixels(target);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

}  // namespace hw::frontend
