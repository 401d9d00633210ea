/*
 * Checks once a second whether the camera has passed the end of the block's last slot, and then
 * destroys the block. Without a BlockScript beside it, nothing happens.
 */
#include "track/destroy_block.hpp"

#include "platform/engine.hpp"
#include "track/behind_camera.hpp"
#include "track/block_script.hpp"

namespace dl {

void DestroyBlock::Start() {
    InvokeRepeating("CheckForCameraPosition", 1.0f, 1.0f, [this] { CheckForCameraPosition(); });
}

void DestroyBlock::CheckForCameraPosition() {
    const BlockScript* block = GetComponent<BlockScript>();
    if (block && IsBehindMainCamera(engine(), block->EndZ())) engine().Destroy(gameObject());
}

}  // namespace dl
