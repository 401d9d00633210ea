#pragma once
// Hints for a player new to the game: as each move is first needed, a short line says how to make
// it ("Swipe up to jump" as the first small barricade comes up in the runner's lane, "Swipe down to
// roll" under the first large one, "Swipe to change lane" before the first train). Once a move has
// been made it is never hinted again (a store key). A hint is a `hint` trace event and a banner;
// nothing of the run changes. It looks ahead four times a second, and not at all once every move
// is known.
#include <string_view>

#include "platform/component.hpp"

namespace dl {

class Prefs;

class FirstRunHints : public Component {
  public:
    enum Move : int { Jump = 1, Roll = 2, Lane = 4, AllMoves = 7 };
    static constexpr float kLookAhead = 45.0f;  // about 1.5 s at the starting speed
    static constexpr double kLookEvery = 0.25;  // game time
    static constexpr float kShowSeconds = 2.5f;

    // The moves learned, the first time read from the best score (a player who has run knows them).
    [[nodiscard]] static int Learned(Prefs& prefs);
    // The Tips panel's "Show hints again".
    static void ShowAgain(Prefs& prefs);
    [[nodiscard]] static std::string_view WordsFor(Move move) noexcept;

    void Start() override;
    void Update() override;

  private:
    void Learn(Move move);
    void Hint(Move move);

    int learned_ = AllMoves;
    int hinted_ = 0;  // this run's hints, shown once each
    double nextLook_ = 0.0;
};

}  // namespace dl
