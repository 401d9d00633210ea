#pragma once
// The consent dialog: asked when the main menu starts until the player has answered it. While it
// is due the game's time scale is 0, so nothing on game time moves before an answer. The answer is
// stored and handed to the ads manager at once, so adverts are personalised only with consent; an
// agreement also opens the daily reward the first time.
//
//   Yes      agreed; never asked again
//   No       declined; never asked again
//   Decline  declined for now; asked again at the next start of the menu
//   privacy  the policy page opens; the dialog counts as answered (not agreed) and stays open
#include <string>

#include "platform/component.hpp"
#include "platform/game_object.hpp"

namespace dl {

class Prefs;

class ConsentScript : public Component {
  public:
    // --- what the scene gives ---
    std::string PrivacyPolicy;  // a web address
    ObjectRef dialog;

    void Start() override;

    void Yes();
    void No();
    void Decline();
    void openPrivacyPolicy();
    void ShowConsentDialog();
    // Clears the skip flag, as the application quits. The engine tells no component of the quit,
    // and Start clears the flag too, so nothing calls it yet.
    void OnApplicationQuit();

    // True while the dialog is due ("showConsent" 0).
    [[nodiscard]] static bool showConsent(const Prefs& prefs);
    // True when the stored answer is an agreement ("setConsent" not 0).
    [[nodiscard]] static bool getuserconsent(const Prefs& prefs);

  private:
    void Close(const char* op, bool agreed);
};

}  // namespace dl
