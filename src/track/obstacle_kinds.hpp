#pragma once
// The obstacle kinds, one row each: everything the game needs to know of a kind of obstacle, in
// one place. The track builder makes each row's pooled template and pool, the runner's contacts
// decide a hit by the row, the booster's autopilot and the first-run hints see the row's move,
// the bot reads the row's hazard, and the high-contrast cue finds the obstacles by their looks.
//
// Rows are numbered from tags::kFirstObstacle in table order; the number is what the front
// volume's object and body carry (contact_tags.hpp). A test may add a row of its own for as long
// as its Registration lives.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/tag_id.hpp"
#include "platform/visual.hpp"
#include "track/item_type.hpp"

namespace dl {

// The shape the track builder gives the kind's template (its sizes are the track's).
enum class ObstacleBody : std::uint8_t {
    Car,      // a solid car with a front volume and side colliders; its roof is run on
    Ramp,     // a slanted car, run up from the ground, with side colliders and no front volume
    LowBar,   // a low barrier of contact volume only, jumped over
    HighBar,  // a board with a gap below it, rolled under
};

// What a runner who meets the front volume with no flight and no hoverboard on suffers.
enum class ObstacleHit : std::uint8_t {
    None,
    Crash,
    CrashUnlessRolling,
};

// What the booster's lane autopilot does when it sees the kind ahead in its lane, and which move
// the first-run hints suggest for it.
enum class AutopilotMove : std::uint8_t {
    None,
    SteerAround,  // a lane change; a train seen beside also decides which way
    Jump,
    Roll,
};

// How the bot's model of the runner judges the front volume.
enum class HazardKind : std::uint8_t {
    Train,           // passed only beside it or over it
    SmallBarricade,  // jumped; a roll does not help
    LargeBarricade,  // rolled under, or cleared by a jump
};

struct ObstacleKind {
    std::string_view name;           // its pooled template's name
    std::string_view poolName;       // the object that holds its pool
    std::string_view tag;            // its front volume's tag text, "" when it has none
    ItemType item = ItemType::None;  // the layout slot item that places it
    char letter = '?';  // that item's letter in the layouts (rows of one item share it)
    MeshKind look = MeshKind::TrainRed;
    ObstacleBody body = ObstacleBody::Car;
    ObstacleHit hit = ObstacleHit::None;
    AutopilotMove autopilot = AutopilotMove::None;
    std::optional<HazardKind> hazard;
    TagId id = 0;  // given by the table
};

class ObstacleKinds {
  public:
    // The rows in table order. Valid until a row is added or removed.
    [[nodiscard]] static std::span<const ObstacleKind> All();
    // The row of that number, or null (a tag no obstacle has).
    [[nodiscard]] static const ObstacleKind* Find(TagId id) noexcept;
    // The row of the kind that looks so, or null: the high-contrast cue's test.
    [[nodiscard]] static const ObstacleKind* WithLook(MeshKind look) noexcept;
    // How many rows the slot item places (one is drawn for each slot), and the i-th of them.
    [[nodiscard]] static int CountOf(ItemType item) noexcept;
    [[nodiscard]] static const ObstacleKind* NthOf(ItemType item, int n) noexcept;
    // The rows the track's own obstacles keep, for code that the rules make name them.
    [[nodiscard]] static const ObstacleKind& RedTrain();
    [[nodiscard]] static const ObstacleKind& GreenTrain();
    [[nodiscard]] static const ObstacleKind& SlantTrain();
    [[nodiscard]] static const ObstacleKind& SmallBarigade();
    [[nodiscard]] static const ObstacleKind& LargeBarigade();

    // A row added for as long as this lives; rows go in the reverse order of their adding.
    class Registration {
      public:
        explicit Registration(const ObstacleKind& row);
        ~Registration();
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;
        [[nodiscard]] const ObstacleKind& kind() const;

      private:
        TagId id_;
    };
};

}  // namespace dl
