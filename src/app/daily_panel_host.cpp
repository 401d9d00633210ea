/*
 * Runs the daily panel's actions and keeps the one status line that reports their outcome. The
 * panel talks to a small adapter that forwards to the host, and the host passes work on to the
 * daily store, the settings store and the leaderboard client. Watching starts at once through
 * `leave`, but racing takes two steps: Act asks the client for a run, and a later Frame collects
 * the bytes, checks them and leaves the session. Changes to the status or the server raise the
 * revision count.
 */
#include "app/daily_panel_host.hpp"

#include <filesystem>
#include <utility>

#include "menus/daily_panel.hpp"
#include "platform/excerpt.hpp"
#include "platform/services/download.hpp"

namespace dl::app {

// The host as the panel sees it.
class DailyPanelHost::Source final : public DailyPanelSource {
  public:
    explicit Source(DailyPanelHost& host) : host_(host) {}
    [[nodiscard]] std::vector<DailyDay> Days() const override { return host_.Days(); }
    [[nodiscard]] std::string Board() const override { return host_.Board(); }
    [[nodiscard]] std::string Server() const override { return host_.Server(); }
    [[nodiscard]] bool ServerIsPageOrigin() const override { return host_.ServerIsPageOrigin(); }
    std::string SetServer(std::string_view address) override { return host_.SetServer(address); }
    std::string Act(DailyAction action) override { return host_.Act(action); }
    [[nodiscard]] std::string Status() const override { return host_.Status(); }
    [[nodiscard]] unsigned revision() const override { return host_.revision(); }

  private:
    DailyPanelHost& host_;
};

namespace {

std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

std::variant<DailyAttempt, std::string> ImportRun(const std::string& path,
                                                  const DlrunExpect& expect) {
    const std::string name = std::filesystem::path(path).filename().string();
    auto read = ReadDlrun(path, expect);
    // The player knows the file by its name, not by where the window system put it.
    if (auto* why = std::get_if<std::string>(&read)) {
        // Only a message that opens with the full path is rewritten, and only that opening:
        // "/tmp/a/x.dlrun: reason" becomes "x.dlrun: reason".
        if (why->starts_with(path)) *why = name + why->substr(path.size());
    }
    return read;
}

// Defined here, where Source is complete, because the header only declares it and unique_ptr needs
// the full type to delete it.
DailyPanelHost::~DailyPanelHost() = default;

DailyPanelSource& DailyPanelHost::source() { return *source_; }

// Source holds a reference to this host, which stays good because the host can't be copied or
// moved. When neither the option nor the setting gives a usable address, no client is made and
// leaderboard() stays null.
DailyPanelHost::DailyPanelHost(Setup setup)
    : setup_(std::move(setup)), source_(std::make_unique<Source>(*this)) {
    if (setup_.serverOption) {
        // --server (on the web ?server, the page's origin) for this session only.
        address_ = setup_.inPage ? "page" : *setup_.serverOption;
        // Returns before the settings store is read or written, so the player's saved address
        // survives a session started with the option.
        Use(*setup_.serverOption);
        return;
    }
    const std::string stored = setup_.prefs->GetString(kLeaderboardServerKey);
    // In a page the only stored value that counts is "page"; elsewhere the stored address must
    // pass the same check as a typed one.
    if (setup_.inPage ? stored == "page" : CheckServerAddress(stored).empty()) {
        address_ = stored;
        Use(setup_.inPage ? std::string() : stored);
    }
}

// Turns the leaderboard on. An existing client is pointed at the new address, not replaced, so
// makeClient runs at most once per host. The board is asked for right away, since the old one
// belongs to another server or to none.
void DailyPanelHost::Use(const std::string& address) {
    if (client_) {
        client_->SetServer(address);
    } else {
        client_ = setup_.makeClient(address);
    }
    on_ = true;
    client_->RefreshBoard(setup_.today);
    ++revision_;
}

// Adds the client's own count to the host's, so a board that changes without any action here still
// moves the number. While the leaderboard is off, the client's count is left out.
unsigned DailyPanelHost::revision() const {
    return revision_ + (leaderboard() ? leaderboard()->boardRevision() : 0u);
}

void DailyPanelHost::Say(std::string line) {
    status_ = std::move(line);
    ++revision_;
}

std::vector<DailyDay> DailyPanelHost::Days() const {
    std::vector<DailyDay> days;
    for (const DailyAttempt& a : setup_.store->days()) days.push_back({a.date, a.score});
    return days;
}

std::string DailyPanelHost::Board() const {
    const LeaderboardClient* lb = leaderboard();
    if (!lb) return {};
    // An empty board text means that the client has nothing to show yet, which is told apart from
    // the empty result for no leaderboard.
    return lb->boardText().empty() ? "Asking the leaderboard..." : lb->boardText();
}

std::string DailyPanelHost::Server() const { return on_ ? address_ : std::string(); }

// Blank text turns the leaderboard off. In a page any other text means "page", as the origin is
// the only server possible there. A refused address changes only the status line: the setting and
// the client in use stay as they were.
std::string DailyPanelHost::SetServer(std::string_view text) {
    std::string address = Trimmed(text);
    if (setup_.inPage && !address.empty()) address = "page";
    if (!address.empty() && !setup_.inPage) {
        if (const std::string why = CheckServerAddress(address); !why.empty()) {
            Say("Not set: " + why);
            return status_;
        }
    }
    setup_.prefs->SetString(kLeaderboardServerKey, address);
    address_ = address;
    if (address.empty()) {
        // Nothing more is sent; the client stays (answers on their way land in it) but idle.
        on_ = false;
        Say("Leaderboard off");
        return status_;
    }
    // The client gets an empty address in a page, while "page" is only the word that is stored and
    // shown.
    Use(setup_.inPage ? std::string() : address);
    Say(setup_.inPage ? "Leaderboard on: this page's server" : "Leaderboard: " + address);
    return status_;
}

// Each path ends in a status line, which is also the return value. `best` points into the store,
// so the run is encoded to bytes of its own before it goes to `leave`.
std::string DailyPanelHost::Act(DailyAction action) {
    const DailyAttempt* best = setup_.store->Best(setup_.today);
    switch (action) {
        case DailyAction::WatchBest:
            if (!best) {
                Say("No run of today to watch yet");
                break;
            }
            Say("Watching your best of today");
            setup_.leave({SessionSwitch::Kind::Watch, EncodeDlrun(*best)});
            break;
        case DailyAction::Export: {
            if (!best) {
                Say("No run of today to export yet");
                break;
            }
            const std::string name = "dashline-" + best->date + ".dlrun";
            std::string why;
            if (setup_.inPage) {
                if (services::OfferDownload(name, EncodeDlrun(*best), &why)) {
                    Say("Downloading " + name);
                } else {
                    Say("Not exported: " + why);
                }
                break;
            }
            const std::string path = (std::filesystem::path(setup_.exportDir) / name).string();
            if (WriteDlrun(path, *best, &why)) {
                Say("Saved to " + path);
            } else {
                Say("Not exported: " + why);
            }
            break;
        }
        case DailyAction::RaceLeader:
        case DailyAction::RaceAbove: {
            LeaderboardClient* lb = leaderboard();
            if (!lb) {
                Say("Set a leaderboard's address first");
                break;
            }
            const bool leader = action == DailyAction::RaceLeader;
            // Only starts the download; the answer is picked up by Frame, and the session goes on
            // until then.
            lb->FetchRun(
                leader ? LeaderboardClient::Wanted::Leader : LeaderboardClient::Wanted::Above,
                setup_.today);
            Say(leader ? "Downloading the leader's run..." : "Downloading the run above yours...");
            break;
        }
    }
    return status_;
}

void DailyPanelHost::Frame() {
    LeaderboardClient* lb = leaderboard();
    std::string bytes, why;
    if (!lb || !lb->TakeFetched(&bytes, &why)) return;
    // TakeFetched reports a failed download as a result too, with no bytes and the reason in
    // `why`.
    if (bytes.empty()) {
        Say("Cannot race: " + why);
        return;
    }
    auto run = DecodeDlrun(bytes, setup_.expect);
    if (auto* bad = std::get_if<std::string>(&run)) {
        Say("Cannot race that run: " + *bad);
        return;
    }
    // A run can decode well and still belong to another day, whose course is not the one to race
    // today.
    if (std::get<DailyAttempt>(run).date != setup_.today) {
        Say("Cannot race: that run is of another day");
        return;
    }
    Say("Racing " + Excerpt(std::get<DailyAttempt>(run).playerName));
    // The downloaded bytes are handed on as they came; `run` served only for the checks and the
    // name.
    setup_.leave({SessionSwitch::Kind::Race, std::move(bytes)});
}

void DailyPanelHost::Import(const std::string& path) {
    auto run = ImportRun(path, setup_.expect);
    if (auto* why = std::get_if<std::string>(&run)) {
        Say("Not watched: " + *why);
        // The file came from outside the panel, which may not be on screen, so the refusal is also
        // told elsewhere.
        if (setup_.tell) setup_.tell(status_);
        return;
    }
    Say("Watching " + std::filesystem::path(path).filename().string());
    setup_.leave({SessionSwitch::Kind::Watch, EncodeDlrun(std::get<DailyAttempt>(run))});
}

}  // namespace dl::app
