#include "runner/android_script.hpp"

#include "platform/engine.hpp"

namespace dl {

void AndroidScript::Update() {
    // A page cannot quit: there the pause key's component hears Escape instead.
    if (engine().host().canQuit && engine().input().GetKeyDown(Key::Escape)) engine().Quit();
}

}  // namespace dl
