#include "menus/play_random_animation.hpp"

#include "platform/engine.hpp"
#include "platform/game_object.hpp"

namespace dl {

namespace {
constexpr const char* kPlay = "play";
constexpr int kShortestWait = 3;  // seconds, both ends included
constexpr int kLongestWait = 7;
constexpr int kVariations = 6;  // 1..6; 0 is idle
}  // namespace

void PlayRandomAnimation::Start() {
    animator = GetComponent<Animator>();
    started_ = true;
    Wait();
}

void PlayRandomAnimation::OnEnable() {
    // The first enable comes before Start, which begins the loop itself.
    if (started_ && animator && animator->GetInteger(kPlay) == 0) Wait();
}

void PlayRandomAnimation::Wait() {
    // One wait at a time, even if an end event comes twice.
    if (!engine().scheduler().IsRunning(waiting_)) waiting_ = StartCoroutine(randomAnimation());
}

Task PlayRandomAnimation::randomAnimation() {
    Random& random = engine().random();
    co_await WaitForSeconds{static_cast<float>(random.Range(kShortestWait, kLongestWait + 1))};
    if (animator) animator->SetInteger(kPlay, random.Range(1, kVariations + 1));
}

void PlayRandomAnimation::AnimationEndEvent() {
    if (animator) animator->SetInteger(kPlay, 0);
    Wait();
}

}  // namespace dl
