/*
 * Checks the animator's bool each frame and tweens the camera's local position and rotation when
 * it differs from the view last shown. Start takes the current view without a glide, so shown_
 * matches the bool before LateUpdate begins comparing.
 */
#include "menus/menu_camera_views.hpp"

#include "platform/animator.hpp"
#include "platform/game_object.hpp"
#include "platform/transform.hpp"
#include "platform/tween.hpp"

namespace dl {

namespace {
constexpr const char* kInSelection = "inSelection";
}

void MenuCameraViews::Start() {
    animator_ = GetComponent<Animator>();
    shown_ = animator_ && animator_->GetBool(kInSelection);
    GoTo(shown_ ? selectionView : menuView, false);
}

void MenuCameraViews::LateUpdate() {
    const bool wanted = animator_ && animator_->GetBool(kInSelection);
    if (wanted == shown_) return;
    shown_ = wanted;
    GoTo(shown_ ? selectionView : menuView, true);
}

void MenuCameraViews::GoTo(const View& view, bool glide) {
    if (!glide) {
        transform().SetLocalPosition(view.position);
        transform().SetLocalEulerAngles(view.eulerAngles);
        return;
    }
    TweenTo move;
    move.to = view.position;
    move.duration = moveSeconds;
    move.ease = Ease::InOutCubic;
    // Copied before move is handed over with std::move, so both tweens share duration and easing.
    TweenTo turn = move;
    turn.to = view.eulerAngles;
    Tweener::Move(gameObject(), std::move(move));
    Tweener::Rotate(gameObject(), std::move(turn));
}

}  // namespace dl
