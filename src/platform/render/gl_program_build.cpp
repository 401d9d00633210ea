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
    DeleteShaders();
    if (program_) glDeleteProgram(program_);
}

void GlProgramBuild::DeleteShaders() {
    if (vertex_) glDeleteShader(vertex_);
    if (fragment_) glDeleteShader(fragment_);
    vertex_ = fragment_ = 0;
}

GLuint GlProgramBuild::Finish(std::string& error) {
    if (!program_) {
        error = "the program was taken already";
        return 0;
    }
    // One wait when all went well; the stages are asked only to say which one failed.
    GLint linked = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
        error = CompileFailure(vertex_, "vertex");
        if (error.empty()) error = CompileFailure(fragment_, "fragment");
        if (error.empty()) {
            char log[1024] = {};
            glGetProgramInfoLog(program_, sizeof log, nullptr, log);
            error = std::string("link: ") + log;
        }
        DeleteShaders();
        glDeleteProgram(program_);
        program_ = 0;
        return 0;
    }
    DeleteShaders();
    const GLuint program = program_;
    program_ = 0;
    return program;
}

}  // namespace dl::render
