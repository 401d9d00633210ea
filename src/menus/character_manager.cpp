/*
 * Runs the character selection screen: browsing, buying with coins and picking who runs. Browse
 * moves the static currentSelectedPlayer and temp together, and UpdateButtons redraws the screen
 * from them and from the ownership flags in the stored preferences. Both ways to purchase go
 * through Buy, which settles payment and ownership in one transaction. onPlay makes the shown
 * character the choice by writing MainMenuController::_index, and CloseSelection goes back to that
 * index.
 */
#include "menus/character_manager.hpp"

#include <algorithm>

#include "core/balance.hpp"
#include "core/balances.hpp"
#include "core/comfort_settings.hpp"
#include "core/sound_fx_manager.hpp"
#include "core/stored_keys.hpp"
#include "menus/main_menu_controller.hpp"
#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/flourish.hpp"
#include "platform/launch.hpp"
#include "platform/panel_tweens.hpp"

namespace dl {

namespace {
// Both are static and so outlast any one manager; they are put back to the first character
// together.
const LaunchReset launchReset{[] {
    CharacterManager::currentSelectedPlayer = 0;
    CharacterManager::temp = 0;
}};

bool InRange(int i) { return i >= 0 && i < CharacterManager::kCharacterCount; }

// Null for an index outside the list as well as for an entry without an object, so callers test
// the result. The lists are set from outside and may be shorter than the character count.
GameObject* Entry(const std::vector<ObjectRef>& list, int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= list.size()) return nullptr;
    return list[static_cast<std::size_t>(i)].get();
}

void Show(const ObjectRef& ref, bool on) {
    if (GameObject* o = ref.get()) o->SetActive(on);
}
void Show(Widget* w, bool on) {
    if (w) w->gameObject().SetActive(on);
}
void Interactable(Button* b, bool on) {
    if (b) b->interactable = on;
}

IntKey OwnedKey(int character) { return keys::PlayerIndexOwned(character); }
}  // namespace

// Names the first reference not set, in the order of the table, or nothing when they are complete.
// The lists are checked for length alone, not for empty entries. nameText is left out because
// UpdateButtons does without it.
std::optional<std::string_view> CharacterManager::MissingReference() const {
    const auto count = static_cast<std::size_t>(kCharacterCount);
    const std::pair<bool, std::string_view> refs[] = {
        {static_cast<bool>(characterSelectionPanel), "characterSelectionPanel"},
        {characterFbx_MM.size() == count, "characterFbx_MM"},
        {characterFbx.size() == count, "characterFbx"},
        {coinsText != nullptr, "coinsText"},
        {static_cast<bool>(mainMenuCamera), "mainMenuCamera"},
        {back != nullptr, "back"},
        {forward != nullptr, "forward"},
        {selectBtn != nullptr, "selectBtn"},
        {buyBtn_10k != nullptr, "buyBtn_10k"},
        {buyBtn_20k != nullptr, "buyBtn_20k"},
        {static_cast<bool>(CS_PopUp), "CS_PopUp"},
        {coinsBtns.size() == count, "coinsBtns"},
    };
    for (const auto& [set, name] : refs) {
        if (!set) return name;
    }
    return std::nullopt;
}

// The first character is owned whatever the store says; the others need a stored 1.
bool CharacterManager::Owned(const Prefs& prefs, int character) {
    if (!InRange(character)) return false;
    return character == 0 || OwnedKey(character).Read(prefs) == 1;
}

void CharacterManager::Start() {
    Prefs& prefs = engine().prefs();
    isBought = keys::IsBought.Read(prefs);
    coinsCount = keys::Coins.Read(prefs);
    PanelTweens::Show(characterSelectionPanel.get(), true);
    Interactable(back, false);
    // UpdateButtons reads the stored flag itself rather than asking Owned, so the first character
    // needs its 1 in the store to be offered for selection.
    OwnedKey(0).Write(prefs, 1);
    currentUnlockedPlayer = keys::PlayerIndex.Read(prefs);
    // A value from outside the eight (a store edited by hand) opens on the first character.
    if (!InRange(currentUnlockedPlayer)) currentUnlockedPlayer = 0;
    // The opening balance is set at once; the counting effect is kept for ShowCoins.
    if (coinsText) coinsText->SetText(keys::Coins.Read(prefs));
    currentSelectedPlayer = currentUnlockedPlayer;
    UpdateButtons();
}

void CharacterManager::DisableBtns() {
    for (const ObjectRef& b : coinsBtns) Show(b, false);
}

// The buy and select buttons and the arrows follow `temp`, while the models and the name follow
// currentSelectedPlayer. Code that changes one should set the other before calling this, as Browse
// and CloseSelection do.
void CharacterManager::UpdateButtons() {
    DisableBtns();
    // With -1 neither branch below runs, so the buy buttons stay hidden and the select button
    // stays as it was.
    const int flag = InRange(temp) ? OwnedKey(temp).Read(engine().prefs()) : -1;
    if (flag == 1) {
        Show(selectBtn, true);
        if (GameObject* buy = Entry(coinsBtns, temp)) buy->SetActive(false);
    } else if (flag == 0) {
        Show(selectBtn, false);
        if (GameObject* buy = Entry(coinsBtns, temp)) buy->SetActive(true);
    }
    // The arrows stop at the ends: with eight characters, 0 has no way back, 7 no way forward, and
    // 1 to 6 have both.
    if (temp == 0) {
        Interactable(back, false);
        Interactable(forward, true);
    } else if (temp >= 1 && temp <= kCharacterCount - 2) {
        Interactable(back, true);
        Interactable(forward, true);
    } else if (temp == kCharacterCount - 1) {
        Interactable(back, true);
        Interactable(forward, false);
    }
    // Hiding the whole list first means that the model shown before need not be remembered.
    for (const ObjectRef& m : characterFbx_MM) Show(m, false);
    for (const ObjectRef& m : characterFbx) Show(m, false);
    if (GameObject* m = Entry(characterFbx_MM, currentSelectedPlayer)) m->SetActive(true);
    if (GameObject* m = Entry(characterFbx, currentSelectedPlayer)) m->SetActive(true);
    if (nameText && InRange(currentSelectedPlayer))
        nameText->SetText(names[static_cast<std::size_t>(currentSelectedPlayer)]);
    TraceCharacter("shown");
}

// At the last character a step of +1 gives 8, which is clamped back to 7, so the screen is redrawn
// unchanged.
void CharacterManager::Browse(int step) {
    // The step moves from the character shown and stays among the eight; the browsing position
    // follows it, so the two agree from the first step on.
    currentSelectedPlayer = std::clamp(currentSelectedPlayer + step, 0, kCharacterCount - 1);
    temp = currentSelectedPlayer;
    UpdateButtons();
}

void CharacterManager::onForward() { Browse(+1); }
void CharacterManager::onBack() { Browse(-1); }

void CharacterManager::SetInSelection(bool on) {
    if (GameObject* cam = mainMenuCamera.get()) {
        if (auto* animator = cam->GetComponent<Animator>()) animator->SetBool("inSelection", on);
    }
}

// Ownership is read from the store again here, so a call that did not come through the select
// button is refused too, with nothing changed.
void CharacterManager::onPlay() {
    // Only an owned character runs; the select button is not offered for any other.
    if (!Owned(engine().prefs(), currentSelectedPlayer)) {
        engine().log().Error("character " + std::to_string(currentSelectedPlayer) +
                             " is not owned and cannot be picked");
        return;
    }
    GameObject* model = Entry(characterFbx, currentSelectedPlayer);
    if (model) {
        model->SetActive(true);
        auto* animator = model->GetComponentInChildren<Animator>(true);
        // Listeners get the object that carries the animator, which may be a child of the model,
        // or the model itself if there is none. This comes before _index is updated below.
        picked_.Emit(animator ? animator->gameObject() : *model);
    }
    SetInSelection(false);
    // From here on this is the choice CloseSelection returns to. It is recorded even when the
    // character has no model to hand over.
    MainMenuController::_index = currentSelectedPlayer;
    TraceCharacter("picked");
}

// Drops any browsing since the last pick: with 2 picked and 5 on view, both positions return to 2
// before the screen is redrawn.
void CharacterManager::CloseSelection() {
    currentSelectedPlayer = MainMenuController::_index;
    temp = currentSelectedPlayer;
    UpdateButtons();
    SetInSelection(false);
    PanelTweens::Show(&gameObject(), false);
}

// The stored field changes at once; the label alone takes time to count.
void CharacterManager::ShowCoins(int coins) {
    coinsCount = coins;
    // A purchase counts the balance down to what is left.
    if (coinsText)
        Flourishes::CountTo(*coinsText, std::to_string(coins), CurrentComfort().reducedMotion);
}

// Returns the balance left after paying. An empty result has two meanings, told apart by
// `ownedAlready`: true if the character was owned and nothing was charged, false if the payment
// did not go through.
std::optional<std::int32_t> CharacterManager::Buy(int character, int price,
                                                  const std::function<void()>& alsoWrite,
                                                  bool& ownedAlready) {
    Prefs& prefs = engine().prefs();
    std::optional<std::int32_t> left;
    ownedAlready = false;
    // Decided inside the purchase's transaction, on the balance and the ownership as stored:
    // another screen, or another copy of the game at the same store, may have paid, spent or
    // bought this character since start-up. A character owned already is never charged again.
    // The owner's transaction: the coin counters hear of the payment once it is committed.
    Balances::Of(engine()).Transaction([&] {
        if (Owned(prefs, character)) {
            ownedAlready = true;
            return;
        }
        // The ownership flag and the caller's extra writes are handed to the spending itself, so
        // that they belong to the payment and not to a later step.
        left = SpendStoredBalance(prefs, keys::Coins, price, [&] {
            OwnedKey(character).Write(prefs, 1);
            if (alsoWrite) alsoWrite();
        });
    });
    // The screen's balance shows what is stored now, whatever came of it.
    ShowCoins(left ? *left : keys::Coins.Read(prefs));
    return left;
}

// The price comes from the button and the character from the browsing position. A price of zero or
// less is refused, so a badly set button cannot give a character away.
void CharacterManager::BuyCharacter(int coins) {
    const int character = temp;
    if (!InRange(character) || coins <= 0) return;
    bool ownedAlready = false;
    const auto left = Buy(character, coins, {}, ownedAlready);
    // A character found to be owned already is no failed purchase: it skips the pop-up and the
    // celebration, but still gets its select button.
    if (!left && !ownedAlready) {
        PanelTweens::Show(CS_PopUp.get(), true);
        return;
    }
    if (GameObject* buy = Entry(coinsBtns, character)) buy->SetActive(false);
    Show(selectBtn, true);
    if (!ownedAlready) Celebrate(character);
}

void CharacterManager::BuyAtFixedPrice(int character, int price, int bought, Button* buyButton) {
    // Each fixed-price button belongs to one character and does nothing while another is on view.
    if (currentSelectedPlayer != character) return;
    Prefs& prefs = engine().prefs();
    // Bought already: never charged twice.
    if (Owned(prefs, character)) return;
    // Paid and owned like any purchase, and recorded as the fixed-price purchase.
    bool ownedAlready = false;
    const auto left = Buy(
        character, price,
        [&] {
            // Stored as the player index too, so that Start opens on this character next time.
            keys::PlayerIndex.Write(prefs, currentSelectedPlayer);
            keys::IsBought.Write(prefs, bought);
        },
        ownedAlready);
    // Has to come before the test of `left`, which is empty in this case as well and would bring
    // up the pop-up.
    if (ownedAlready) return;
    if (!left) {
        PanelTweens::Show(CS_PopUp.get(), true);
        // The arrows and the button are switched off while the pop-up is open, so the character on
        // view cannot be changed with them before OK runs.
        Interactable(back, false);
        Interactable(forward, false);
        Interactable(buyButton, false);
        return;
    }
    isBought = bought;
    Show(buyButton, false);
    Show(selectBtn, true);
    Celebrate(character);
}

// The index is used unchecked: BuyCharacter tests the range first, and the fixed-price purchases
// pass 1 or 2.
void CharacterManager::Celebrate(int character) {
    SoundFxManager::Cue(&SoundFxManager::purchaseSound);
    const std::string& name = names[static_cast<std::size_t>(character)];
    Flourishes::Celebrate(engine(), "Unlocked!",
                          name.empty() ? "A new runner" : name + " runs for you",
                          CurrentComfort().reducedMotion);
}

// The third argument is the value stored under IsBought, here the same as the character's number.
void CharacterManager::onBuy_10k() { BuyAtFixedPrice(1, kPrice10k, 1, buyBtn_10k); }
void CharacterManager::onBuy_20k() { BuyAtFixedPrice(2, kPrice20k, 2, buyBtn_20k); }

// Which fixed-price button to switch on again is told by the character on view. BuyCharacter's
// pop-up switches nothing off, so for it this has nothing to undo.
void CharacterManager::OK() {
    PanelTweens::Show(CS_PopUp.get(), false);
    if (currentSelectedPlayer == 1) {
        Interactable(buyBtn_10k, true);
        Interactable(back, true);
        Interactable(forward, true);
    } else if (currentSelectedPlayer == 2) {
        Interactable(buyBtn_20k, true);
        Interactable(back, true);
    }
}

// Works for an index out of range too, reporting it as not owned and with a price of 0.
void CharacterManager::TraceCharacter(std::string_view op) const {
    const int i = currentSelectedPlayer;
    engine().trace().Event("menu",
                           {{"op", op},
                            {"index", i},
                            {"owned", Owned(engine().prefs(), i)},
                            {"price", InRange(i) ? prices[static_cast<std::size_t>(i)] : 0}});
}

}  // namespace dl
