#pragma once
// The ghost: the day's best attempt running beside the live one, drawn from its path (sampled
// when its recording was replayed) in step with the live run's time since it started playing.
// It has no body and draws nothing from the random source, so it touches nothing of the live run;
// what reaches the trace is a `ghost` event each second with its distance. The HUD shows how far
// ahead of it (or behind) the runner is, in metres. While its run waits at a crash the ghost is
// gone; a revive brings it back blinking.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/ui.hpp"

namespace dl {

// The ghost's place at `t` game seconds after its run started playing; z in the coordinates the
// scene was built in.
struct GhostSample {
    double t = 0.0;
    double z = 0.0;
    float x = 0.0f;
    float y = 0.0f;
    bool down = false;      // crashed, waiting at the revive offer
    std::uint8_t pose = 0;  // GhostPose bits: what the runner's model was told this frame
};

// What a ghost's figure is posed from, as the runner's model was told it.
enum GhostPose : std::uint8_t {
    kGhostJump = 1,  // these three were triggered in the sample's frame
    kGhostRoll = 2,
    kGhostDie = 4,
    kGhostJetpack = 8,  // these two held
    kGhostHoverboard = 16,
};

class GhostRunner : public Component {
  public:
    // The path the next daily attempts race (empty: no ghost); set by the app.
    static void SetPath(std::vector<GhostSample> path);
    [[nodiscard]] static const std::vector<GhostSample>& path() noexcept;

    // --- what the scene gives ---
    ObjectRef model;      // the translucent figure, moved to the ghost's place
    Text* gap = nullptr;  // "12 m ahead" / "5 m behind"

    void Start() override;
    void LateUpdate() override;

    // The ghost's place `t` seconds into its run, between the samples about it (its last place
    // once its run is over).
    [[nodiscard]] static GhostSample At(const std::vector<GhostSample>& path, double t,
                                        std::size_t& hint) noexcept;

  private:
    void Pose(const std::vector<GhostSample>& path);

    bool started_ = false;
    bool wasDown_ = false;
    double blinkUntil_ = -1.0;
    double startedAt_ = 0.0;
    int nextSecond_ = 0;
    std::size_t hint_ = 0;
    std::size_t eventHint_ = 0;
    std::size_t posedUpTo_ = 0;  // the samples whose triggers the figure has had
    int shownMetres_ = 1 << 30;
    bool shownAhead_ = false;
};

}  // namespace dl
