#include "platform/render/gl_program_build.hpp"

namespace dl::render {

namespace {

GLuint StartCompile(GLenum type, const char* source) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

// The stage's log when it did not compile; empty when it did.
std::string CompileFailure(GLuint shader, const char* stage) {
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return {};
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    return std::string(stage) + " shader: " + log;
}

}  // namespace

GlProgramBuild::GlProgramBuild(const char* vertexSource, const char* fragmentSource)
    : vertex_(StartCompile(GL_VERTEX_SHADER, vertexSource)),
      fragment_(StartCompile(GL_FRAGMENT_SHADER, fragmentSource)),
      program_(glCreateProgram()) {
    glAttachShader(program_, vertex_);
    glAttachShader(program_, fragment_);
    glLinkProgram(program_);
}

GlProgramBuild::~GlProgramBuild() {
    // Attached shaders go with the program.
    glDeleteShader(vertex_);
    glDeleteShader(fragment_);
    glDeleteProgram(program_);
}

bool GlProgramBuild::Check(std::string& error) {
    if (!checked_) {
        checked_ = true;
        // One wait when all went well; the stages are asked only to say which one failed.
        GLint linked = 0;
        glGetProgramiv(program_, GL_LINK_STATUS, &linked);
        if (!linked) {
            failure_ = CompileFailure(vertex_, "vertex");
            if (failure_.empty()) failure_ = CompileFailure(fragment_, "fragment");
            if (failure_.empty()) {
                char log[1024] = {};
                glGetProgramInfoLog(program_, sizeof log, nullptr, log);
                failure_ = std::string("link: ") + log;
            }
        }
    }
    if (failure_.empty()) return true;
    error = failure_;
    return false;
}

}  // namespace dl::render
