#pragma once
// The power-ups and pickups, one row each: everything the game needs to know of one in one place.
// The runner's contacts start a pickup's power-up by its row, the track builder makes its pickup
// template (tag and look) from the row, the scene data's pickup list is checked against the rows,
// the HUD builds its timer-bar icons and picks the bar from the rows, the run's banner takes its
// words and colour, the bot values a pickup by its row and the trace names the power-ups on.
// What a power-up does is its named pair of operations in PlayerPowerManager (a row's start
// calls it) and, where it changes the runner, the runner's OnPowerStarted and OnPowerEnded.
//
// Rows are numbered in table order: a row's Power is its index, and a pickup's tag number is
// tags::kFirstPowerUp plus it. A test may add a row of its own for as long as its Registration
// lives.
#include <cstdint>
#include <glm/vec4.hpp>
#include <span>
#include <string_view>

#include "platform/tag_id.hpp"
#include "platform/visual.hpp"

namespace dl {

class PlayerPowerManager;

// A row of the table; the game's own rows by name. A row added by a test takes the next value.
enum class Power : std::uint8_t { Magnet, JetPack, HoverBoard, Multiplier, Inverso, Jump, Gem };

// How long a power-up lasts once started, in game time.
enum class PowerDuration : std::uint8_t {
    None,            // no time of its own (the gem)
    Long,            // the run controller's powerDuration, plus saveMeDuration after a revive
    Base,            // powerDuration
    JetpackShare,    // powerDuration / PlayerPowerManager::kJetpackDivisor
    UntilBarRunsOut  // until the HUD's bar for it is empty (the hoverboard)
};

// Which of the HUD's timer bars shows it.
enum class PowerBar : std::uint8_t {
    None,
    Timed,  // the shared bar, run over its duration (StartLerp)
    Steps,  // the shared bar, drained in steps (EnablePowerUp)
    Own,    // the hoverboard's own bar (enableAnotherPowerUp)
};

struct PowerKind {
    std::string_view name;       // the trace's name of the power-up; "" for a pickup that is none
    std::string_view pickupTag;  // the tag text of its pickup, which names the pickup's template;
                                 // "" when there is no pickup
    MeshKind pickupLook = MeshKind::Gem;
    std::string_view icon;  // the sprite of its icon beside its HUD bar
    int iconIndex = -1;     // its place in the HUD's shared-bar icons (powerUpImage), -1 for none
    PowerBar bar = PowerBar::None;
    PowerDuration duration = PowerDuration::None;
    // What picking it up does: the named start of the power-up (or the gem's count).
    void (*start)(PlayerPowerManager&) = nullptr;
    // Whether it is on now, for the trace; null for one never listed.
    bool (*isOn)(const PlayerPowerManager&) = nullptr;
    float botValue = 0.0f;                     // what its pickup is worth to the bot
    std::string_view bannerTitle, bannerLine;  // the banner shown as it starts
    glm::vec4 colour{1.0f};                    // the banner's colour
    Power power = Power::Magnet;               // given by the table
    TagId id = 0;                              // its pickup's tag number, given by the table
};

class PowerKinds {
  public:
    // The rows in table order. Valid until a row is added or removed.
    [[nodiscard]] static std::span<const PowerKind> All();
    [[nodiscard]] static const PowerKind& Of(Power power);
    // The row whose pickup carries this tag number, or null.
    [[nodiscard]] static const PowerKind* WithPickup(TagId id) noexcept;
    // The row whose pickup has this tag text, or null: the scene data's edge.
    [[nodiscard]] static const PowerKind* WithPickupTag(std::string_view tag) noexcept;

    // A row added for as long as this lives; rows go in the reverse order of their adding.
    class Registration {
      public:
        explicit Registration(const PowerKind& row);
        ~Registration();
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;
        [[nodiscard]] const PowerKind& kind() const;

      private:
        Power power_;
    };
};

// The trace's name of a power-up: "Magnet", "JetPack", "HoverBoard", ...
[[nodiscard]] std::string_view ToString(Power power) noexcept;

}  // namespace dl
