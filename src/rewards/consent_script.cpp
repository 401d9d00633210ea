/*
 * Settles whether adverts may use the player's consent, through a dialog and two stored keys:
 * ShowConsent turns nonzero once the question is settled, SetConsent holds the answer. Start reads
 * them to choose between frozen time with the dialog and normal play. Yes, No and Decline store
 * their result first and then share Close, which ends the dialog and passes the answer on.
 */
#include "rewards/consent_script.hpp"

#include "ads/ads_manager.hpp"
#include "core/stored_keys.hpp"
#include "platform/engine.hpp"
#include "platform/panel_tweens.hpp"
#include "platform/services/platform_services.hpp"
#include "rewards/daily_rewared.hpp"

namespace dl {

bool ConsentScript::showConsent(const Prefs& prefs) { return keys::ShowConsent.Read(prefs) == 0; }

bool ConsentScript::getuserconsent(const Prefs& prefs) { return keys::SetConsent.Read(prefs) != 0; }

void ConsentScript::Start() {
    Prefs& prefs = engine().prefs();
    const bool due = showConsent(prefs);
    // Written in both cases, so a start with nothing due also brings a changed scale back to 1.
    engine().time().SetTimeScale(due ? 0.0f : 1.0f);
    if (keys::ComingFromOtherScene.Read(prefs) == 0) {
        PanelTweens::Show(dialog.get(), due);
        if (due) PanelTweens::Enter(dialog.get());
        if (!due)
            engine().log().Debug(keys::SetConsent.Read(prefs) == 1 ? "Consent Given as True"
                                                                   : "Consent Given as False");
        engine().log().Debug("Initailizing start called...");
    } else {
        // The flag skips the dialog for one start; cleared here, it lets the next start take the
        // branch above unless it is set again.
        keys::ComingFromOtherScene.Write(prefs, 0);
    }
    engine().trace().Event("consent", {{"op", "start"}, {"due", due}});
}

// Stores nothing itself, so the callers write the keys first; op only labels the trace event.
void ConsentScript::Close(const char* op, bool agreed) {
    PanelTweens::Show(dialog.get(), false);
    engine().time().SetTimeScale(1.0f);
    // The adverts follow the answer from now on.
    if (AdsManager* ads = AdsManager::Instance) ads->SetUserConsent(agreed);
    engine().trace().Event("consent", {{"op", op}, {"consent", agreed}});
}

void ConsentScript::Yes() {
    Prefs& prefs = engine().prefs();
    // One commit for both keys, so the question cannot be stored as settled beside an older
    // answer.
    prefs.Transaction([&] {
        keys::ShowConsent.Write(prefs, 1);
        keys::SetConsent.Write(prefs, 1);
    });
    Close("yes", true);
    if (keys::FirstDailyReward.Read(prefs) != 0) return;
    // Opened this way once only; later the menu's own button opens it.
    if (DailyRewared* reward = engine().FindObjectOfType<DailyRewared>()) {
        GameObject* panel = reward->dailyRewardParent.get();
        PanelTweens::Show(panel, true);
        PanelTweens::Enter(panel);
        // Written only when a DailyRewared was found and its panel opened; otherwise the key stays
        // 0.
        keys::FirstDailyReward.Write(prefs, 1);
    }
}

void ConsentScript::No() {
    Prefs& prefs = engine().prefs();
    prefs.Transaction([&] {
        keys::ShowConsent.Write(prefs, 1);
        keys::SetConsent.Write(prefs, 0);
    });
    engine().log().Debug("Consent: No pressed Consent Given " +
                         std::to_string(keys::SetConsent.Read(prefs)));
    Close("no", false);
}

void ConsentScript::Decline() {
    Prefs& prefs = engine().prefs();
    // ShowConsent is left as it is: still 0, the dialog is due again, but opening the policy page
    // beforehand has already made it 1.
    keys::SetConsent.Write(prefs, 0);
    engine().log().Debug("Consent: Decline pressed Consent Given " +
                         std::to_string(keys::SetConsent.Read(prefs)));
    Close("decline", false);
}

void ConsentScript::openPrivacyPolicy() {
    // Comes before the address check, so the question counts as settled even when no page can
    // open.
    keys::ShowConsent.Write(engine().prefs(), 1);
    engine().trace().Event("consent", {{"op", "privacy"}});
    if (PrivacyPolicy.empty()) {
        engine().log().Error("no address for the privacy policy");
        return;
    }
    services::Ensure(engine()).OpenURL(PrivacyPolicy);
}

void ConsentScript::ShowConsentDialog() {
    PanelTweens::Show(dialog.get(), true);
    engine().trace().Event("consent", {{"op", "shown"}});
}

void ConsentScript::OnApplicationQuit() {
    if (keys::ComingFromOtherScene.Read(engine().prefs()) == 1)
        keys::ComingFromOtherScene.Write(engine().prefs(), 0);
}

}  // namespace dl
