/*
 * Tests how a scene becomes a list of draw items: which renderers are left out, how long strips
 * are cut into tiles, and which mesh, material and model matrix each item gets. The fixture sets
 * up an engine with one tagged camera; tests add renderers, build a list through that camera and
 * inspect the items. Some tests also advance the harness clock between builds, because spin and
 * bursts depend on time. The last test needs no scene and checks the mesh numbering by itself.
 */
#include "platform/render/draw_list.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/animator.hpp"
#include "platform/camera.hpp"
#include "platform/engine.hpp"
#include "support/harness.hpp"

namespace dl::render {
namespace {

class DrawListScene : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& cam = h.engine().CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition({0, 9, -15});
        camera = &cam.AddComponent<Camera>();
        camera->farClipPlane = 400;
    }
    MeshRenderer& Add(const char* name, MeshKind mesh, glm::vec3 at, GameObject* parent = nullptr) {
        auto& o = h.engine().CreateObject(name, parent);
        o.transform().SetPosition(at);
        auto& r = o.AddComponent<MeshRenderer>();
        r.mesh = mesh;
        return r;
    }
    // The view is computed afresh on each call, so moving the camera between builds takes effect.
    // The builder is the fixture's own, so whatever it keeps carries over between builds in one
    // test.
    DrawList Build() {
        DrawList list;
        builder.Build(h.engine(), ViewOf(*camera, 576.0f / 1024.0f), list);
        return list;
    }
    static std::size_t CountMesh(const DrawList& l, std::uint32_t mesh) {
        return static_cast<std::size_t>(std::count_if(
            l.items.begin(), l.items.end(), [&](const DrawItem& i) { return i.mesh == mesh; }));
    }
    // Declared before the builder, so it is destroyed after it.
    test::Harness h;
    Camera* camera = nullptr;
    DrawListBuilder builder;
};

TEST_F(DrawListScene, LongStripsDrawOnlyTheTilesNearTheCamera) {
    MeshRenderer& ground = Add("Ground", MeshKind::TrackSegment, {0, 0, 499900});
    ground.size = {15, 0.4f, 1000000};
    ground.tileLength = 10;
    // The allowed z range is 435 long, which holds at most 44 tiles spaced 10 apart. The bound
    // stays the same at all three camera positions, so the cost must not grow with distance
    // travelled.
    for (float camZ : {-15.0f, 5000.0f, 250000.0f}) {
        camera->transform().SetPosition({0, 9, camZ});
        const DrawList list = Build();
        ASSERT_FALSE(list.items.empty()) << camZ;
        EXPECT_LE(list.items.size(), 44u) << "about far / tile, not the whole strip";
        for (const DrawItem& item : list.items) {
            // Column 3 of the model matrix is the translation, and column 2 is the z axis, whose z
            // here equals the tile length.
            const float z = item.model[3].z;
            EXPECT_GT(z, camZ - 25.0f);
            EXPECT_LE(z, camZ + 400.0f + 10.0f);
            EXPECT_NEAR(item.model[2].z, 10.0f, 1e-3f) << "each tile is one tile long";
        }
    }
}

TEST_F(DrawListScene, WhatIsHiddenBehindOrTooFarIsLeftOut) {
    // The camera stands at z -15 and sees 400 ahead, so 20 is in range while -60 is behind it and
    // 600 is too far.
    Add("ahead", MeshKind::Coin, {0, 1, 20});
    Add("behind", MeshKind::Coin, {0, 1, -60});
    Add("beyond", MeshKind::Coin, {0, 1, 600});
    // This and the next coin stand where they would be seen, so only the switch can remove them:
    // one on the whole object, the other on the renderer alone.
    Add("hidden", MeshKind::Coin, {0, 1, 30}).gameObject().SetActive(false);
    Add("off", MeshKind::Coin, {0, 1, 30}).SetEnabled(false);
    EXPECT_EQ(Build().items.size(), 1u);
}

// A coin spins in the picture by the game time alone: its transform is not turned, and two
// builds a quarter second apart draw it turned by the coin's spin over that time.
TEST_F(DrawListScene, ACoinSpinsInThePictureWithTheGameTime) {
    MeshRenderer& coin = Add("coin", MeshKind::Coin, {0, 1, 20});
    const DrawList before = Build();
    h.RunFor(0.25);
    const DrawList after = Build();
    ASSERT_EQ(before.items.size(), 1u);
    ASSERT_EQ(after.items.size(), 1u);
    EXPECT_EQ(coin.transform().rotation(), glm::quat(1, 0, 0, 0));
    // The angle between the two pictures' x axes, seen from above.
    const glm::vec3 a = glm::normalize(glm::vec3(before.items[0].model[0]));
    const glm::vec3 b = glm::normalize(glm::vec3(after.items[0].model[0]));
    const float turned = std::atan2(a.z * b.x - a.x * b.z, a.x * b.x + a.z * b.z);
    // The expected turn is 0.25 * (3.5 + 2.094), about 1.4 radians. That is below pi, so atan2
    // returns it without wrapping.
    EXPECT_NEAR(turned, 0.25f * (3.5f + glm::radians(120.0f)), 1e-3f);
    EXPECT_EQ(glm::vec3(after.items[0].model[3]), glm::vec3(0, 1, 20)) << "turned in place";
}

TEST_F(DrawListScene, ACharacterIsDrawnAsItsPosedPartsAndAnEffectAsItsParticles) {
    MeshRenderer& runner = Add("Character0", MeshKind::Character, {0, 0, 0});
    runner.variant = 3;
    runner.size = glm::vec3(2.0f);
    auto& animator = runner.gameObject().AddComponent<Animator>();
    DrawList list = Build();
    ASSERT_EQ(list.items.size(), kBodyPartCount);
    EXPECT_EQ(list.items[0].mesh, MeshCatalog::CharacterPart(3, BodyPart::Torso));
    animator.SetTrigger("Jump");
    // The list is dropped; the call matters for its effect on the animator, since building
    // consumes the trigger.
    Build();
    EXPECT_FALSE(animator.IsTriggerSet("Jump")) << "the model took the jump";

    // Without this the runner's parts would be counted among the particles.
    runner.gameObject().SetActive(false);
    Add("explodeParticle", MeshKind::Burst, {0, 1, 10});
    h.Step();
    EXPECT_EQ(Build().items.size(), static_cast<std::size_t>(kBurstParticles));
    h.RunFor(kBurstSeconds + 0.1);
    EXPECT_TRUE(Build().items.empty()) << "the burst is over";
}

TEST_F(DrawListScene, RenderersSharingAMaterialShareItsIndex) {
    auto curved = std::make_shared<Material>("Curved");
    Add("a", MeshKind::TrainRed, {0, 0, 30}).sharedMaterial = curved;
    Add("b", MeshKind::Coin, {0, 0, 40}).sharedMaterial = curved;
    Add("c", MeshKind::Coin, {0, 0, 50});
    const DrawList list = Build();
    ASSERT_EQ(list.items.size(), 3u);
    // The indexes rely on both curved items coming before the plain one. Index 0 is what a
    // renderer with no material of its own gets.
    EXPECT_EQ(list.items[0].material, list.items[1].material);
    EXPECT_NE(list.items[0].material, 0u);
    EXPECT_EQ(list.materials[list.items[0].material], curved.get());
    EXPECT_EQ(list.items[2].material, 0u);
}

// Items far ahead are drawn in their far look; near ones, and kinds without one, as they are.
TEST_F(DrawListScene, FarItemsTakeTheirFarLook) {
    // With the camera at z 0, each object's z is its distance ahead, so 60 must count as near and
    // 250 and 300 as far.
    camera->transform().SetPosition({0, 9, 0});
    Add("near train", MeshKind::TrainRed, {0, 0, 60}).size = {3, 4, 10};
    Add("far train", MeshKind::TrainRed, {0, 0, 300}).size = {3, 4, 10};
    Add("far coin", MeshKind::Coin, {0, 1, 250});
    Add("far segment", MeshKind::TrackSegment, {0, 0, 250}).size = {15, 0.4f, 10};
    const DrawList list = Build();
    EXPECT_EQ(CountMesh(list, MeshCatalog::Id(MeshKind::TrainRed, 0)), 1u);
    EXPECT_EQ(CountMesh(list, MeshCatalog::Far(MeshKind::TrainRed, 0)), 1u);
    EXPECT_EQ(CountMesh(list, MeshCatalog::Far(MeshKind::Coin, 0)), 1u);
    EXPECT_EQ(CountMesh(list, MeshCatalog::Id(MeshKind::TrackSegment, 0)), 1u);
}

TEST_F(DrawListScene, TheViewOffsetMovesOnlyWhereThePictureIsDrawnFrom) {
    camera->transform().SetLocalEulerAngles({14, 0, 0});
    const CameraView plain = ViewOf(*camera, 576.0f / 1024.0f);
    camera->viewOffset = {0.3f, -0.2f, 0.0f};
    const CameraView nudged = ViewOf(*camera, 576.0f / 1024.0f);
    EXPECT_EQ(camera->transform().position(), glm::vec3(0, 9, -15));
    // The offset is added along world axes: despite the 14 degree pitch, y drops by the full 0.2
    // and z stays put.
    EXPECT_EQ(nudged.position, glm::vec3(0.3f, 8.8f, -15.0f));
    // A point straight ahead of the camera lands where the plain view puts it, moved by the
    // offset the other way.
    const glm::vec4 p{0, 0, 20, 1};
    const glm::vec3 a = glm::vec3(plain.view * p), b = glm::vec3(nudged.view * p);
    // Pitch turns about the x axis, so the sideways shift arrives whole, while the 0.2 drop is
    // spread over view y and depth; hence only the direction of y is checked.
    EXPECT_NEAR(b.x - a.x, -0.3f, 1e-4f);
    EXPECT_GT(b.y, a.y) << "the camera dipped, so the point rises in view";
    EXPECT_EQ(nudged.forward, plain.forward);
}

TEST(MeshIds, EveryMeshHasItsOwnId) {
    std::vector<std::uint32_t> ids;
    for (int k = 0; k < static_cast<int>(MeshKind::Count); ++k) {
        for (int v = 0; v < VariantCount(static_cast<MeshKind>(k)); ++v)
            ids.push_back(MeshCatalog::Id(static_cast<MeshKind>(k), v));
    }
    for (int c = 0; c < kCharacterCount; ++c) {
        for (std::size_t p = 0; p < kBodyPartCount; ++p)
            ids.push_back(MeshCatalog::CharacterPart(c, static_cast<BodyPart>(p)));
    }
    for (int k = 0; k < static_cast<int>(MeshKind::Count); ++k) {
        const auto kind = static_cast<MeshKind>(k);
        if (!HasFarMesh(kind)) continue;
        for (int v = 0; v < VariantCount(kind); ++v) {
            ids.push_back(MeshCatalog::Far(kind, v));
            // A far mesh must keep its near mesh's draw order, so that swapping looks with
            // distance doesn't move the item to another place in the order.
            EXPECT_EQ(DrawOrder(ids.back()), DrawOrder(MeshCatalog::Id(kind, v)));
        }
    }
    // adjacent_find compares neighbours only, so duplicates must first be brought together: 4, 7,
    // 4 becomes 4, 4, 7. Sorting also puts the largest id last, so one comparison bounds them all.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    EXPECT_LT(ids.back(), MeshCatalog::Count());
}

}  // namespace
}  // namespace dl::render
