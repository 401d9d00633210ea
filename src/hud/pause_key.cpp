#include "hud/pause_key.hpp"

#include "core/comfort_settings.hpp"
#include "platform/engine.hpp"

namespace dl {

namespace {
bool Pressable(const Button* b) {
    return b && b->gameObject().activeInHierarchy() && b->interactable;
}
}  // namespace

void PauseKey::Update() {
    const Input& input = engine().input();
    // Where Escape cannot quit (a page), it pauses a run and does nothing else.
    if (!engine().host().canQuit && input.GetKeyDown(Key::Escape)) {
        if (Pressable(pauseButton)) (void)pauseButton->Click();
        return;
    }
    const std::optional<Key> key = CurrentComfort().bindings.KeyOf(Action::Pause);
    if (!input.GetKeyDown(Key::PadStart) && !(key && input.GetKeyDown(*key))) return;
    if (Pressable(pauseButton)) {
        (void)pauseButton->Click();
    } else if (Pressable(resumeButton)) {
        (void)resumeButton->Click();
    }
}

}  // namespace dl
