#include "scenes/rewards_scene.hpp"

#include <array>
#include <stdexcept>
#include <string>

#include "hud/ui_controller.hpp"
#include "menus/main_menu_controller.hpp"
#include "platform/tween.hpp"
#include "rewards/consent_script.hpp"
#include "rewards/daily_rewared.hpp"
#include "rewards/ru_manager.hpp"
#include "scenes/ui_builders.hpp"

namespace dl::scenes {

namespace {

using ui::MakeButton;
using ui::MakeImage;
using ui::MakePanel;
using ui::MakeText;

const glm::vec4 kPanel{0.08f, 0.1f, 0.22f, 1.0f};
const glm::vec4 kGold{1.0f, 0.88f, 0.45f, 1.0f};
// Over the main panel (8), under the menu's popups (30) and the loading screen (40).
constexpr int kDailyLayer = 20;
constexpr int kFlyingLayer = 22;
// Over everything of the menu but the loading screen.
constexpr int kConsentLayer = 36;
// Over the game-over panel (5) and its buttons (6).
constexpr int kRateUsLayer = 7;

// Each day's gift picture: the same box, warmer and richer towards day 7.
const std::array<DailyRewared::Picture, DailyRewared::kDays> kGiftPictures{{
    {"gift", {0.35f, 0.75f, 1.0f, 1.0f}},
    {"gift", {0.35f, 0.9f, 0.55f, 1.0f}},
    {"gift", {0.65f, 0.5f, 1.0f, 1.0f}},
    {"gift", {1.0f, 0.6f, 0.85f, 1.0f}},
    {"gift", {1.0f, 0.6f, 0.3f, 1.0f}},
    {"gift", {1.0f, 0.35f, 0.35f, 1.0f}},
    {"gift", {1.0f, 0.82f, 0.25f, 1.0f}},
}};

Template PictureTemplate(const char* name, const char* sprite, glm::vec2 size, int layer) {
    return Template{name, [sprite, size, layer](GameObject& root) {
                        auto& image = root.AddComponent<Image>();
                        image.sprite = sprite;
                        image.size = size;
                        image.layer = layer;
                    }};
}

// Templates live as long as the program: the daily reward keeps pointers to them.
const Template& FlyingCoin() {
    static const Template t = PictureTemplate("FlyingCoin", "coin", {44, 44}, kFlyingLayer);
    return t;
}
const Template& BurstCoin() {
    static const Template t = PictureTemplate("BurstCoin", "coin", {40, 40}, kFlyingLayer);
    return t;
}
const Template& BurstDiamond() {
    static const Template t = PictureTemplate("BurstDiamond", "gem", {40, 40}, kFlyingLayer);
    return t;
}

// A day of the schedule: a card (its button) with, in this order, the claimed marker, the day,
// the first-day marker, the amount and a highlight.
GameObject& DayPanel(Engine& e, GameObject& panel, int day, int coins, glm::vec2 at) {
    const std::string name = "Day" + std::to_string(day);
    auto& card = MakeButton(e, panel, name + "Panel", "", at, {118, 130}, kDailyLayer);
    card.interactable = false;
    GameObject& o = card.gameObject();
    MakeImage(e, o, name + "Claimed", "check", {42, -46}, {32, 32}).gameObject().SetActive(false);
    MakeText(e, o, name + "Label", {0, 38}, 22, "Day " + std::to_string(day), TextAlign::Center,
             110);
    auto& fresh = MakeText(e, o, name + "New", {0, -48}, 20, "New!", TextAlign::Center, 110);
    fresh.color = kGold;
    fresh.gameObject().SetActive(false);
    MakeText(e, o, name + "Coins", {12, -8}, 26, std::to_string(coins), TextAlign::Center, 80);
    auto& glow =
        MakeImage(e, o, name + "Glow", "rounded", {0, 0}, {118, 130}, {1.0f, 0.88f, 0.45f, 0.25f});
    glow.gameObject().SetActive(false);
    MakeImage(e, o, name + "CoinIcon", "coin", {-38, -8}, {24, 24});
    return o;
}

}  // namespace

void BuildDailyReward(Engine& e, MainMenuController& menu, const data::DailyRewardData& d) {
    GameObject* mainPanel = menu.mainPanel.get();
    if (!mainPanel) throw std::logic_error("Game Play: the daily reward needs the main panel");
    // Active with the main panel: it checks for a gift whenever the main panel shows.
    auto& holder = e.CreateObject("DailyReward", mainPanel);
    auto& reward = holder.AddComponent<DailyRewared>();
    reward._m_pref_LastCollectedGift = IntKey{d.lastCollectedGiftKey, 1};
    reward.Coins.assign(d.coins.begin(), d.coins.end());
    reward._MoveSpeed = d.moveSpeed;
    reward.rewardBigImages.assign(kGiftPictures.begin(), kGiftPictures.end());

    auto& panel =
        MakePanel(e, holder, "DailyRewardPanel", {0, -10}, {540, 840}, kPanel, kDailyLayer);
    reward.dailyRewardParent = panel.ref();
    auto& title = MakeText(e, panel, "DailyRewardTitle", {0, 370}, 42, "Daily Reward");
    title.color = kGold;
    MakeImage(e, panel, "DailyRewardCoinIcon", "coin", {-80, 305}, {40, 40});
    reward.txt_rewaredquantity =
        &MakeText(e, panel, "DailyRewardCoins", {40, 305}, 32, "00", TextAlign::Left, 180);
    // It shows the balance between claims.
    menu.coinsText.push_back(reward.txt_rewaredquantity);

    const glm::vec2 places[DailyRewared::kDays] = {{-195, 190}, {-65, 190}, {65, 190}, {195, 190},
                                                   {-130, 45},  {0, 45},    {130, 45}};
    for (int day = 1; day <= DailyRewared::kDays; ++day)
        reward._dailyPanels.push_back(
            DayPanel(e, panel, day, d.coins[static_cast<std::size_t>(day - 1)], places[day - 1])
                .ref());

    auto& big = MakeImage(e, panel, "rewardBigImage", "gift", {0, -125}, {170, 170});
    big.gameObject().SetActive(false);
    reward.rewardBigImage = &big;
    auto& next = e.CreateObject("nextRewardTime", &panel);
    next.transform().SetLocalPosition({0, -125, 0});
    MakeText(e, next, "nextRewardLabel", {0, 40}, 28, "Next gift in");
    reward.remaingTimeTextInPopup =
        &MakeText(e, next, "remainingTime", {0, -20}, 56, "", TextAlign::Center, 300);
    next.SetActive(false);
    reward.nextRewardTime = next.ref();

    auto& claim = MakeButton(e, panel, "ClaimButton", "Claim", {0, -285}, {260, 84}, kDailyLayer);
    claim.color = {1.0f, 0.82f, 0.3f, 1.0f};
    claim.AddListener("ClaimRewared", [&reward] { reward.ClaimRewared(); });
    claim.gameObject().SetActive(false);
    reward.Claimbtn = claim.gameObject().ref();
    auto& close =
        MakeButton(e, panel, "DailyRewardCloseButton", "Close", {0, -375}, {200, 60}, kDailyLayer);
    close.AddListener("CloseDailyReward",
                      [&menu, ref = panel.ref()] { menu.PopupDisable(ref.get()); });

    // The coins fly from the Claim button to the balance: the flight's space is placed so that
    // the coins' starting point in it lands on the button.
    auto& from = e.CreateObject("coinsInitialPos", &panel);
    from.transform().SetLocalPosition({0, -285, 0});
    reward.coinsInitialPos = from.ref();
    auto& flight = e.CreateObject("CoinsFlight", &panel);
    flight.transform().SetLocalPosition({265, 53, 0});
    auto& to = e.CreateObject("coinsFinalPos", &flight);
    to.transform().SetLocalPosition({-345, 252, 0});
    reward.coinsFinalPos = to.ref();
    reward.coins = &FlyingCoin();
    reward.coinsParent = e.CreateObject("CoinsBurst", &panel).ref();
    reward.CoinsImg = &BurstCoin();
    reward.diamondImg = &BurstDiamond();
    ui::PopIn(panel, 0.3f);

    auto& open = MakeButton(e, *mainPanel, "DailyRewardButton", "Daily", {205, 300}, {130, 50}, 8);
    open.AddListener("OpenDailyReward",
                     [&menu, ref = panel.ref()] { menu.PopupEnable(ref.get()); });
}

void BuildConsent(Engine& e, MainMenuController& menu, const data::RewardsData& d) {
    auto& holder = e.CreateObject("ConsentScript", &menu.gameObject());
    auto& consent = holder.AddComponent<ConsentScript>();
    consent.PrivacyPolicy = d.privacyPolicy;

    auto& dialog = MakePanel(e, holder, "ConsentDialog", {288, 512}, {576, 1024}, glm::vec4(0.0f),
                             kConsentLayer);
    consent.dialog = dialog.ref();
    // Catches the pointer everywhere, so nothing under the dialog is pressed before an answer.
    auto& blocker = MakeButton(e, dialog, "ConsentBlocker", "", {0, 0}, {576, 1024}, kConsentLayer);
    blocker.color = {0.0f, 0.0f, 0.0f, 0.6f};
    MakePanel(e, dialog, "ConsentPanel", {0, 0}, {500, 640}, kPanel, kConsentLayer, true);
    auto& title = MakeText(e, dialog, "ConsentTitle", {0, 260}, 40, "Your privacy");
    title.color = kGold;
    const std::string body = ui::WrapWords(
        "We and our advertising partners would like to use your data to show adverts that suit "
        "you. Without your consent you still see adverts, but not personalised ones. You can "
        "read how we use data in our privacy policy.",
        32);
    auto& text = MakeText(e, dialog, "ConsentText", {0, 120}, 23, body, TextAlign::Center, 460);
    text.size.y = 200;
    auto& yes =
        MakeButton(e, dialog, "ConsentYes", "Yes, I agree", {0, -50}, {320, 74}, kConsentLayer);
    yes.color = {1.0f, 0.82f, 0.3f, 1.0f};
    yes.AddListener("Yes", [&consent] { consent.Yes(); });
    MakeButton(e, dialog, "ConsentNo", "No", {-90, -145}, {160, 64}, kConsentLayer)
        .AddListener("No", [&consent] { consent.No(); });
    MakeButton(e, dialog, "ConsentDecline", "Not now", {90, -145}, {160, 64}, kConsentLayer)
        .AddListener("Decline", [&consent] { consent.Decline(); });
    auto& privacy = MakeButton(e, dialog, "PrivacyPolicyButton", "Privacy policy", {0, -245},
                               {260, 56}, kConsentLayer);
    privacy.color = {0.55f, 0.75f, 1.0f, 1.0f};
    privacy.AddListener("openPrivacyPolicy", [&consent] { consent.openPrivacyPolicy(); });
    ui::PopIn(dialog, 0.3f);
}

void BuildRateUs(Engine& e, const Hud& hud, const std::string& storePage, SceneLinks& links) {
    auto& holder = e.CreateObject("RU_Manager");
    auto& ru = holder.AddComponent<RU_Manager>();
    ru.storePageAddress = storePage;
    ru.gameOverPanel = hud.run.gameOverPanel;

    auto& panel =
        MakePanel(e, hud.root, "rateUsPanel", {288, 540}, {440, 400}, kPanel, kRateUsLayer);
    auto& anim = panel.AddComponent<OpenCloseAnimation>();
    anim.kind = TweenKind::Scale;
    anim.closed = {0.0f, 0.0f, 1.0f};
    anim.opened = {1.0f, 1.0f, 1.0f};
    anim.duration = 0.3f;
    anim.ease = Ease::OutBack;
    ru.rateUsPanel = panel.ref();
    auto& title = MakeText(e, panel, "rateUsTitle", {0, 140}, 36, "Enjoying Dashline?");
    title.color = kGold;
    MakeText(e, panel, "rateUsText", {0, 85}, 26, "Rate us on the store!");
    for (int i = 0; i < 5; ++i)
        MakeImage(e, panel, "rateUsStar" + std::to_string(i), "star",
                  {-100.0f + 50.0f * static_cast<float>(i), 25.0f}, {42, 42}, kGold);
    auto& rate = MakeButton(e, panel, "RateUsButton", "Rate", {0, -65}, {240, 72}, kRateUsLayer);
    rate.color = {1.0f, 0.82f, 0.3f, 1.0f};
    rate.AddListener("RateUsClicked", [&ru] { ru.RateUsClicked(); });
    ru.rate = &rate;
    auto& notNow =
        MakeButton(e, panel, "NotNowButton", "Not now", {0, -150}, {200, 60}, kRateUsLayer);
    notNow.AddListener("NotNow", [&ru] { ru.NotNow(); });
    ru.notNow = &notNow;

    // The game-over screen's binding: the prompt comes once the panel's entrance has played, so a
    // panel put back by Not now stands whole.
    GameObject* over = hud.run.gameOverPanel.get();
    Tween* entrance = over ? FindTween(*over, TweenKind::Scale) : nullptr;
    if (!entrance && over) entrance = over->GetComponent<Tween>();
    if (!entrance)
        throw std::logic_error(
            "Game Play: the game-over panel has no entrance for the rate-us "
            "prompt to follow");
    links.connections.push_back(
        entrance->finished().Connect([ref = holder.ref()](TweenDirection direction) {
            if (direction != TweenDirection::Forward || !ref) return;
            if (auto* prompt = ref->GetComponent<RU_Manager>()) prompt->RateUsEvent();
        }));
    UIController* ui = &hud.ui;
    links.connections.push_back(ru.homeRequested().Connect([ui] { ui->onHomeClicked(); }));
}

}  // namespace dl::scenes
