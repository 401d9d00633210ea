/*
 * Holds the table of obstacle kinds in one function-local vector and answers lookups by number,
 * look and slot item. A row's id is tags::kFirstObstacle plus its index, so Find needs only a
 * subtraction, and Registration keeps that true by adding and removing rows at the end alone. The
 * pointers and references handed out point into the vector, so adding a row may leave them
 * dangling.
 */
#include "track/obstacle_kinds.hpp"

#include <cassert>
#include <vector>

#include "track/contact_tags.hpp"

namespace dl {

namespace {

constexpr std::string_view kTrainTag = "Train";

ObstacleKind Car(std::string_view name, std::string_view pool, MeshKind look) {
    return {name,
            pool,
            kTrainTag,
            ItemType::Train,
            'T',
            look,
            ObstacleBody::Car,
            ObstacleHit::Crash,
            AutopilotMove::SteerAround,
            HazardKind::Train};
}

std::vector<ObstacleKind>& Rows() {
    // Built on first use, so code that runs during the static initialisation of another source
    // file still finds the table filled.
    static std::vector<ObstacleKind> rows = [] {
        std::vector<ObstacleKind> r{
            Car("RedTrain", "Red Train Pool", MeshKind::TrainRed),
            Car("GreenTrain", "Green Train Pool", MeshKind::TrainGreen),
            {"SlantTrain", "Slant Train Pool", "", ItemType::SlantTrain, 'S', MeshKind::SlantTrain,
             ObstacleBody::Ramp, ObstacleHit::None, AutopilotMove::None, std::nullopt},
            {"SmallBarigade", "Small Barigade Pool", "SmallBarigade", ItemType::Barigade, 'B',
             MeshKind::BarricadeSmall, ObstacleBody::LowBar, ObstacleHit::Crash,
             AutopilotMove::Jump, HazardKind::SmallBarricade},
            {"LargeBarigade", "Large Barigade Pool", "LargeBarigade", ItemType::Barigade, 'B',
             MeshKind::BarricadeLarge, ObstacleBody::HighBar, ObstacleHit::CrashUnlessRolling,
             AutopilotMove::Roll, HazardKind::LargeBarricade},
        };
        for (std::size_t i = 0; i < r.size(); ++i)
            r[i].id = static_cast<TagId>(tags::kFirstObstacle + i);
        return r;
    }();
    return rows;
}

// The track's own rows, in the table's order.
enum Own : std::size_t { kRed, kGreen, kSlant, kSmall, kLarge };

}  // namespace

std::span<const ObstacleKind> ObstacleKinds::All() { return Rows(); }

const ObstacleKind* ObstacleKinds::Find(TagId id) noexcept {
    const auto& rows = Rows();
    if (id < tags::kFirstObstacle) return nullptr;
    const std::size_t i = id - tags::kFirstObstacle;
    return i < rows.size() ? &rows[i] : nullptr;
}

const ObstacleKind* ObstacleKinds::WithLook(MeshKind look) noexcept {
    for (const ObstacleKind& k : Rows())
        if (k.look == look) return &k;
    return nullptr;
}

int ObstacleKinds::CountOf(ItemType item) noexcept {
    int n = 0;
    for (const ObstacleKind& k : Rows()) n += k.item == item ? 1 : 0;
    return n;
}

const ObstacleKind* ObstacleKinds::NthOf(ItemType item, int n) noexcept {
    for (const ObstacleKind& k : Rows()) {
        if (k.item != item) continue;
        // n counts down over the rows of that item only: for Barigade, 0 gives SmallBarigade and 1
        // gives LargeBarigade. A negative n, or one past the last, ends in null.
        if (n-- == 0) return &k;
    }
    return nullptr;
}

const ObstacleKind& ObstacleKinds::RedTrain() { return Rows()[kRed]; }
const ObstacleKind& ObstacleKinds::GreenTrain() { return Rows()[kGreen]; }
const ObstacleKind& ObstacleKinds::SlantTrain() { return Rows()[kSlant]; }
const ObstacleKind& ObstacleKinds::SmallBarigade() { return Rows()[kSmall]; }
const ObstacleKind& ObstacleKinds::LargeBarigade() { return Rows()[kLarge]; }

ObstacleKinds::Registration::Registration(const ObstacleKind& row) {
    auto& rows = Rows();
    id_ = static_cast<TagId>(tags::kFirstObstacle + rows.size());
    // Obstacle numbers must end before the power-up numbers begin. With the table's five rows, the
    // first added one gets kFirstObstacle + 5.
    assert(id_ < tags::kFirstPowerUp);
    rows.push_back(row);
    // Overwrites the id that came with the copy, so a row copied from the table does not keep its
    // source's number.
    rows.back().id = id_;
}

ObstacleKinds::Registration::~Registration() {
    auto& rows = Rows();
    // Ids follow the index, so only the last row can go without misnumbering others.
    assert(!rows.empty() && rows.back().id == id_);
    rows.pop_back();
}

const ObstacleKind& ObstacleKinds::Registration::kind() const { return *Find(id_); }

}  // namespace dl
