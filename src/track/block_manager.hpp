#pragma once
// Puts one obstacle block on every segment laid or moved: the first block of the run, then blocks
// drawn at random, or a fixed rotation of test blocks when those are given.
#include <glm/vec3.hpp>
#include <vector>

#include "platform/component.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"

namespace dl {

class BlockManager : public Component {
  public:
    static inline BlockManager* instance = nullptr;

    const Template* firstBlock = nullptr;
    std::vector<const Template*> blockPrefabs;
    // When not empty, blocks come from here in turn and the two above are not used.
    std::vector<const Template*> testBlocks;
    // "All Blocks", made at creation: the parent of every block.
    ObjectRef blockContainer;
    int count = 0;
    bool isFirstBlock = true;

    void Awake() override;
    void OnDestroy() override;

    void GenerateBlock(glm::vec3 position);

  private:
    void Place(const Template& block, glm::vec3 position);
};

}  // namespace dl
