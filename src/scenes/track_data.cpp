/*
 * Turns the track's JSON file into a checked TrackData, or throws a DataError that says where the
 * bad value sits. LoadTrackData opens the file and hands each top-level object to its own reader,
 * and these fill one shared TrackData in turn. Order matters: the segment's length has to be in
 * place before the blocks are read, because each block is parsed lane by lane and then tested
 * against it. The checks cover single values as well as what must hold between them, such as equal
 * lanes, unique names and a passable layout.
 */
#include "scenes/track_data.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/excerpt.hpp"
#include "platform/file_bytes.hpp"
#include "powerups/power_kinds.hpp"
#include "scenes/data_reader.hpp"
#include "scenes/track_templates.hpp"
#include "track/obstacle_kinds.hpp"

namespace dl::data {

namespace {

// The position here is also the index into a block's lanes, so the order must stay left, center,
// right. Lane 0 is the one the others are measured against.
constexpr std::array<const char*, 3> kLaneFields{"left", "center", "right"};
constexpr double kMaxPlatformLength = 2000.0;
// Bounds a single weight and also the sum of all the weights.
constexpr double kMaxPickupWeight = 1000.0;

// Errors about one block name the file, where the block is, its name, and the lane and slot.
class BlockErrors {
  public:
    // The prefix is built once, so each check adds just its own complaint. The name comes from the
    // data file and passes through Excerpt before it is quoted.
    BlockErrors(std::string file, std::string path, std::string name)
        : where_(std::move(file) + ": " + std::move(path) + " \"" + Excerpt(name) + "\"") {}

    [[noreturn]] void Fail(const std::string& what) const { throw DataError(where_ + ": " + what); }
    [[noreturn]] void FailAt(std::string_view lane, std::size_t slot,
                             const std::string& what) const {
        Fail(std::string(lane) + ": slot " + std::to_string(slot) + ": " + what);
    }

  private:
    std::string where_;
};

// "N, T, S or B": the free slot's letter and each slot item's of the obstacle table.
std::string ItemLettersText() {
    std::string letters{ItemLetter(ItemType::None)};
    // Several obstacle kinds may share a letter; the search keeps each letter once, in table order
    // after the free slot's.
    for (const ObstacleKind& kind : ObstacleKinds::All())
        if (letters.find(kind.letter) == std::string::npos) letters += kind.letter;
    std::string text;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        if (i > 0) text += i + 1 == letters.size() ? " or " : ", ";
        text += letters[i];
    }
    return text;
}

// Reads one lane, one single-letter word per slot. Letters run together, as in "TT", are refused
// as one unknown item.
std::vector<ItemType> ParseLane(const std::string& text, std::string_view lane,
                                const BlockErrors& errors) {
    std::vector<ItemType> items;
    for (const std::string& token : SplitWords(text)) {
        const auto item = token.size() == 1 ? ItemFromLetter(token[0]) : std::nullopt;
        if (!item) {
            // Good items are appended as they are read, so the count so far is the zero-based slot
            // of the bad one: in three words with a bad last one, it is 2.
            errors.FailAt(lane, items.size(),
                          "unknown item \"" + Excerpt(token) + "\" (expected " + ItemLettersText() +
                              ", one per slot, space separated)");
        }
        items.push_back(*item);
    }
    return items;
}

// Checks what must hold across a whole block. The equal-lanes test comes first, since the later
// steps take the left lane's slot count as the block's.
void CheckLayout(const BlockData& block, const TrackData& track, const BlockErrors& errors) {
    const std::size_t slots = block.lanes[0].size();
    if (slots == 0) errors.Fail("left: a lane needs at least one slot");
    for (std::size_t lane = 1; lane < 3; ++lane) {
        const std::size_t n = block.lanes[lane].size();
        if (n != slots) {
            // The smaller count is the first slot that one of the two lanes lacks: with 4 slots in
            // left, a lane of 3 is reported at slot 3 and a lane of 5 at slot 4.
            errors.FailAt(kLaneFields[lane], std::min(n, slots),
                          "the lane has " + std::to_string(n) + " slots where left has " +
                              std::to_string(slots) + " (every lane needs the same number)");
        }
    }
    const scenes::TrackShapes shapes;
    if (block.trainLength != shapes.carLength) {
        errors.Fail("trainLength: expected " + std::to_string(static_cast<int>(shapes.carLength)) +
                    ", the length of a train car (the cars are shared by every block)");
    }
    if (block.initialTrainGap < block.trainLength) {
        errors.Fail(
            "initialTrainGap: expected at least trainLength, so that a runner coming off the "
            "roofs of the block before is on the ground again at slot 0");
    }
    // A block may end exactly at the segment's end. With a gap of 20, cars of 20 and 5 slots it
    // ends at 120; on a segment of 100 the room is 80, 4 slots fit, and slot 4 is reported as the
    // first one over.
    const float end = block.initialTrainGap + block.trainLength * static_cast<float>(slots);
    if (end > track.platformLength) {
        // Counted in floating point and clamped before it becomes a count: a gap longer than
        // the segment fits none.
        const float room = std::max(0.0f, track.platformLength - block.initialTrainGap);
        const auto fit = static_cast<std::size_t>(
            std::min(std::floor(room / block.trainLength), static_cast<float>(slots)));
        errors.FailAt(
            "left", fit,
            "the block is longer than a platform segment (" + std::to_string(fit) + " slots fit)");
    }
    // Whether a slot can be passed depends on the three lanes together, so the error quotes all of
    // them.
    if (const auto slot = FirstImpassableSlot(block.lanes)) {
        errors.FailAt("all lanes", static_cast<std::size_t>(*slot),
                      "no way through gets past this slot (left \"" + LayoutString(block.lanes[0]) +
                          "\", center \"" + LayoutString(block.lanes[1]) + "\", right \"" +
                          LayoutString(block.lanes[2]) + "\")");
    }
}

BlockData ReadBlock(const nlohmann::json& json, const std::string& file, const std::string& path,
                    const TrackData& track) {
    ObjectReader r(json, file, path);
    BlockData block;
    r.Optional("name", block.name);
    if (block.name.empty()) r.Fail("name", "the block's name");
    // Made after the name is known to be non-empty, because every later layout error quotes it.
    const BlockErrors errors(file, path, block.name);
    for (std::size_t lane = 0; lane < 3; ++lane) {
        std::string text;
        r.Optional(kLaneFields[lane], text);
        // Tells a lane that was left out from one given as empty text; the latter goes on to
        // CheckLayout, which refuses it by its slot count.
        if (!r.Has(kLaneFields[lane]))
            r.Fail(kLaneFields[lane], "a lane layout such as \"T T N B\"");
        block.lanes[lane] = ParseLane(text, kLaneFields[lane], errors);
    }
    r.Optional("initialTrainGap", block.initialTrainGap, Between(0, kMaxPlatformLength));
    r.Optional("trainLength", block.trainLength, Positive(kMaxPlatformLength));
    r.Finish();
    CheckLayout(block, track, errors);
    return block;
}

void ReadPlatformManager(ObjectReader& r, TrackData& track) {
    r.Optional("startPos", track.startPos, Between(-10000, 10000));
    r.Optional("minNoOfPlatform", track.minNoOfPlatform, Range{1, 50, false, "a count"});
    r.Finish();
}

void ReadPlatform(ObjectReader& r, TrackData& track) {
    // A segment holds whole ground tiles and at least one train car.
    r.Optional("length", track.platformLength, Range{20, kMaxPlatformLength});
    r.Optional("width", track.platformWidth, Positive(1000));
    r.Finish();
}

void ReadBlockManager(ObjectReader& r, const std::string& file, TrackData& track) {
    const auto* first = r.Object("firstBlock");
    if (!first) r.Fail("firstBlock", "the block of the first segment");
    track.firstBlock = ReadBlock(*first, file, r.PathOf("firstBlock"), track);
    // Seeded with the first block's name, so a prefab cannot reuse it either.
    std::set<std::string, std::less<>> names{track.firstBlock.name};
    if (const auto* prefabs = r.Array("blockPrefabs")) {
        for (std::size_t i = 0; i < prefabs->size(); ++i) {
            const std::string path = r.PathOf("blockPrefabs") + "[" + std::to_string(i) + "]";
            BlockData block = ReadBlock((*prefabs)[i], file, path, track);
            if (!names.insert(block.name).second)
                throw DataError(file + ": " + path + ": the block name \"" + Excerpt(block.name) +
                                "\" is used twice");
            track.blockPrefabs.push_back(std::move(block));
        }
    }
    // The first block does not count as a prefab: at least one more block is required.
    if (track.blockPrefabs.empty()) r.Fail("blockPrefabs", "a non-empty array of blocks");
    // Read after all the blocks, so a name can refer to any of them. The type is tested before the
    // text is taken, which keeps a non-string entry a DataError. The list may be left out.
    if (const auto* tests = r.Array("testBlocks")) {
        for (const auto& name : *tests) {
            if (!name.is_string() || !names.contains(name.get<std::string>()))
                r.Fail("testBlocks", "names of blocks given in firstBlock or blockPrefabs");
            track.testBlocks.push_back(name.get<std::string>());
        }
    }
    r.Finish();
}

// "one of MagnetPower, JatPackPower, ...": every pickup of the power-up table.
std::string PickupTagsText() {
    std::string text = "one of";
    const char* sep = " ";
    for (const PowerKind& kind : PowerKinds::All()) {
        if (kind.pickupTag.empty()) continue;
        text.append(sep).append(kind.pickupTag);
        sep = ", ";
    }
    return text;
}

void ReadPowerUpGenerator(ObjectReader& r, const std::string& file, TrackData& track) {
    const auto* list = r.Array("powerUps");
    if (!list || list->empty()) r.Fail("powerUps", "a non-empty array of pickups");
    // Each pickup is listed as many times as its weight says.
    long long totalWeight = 0;
    // The running sum is tested after each entry, so the error lands on the one that crosses the
    // limit: weights of 600, 300 and 200 fail at the third, while a sum of exactly 1000 passes.
    for (std::size_t i = 0; i < list->size(); ++i) {
        ObjectReader p((*list)[i], file, r.PathOf("powerUps") + "[" + std::to_string(i) + "]");
        PickupData pickup;
        p.Optional("pickup", pickup.pickup);
        p.Optional("weight", pickup.weight, Range{1, kMaxPickupWeight, false, "a count"});
        p.Finish();
        if (!PowerKinds::WithPickupTag(pickup.pickup)) p.Fail("pickup", PickupTagsText());
        totalWeight += pickup.weight;
        if (totalWeight > kMaxPickupWeight)
            p.Fail("weight", "weights that add up to at most " +
                                 std::to_string(static_cast<int>(kMaxPickupWeight)));
        track.powerUps.push_back(std::move(pickup));
    }
    r.Finish();
}

}  // namespace

// Platform and PlatformManager may be left out, and TrackData's own defaults then stand, also for
// the block checks. BlockManager and PowerUpGenerator are required. The result is built in a
// local, so a failure hands the caller no half-filled track.
TrackData LoadTrackData(const std::filesystem::path& path) {
    TrackData track;
    const std::string file = path.string();
    const nlohmann::json root = LoadJsonFile(path);
    ObjectReader top(root, file, "");
    // The segment comes first: the blocks are checked against its length.
    if (const auto* json = top.Object("Platform")) {
        ObjectReader r(*json, file, "Platform");
        ReadPlatform(r, track);
    }
    if (const auto* json = top.Object("PlatformManager")) {
        ObjectReader r(*json, file, "PlatformManager");
        ReadPlatformManager(r, track);
    }
    const auto* blocks = top.Object("BlockManager");
    if (!blocks) top.Fail("BlockManager", "the blocks of the track");
    ObjectReader blockReader(*blocks, file, "BlockManager");
    ReadBlockManager(blockReader, file, track);
    const auto* pickups = top.Object("PowerUpGenerator");
    if (!pickups) top.Fail("PowerUpGenerator", "the pickup list");
    ObjectReader pickupReader(*pickups, file, "PowerUpGenerator");
    ReadPowerUpGenerator(pickupReader, file, track);
    top.Finish();
    return track;
}

}  // namespace dl::data
