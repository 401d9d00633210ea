/*
 * Polls escape each frame and quits on the press itself.
 */
#include "runner/android_script.hpp"

#include "platform/engine.hpp"

namespace dl {

void AndroidScript::Update() {
    if (engine().input().GetKeyDown(Key::Escape)) engine().Quit();
}

}  // namespace dl
