/*
 * Turns a view's particles into one list of coloured triangles and draws it with a single call.
 * The quads are projected to pixels on the CPU, so the shaders only map them to clip space and
 * pass the colour on. init() has to succeed first; a program_ of 0 marks an object without GL
 * resources, which draw() and release() check before any GL call.
 */
#include "frontend/GlParticles.h"
#include "frontend/GlProgram.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <vector>

#include "platform/render/RenderView.h"

namespace hw::frontend {

namespace {

// With w at 1 nothing is divided afterwards, so the depth can be compared directly with the
// scene's. In an 800x600 target, pixel (200, 150) goes to (-0.5, 0.5).
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;  // target pixels (row 0 at the top) and window depth
layout(location = 1) in vec4 aColor;
uniform vec2 uTarget;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = vec4(aPos.x / uTarget.x * 2.0 - 1.0, 1.0 - aPos.y / uTarget.y * 2.0, aPos.z * 2.0 - 1.0, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

// Uploaded as it lies in memory: attribute 0 reads three floats from x and attribute 1 four from
// r, so the fields' order must match init().
struct Vertex {
    float x, y, z, r, g, b, a;
};

}  // namespace

bool GlParticles::init(std::string& error) {
    program_ = linkProgram(kVertex, kFragment, error, "particle ");
    if (!program_) return false;
    targetLocation_ = glGetUniformLocation(program_, "uTarget");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    // Bound before the attribute pointers are set, because each pointer records the buffer bound
    // at that moment.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    constexpr auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);
    return true;
}

// Can be called repeatedly: the ids are zeroed, so the destructor makes no GL calls after an
// earlier release.
void GlParticles::release() {
    if (!program_) return;
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
    program_ = vao_ = vbo_ = 0;
}

int GlParticles::draw(const SceneView& view, int width, int height) {
    if (!program_ || view.particles.empty()) return 0;
    const std::vector<ParticleQuad> quads = projectParticles(view, width, height);
    if (quads.empty()) return 0;
    std::vector<Vertex> vertices;
    vertices.reserve(quads.size() * 6);
    for (const ParticleQuad& q : quads) {
        const Color& c = q.color;
        auto at = [&](int i) { return Vertex{q.corners[i].x, q.corners[i].y, q.depth, c.r, c.g, c.b, c.a}; };
        // Two triangles sharing the diagonal from corner 0 to corner 2, six vertices a quad.
        vertices.insert(vertices.end(), {at(0), at(1), at(2), at(0), at(2), at(3)});
    }
    glUseProgram(program_);
    glUniform2f(targetLocation_, float(width), float(height));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so an opaque target stays opaque: a particle of 0.5 over 1 gives
    // 0.5 + 0.5 = 1, where the colour's factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    // glClear leaves depth alone while its writes are masked off, so they must be on again before
    // the next clear.
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    return 1;
}

}  // namespace hw::frontend
