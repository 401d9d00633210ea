#include <gtest/gtest.h>

#include "track/destroy_jump_coins.hpp"
#include "track_world.hpp"

namespace dl {
namespace {

using test::TrackWorld;

// A jump's copy of coins goes once every coin still out is behind the camera; a coin picked up
// (inactive) does not hold it back, one still ahead does.
TEST(JumpCoinsCleanup, TheCopyGoesOnceEveryCoinStillOutIsBehindTheCamera) {
    TrackWorld w;
    Engine& e = w.h.engine();
    w.MoveCamera(0.0f);
    w.Play();
    auto& copy = e.CreateObject("JumpCoins");
    copy.AddComponent<DestroyJumpCoins>();
    for (float z : {10.0f, 20.0f, 30.0f, 200.0f}) {
        auto& coin = e.CreateObject("Coin", &copy);
        coin.transform().SetPosition({0.0f, 3.0f, z});
    }
    GameObject* picked = copy.children().back();
    GameObject* lastOut = copy.children()[2];
    const ObjectRef ref = copy.ref();

    w.Drive(0.0f, 3.0);
    EXPECT_TRUE(ref) << "nothing passed yet";
    w.MoveCamera(31.0f);
    w.Drive(0.0f, 3.0);
    EXPECT_TRUE(ref) << "the coin at 200 is still out";
    picked->SetActive(false);
    lastOut->transform().SetPosition({0.0f, 3.0f, 40.0f});  // flying to the runner, say
    w.Drive(0.0f, 3.0);
    EXPECT_TRUE(ref) << "a coin still ahead of the camera holds the copy";
    w.MoveCamera(41.0f);
    w.Drive(0.0f, 1.5);
    EXPECT_FALSE(ref) << "all behind: the copy is gone within its check period";
}

}  // namespace
}  // namespace dl
