#pragma once
// The tips panel's second page: the controls. Each action's button shows its keys; clicking it
// waits for the next key, which becomes the action's (clicking it again gives up). Keys that
// keep their own jobs are refused with a word why. The page also names the gamepad's buttons and
// Escape's rule.
#include <array>
#include <optional>

#include "core/key_bindings.hpp"
#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/signal.hpp"
#include "platform/ui.hpp"

namespace dl {

class KeyRemap : public Component {
  public:
    // --- what the scene gives ---
    ObjectRef tipsPage;
    ObjectRef controlsPage;
    Button* pageButton = nullptr;  // "Controls" on the tips page, "Tips" on the controls page
    std::array<Button*, kActionCount> keyButtons{};
    Text* prompt = nullptr;
    Text* title = nullptr;  // "Tips" or "Controls"

    void OnEnable() override;  // a panel opens on its tips
    void OnDisable() override;
    void Update() override;

    void TogglePage();
    void ShowPage(bool controls);
    // Waits for the key to give `action`; a second click on the same action gives up.
    void Remap(Action action);
    [[nodiscard]] std::optional<Action> waiting() const noexcept { return waiting_; }

    void Refresh();

  private:
    std::optional<Action> waiting_;
    ScopedConnection changed_;
};

}  // namespace dl
