/*
 * Fills the panel from whatever the app has put in `source` and hands button presses back to it.
 * Opening draws everything once; after that Update compares the source's revision with the one
 * last drawn and redraws when they differ. Answers to a press and fresh news both reach the status
 * text through Say. With no source the panel keeps the date and hides, empties or disables most of
 * what needs one.
 */
#include "menus/daily_panel.hpp"

#include <algorithm>
#include <cmath>

#include "core/daily_run.hpp"
#include "core/game.hpp"
#include "menus/main_menu_controller.hpp"
#include "platform/engine.hpp"
#include "platform/launch.hpp"
#include "platform/panel_tweens.hpp"

namespace dl {

namespace {

const LaunchReset launchReset{[] { DailyPanel::source = nullptr; }};

// As many of `text`'s lines as `t` has room for at its size; with `keepLast` the last line
// (the player's own rank) stays in place of the last one that fits.
void SetFitted(Text* t, const std::string& text, bool keepLast) {
    if (!t) return;
    // At least one line, even in a box lower than a line. A box 130 high with text at size 20
    // takes 24 a line, and 130 / 24 = 5.4 gives room for 5.
    const auto room = static_cast<std::size_t>(
        std::max(1.0f, std::floor(t->size.y / (t->fontSize * DailyPanel::kLineHeight))));
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (true) {
        // Empty text still yields one empty line, so back() below has something to read.
        const std::size_t nl = text.find('\n', from);
        lines.push_back(text.substr(from, nl == std::string::npos ? std::string::npos : nl - from));
        if (nl == std::string::npos) break;
        from = nl + 1;
    }
    if (lines.size() > room) {
        const std::string last = lines.back();
        lines.resize(room);
        if (keepLast) lines.back() = last;
    }
    // Texts are drawn centred in their box: empty lines under a short list keep it at the top.
    if (!text.empty()) lines.resize(std::max(lines.size(), room));
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    t->SetText(out);
}

}  // namespace

std::string DailyPanel::NoBoardText(bool pageOrigin) {
    return pageOrigin ? "Today's top 10 shows once the leaderboard is switched on below"
                      : "Today's top 10 shows once a leaderboard's address is set below";
}

std::string DailyPanel::DaysText(const std::vector<DailyDay>& days, std::string_view today) {
    if (days.empty()) return "No daily run played yet";
    std::string text;
    for (const DailyDay& d : days) {
        if (!text.empty()) text += '\n';
        text += d.date + (d.date == today ? " (today)" : "") + "   " + std::to_string(d.score);
    }
    return text;
}

void DailyPanel::Open() {
    if (Game::gameState != GameState::Start) return;
    // Shown first: the panel's layout for larger text records it as built, not as filled in.
    PanelTweens::Show(&gameObject(), true);
    // Without a source Refresh leaves this mark in place, so a source set while the panel is open
    // differs from it and gets drawn by Update.
    shown_ = ~0u;
    Refresh();
    PanelTweens::Enter(&gameObject());
    if (menu && menu->tap) menu->tap->interactable = false;
}

void DailyPanel::Close() {
    PanelTweens::Exit(&gameObject());
    StartCoroutine(CloseE());
}

Task DailyPanel::CloseE() {
    co_await WaitForSeconds{kCloseDelay};
    // The menu's tap stays off until the exit animation has had its time.
    if (menu && menu->tap) menu->tap->interactable = true;
    PanelTweens::Show(&gameObject(), false);
}

void DailyPanel::Play() {
    if (menu) menu->onDailyRunClick();
}

void DailyPanel::Do(DailyAction action) {
    if (!source) {
        Say("No daily runs are kept in this session");
        return;
    }
    Say(source->Act(action));
}

void DailyPanel::ApplyServer() {
    if (!source) return;
    if (source->ServerIsPageOrigin()) {
        // Here the setting is a switch: an empty one becomes "page", anything else becomes empty.
        Say(source->SetServer(source->Server().empty() ? "page" : ""));
    } else if (serverField) {
        Say(source->SetServer(serverField->text));
    }
    shown_ = ~0u;
    Refresh();
}

void DailyPanel::Say(std::string_view line) {
    said_ = line;
    if (status) status->SetText(said_);
}

void DailyPanel::Update() {
    if (source && source->revision() != shown_) Refresh();
}

void DailyPanel::Refresh() {
    if (date) date->SetText("Today: " + DailyRun::today());
    if (!source) {
        if (days) days->SetText("");
        for (Button* b : boardButtons) b->gameObject().SetActive(false);
        for (Button* b : runButtons) b->interactable = false;
        if (serverField) serverField->gameObject().SetActive(false);
        if (serverSet) serverSet->gameObject().SetActive(false);
        return;
    }
    shown_ = source->revision();
    const std::vector<DailyDay> list = source->Days();
    SetFitted(days, DaysText(list, DailyRun::today()), false);
    // Days come newest first, so a run of today can only be the front entry.
    const bool playedToday = !list.empty() && list.front().date == DailyRun::today();
    for (Button* b : runButtons) b->interactable = playedToday;
    const std::string boardText = source->Board();
    SetFitted(
        board,
        boardText.empty() ? WrapText(NoBoardText(source->ServerIsPageOrigin()), 40) : boardText,
        true);
    for (Button* b : boardButtons) b->gameObject().SetActive(!source->Server().empty());
    if (serverField) {
        serverField->gameObject().SetActive(!source->ServerIsPageOrigin());
        // A redraw while the player is typing must not replace the half-typed address.
        if (!serverField->isFocused()) serverField->text = source->Server();
    }
    if (serverSet && source->ServerIsPageOrigin())
        serverSet->label = source->Server().empty() ? "Turn on" : "Turn off";
    // The same news is not said again on later redraws, where it would cover the answer to a
    // button press.
    if (std::string news = source->Status(); !news.empty() && news != news_) {
        news_ = std::move(news);
        Say(news_);
    }
}

}  // namespace dl
