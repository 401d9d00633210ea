#pragma once
// The track as the scene gives it: segment layout, block layouts and the pickup list, read from
// track.json and checked once at start-up, passability of every block included.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "track/layout_check.hpp"

namespace dl::data {

struct BlockData {
    std::string name;
    BlockLayout lanes;  // left, center, right
    float initialTrainGap = 20.0f;
    float trainLength = 18.0f;
};

struct PickupData {
    std::string pickup;  // the pickup's tag, a row of the power-up table; it names the template
    int weight = 1;      // how many times it is listed
};

struct TrackData {
    std::array<float, 3> startPos{0.0f, 0.0f, 0.0f};
    int minNoOfPlatform = 4;
    float platformLength = 180.0f;  // origin to "Spwan Point"
    float platformWidth = 30.0f;    // of the ground under the lanes
    BlockData firstBlock;
    std::vector<BlockData> blockPrefabs;
    std::vector<std::string> testBlocks;  // names of blocks above
    std::vector<PickupData> powerUps;
};

// Reads `path`; throws DataError naming the file, the field (for a block: the block and the
// slot) and what was expected.
[[nodiscard]] TrackData LoadTrackData(const std::filesystem::path& path);

}  // namespace dl::data
