#pragma once
// A GL program whose compiling and linking is handed to the driver at once, and whether that
// worked is asked only later. In a browser every question is a round trip to the GPU process,
// which does one thing at a time: asked before the first frame, a link status waited 4 to 47 ms
// behind the page's first paint there. So the first frame draws with its program unasked (a
// program that did not link draws nothing) and the renderer asks on the second.
#include <GLES3/gl3.h>

#include <string>

namespace dl::render {

class GlProgramBuild {
  public:
    // Compiles both stages and links them, without waiting for either.
    GlProgramBuild(const char* vertexSource, const char* fragmentSource);
    ~GlProgramBuild();  // deletes the program
    GlProgramBuild(const GlProgramBuild&) = delete;
    GlProgramBuild& operator=(const GlProgramBuild&) = delete;

    // The program, also before Check.
    [[nodiscard]] GLuint program() const noexcept { return program_; }

    // Whether both stages compiled and the link worked; the first call waits for the driver.
    // When not, the driver's log (and which stage it was) is in `error`.
    bool Check(std::string& error);

  private:
    GLuint vertex_ = 0, fragment_ = 0, program_ = 0;
    bool checked_ = false;
    std::string failure_;  // empty when it linked
};

}  // namespace dl::render
