#pragma once
// The way the bot is following: the strokes of the plan it chose, frame by frame, and where its
// model says the runner will be at the start of each of those frames, so the bot can tell when the
// game has left the plan (a stroke that was not made, something the model did not foresee).
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "bot/planner.hpp"
#include "bot/runner_model.hpp"

namespace dl::bot {

// How far the runner may be from where the plan has it before the plan counts as left.
struct CourseTolerance {
    float x = 0.3f;
    float y = 0.3f;
    float z = 0.6f;
};

class Course {
  public:
    Course();

    // Lays the plan out from `start`, the runner's state at the start of frame `frame`.
    void Set(const Plan& plan, const RunnerState& start, const RunnerModel& model,
             const PlanOptions& options, std::int64_t frame);
    void Clear() noexcept { frames_ = 0; }
    // Moves the plan along with the world when its origin is shifted.
    void Shift(glm::vec3 by) noexcept;

    [[nodiscard]] bool active() const noexcept { return frames_ > 0; }
    // Whether the plan's way, played out in the model, ends the run.
    [[nodiscard]] bool crashes() const noexcept { return crashes_; }
    [[nodiscard]] std::int64_t start() const noexcept { return start_; }
    [[nodiscard]] int frames() const noexcept { return frames_; }
    // Frames of the plan still ahead of `frame` (0 once it is used up or before it began).
    [[nodiscard]] int Left(std::int64_t frame) const noexcept;
    // The stroke the plan makes at the start of `frame`, if any.
    [[nodiscard]] Command StrokeAt(std::int64_t frame) const noexcept;
    // Where the plan has the runner at the start of `frame`; null outside the plan.
    [[nodiscard]] const RunnerState* Expected(std::int64_t frame) const noexcept;
    // The strokes still ahead from `frame` on, by the decisions of a plan that would begin then:
    // what a new plan tries first.
    [[nodiscard]] Hint HintFrom(std::int64_t frame, const PlanOptions& options) const noexcept;
    // Whether the runner's state at the start of `frame` is the one the plan foresaw.
    [[nodiscard]] bool Matches(std::int64_t frame, const RunnerState& actual,
                               const CourseTolerance& tolerance = {}) const noexcept;

  private:
    std::vector<RunnerState> states_;  // at the start of each frame of the plan, and after it
    std::vector<Command> strokes_;
    int frames_ = 0;
    std::int64_t start_ = 0;
    bool crashes_ = false;
};

}  // namespace dl::bot
