#include "scenes/comfort_scene.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "core/comfort_settings.hpp"
#include "core/game.hpp"
#include "core/game_manager.hpp"
#include "hud/pause_key.hpp"
#include "hud/ui_controller.hpp"
#include "menus/comfort_menu.hpp"
#include "menus/first_run_tip.hpp"
#include "menus/key_remap.hpp"
#include "menus/text_size_layout.hpp"
#include "scenes/hud_scene.hpp"
#include "scenes/scene_links.hpp"
#include "scenes/ui_builders.hpp"
#include "track/obstacle_looks.hpp"

namespace dl::scenes {

namespace {

using ui::MakeButton;
using ui::MakePanel;
using ui::MakeText;

const glm::vec4 kPanel{0.08f, 0.1f, 0.22f, 1.0f};
constexpr int kOptionsLayer = 25;  // over the settings panel it opens from
constexpr int kTipLayer = 9;       // over the main panel, under its popups

constexpr float kRowTop = 200.0f;
constexpr float kRowPitch = 76.0f;
constexpr float kLabelX = -130.0f;  // a 200-wide label box starting 20 in from the left

Text& Label(Engine& e, GameObject& parent, const std::string& name, float y, const char* text) {
    return MakeText(e, parent, name, {kLabelX, y}, 28, text, TextAlign::Left, 200);
}

// [-] value [+], its right edge 30 in from the panel's.
Text& Stepper(Engine& e, GameObject& panel, const std::string& name, float y, ComfortMenu& menu,
              void (ComfortMenu::*down)(), void (ComfortMenu::*up)()) {
    auto& group = e.CreateObject(name + "Controls", &panel);
    group.transform().SetLocalPosition({120.0f, y, 0.0f});
    MakeButton(e, group, name + "Down", "-", {-72, 0}, {56, 56}, kOptionsLayer)
        .AddListener(name + "Down", [&menu, down] { (menu.*down)(); });
    MakeButton(e, group, name + "Up", "+", {72, 0}, {56, 56}, kOptionsLayer)
        .AddListener(name + "Up", [&menu, up] { (menu.*up)(); });
    auto& value = MakeText(e, group, name + "Value", {0, 0}, 26, "100%", TextAlign::Center, 80);
    value.layer = kOptionsLayer;
    return value;
}

Button& Toggle(Engine& e, GameObject& panel, const std::string& name, float y, ComfortMenu& menu,
               const std::string& operation, void (ComfortMenu::*op)()) {
    auto& b = MakeButton(e, panel, name, "Off", {170, y}, {100, 56}, kOptionsLayer);
    b.AddListener(operation, [&menu, op] { (menu.*op)(); });
    return b;
}

// Each of `parts` under the one before, from `top` down, `gap` apart; those that would reach
// below `bottom` are hidden, the others shown.
void Stack(TextSizeLayout& layout, const std::vector<GameObject*>& parts, float top, float bottom,
           float gap) {
    for (GameObject* part : parts) {
        const auto* w = part->GetComponent<Widget>();
        const float h = w ? w->size.y : 0.0f;
        const bool fits = top - h >= bottom;
        part->SetActive(fits);
        if (!fits) continue;
        layout.MoveTo(*part, {part->transform().localPosition().x, top - h / 2});
        top -= h + gap;
    }
}

// The top of a widget, or the bottom, in its parent's coordinates.
float Top(const GameObject& o) {
    const auto* w = o.GetComponent<Widget>();
    return o.transform().localPosition().y + (w ? w->size.y / 2 : 0.0f);
}
float Bottom(const GameObject& o) {
    const auto* w = o.GetComponent<Widget>();
    return o.transform().localPosition().y - (w ? w->size.y / 2 : 0.0f);
}

// The tips panel's texts follow one another down the page at any size: the tips (as many as fit
// above the buttons) and, on the controls page, the lines under the key rows.
void ArrangeTips(TextSizeLayout& layout, float scale) {
    GameObject& panel = layout.gameObject();
    GameObject* title = panel.FindChild("TipsTitle");
    GameObject* ok = panel.FindChild("TipsOKButton");
    GameObject* tipsPage = panel.FindChild("tipsPage");
    GameObject* controls = panel.FindChild("controlsPage");
    if (!title || !ok || !tipsPage || !controls) return;
    const float gap = 14.0f * scale;
    const float bottom = Top(*ok) + gap;
    std::vector<GameObject*> tips(tipsPage->children().begin(), tipsPage->children().end());
    Stack(layout, tips, Bottom(*title) - gap, bottom, gap);

    std::vector<GameObject*> lines;
    float top = Bottom(*title) - gap;
    for (GameObject* c : controls->children()) {
        if (c->GetComponent<Widget>()) {
            lines.push_back(c);
        } else {
            // A key row: its button is its tallest part.
            float tallest = 0.0f;
            for (const GameObject* part : c->children())
                if (const auto* w = part->GetComponent<Widget>())
                    tallest = std::max(tallest, w->size.y);
            top = std::min(top, c->transform().localPosition().y - tallest / 2 - gap);
        }
    }
    Stack(layout, lines, top, bottom, gap * 0.6f);
}

GameObject* Part(GameObject& root, const char* name) {
    // Panels hold their parts a level or two down.
    if (GameObject* c = root.FindChild(name)) return c;
    for (GameObject* c : root.children())
        if (GameObject* g = c->FindChild(name)) return g;
    return nullptr;
}

glm::vec2 At(const GameObject& o) {
    const glm::vec3 p = o.transform().localPosition();
    return {p.x, p.y};
}

glm::vec2 SizeOf(const GameObject& o) {
    const auto* w = o.GetComponent<Widget>();
    return w ? w->size : glm::vec2(0.0f);
}

// The bottom and top of what a part draws, relative to its place: its own box, or for a holder
// with no box of its own, its children's.
glm::vec2 Span(const GameObject& o) {
    if (const auto* w = o.GetComponent<Widget>(); w && !o.children().empty() && w->color.a > 0)
        return {-w->size.y / 2, w->size.y / 2};
    if (const auto* w = o.GetComponent<Widget>(); w && o.children().empty())
        return {-w->size.y / 2, w->size.y / 2};
    glm::vec2 span{0.0f};
    bool first = true;
    for (const GameObject* c : o.children()) {
        const auto* w = c->GetComponent<Widget>();
        if (!w || !c->activeSelf()) continue;
        const float y = c->transform().localPosition().y;
        const glm::vec2 e{y - w->size.y / 2, y + w->size.y / 2};
        span = first ? e : glm::vec2(std::min(span.x, e.x), std::max(span.y, e.y));
        first = false;
    }
    return span;
}

// Rows from the top down, `gap` apart, the whole block centred on `middle`; a row's parts side by
// side in the middle, `gap` apart, or with `layered` one over the other (parts shown in turn).
// Returns the block's width and height.
struct StackRow {
    std::vector<GameObject*> parts;
    bool layered = false;
};
glm::vec2 StackCentred(TextSizeLayout& layout, const std::vector<StackRow>& rows, float gap,
                       float middle) {
    float total = 0.0f, widest = 0.0f;
    std::vector<float> heights, widths;
    for (const StackRow& row : rows) {
        float h = 0.0f, w = 0.0f;
        for (const GameObject* part : row.parts) {
            const glm::vec2 span = Span(*part);
            h = std::max(h, span.y - span.x);
            const float pw = SizeOf(*part).x;
            w = row.layered ? std::max(w, pw) : w + pw + (w > 0 ? gap : 0.0f);
        }
        heights.push_back(h);
        widths.push_back(w);
        widest = std::max(widest, w);
        total += h + (total > 0 ? gap : 0.0f);
    }
    float top = middle + total / 2;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const float centre = top - heights[r] / 2;
        float x = -widths[r] / 2;
        for (GameObject* part : rows[r].parts) {
            const glm::vec2 span = Span(*part);
            const float pw = SizeOf(*part).x;
            const float px = rows[r].layered ? 0.0f : x + pw / 2;
            layout.MoveTo(*part, {px, centre - (span.x + span.y) / 2});
            x += pw + gap;
        }
        top -= heights[r] + gap;
    }
    return {widest, total};
}

// The consent dialog over larger text: its lines one under the other in the middle of the
// screen, its panel around them.
void ArrangeConsent(TextSizeLayout& layout, float s) {
    if (s <= 1.0f) return;
    GameObject& dialog = layout.gameObject();
    std::vector<StackRow> rows;
    for (const char* name : {"ConsentTitle", "ConsentText", "ConsentYes"}) {
        if (GameObject* o = Part(dialog, name)) rows.push_back({{o}});
    }
    StackRow answers;
    for (const char* name : {"ConsentNo", "ConsentDecline"})
        if (GameObject* o = Part(dialog, name)) answers.parts.push_back(o);
    rows.push_back(answers);
    if (GameObject* o = Part(dialog, "PrivacyPolicyButton")) rows.push_back({{o}});
    const float pad = 20.0f * s;
    const glm::vec2 block = StackCentred(layout, rows, 16.0f * s, 0.0f);
    if (GameObject* body = Part(dialog, "ConsentPanel")) {
        auto* w = body->GetComponent<Widget>();
        w->size =
            glm::min(block + 2.0f * pad, TextSizeLayout::kScreen - 2 * TextSizeLayout::kMargin);
        w->size.x = std::max(w->size.x, layout.BaseSize(*body).x);
        layout.MoveTo(*body, {0.0f, 0.0f});
    }
}

// The daily reward over larger text: the week's cards stay four and three to a row, as large as
// the panel's width and height let them (about 110 % when the text is at 125 or 150 %), and the
// rest follows one row under the other. The claimed coins still fly from the claim button to the
// balance.
void ArrangeDailyReward(TextSizeLayout& layout, float s) {
    GameObject& panel = layout.gameObject();
    GameObject* claim = Part(panel, "ClaimButton");
    GameObject* icon = Part(panel, "DailyRewardCoinIcon");
    if (s > 1.0f) {
        std::vector<GameObject*> cards;
        for (int day = 1; day <= 7; ++day)
            if (GameObject* c = Part(panel, ("Day" + std::to_string(day) + "Panel").c_str()))
                cards.push_back(c);
        const float gap = 14.0f * s, pad = 12.0f * s;
        const glm::vec2 card = cards.empty() ? glm::vec2(1.0f) : layout.BaseSize(*cards[0]);
        float fixed = 2 * pad + 6 * gap;
        auto height = [](GameObject* o) {
            const glm::vec2 span = o ? Span(*o) : glm::vec2(0.0f);
            return span.y - span.x;
        };
        GameObject* big = Part(panel, "rewardBigImage");
        // The gift's picture is a picture: it keeps its size.
        if (big) layout.ApplyScale(*big, 1.0f);
        GameObject* next = Part(panel, "nextRewardTime");
        for (GameObject* o :
             {Part(panel, "DailyRewardTitle"), icon, claim, Part(panel, "DailyRewardCloseButton")})
            fixed += height(o);
        fixed += std::max(height(big), height(next));
        const float room = TextSizeLayout::kScreen.y - TextSizeLayout::kFreeBottom -
                           2 * TextSizeLayout::kMargin - fixed;
        const float c = std::min(
            {s,
             (TextSizeLayout::kScreen.x - 2 * TextSizeLayout::kMargin - 2 * pad - 3 * 10.0f) /
                 (4 * card.x),
             (room - 10.0f) / (2 * card.y)});
        for (GameObject* o : cards) layout.ApplyScale(*o, c);
        std::vector<StackRow> rows;
        if (GameObject* t = Part(panel, "DailyRewardTitle")) rows.push_back({{t}});
        StackRow balance;
        for (GameObject* o : {icon, Part(panel, "DailyRewardCoins")})
            if (o) balance.parts.push_back(o);
        rows.push_back(balance);
        StackRow first, second;
        for (std::size_t i = 0; i < cards.size(); ++i)
            (i < 4 ? first : second).parts.push_back(cards[i]);
        rows.push_back(first);
        rows.push_back(second);
        StackRow slot{{}, true};
        for (GameObject* o : {big, next})
            if (o) slot.parts.push_back(o);
        rows.push_back(slot);
        for (GameObject* o : {claim, Part(panel, "DailyRewardCloseButton")})
            if (o) rows.push_back({{o}});
        const glm::vec2 block = StackCentred(layout, rows, gap, 0.0f);
        if (auto* w = panel.GetComponent<Widget>())
            w->size.y = std::min(w->size.y, block.y + 2 * pad);
    }
    // Where the claimed coins start and land.
    if (GameObject* from = Part(panel, "coinsInitialPos"); from && claim)
        from->transform().SetLocalPosition({At(*claim).x, At(*claim).y, 0.0f});
    GameObject* flight = Part(panel, "CoinsFlight");
    GameObject* to = flight ? flight->FindChild("coinsFinalPos") : nullptr;
    if (flight && to && icon)
        flight->transform().SetLocalPosition(
            {At(*icon).x - At(*to).x, At(*icon).y - At(*to).y, 0.0f});
}

// The main menu over larger text: the counters in two columns of three rows with the store
// links beside the last, the title and name under them; under play, the other three buttons in
// two rows.
void ArrangeMainPanel(TextSizeLayout& layout, float s) {
    if (s <= 1.0f) return;
    GameObject& panel = layout.gameObject();
    const float m = TextSizeLayout::kMargin, top = 512.0f - m;
    const float icon = 40.0f * s, rowPitch = icon + 12.0f * s;
    const float cell = icon + 8.0f * s + 5 * TextSizeLayout::kEmsPerCharacter * 28.0f * s;
    const float colA = -288.0f + m + icon / 2, colB = colA + cell + 10.0f * s;
    struct Counter {
        const char* name;
        float x;
        int row;
    };
    for (const Counter& c : {Counter{"MenuCoins", colA, 0}, Counter{"MenuGems", colB, 0},
                             Counter{"MenuHoverboards", colA, 1}, Counter{"MenuJetpacks", colB, 1},
                             Counter{"MenuMagnets", colA, 2}}) {
        GameObject* text = Part(panel, c.name);
        GameObject* image = Part(panel, (std::string(c.name) + "Icon").c_str());
        if (!text || !image) continue;
        const float y = top - icon / 2 - static_cast<float>(c.row) * rowPitch;
        layout.MoveTo(*image, {c.x, y});
        layout.MoveTo(*text, {c.x + icon / 2 + 8.0f * s + SizeOf(*text).x / 2, y});
    }
    // The links beside the last counter, or a row of their own when there are three.
    std::vector<GameObject*> links;
    for (const char* link : {"RateButton", "MoreAppsButton", "DailyRewardButton"})
        if (GameObject* b = Part(panel, link)) links.push_back(b);
    float lastRow = top - icon / 2 - 2 * rowPitch;
    float x = colB - icon / 2;
    if (links.size() > 2) {
        lastRow -= rowPitch;
        x = colA - icon / 2;
    }
    for (GameObject* b : links) {
        auto* w = b->GetComponent<Widget>();
        w->size = {100.0f * s, 44.0f * s};
        if (auto* button = b->GetComponent<Button>()) button->labelSize = 44.0f * 0.45f * s;
        layout.MoveTo(*b, {x + w->size.x / 2, lastRow});
        x += w->size.x + 10.0f * s;
    }
    float y = lastRow - icon / 2 - 10.0f * s;
    if (GameObject* header = Part(panel, "MainHeader")) {
        // A little deeper than its rows: the in-run counters wait under it, grown as well.
        const float bottom = y - 24.0f * s;
        auto* w = header->GetComponent<Widget>();
        w->size.y = 512.0f - bottom;
        layout.MoveTo(*header, {0.0f, (512.0f + bottom) / 2});
        y = bottom;
    }
    for (const char* name : {"MenuTitle", "Name"}) {
        if (GameObject* t = Part(panel, name)) {
            y -= 8.0f * s;
            layout.MoveTo(*t, {0.0f, y - SizeOf(*t).y / 2});
            y -= SizeOf(*t).y;
        }
    }
    GameObject* play = Part(panel, "PlayButton");
    GameObject* chars = Part(panel, "CharactersButton");
    GameObject* settings = Part(panel, "SettingsButton");
    GameObject* tips = Part(panel, "TipsButton");
    if (!play || !chars || !settings || !tips) return;
    // The bottom rows stand on the advert banner's strip.
    const float gap = 10.0f * s, bottom = -512.0f + TextSizeLayout::kFreeBottom + m;
    const float rowH = SizeOf(*chars).y;
    const float lower = bottom + rowH / 2, upper = lower + rowH + gap;
    layout.MoveTo(*tips, {0.0f, lower});
    // The daily run shares the lowest row with the tips, half of it each.
    if (GameObject* daily = Part(panel, "DailyRunButton")) {
        const float half = (576.0f - 2 * m - gap) / 2;
        for (GameObject* b : {tips, daily}) b->GetComponent<Widget>()->size.x = half;
        daily->GetComponent<Widget>()->size.y = SizeOf(*tips).y;
        layout.MoveTo(*tips, {-288.0f + m + half / 2, lower});
        layout.MoveTo(*daily, {288.0f - m - half / 2, lower});
    }
    layout.MoveTo(*chars, {-288.0f + m + SizeOf(*chars).x / 2, upper});
    layout.MoveTo(*settings, {288.0f - m - SizeOf(*settings).x / 2, upper});
    // Play takes what is left between the rows and the name, up to its grown height.
    const float playBottom = upper + rowH / 2 + gap;
    if (auto* w = play->GetComponent<Widget>())
        w->size.y = std::max(rowH, std::min(w->size.y, y - gap - playBottom));
    const float playY = playBottom + SizeOf(*play).y / 2;
    layout.MoveTo(*play, {0.0f, playY});
    // The first-run strip goes just over play, at the height its own layout gives it.
    if (GameObject* tip = Part(panel, "FirstRunTip")) {
        GameObject* strip = tip->FindChild("firstRunTip");
        if (auto* own = strip ? strip->GetComponent<TextSizeLayout>() : nullptr)
            own->Apply(s, CurrentComfort().leftHanded);
        if (strip)
            layout.MoveTo(*tip, {0.0f, playY + SizeOf(*play).y / 2 + gap + SizeOf(*strip).y / 2 -
                                           At(*strip).y});
    }
}

// The first-run strip: its words in the room left of its OK button at any size, wrapped to it.
void ArrangeFirstRunTip(TextSizeLayout& layout, float s) {
    GameObject& strip = layout.gameObject();
    GameObject* ok = Part(strip, "FirstRunTipOK");
    GameObject* words = Part(strip, "firstRunTipText");
    auto* text = words ? words->GetComponent<Text>() : nullptr;
    if (!ok || !text) return;
    const float half = layout.panelSize().x / 2, m = TextSizeLayout::kMargin * s;
    const float okLeft = half - m - SizeOf(*ok).x;
    layout.MoveTo(*ok, {okLeft + SizeOf(*ok).x / 2, 0.0f});
    const float left = -half + 20.0f * s, width = okLeft - m - left;
    std::string flat = text->text();
    std::ranges::replace(flat, '\n', ' ');
    const auto chars = static_cast<std::size_t>(
        std::max(6.0f, width / (TextSizeLayout::kEmsPerCharacter * text->fontSize)));
    const std::string wrapped = WrapText(flat, chars);
    text->SetText(wrapped);
    const auto lines = 1 + std::ranges::count(wrapped, '\n');
    text->size = {width, text->fontSize * 1.3f * static_cast<float>(lines)};
    layout.MoveTo(*words, {left + width / 2, 0.0f});
    // Tall enough for its lines.
    if (auto* own = strip.GetComponent<Widget>())
        own->size.y = std::max(layout.panelSize().y, text->size.y + 2 * m);
}

// Restart and home, side by side at the normal size; over larger text one over the other, under
// the character's figure.
void ArrangeGameOver(TextSizeLayout& layout, float s) {
    if (s <= 1.0f) return;
    GameObject& panel = layout.gameObject();
    GameObject* restart = Part(panel, "RestartButton");
    GameObject* home = Part(panel, "HomeButton");
    GameObject* figures = Part(panel, "LevelFailedCharacters");
    if (!restart || !home || !figures) return;
    float figureBottom = At(*figures).y;
    for (const GameObject* f : figures->children())
        figureBottom = std::min(figureBottom, At(*figures).y + At(*f).y - SizeOf(*f).y / 2);
    const float h = SizeOf(*restart).y, gap = 10.0f * s;
    const float y = figureBottom - gap - h / 2;
    layout.MoveTo(*restart, {0.0f, y});
    layout.MoveTo(*home, {0.0f, y - h - gap});
}

// The loading screen's tip hangs under its "Loading..." line at any size.
void ArrangeLoading(TextSizeLayout& layout, float s) {
    GameObject& screen = layout.gameObject();
    GameObject* line = Part(screen, "LoadingText");
    GameObject* tip = Part(screen, "LoadingTip");
    if (!line || !tip || s <= 1.0f) return;
    const float below = At(*line).y - SizeOf(*line).y / 2 - 20.0f * s;
    layout.MoveTo(*tip, {At(*tip).x, below - SizeOf(*tip).y / 2});
}

// The HUD over larger text, once a run is under way: the best-score lines and the multiplier drop
// a row, under the pause button, so that they keep clear of the score column on the other side.
// Before the run they stay up where the menu's header covers them.
void ArrangeHud(TextSizeLayout& layout, float s) {
    if (s <= 1.0f || Game::gameState == GameState::Start || Game::gameState == GameState::None)
        return;
    GameObject& root = layout.gameObject();
    GameObject* pause = Part(root, "pauseButton");
    GameObject* best = Part(root, "HighScoreImage");
    if (!pause || !best) return;
    const glm::vec2 shift{At(*pause).x - At(*best).x,
                          -(SizeOf(*pause).y + 10.0f * s) + (At(*pause).y - At(*best).y)};
    // The numbers and captions sit on their icons and go with them.
    for (const char* name : {"HighScoreImage", "multiplierImage"}) {
        if (GameObject* o = Part(root, name)) layout.MoveTo(*o, At(*o) + shift);
    }
}

bool IsPanel(const Widget& w) {
    if (dynamic_cast<const Text*>(&w) || dynamic_cast<const Image*>(&w) ||
        dynamic_cast<const Button*>(&w) || dynamic_cast<const InputField*>(&w))
        return false;
    if (w.gameObject().children().empty()) return false;
    const bool screenSized = w.size.x >= TextSizeLayout::kScreen.x * 0.98f &&
                             w.size.y >= TextSizeLayout::kScreen.y * 0.98f;
    // A see-through strip that only holds buttons is part of what it sits in.
    return w.color.a > 0 || screenSized;
}

}  // namespace

void BuildComfortSettings(Engine& engine) {
    engine.CreateObject("ComfortSettings").AddComponent<ComfortSettings>();
}

void BuildOptionsPanel(Engine& e, GameObject& menuRoot, GameObject& settingsPanel, glm::vec2 at) {
    auto& menuObject = e.CreateObject("ComfortMenu", &menuRoot);
    auto& menu = menuObject.AddComponent<ComfortMenu>();
    auto& open = MakeButton(e, settingsPanel, "OptionsButton", "Options", at, {240, 64}, 20);
    open.AddListener("OnOptionsClicked", [&menu] { menu.OnOptionsClicked(); });
    ui::IconBefore(open, "gear");

    auto& panel =
        MakePanel(e, menuRoot, "optionsPanel", {288, 540}, {500, 680}, kPanel, kOptionsLayer);
    menu.optionsPanel = panel.ref();
    MakeText(e, panel, "OptionsTitle", {0, 290}, 44, "Options");
    float y = kRowTop;
    Label(e, panel, "MusicLabel", y, "Music");
    menu.musicValue =
        &Stepper(e, panel, "Music", y, menu, &ComfortMenu::MusicDown, &ComfortMenu::MusicUp);
    y -= kRowPitch;
    Label(e, panel, "EffectsLabel", y, "Effects");
    menu.effectsValue =
        &Stepper(e, panel, "Effects", y, menu, &ComfortMenu::EffectsDown, &ComfortMenu::EffectsUp);
    y -= kRowPitch;
    Label(e, panel, "ReducedMotionLabel", y, "Reduce motion");
    menu.reducedMotion = &Toggle(e, panel, "ReducedMotionButton", y, menu, "ToggleReducedMotion",
                                 &ComfortMenu::ToggleReducedMotion);
    y -= kRowPitch;
    Label(e, panel, "HighContrastLabel", y, "High contrast");
    menu.highContrast = &Toggle(e, panel, "HighContrastButton", y, menu, "ToggleHighContrast",
                                &ComfortMenu::ToggleHighContrast);
    y -= kRowPitch;
    Label(e, panel, "TextSizeLabel", y, "Text size");
    menu.textSize =
        &Toggle(e, panel, "TextSizeButton", y, menu, "NextTextSize", &ComfortMenu::NextTextSize);
    y -= kRowPitch;
    Label(e, panel, "LeftHandedLabel", y, "Left hand");
    menu.leftHanded = &Toggle(e, panel, "LeftHandedButton", y, menu, "ToggleLeftHanded",
                              &ComfortMenu::ToggleLeftHanded);
    auto& back =
        MakeButton(e, panel, "OptionsCloseButton", "Back", {0, -280}, {200, 60}, kOptionsLayer);
    back.AddListener("OnOptionsClose", [&menu] { menu.OnOptionsClose(); });
    ui::IconBefore(back, "back");
    ui::PopIn(panel, 0.25f);
}

void BuildControlsPage(Engine& e, GameObject& tipsPanel, GameObject& tipsPage, glm::vec2 at) {
    auto& remap = tipsPanel.AddComponent<KeyRemap>();
    remap.tipsPage = tipsPage.ref();
    if (GameObject* title = tipsPanel.FindChild("TipsTitle"))
        remap.title = title->GetComponent<Text>();
    const int layer = tipsPanel.GetComponent<Widget>()->layer;
    auto& turn = MakeButton(e, tipsPanel, "ControlsButton", "Controls", at, {140, 64}, layer);
    turn.AddListener("TogglePage", [&remap] { remap.TogglePage(); });
    remap.pageButton = &turn;

    auto& page = e.CreateObject("controlsPage", &tipsPanel);
    remap.controlsPage = page.ref();
    float y = 220.0f;
    for (std::size_t i = 0; i < kActionCount; ++i, y -= 56.0f) {
        const auto action = static_cast<Action>(i);
        const std::string name(ActionLabel(action));
        auto& row = e.CreateObject("ControlRow" + name, &page);
        row.transform().SetLocalPosition({0.0f, y, 0.0f});
        MakeText(e, row, "ControlLabel" + name, {-140, 0}, 26, name, TextAlign::Left, 200);
        auto& key = MakeButton(e, row, "Key" + name, "", {150, 0}, {180, 46}, layer);
        key.AddListener("Remap", [&remap, action] { remap.Remap(action); });
        remap.keyButtons[i] = &key;
    }
    remap.prompt = &MakeText(e, page, "ControlsPrompt", {0, -140}, 20, "", TextAlign::Center, 480);
    // A page cannot quit: there Escape pauses a run.
    MakeText(e, page, "ControlsEscape", {0, -180}, 20,
             e.host().canQuit ? "Esc quits the game at once." : "Esc pauses a run.",
             TextAlign::Center, 480);
    const std::string pad = ui::WrapWords(
        "Gamepad: d-pad or stick to change lane, A to jump, B to roll, X for the hoverboard, "
        "Start to pause.",
        44);
    auto& padText =
        MakeText(e, page, "ControlsGamepad", {0, -230}, 19, pad, TextAlign::Center, 480);
    padText.size.y = 50.0f;
    page.SetActive(false);
    remap.Refresh();
}

void BuildFirstRunTip(Engine& e, GameObject& mainPanel) {
    auto& holder = e.CreateObject("FirstRunTip", &mainPanel);
    auto& tip = holder.AddComponent<FirstRunTip>();
    // Just over play, where the character stands: the buttons' rows and the advert banner's strip
    // take the screen's bottom.
    auto& strip = MakePanel(e, holder, "firstRunTip", {0, -140}, {540, 90}, kPanel, kTipLayer);
    tip.strip = strip.ref();
    tip.text = &MakeText(e, strip, "firstRunTipText", {-55, 0}, 19, "", TextAlign::Left, 380);
    tip.text->size.y = 56.0f;
    MakeButton(e, strip, "FirstRunTipOK", "OK", {205, 0}, {90, 50}, kTipLayer)
        .AddListener("FirstRunTipOK", [&tip] { tip.OK(); });
}

// The daily panel over larger text: its lines and buttons one row under the other, two buttons
// a row, the days and the board sharing what height is left (the panel shows as many of their
// lines as fit).
void ArrangeDailyPanel(TextSizeLayout& layout, float s) {
    if (s <= 1.0f) return;
    GameObject& panel = layout.gameObject();
    const auto part = [&](const char* name) { return Part(panel, name); };
    GameObject* days = part("DailyDays");
    GameObject* board = part("DailyBoard");
    if (!days || !board) return;
    std::vector<StackRow> rows;
    for (const char* name : {"DailyTitle", "DailyDate", "DailyDaysTitle"})
        if (GameObject* o = part(name)) rows.push_back({{o}});
    const std::size_t listsAt = rows.size();
    if (GameObject* o = part("DailyStatus")) rows.push_back({{o}});
    const char* const pairs[][2] = {{"DailyPlayButton", "DailyWatchButton"},
                                    {"DailyExportButton", "DailyRaceLeaderButton"},
                                    {"DailyRaceAboveButton", "DailyCloseButton"},
                                    {"DailyServerField", "DailyServerButton"}};
    for (const auto& pair : pairs) {
        StackRow row;
        for (const char* name : pair)
            if (GameObject* o = part(name)) row.parts.push_back(o);
        rows.push_back(row);
    }
    if (GameObject* label = part("DailyServerLabel")) label->SetActive(false);
    const float gap = 10.0f * s;
    if (GameObject* field = part("DailyServerField"); field && part("DailyServerButton"))
        field->GetComponent<Widget>()->size.x =
            SizeOf(panel).x - SizeOf(*part("DailyServerButton")).x - 4.0f * gap;
    const float room = SizeOf(panel).y - 2.0f * gap;
    float fixed = 0.0f;
    for (const StackRow& row : rows) {
        float h = 0.0f;
        for (const GameObject* o : row.parts) h = std::max(h, SizeOf(*o).y);
        fixed += h + gap;
    }
    const float lists = std::max(0.0f, room - fixed - gap);
    days->GetComponent<Widget>()->size.y = lists * 0.4f;
    board->GetComponent<Widget>()->size.y = lists * 0.6f - gap;
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(listsAt), {{{board}}});
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(listsAt), {{{days}}});
    StackCentred(layout, rows, gap, 0.0f);
}

void WireComfort(Engine& engine, const Hud& hud) {
    // Every panel follows the text size; the HUD's own widgets follow the hand as well.
    for (Widget* w : engine.FindObjectsOfType<Widget>(true)) {
        if (!IsPanel(*w) || w->gameObject().GetComponent<TextSizeLayout>()) continue;
        auto& layout = w->gameObject().AddComponent<TextSizeLayout>();
        layout.fullScreen = w->size.x >= TextSizeLayout::kScreen.x * 0.98f &&
                            w->size.y >= TextSizeLayout::kScreen.y * 0.98f;
        const std::string& name = w->gameObject().name();
        if (name == "tipsPanel") layout.arrange = ArrangeTips;
        if (name == "MainPanel") layout.arrange = ArrangeMainPanel;
        if (name == "gameOverPanel") layout.arrange = ArrangeGameOver;
        if (name == "ConsentDialog") layout.arrange = ArrangeConsent;
        if (name == "DailyRewardPanel") layout.arrange = ArrangeDailyReward;
        if (name == "firstRunTip") layout.arrange = ArrangeFirstRunTip;
        if (name == "dailyPanel") layout.arrange = ArrangeDailyPanel;
    }
    if (GameObject* o = engine.FindIncludingInactive("LoadingScreen")) {
        auto& loading = o->AddComponent<TextSizeLayout>();
        loading.fullScreen = true;
        loading.arrange = ArrangeLoading;
    }
    auto& hudLayout = hud.root.AddComponent<TextSizeLayout>();
    hudLayout.fullScreen = true;
    hudLayout.mirrorWithHand = true;
    hudLayout.arrange = ArrangeHud;

    auto& links = engine.CreateObject("ComfortLinks").AddComponent<SceneLinks>();
    if (auto* gm = engine.FindObjectOfType<GameManager>(true))
        links.connections.push_back(
            gm->runStartedHud().Connect([&hudLayout] { hudLayout.Apply(CurrentComfort()); }));

    auto& pause = hud.root.AddComponent<PauseKey>();
    pause.pauseButton = hud.ui.pauseButton;
    if (GameObject* resume = engine.FindIncludingInactive("ResumeButton"))
        pause.resumeButton = resume->GetComponent<Button>();

    engine.CreateObject("ObstacleLooks").AddComponent<ObstacleLooks>();
}

}  // namespace dl::scenes
