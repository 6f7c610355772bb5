/*
 * Builds a GL program from two shader sources, compiling each in turn and then linking them; the
 * first stage to fail stops the work. Needs a current GL context. Each failure deletes what was
 * made so far, so the caller gets either a program it must delete or 0 with nothing to free.
 */
#include "frontend/GlProgram.h"

#include <epoxy/gl.h>

#include <string>

namespace hw::frontend {

namespace {

unsigned compile(GLenum type, const char* source, std::string& error, const char* prefix) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // A longer log is cut to fit, still ending in a null.
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(prefix) + "shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

unsigned linkProgram(const char* vertex, const char* fragment, std::string& error, const char* prefix) {
    const unsigned v = compile(GL_VERTEX_SHADER, vertex, error, prefix);
    if (!v) return 0;
    const unsigned f = compile(GL_FRAGMENT_SHADER, fragment, error, prefix);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // GL only marks an attached shader for deletion and frees it along with the program, so this
    // can come before the link result is known.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string(prefix) + "program: " + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace hw::frontend
