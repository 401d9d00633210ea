#pragma once
// The character selection: the eight characters browsed one at a time with back and forward,
// bought with coins, and picked for the run. Browsing shows the character's menu model and makes
// its run model the one under the runner; a pick is announced so the runner animates that model.
//
// Every purchase is one transaction of the store: the coins taken and the ownership set reach
// the disk together or not at all.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/signal.hpp"
#include "platform/ui.hpp"

namespace dl {

class Prefs;

class CharacterManager : public Component {
  public:
    static constexpr int kCharacterCount = 8;
    static constexpr int kPrice10k = 10000;  // character 1
    static constexpr int kPrice20k = 20000;  // character 2

    // The character shown and picked by onPlay; survives scene reloads.
    static inline int currentSelectedPlayer = 0;
    // The browsing position: which character's flag and buy button are shown, which browse
    // buttons work. 0 when the app starts.
    static inline int temp = 0;

    // --- what the scene gives ---
    ObjectRef characterSelectionPanel;
    std::vector<ObjectRef> characterFbx_MM;  // menu models of the selection, one per character
    std::vector<ObjectRef> characterFbx;     // run models under the runner, one per character
    Text* coinsText = nullptr;
    ObjectRef mainMenuCamera;
    Button* back = nullptr;
    Button* forward = nullptr;
    Button* selectBtn = nullptr;
    Button* buyBtn_10k = nullptr;
    Button* buyBtn_20k = nullptr;
    ObjectRef CS_PopUp;
    std::vector<ObjectRef> coinsBtns;  // each character's buy button; none for character 0
    // Each character's coin price as its buy button shows it (for the trace).
    std::array<int, kCharacterCount> prices{};
    // The shown character's name, when the scene has a place for it.
    Text* nameText = nullptr;
    std::array<std::string, kCharacterCount> names;

    // --- state ---
    int coinsCount = 0;
    int isBought = 0;
    int currentUnlockedPlayer = 0;

    [[nodiscard]] std::optional<std::string_view> MissingReference() const;

    void Start() override;

    void UpdateButtons();
    void DisableBtns();
    void onForward();
    void onBack();
    void onPlay();
    void BuyCharacter(int coins);
    void onBuy_10k();
    void onBuy_20k();
    void OK();
    // Leaving without a pick: the last pick is shown again and the camera returns to the menu.
    void CloseSelection();

    [[nodiscard]] static bool Owned(const Prefs& prefs, int character);

    // The run model picked for the run.
    [[nodiscard]] Sink<GameObject&> picked() { return picked_.sink(); }

  private:
    void Browse(int step);
    void SetInSelection(bool on);
    // A fixed-price purchase of `character`; `bought` is what "isBought" records.
    void BuyAtFixedPrice(int character, int price, int bought, Button* buyButton);
    // Charges `price` for `character` with `alsoWrite`'s writes, in one transaction; what is left,
    // or nothing when the coins are short or the character is owned already (`ownedAlready`).
    std::optional<std::int32_t> Buy(int character, int price,
                                    const std::function<void()>& alsoWrite, bool& ownedAlready);
    // The balance in memory and on the screen.
    void ShowCoins(int coins);
    void TraceCharacter(std::string_view op) const;

    Signal<GameObject&> picked_;
};

}  // namespace dl
