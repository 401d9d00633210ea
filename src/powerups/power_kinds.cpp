/*
 * Holds the table of power-ups and answers lookups by number, by tag number and by tag text. The
 * first lookup builds the rows and numbers them by position; the others read the same vector. A
 * Registration appends a row to it and takes the last one off again, which can move the rows in
 * memory, so callers should keep a Power and not a reference.
 */
#include "powerups/power_kinds.hpp"

#include <cassert>
#include <vector>

#include "powerups/player_power_manager.hpp"
#include "track/contact_tags.hpp"

namespace dl {

namespace {

// The rows are a local static, so even a caller running during static initialisation finds them
// built.
std::vector<PowerKind>& Rows() {
    static std::vector<PowerKind> rows = [] {
        using P = PlayerPowerManager;
        // The order must be that of the Power enum, since position alone gives a row its number:
        // two rows swapped here would each answer to the other's Power. The values fill
        // PowerKind's fields in their declared order, and power and id are left for the loop
        // below.
        std::vector<PowerKind> r{
            {"Magnet",
             "MagnetPower",
             MeshKind::PickupMagnet,
             "magnet",
             3,
             PowerBar::Timed,
             PowerDuration::Long,
             [](P& p) { p.EnableMagnet(); },
             [](const P& p) { return p.isMagnetEnabled; },
             25.0f,
             "Magnet",
             "Coins fly to you!",
             {1.0f, 0.35f, 0.35f, 1.0f}},
            // The jetpack and the jump share the flight flag; their pending ends tell them apart.
            {"JetPack",
             "JatPackPower",
             MeshKind::PickupJetpack,
             "jetpack",
             4,
             PowerBar::Timed,
             PowerDuration::JetpackShare,
             [](P& p) { p.EnableJetPack(); },
             [](const P& p) { return p.IsInvoking("DisableJetPack"); },
             40.0f,
             "Jetpack",
             "Fly over everything!",
             {1.0f, 0.65f, 0.2f, 1.0f}},
            // No pickup: a boost button or a double tap starts it, as a timed sequence.
            {"HoverBoard",
             "",
             MeshKind::Hoverboard,
             "hoverboard",
             -1,
             PowerBar::Own,
             PowerDuration::UntilBarRunsOut,
             nullptr,
             [](const P& p) { return p.isHoverboatEnabled; },
             0.0f,
             "Hoverboard",
             "One crash is forgiven!",
             {1.0f, 0.45f, 0.8f, 1.0f}},
            {"Multiplier",
             "Multiplier",
             MeshKind::PickupMultiplier,
             "multiplier",
             0,
             PowerBar::Timed,
             PowerDuration::Long,
             [](P& p) { p.EnableMultiplier(); },
             [](const P& p) { return p.isMultiplierEnabled; },
             25.0f,
             "Double score",
             "Every step counts twice!",
             {0.75f, 0.5f, 1.0f, 1.0f}},
            {"Inverso",
             "Inverso",
             MeshKind::PickupInverso,
             "inverso",
             1,
             PowerBar::Timed,
             PowerDuration::Long,
             [](P& p) { p.EnableInverso(); },
             [](const P& p) { return p.isInversoEnabled; },
             2.0f,
             "Inverso",
             "Controls reversed!",
             {1.0f, 0.85f, 0.1f, 1.0f}},
            {"Jump",
             "Jump",
             MeshKind::PickupJump,
             "jump",
             2,
             PowerBar::Steps,
             PowerDuration::Base,
             [](P& p) { p.EnableJump(); },
             [](const P& p) { return p.IsInvoking("DisableJump"); },
             40.0f,
             "Super jump",
             "Jump higher!",
             {0.4f, 1.0f, 0.5f, 1.0f}},
            // Gems pay for revives: the bot prizes them most.
            {"", "Gem", MeshKind::Gem, "", -1, PowerBar::None, PowerDuration::None,
             [](P& p) { p.OnGemsCollected(); }, nullptr, 60.0f, "", "", glm::vec4(1.0f)},
        };
        // The hoverboard at index 2 gets tag number kFirstPowerUp + 2 although it has no pickup,
        // which keeps index and tag number in step for the rows after it.
        for (std::size_t i = 0; i < r.size(); ++i) {
            r[i].power = static_cast<Power>(i);
            r[i].id = static_cast<TagId>(tags::kFirstPowerUp + i);
        }
        return r;
    }();
    return rows;
}

}  // namespace

std::span<const PowerKind> PowerKinds::All() { return Rows(); }

const PowerKind& PowerKinds::Of(Power power) {
    const auto& rows = Rows();
    const auto i = static_cast<std::size_t>(power);
    assert(i < rows.size());
    // Where asserts are compiled out, a number past the end yields the first row, the magnet, and
    // not a read outside the vector.
    return rows[i < rows.size() ? i : 0];
}

const PowerKind* PowerKinds::WithPickup(TagId id) noexcept {
    const auto& rows = Rows();
    if (id < tags::kFirstPowerUp) return nullptr;
    const std::size_t i = id - tags::kFirstPowerUp;
    // The hoverboard's number is within range but its pickup tag is empty, so it gives null, as a
    // number past the last row does.
    return i < rows.size() && !rows[i].pickupTag.empty() ? &rows[i] : nullptr;
}

const PowerKind* PowerKinds::WithPickupTag(std::string_view tag) noexcept {
    // Without this check an empty tag would match the hoverboard's empty pickupTag.
    if (tag.empty()) return nullptr;
    for (const PowerKind& k : Rows())
        if (k.pickupTag == tag) return &k;
    return nullptr;
}

// Stores a copy of the row and overwrites its power and id, whatever the caller set. After the
// seven built-in rows the first one added becomes Power 7, which has no enumerator but fits the
// enum's underlying type.
PowerKinds::Registration::Registration(const PowerKind& row) {
    auto& rows = Rows();
    power_ = static_cast<Power>(rows.size());
    rows.push_back(row);
    rows.back().power = power_;
    rows.back().id = static_cast<TagId>(tags::kFirstPowerUp + rows.size() - 1);
}

PowerKinds::Registration::~Registration() {
    auto& rows = Rows();
    // pop_back takes whichever row is last, so a Registration destroyed out of turn would remove
    // another's row; the assert stops that where asserts are on.
    assert(!rows.empty() && rows.back().power == power_);
    rows.pop_back();
}

// Looked up on each call, because a later Registration may have moved the rows.
const PowerKind& PowerKinds::Registration::kind() const { return Of(power_); }

std::string_view ToString(Power power) noexcept { return PowerKinds::Of(power).name; }

}  // namespace dl
