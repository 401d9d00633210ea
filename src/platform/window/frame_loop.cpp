#include "platform/window/frame_loop.hpp"

#if defined(__EMSCRIPTEN__) && !defined(DASHLINE_WEB_NODE)
#include <emscripten.h>
#endif

namespace dl {

#if defined(__EMSCRIPTEN__) && !defined(DASHLINE_WEB_NODE)

namespace {
void OnAnimationFrame(void* arg) {
    auto* frame = static_cast<std::function<bool()>*>(arg);
    if ((*frame)()) return;
    emscripten_cancel_main_loop();
    delete frame;
}
}  // namespace

void RunFrameLoop(std::function<bool()> frame) {
    // 0 frames a second: the browser's requestAnimationFrame paces the frames. The loop is not
    // an infinite one: RunFrameLoop returns and the caller's stack unwinds normally.
    emscripten_set_main_loop_arg(OnAnimationFrame, new std::function<bool()>(std::move(frame)), 0,
                                 false);
}

#else

void RunFrameLoop(std::function<bool()> frame) {
    while (frame()) {
    }
}

#endif

}  // namespace dl
