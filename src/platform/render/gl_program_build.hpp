#pragma once
// A GL program whose compiling and linking is handed to the driver at once and waited for only
// when its result is asked for, so that several programs are sent before any is waited for: each
// question to a browser's GL is a round trip to its GPU process, and the old way (a status after
// every compile and link) made six of them.
#include <GLES3/gl3.h>

#include <string>

namespace dl::render {

class GlProgramBuild {
  public:
    // Compiles both stages and links them, without waiting for either.
    GlProgramBuild(const char* vertexSource, const char* fragmentSource);
    ~GlProgramBuild();
    GlProgramBuild(const GlProgramBuild&) = delete;
    GlProgramBuild& operator=(const GlProgramBuild&) = delete;

    // The linked program, the caller's from then on; 0 when a stage did not compile or the link
    // failed, with the driver's log (and which it was) in `error`.
    GLuint Finish(std::string& error);

  private:
    void DeleteShaders();

    GLuint vertex_ = 0, fragment_ = 0, program_ = 0;
};

}  // namespace dl::render
