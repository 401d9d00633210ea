#include "scenes/rewards_scene.hpp"

#include <array>
#include <stdexcept>
#include <string>

#include "hud/ui_controller.hpp"
#include "menus/main_menu_controller.hpp"
#include "menus/text_size_layout.hpp"
#include "platform/tween.hpp"
#include "rewards/consent_script.hpp"
#include "rewards/daily_rewared.hpp"
#include "rewards/ru_manager.hpp"
#include "scenes/hud_scene.hpp"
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
// Over the game-over panel and its buttons.
constexpr int kRateUsLayer = kEndPanelLayer + 1;

const glm::vec2 kDailyPanel{540, 840};
const glm::vec2 kDayCard{118, 130};
const glm::vec2 kDaySpacing{130, 145};
const glm::vec2 kGiftPicture{150, 150};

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

// A day of the schedule: a card behind it, and its button, see-through, holding in this order the
// claimed marker, the day, the first-day marker, the amount, a highlight and the coin's picture.
// The card is a background of its own, so that the button's contents stay parts of their own.
GameObject& DayPanel(Engine& e, GameObject& panel, int day, int coins, glm::vec2 at) {
    const std::string name = "Day" + std::to_string(day);
    MakePanel(e, panel, name + "Card", at, kDayCard, {0.55f, 0.58f, 0.66f, 1.0f}, kDailyLayer,
              true);
    auto& card = MakeButton(e, panel, name + "Panel", "", at, kDayCard, kDailyLayer);
    card.interactable = false;
    card.color = glm::vec4(0.0f);
    GameObject& o = card.gameObject();
    MakeImage(e, o, name + "Claimed", "check", {44, 48}, {26, 26}).gameObject().SetActive(false);
    MakeText(e, o, name + "Label", {0, 40}, 20, "Day " + std::to_string(day), TextAlign::Center,
             110);
    auto& fresh = MakeText(e, o, name + "New", {-42, 48}, 14, "New!", TextAlign::Center, 40);
    fresh.color = kGold;
    fresh.gameObject().SetActive(false);
    MakeText(e, o, name + "Coins", {0, -32}, 24, std::to_string(coins), TextAlign::Center, 110);
    // A background: drawn over the card, under nothing that is read.
    MakePanel(e, o, name + "Glow", {0, 0}, kDayCard, {1.0f, 0.88f, 0.45f, 0.25f}, kDailyLayer,
              false);
    MakeImage(e, o, name + "CoinIcon", "coin", {0, 5}, {28, 28});
    return o;
}

// The day cards keep their places about the panel's middle as the text grows (the general rule
// keeps parts to the panel's sides, which would push the middle cards together), and their
// cards shrink to the room between them.
void ArrangeDailyReward(TextSizeLayout& layout, float scale) {
    const glm::vec2 k = layout.panelSize() / kDailyPanel;
    const glm::vec2 room = kDaySpacing * k - glm::vec2(8.0f);
    for (int day = 1; day <= DailyRewared::kDays; ++day) {
        const std::string name = "Day" + std::to_string(day);
        for (const char* part : {"Card", "Panel"}) {
            GameObject* o = layout.gameObject().FindDescendant(name + part);
            if (!o) continue;
            layout.MoveTo(*o, layout.BasePosition(*o) * k);
            if (auto* w = o->GetComponent<Widget>()) w->size = glm::min(kDayCard * scale, room);
        }
    }
    // Over larger text the panel grows less than its buttons do (it keeps above the advert's
    // strip): Close and Claim stand one over the other up from the panel's bottom edge.
    GameObject* claim = layout.gameObject().FindDescendant("ClaimButton");
    GameObject* close = layout.gameObject().FindDescendant("DailyRewardCloseButton");
    const auto* claimBox = claim ? claim->GetComponent<Widget>() : nullptr;
    const auto* closeBox = close ? close->GetComponent<Widget>() : nullptr;
    // The gift's picture keeps its size: a picture need not grow with the text.
    if (GameObject* big = layout.gameObject().FindDescendant("rewardBigImage"); big && scale > 1.0f)
        if (auto* w = big->GetComponent<Widget>()) w->size = kGiftPicture;
    if (scale > 1.0f && claimBox && closeBox) {
        const float gap = 10.0f * scale;
        const float closeY = -layout.panelSize().y / 2 + gap + closeBox->size.y / 2;
        const float claimY = closeY + closeBox->size.y / 2 + gap + claimBox->size.y / 2;
        layout.MoveTo(*close, {layout.BasePosition(*close).x, std::min(closeY, claimY)});
        layout.MoveTo(*claim, {layout.BasePosition(*claim).x, claimY});
    }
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

    // Rows far enough apart for the largest text size: the panel grows taller by less than its
    // contents do.
    auto& panel =
        MakePanel(e, holder, "DailyRewardPanel", {0, -10}, kDailyPanel, kPanel, kDailyLayer);
    panel.AddComponent<TextSizeLayout>().arrange = ArrangeDailyReward;
    reward.dailyRewardParent = panel.ref();
    auto& title = MakeText(e, panel, "DailyRewardTitle", {0, 370}, 40, "Daily Reward");
    title.color = kGold;
    MakeImage(e, panel, "DailyRewardCoinIcon", "coin", {-80, 310}, {40, 40});
    reward.txt_rewaredquantity =
        &MakeText(e, panel, "DailyRewardCoins", {50, 310}, 32, "00", TextAlign::Left, 180);
    // It shows the balance between claims.
    menu.coinsText.push_back(reward.txt_rewaredquantity);

    const glm::vec2 places[DailyRewared::kDays] = {{-195, 200}, {-65, 200}, {65, 200}, {195, 200},
                                                   {-130, 55},  {0, 55},    {130, 55}};
    for (int day = 1; day <= DailyRewared::kDays; ++day)
        reward._dailyPanels.push_back(
            DayPanel(e, panel, day, d.coins[static_cast<std::size_t>(day - 1)], places[day - 1])
                .ref());

    auto& big = MakeImage(e, panel, "rewardBigImage", "gift", {0, -110}, kGiftPicture);
    big.gameObject().SetActive(false);
    reward.rewardBigImage = &big;
    auto& next = e.CreateObject("nextRewardTime", &panel);
    next.transform().SetLocalPosition({0, -110, 0});
    MakeText(e, next, "nextRewardLabel", {0, 40}, 28, "Next gift in");
    reward.remaingTimeTextInPopup =
        &MakeText(e, next, "remainingTime", {0, -20}, 56, "", TextAlign::Center, 300);
    next.SetActive(false);
    reward.nextRewardTime = next.ref();

    auto& claim = MakeButton(e, panel, "ClaimButton", "Claim", {0, -280}, {260, 80}, kDailyLayer);
    claim.color = {1.0f, 0.82f, 0.3f, 1.0f};
    claim.AddListener("ClaimRewared", [&reward] { reward.ClaimRewared(); });
    claim.gameObject().SetActive(false);
    reward.Claimbtn = claim.gameObject().ref();
    auto& close =
        MakeButton(e, panel, "DailyRewardCloseButton", "Close", {0, -375}, {200, 60}, kDailyLayer);
    ui::IconBefore(close, "close");
    close.AddListener("CloseDailyReward",
                      [&menu, ref = panel.ref()] { menu.PopupDisable(ref.get()); });

    // The coins fly from the Claim button to the balance: the flight's space is placed so that
    // the coins' starting point in it lands on the button.
    auto& from = e.CreateObject("coinsInitialPos", &panel);
    from.transform().SetLocalPosition({0, -280, 0});
    reward.coinsInitialPos = from.ref();
    auto& flight = e.CreateObject("CoinsFlight", &panel);
    flight.transform().SetLocalPosition({265, 58, 0});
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
    // A dot in the button's corner while a gift waits to be claimed.
    auto& waiting = MakeImage(e, open.gameObject(), "DailyRewardWaiting", "circle", {52, 14},
                              {18, 18}, {0.95f, 0.25f, 0.2f, 1.0f});
    waiting.layer = 9;
    waiting.gameObject().SetActive(false);
    reward.giftWaitingMarker = waiting.gameObject().ref();
}

void BuildConsent(Engine& e, MainMenuController& menu, const data::RewardsData& d) {
    auto& holder = e.CreateObject("ConsentScript", &menu.gameObject());
    auto& consent = holder.AddComponent<ConsentScript>();
    consent.PrivacyPolicy = d.privacyPolicy;

    // The dialog: a dim over the whole screen, a see-through catch for the pointer, so nothing
    // under the dialog is pressed before an answer, and the panel itself.
    auto& dialog = e.CreateObject("ConsentDialog", &holder);
    dialog.transform().SetLocalPosition({288, 512, 0});
    consent.dialog = dialog.ref();
    MakePanel(e, dialog, "ConsentDim", {0, 0}, {576, 1024}, {0.0f, 0.0f, 0.0f, 0.6f}, kConsentLayer,
              true);
    MakeButton(e, dialog, "ConsentBlocker", "", {0, 0}, {576, 1024}, kConsentLayer).color =
        glm::vec4(0.0f);
    auto& panel =
        MakePanel(e, dialog, "ConsentPanel", {0, 0}, {500, 520}, kPanel, kConsentLayer, true);
    auto& title = MakeText(e, panel, "ConsentTitle", {0, 225}, 38, "Your privacy");
    title.color = kGold;
    const std::string body = ui::WrapWords(
        "May we use your data to show you adverts that suit you? Without your consent the "
        "adverts you see are not personalised.",
        34);
    auto& text = MakeText(e, panel, "ConsentText", {0, 120}, 23, body, TextAlign::Center, 460);
    text.size.y = 112;
    auto& yes =
        MakeButton(e, panel, "ConsentYes", "Yes, I agree", {0, 0}, {320, 70}, kConsentLayer);
    yes.color = {1.0f, 0.82f, 0.3f, 1.0f};
    yes.AddListener("Yes", [&consent] { consent.Yes(); });
    MakeButton(e, panel, "ConsentNo", "No", {0, -80}, {260, 56}, kConsentLayer)
        .AddListener("No", [&consent] { consent.No(); });
    MakeButton(e, panel, "ConsentDecline", "Not now", {0, -150}, {260, 56}, kConsentLayer)
        .AddListener("Decline", [&consent] { consent.Decline(); });
    auto& privacy = MakeButton(e, panel, "PrivacyPolicyButton", "Privacy policy", {0, -220},
                               {260, 48}, kConsentLayer);
    privacy.color = {0.55f, 0.75f, 1.0f, 1.0f};
    privacy.AddListener("openPrivacyPolicy", [&consent] { consent.openPrivacyPolicy(); });
    // Shown by the dialog's start-up when it is due.
    dialog.SetActive(false);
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
    auto& title = MakeText(e, panel, "rateUsTitle", {0, 140}, 30, "Enjoying Dashline?");
    title.color = kGold;
    MakeText(e, panel, "rateUsText", {0, 85}, 26, "Rate us on the store!");
    for (int i = 0; i < 5; ++i)
        MakeImage(e, panel, "rateUsStar" + std::to_string(i), "star",
                  {-100.0f + 50.0f * static_cast<float>(i), 25.0f}, {36, 36}, kGold);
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
