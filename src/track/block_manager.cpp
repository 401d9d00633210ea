/*
 * Chooses a block template for each call of GenerateBlock and instantiates it, unrotated, under
 * one container object. Awake makes that container, so it has to run before the first block is
 * laid.
 */
#include "track/block_manager.hpp"

#include "platform/launch.hpp"

namespace dl {

namespace {
const LaunchReset launchReset{[] { BlockManager::instance = nullptr; }};
}

void BlockManager::Awake() {
    instance = this;
    blockContainer = engine().CreateObject("All Blocks").ref();
}

void BlockManager::OnDestroy() {
    // A manager that has already been replaced must not clear its successor's pointer.
    if (instance == this) instance = nullptr;
}

void BlockManager::GenerateBlock(glm::vec3 position) {
    if (!testBlocks.empty()) {
        const Template* block = testBlocks[static_cast<std::size_t>(count)];
        if (block) Place(*block, position);
        // Three test blocks give 0, 1, 2, 0; a null entry lays nothing but still uses its turn.
        count = (count + 1) % static_cast<int>(testBlocks.size());
        return;
    }
    if (isFirstBlock) {
        if (firstBlock) Place(*firstBlock, position);
        isFirstBlock = false;
        return;
    }
    if (blockPrefabs.empty()) return;
    const int r = engine().random().Range(0, static_cast<int>(blockPrefabs.size()));
    if (const Template* block = blockPrefabs[static_cast<std::size_t>(r)]) Place(*block, position);
}

void BlockManager::Place(const Template& block, glm::vec3 position) {
    engine().Instantiate(block, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), blockContainer.get());
}

}  // namespace dl
