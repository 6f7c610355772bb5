#include "frontend/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/MeshRenderer.h"

namespace hw::frontend {

namespace {

constexpr int kMaxLights = 4;

const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uMvp;
uniform mat4 uModel;
uniform mat3 uNormal;
uniform vec4 uST;
out vec3 vNormal;
out vec2 vUv;
out vec3 vWorld;
void main() {
    vWorld = (uModel * vec4(aPos, 1.0)).xyz;
    vNormal = uNormal * aNormal;
    vUv = aUv * uST.xy + uST.zw;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

const char* kMeshFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
uniform vec4 uColor;
uniform bool uHasTex;
uniform sampler2D uTex;
uniform vec3 uEmission;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uLightDir[4];
uniform vec3 uLightColor[4];
uniform vec3 uEye;
uniform bool uFogOn;
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams; // density, start, end
out vec4 outColor;
void main() {
    vec4 base = uColor;
    if (uHasTex) base.rgb *= texture(uTex, vUv).rgb;
    vec3 n = normalize(vNormal);
    vec3 lit = uAmbient;
    for (int i = 0; i < uLightCount; ++i) lit += uLightColor[i] * max(0.0, dot(n, -uLightDir[i]));
    vec3 c = min(base.rgb * lit, vec3(1.0));
    c = min(c + uEmission, vec3(1.0));
    if (uFogOn) {
        float d = length(vWorld - uEye);
        float f;
        if (uFogMode == 0) f = clamp((uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);
        else if (uFogMode == 1) f = exp(-uFogParams.x * d);
        else f = exp(-(uFogParams.x * d) * (uFogParams.x * d));
        c = mix(uFogColor, c, f);
    }
    outColor = vec4(c, base.a);
}
)";

// Quads in target pixels (row 0 at the top). Mode 0 fills, 1 samples a sprite, 2 the atlas.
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
uniform sampler2D uAtlas;
uniform sampler2D uSprite;
out vec4 outColor;
void main() {
    if (vMode == 1) outColor = vColor * texture(uSprite, vUv);
    else if (vMode == 2) outColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
    else outColor = vColor;
}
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

unsigned compile(GLenum type, const char* source, std::string& error) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

unsigned link(const char* vertex, const char* fragment, std::string& error) {
    const unsigned v = compile(GL_VERTEX_SHADER, vertex, error);
    if (!v) return 0;
    const unsigned f = compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("program: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

struct UiVertex {
    float x, y, u, v, r, g, b, a, mode;
};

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
    releaseOffscreen();
    particles_.release();
    glDeleteTextures(1, &atlas_);
    glDeleteTextures(1, &white_);
    glDeleteVertexArrays(1, &uiVao_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteBuffers(1, &uiVbo_);
    glDeleteProgram(meshProgram_);
    glDeleteProgram(uiProgram_);
    glDeleteProgram(refProgram_);
    meshes_.clear();
    textures_.clear();
}

bool GlRenderer::init(std::string& error) {
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, the context gives " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return false;
    }
    meshProgram_ = link(kMeshVertex, kMeshFragment, error);
    uiProgram_ = meshProgram_ ? link(kUiVertex, kUiFragment, error) : 0;
    refProgram_ = uiProgram_ ? link(kRefVertex, kRefFragment, error) : 0;
    if (!refProgram_ || !particles_.init(error)) return false;
    live_ = true;
    const GLuint p = meshProgram_;
    u_ = {glGetUniformLocation(p, "uMvp"),       glGetUniformLocation(p, "uModel"),
          glGetUniformLocation(p, "uNormal"),    glGetUniformLocation(p, "uColor"),
          glGetUniformLocation(p, "uST"),        glGetUniformLocation(p, "uHasTex"),
          glGetUniformLocation(p, "uTex"),       glGetUniformLocation(p, "uEmission"),
          glGetUniformLocation(p, "uAmbient"),   glGetUniformLocation(p, "uLightCount"),
          glGetUniformLocation(p, "uLightDir"),  glGetUniformLocation(p, "uLightColor"),
          glGetUniformLocation(p, "uEye"),       glGetUniformLocation(p, "uFogOn"),
          glGetUniformLocation(p, "uFogMode"),   glGetUniformLocation(p, "uFogColor"),
          glGetUniformLocation(p, "uFogParams")};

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
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, mode)));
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
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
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

void GlRenderer::drawScene(const Camera& camera, int width, int height) {
    const SceneView view = readScene(engine_, camera, float(width) / float(std::max(1, height)));
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, view.clearColor.a);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glUseProgram(meshProgram_);
    const SceneLighting& l = view.lighting;
    const int count = std::min<int>(kMaxLights, static_cast<int>(l.directional.size()));
    std::vector<float> dirs, colors;
    for (int i = 0; i < count; ++i) {
        const auto& d = l.directional[size_t(i)];
        dirs.insert(dirs.end(), {d.direction.x, d.direction.y, d.direction.z});
        colors.insert(colors.end(), {d.color.r, d.color.g, d.color.b});
    }
    glUniform1i(u_.lightCount, count);
    if (count) {
        glUniform3fv(u_.lightDir, count, dirs.data());
        glUniform3fv(u_.lightColor, count, colors.data());
    }
    glUniform3f(u_.ambient, l.ambient.r, l.ambient.g, l.ambient.b);
    glUniform3f(u_.eye, view.eye.x, view.eye.y, view.eye.z);
    glUniform1i(u_.fogOn, view.fog.on ? 1 : 0);
    glUniform1i(u_.fogMode, view.fog.mode);
    glUniform3f(u_.fogColor, view.fog.color.r, view.fog.color.g, view.fog.color.b);
    glUniform3f(u_.fogParams, view.fog.density, view.fog.start, view.fog.end);
    glUniform1i(u_.tex, 0);
    glActiveTexture(GL_TEXTURE0);

    auto draw = [&](const MeshDraw& d) {
        const GpuMesh& g = mesh(d.mesh);
        const glm::mat4 mvp = view.viewProjection * d.model;
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(d.model)));
        glUniformMatrix4fv(u_.mvp, 1, GL_FALSE, &mvp[0][0]);
        glUniformMatrix4fv(u_.model, 1, GL_FALSE, &d.model[0][0]);
        glUniformMatrix3fv(u_.normal, 1, GL_FALSE, &normal[0][0]);
        // A mirrored object (a right-hand wheel) turns its triangles' winding round.
        glFrontFace(glm::determinant(glm::mat3(d.model)) < 0.f ? GL_CCW : GL_CW);
        glUniform4f(u_.color, d.color.r, d.color.g, d.color.b, d.color.a);
        glUniform4f(u_.st, d.textureST.x, d.textureST.y, d.textureST.z, d.textureST.w);
        glUniform3f(u_.emission, d.emission.r, d.emission.g, d.emission.b);
        const unsigned tex = texture(d.texture);
        glUniform1i(u_.hasTex, tex ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, tex ? tex : white_);
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        stats_.triangles += g.indexCount / 3;
    };
    glDisable(GL_BLEND);
    // Nearest first, so the depth test rejects hidden fragments before they are shaded.
    std::vector<const MeshDraw*> order;
    order.reserve(view.opaque.size());
    for (const MeshDraw& d : view.opaque) order.push_back(&d);
    auto distance = [&](const MeshDraw* d) {
        const Vec3 p(d->model[3]);
        return glm::dot(p - view.eye, p - view.eye);
    };
    std::sort(order.begin(), order.end(), [&](const MeshDraw* a, const MeshDraw* b) { return distance(a) < distance(b); });
    for (const MeshDraw* d : order) draw(*d);
    if (!view.transparent.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const MeshDraw& d : view.transparent) draw(d);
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
    glUseProgram(uiProgram_);
    glUniform2f(glGetUniformLocation(uiProgram_, "uTarget"), float(width), float(height));
    glUniform1i(glGetUniformLocation(uiProgram_, "uAtlas"), 0);
    glUniform1i(glGetUniformLocation(uiProgram_, "uSprite"), 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    std::vector<UiVertex> batch;
    unsigned batchSprite = white_;
    auto flush = [&] {
        if (batch.empty()) return;
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, batchSprite);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(UiVertex)), batch.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.size()));
        ++stats_.drawCalls;
        batch.clear();
    };
    for (const UiQuad& q : quads) {
        float mode = 0.f;
        Vec2 uv0 = q.uvMin, uv1 = q.uvMax;
        if (q.kind == UiQuadKind::Glyph) {
            mode = 2.f;
        } else if (q.kind == UiQuadKind::Sprite) {
            const unsigned tex = texture(q.texture);
            if (tex) {
                mode = 1.f;
                if (tex != batchSprite) {
                    flush();
                    batchSprite = tex;
                }
                // Sprites went up bottom row first; the quad's v grows downward.
                uv0.y = 1.f - q.uvMin.y;
                uv1.y = 1.f - q.uvMax.y;
            }
        }
        const Color& c = q.color;
        const UiVertex a{q.min.x, q.min.y, uv0.x, uv0.y, c.r, c.g, c.b, c.a, mode};
        const UiVertex b{q.max.x, q.min.y, uv1.x, uv0.y, c.r, c.g, c.b, c.a, mode};
        const UiVertex d{q.max.x, q.max.y, uv1.x, uv1.y, c.r, c.g, c.b, c.a, mode};
        const UiVertex e{q.min.x, q.max.y, uv0.x, uv1.y, c.r, c.g, c.b, c.a, mode};
        batch.insert(batch.end(), {a, b, d, a, d, e});
    }
    flush();
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

void GlRenderer::drawScreen(int width, int height, const std::vector<UiQuad>& overlay) {
    stats_ = {};
    if (!live_) return;
    // Every screen camera clears its whole view, so only the last one's picture shows.
    if (Camera* c = shownScreenCamera(engine_)) {
        drawScene(*c, width, height);
    } else {
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    drawUi(readUi(engine_, width, height), width, height);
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
    for (int y = 0; y < h; ++y) std::copy_n(rows.data() + size_t(h - 1 - y) * row, row, target.data() + size_t(y) * row);
}

bool GlRenderer::bindOffscreen(int width, int height) {
    if (fbo_ && fboWidth_ == width && fboHeight_ == height) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        return true;
    }
    releaseOffscreen();
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSide);
    if (width > maxSide || height > maxSide) {
        Log::warning("GL: an off-screen target of {}x{} is larger than this driver allows ({})", width, height,
                     maxSide);
        return false;
    }
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &fboColor_);
    glGenRenderbuffers(1, &fboDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, fboColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, fboDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, fboColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fboDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::warning("GL: the driver refused an off-screen target of {}x{}", width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        releaseOffscreen();
        return false;
    }
    fboWidth_ = width;
    fboHeight_ = height;
    return true;
}

void GlRenderer::releaseOffscreen() {
    if (!fbo_) return;
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &fboColor_);
    glDeleteRenderbuffers(1, &fboDepth_);
    fbo_ = fboColor_ = fboDepth_ = 0;
    fboWidth_ = fboHeight_ = 0;
}

bool GlRenderer::renderCamera(const Camera& camera, PixelImage& target) {
    if (!live_ || target.empty() || !bindOffscreen(target.width(), target.height())) return false;
    drawScene(camera, target.width(), target.height());
    readPixels(target);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

bool GlRenderer::renderScreen(PixelImage& target) {
    if (!live_ || target.empty() || !bindOffscreen(target.width(), target.height())) return false;
    const Stats kept = stats_;
    drawScreen(target.width(), target.height());
    stats_ = kept;
    readPixels(target);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

}  // namespace hw::frontend
