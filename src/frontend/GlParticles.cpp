#include "frontend/GlParticles.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <vector>

#include "platform/render/RenderView.h"

namespace hw::frontend {

namespace {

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

struct Vertex {
    float x, y, z, r, g, b, a;
};

unsigned compileShader(GLenum type, const char* source, std::string& error) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("particle shader: ") + log;
    glDeleteShader(s);
    return 0;
}

}  // namespace

bool GlParticles::init(std::string& error) {
    const unsigned v = compileShader(GL_VERTEX_SHADER, kVertex, error);
    const unsigned f = v ? compileShader(GL_FRAGMENT_SHADER, kFragment, error) : 0;
    if (!f) {
        if (v) glDeleteShader(v);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, v);
    glAttachShader(program_, f);
    glLinkProgram(program_);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "particle program does not link";
        glDeleteProgram(program_);
        program_ = 0;
        return false;
    }
    targetLocation_ = glGetUniformLocation(program_, "uTarget");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    constexpr auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);
    return true;
}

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
        vertices.insert(vertices.end(), {at(0), at(1), at(2), at(0), at(2), at(3)});
    }
    glUseProgram(program_);
    glUniform2f(targetLocation_, float(width), float(height));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    return 1;
}

}  // namespace hw::frontend
