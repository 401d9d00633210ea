#pragma once
// The static progress holder: the run state and in-memory copies of seven stored values.
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/prefs.hpp"

namespace dl {

enum class GameState : std::int32_t { None = 0, Start = 1, Playing = 2, Pause = 3, GameOver = 4 };

// The run state is written directly by many components; every assignment reaches the state
// listener so the trace sees each change where it happens.
class GameStateField {
  public:
    GameStateField& operator=(GameState to);
    operator GameState() const noexcept { return value_; }  // NOLINT: reads like the enum
    [[nodiscard]] GameState get() const noexcept { return value_; }

  private:
    GameState value_ = GameState::None;
};

class Game {
  public:
    using GameState = dl::GameState;
    using StateField = GameStateField;
    using StateListener = std::function<void(GameState from, GameState to)>;

    Game() = delete;

    static inline StateField gameState;
    static inline std::int32_t bestScore = 0;
    static inline std::int32_t boostPowerCount = 0;
    static inline std::int32_t MegnetPowerCount = 0;
    static inline std::int32_t GemsCount = 2;
    static inline std::int32_t Coins = 0;
    static inline std::int32_t IsMute = 0;
    static inline std::int32_t IsBought = 0;

    static void LoadGameSettings(Prefs& prefs);
    static void SaveGameSettings(Prefs& prefs);
    // Deletes every key, then stores the holder keys again with a best score of 0.
    static void Reset(Prefs& prefs);

    // One listener (the app's trace); called after the value changed, only on a real change.
    static void SetStateListener(StateListener listener);

    // The holder as it is at program start.
    static void ResetForLaunch();
};

[[nodiscard]] std::string_view ToString(GameState state) noexcept;

}  // namespace dl
