#pragma once
// The menu camera's two views, the menu and the character selection, chosen by its animator's
// bool "inSelection": when the bool changes the camera glides to the other view (real time, so
// it glides at the same pace whatever the game clock does).
#include <glm/vec3.hpp>

#include "platform/component.hpp"

namespace dl {

class Animator;

class MenuCameraViews : public Component {
  public:
    struct View {
        glm::vec3 position{0.0f};
        glm::vec3 eulerAngles{0.0f};  // degrees
    };
    View menuView;
    View selectionView;
    float moveSeconds = 0.6f;

    void Start() override;
    void LateUpdate() override;

    [[nodiscard]] bool inSelection() const noexcept { return shown_; }

  private:
    void GoTo(const View& view, bool glide);

    Animator* animator_ = nullptr;
    bool shown_ = false;
};

}  // namespace dl
