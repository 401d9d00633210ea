// The game's looks as the renderer draws them: its table handed to the draw list.
#include "platform/render/draw_list.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "looks/game_looks.hpp"
#include "looks/mesh_kind.hpp"
#include "looks/meshes.hpp"
#include "platform/animator.hpp"
#include "platform/camera.hpp"
#include "platform/engine.hpp"
#include "support/harness.hpp"

namespace dl::looks {
namespace {

using render::CameraView;
using render::DrawItem;
using render::DrawList;
using render::DrawListBuilder;
using render::kBurstParticles;
using render::kBurstSeconds;
using render::MeshCatalog;
using render::ShadowShape;
using render::ViewOf;

// A scene with nothing but a main camera at height 9 and z -15, seeing 400 units ahead. Tests add
// renderers, build a draw list through the camera's view and read the list; no window or graphics
// context is set up here.
class DrawListScene : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& cam = h.engine().CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition({0, 9, -15});
        camera = &cam.AddComponent<Camera>();
        camera->farClipPlane = 400;
    }
    // Hands back the renderer so that a test can set its size, variant or material before the
    // build; left alone, it has no shared material.
    MeshRenderer& Add(const char* name, MeshKind mesh, glm::vec3 at, GameObject* parent = nullptr) {
        auto& o = h.engine().CreateObject(name, parent);
        o.transform().SetPosition(at);
        auto& r = o.AddComponent<MeshRenderer>();
        r.mesh = mesh;
        return r;
    }
    // The list is new on each call but the builder is the same one, so what it keeps between
    // builds carries on through a test.
    DrawList Build() {
        DrawList list;
        builder.Build(h.engine(), ViewOf(*camera, 576.0f / 1024.0f), list);
        return list;
    }
    static std::size_t CountMesh(const DrawList& l, std::uint32_t mesh) {
        return static_cast<std::size_t>(std::count_if(
            l.items.begin(), l.items.end(), [&](const DrawItem& i) { return i.mesh == mesh; }));
    }
    test::Harness h;
    Camera* camera = nullptr;
    // Declared before the builder, which is constructed from it: members are made in the order
    // they are declared.
    MeshCatalog catalog{GameLooks()};
    DrawListBuilder builder{catalog};
};

TEST_F(DrawListScene, LongStripsDrawOnlyTheTilesNearTheCamera) {
    // Centred at 499900 and a million units long, the strip runs from -100 to 999900, which is
    // 100000 tiles of 10.
    MeshRenderer& ground = Add("Ground", MeshKind::TrackSegment, {0, 0, 499900});
    ground.size = {15, 0.4f, 1000000};
    ground.tileLength = 10;
    // At the strip's start, further along and deep inside it: the number of tiles must not grow
    // with the distance travelled.
    for (float camZ : {-15.0f, 5000.0f, 250000.0f}) {
        camera->transform().SetPosition({0, 9, camZ});
        const DrawList list = Build();
        ASSERT_FALSE(list.items.empty()) << camZ;
        // 400 units of view at 10 a tile make 40; the other 4 leave room for tiles behind the
        // camera and at the far edge.
        EXPECT_LE(list.items.size(), 44u) << "about far / tile, not the whole strip";
        for (const DrawItem& item : list.items) {
            // Column 3 of the model matrix is the translation, so this is the tile's place along
            // the track. The bounds allow 25 units behind the camera and one tile beyond the far
            // plane.
            const float z = item.model[3].z;
            EXPECT_GT(z, camZ - 25.0f);
            EXPECT_LE(z, camZ + 400.0f + 10.0f);
            EXPECT_NEAR(item.model[2].z, 10.0f, 1e-3f) << "each tile is one tile long";
        }
    }
}

TEST_F(DrawListScene, WhatIsHiddenBehindOrTooFarIsLeftOut) {
    // Seen from z -15 this coin is 35 units ahead. The next two fail by position, 45 units behind
    // and 615 ahead; the last two stand in full view and are left out by their switches alone, one
    // on the object and one on the renderer.
    Add("ahead", MeshKind::Coin, {0, 1, 20});
    Add("behind", MeshKind::Coin, {0, 1, -60});
    Add("beyond", MeshKind::Coin, {0, 1, 600});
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
    // The identity rotation: the spin has to be added while the list is built, not written to the
    // object.
    EXPECT_EQ(coin.transform().rotation(), glm::quat(1, 0, 0, 0));
    // The angle between the two pictures' x axes, seen from above.
    const glm::vec3 a = glm::normalize(glm::vec3(before.items[0].model[0]));
    const glm::vec3 b = glm::normalize(glm::vec3(after.items[0].model[0]));
    // The sine part over the cosine part gives the signed angle about the vertical axis, positive
    // for a positive turn about y.
    const float turned = std::atan2(a.z * b.x - a.x * b.z, a.x * b.x + a.z * b.z);
    // Two spins add up, 3.5 radians and 120 degrees a second. In a quarter second that is about
    // 1.4 radians, under half a turn, so the measured angle is not ambiguous.
    EXPECT_NEAR(turned, 0.25f * (3.5f + glm::radians(120.0f)), 1e-3f);
    EXPECT_EQ(glm::vec3(after.items[0].model[3]), glm::vec3(0, 1, 20)) << "turned in place";
}

TEST_F(DrawListScene, ACharacterIsDrawnAsItsPosedPartsAndAnEffectAsItsParticles) {
    MeshRenderer& runner = Add("Character0", MeshKind::Character, {0, 0, 0});
    runner.variant = 3;
    runner.size = glm::vec3(2.0f);
    auto& animator = runner.gameObject().AddComponent<Animator>();
    DrawList list = Build();
    // One item for each body part, the torso first; the next check reads item 0 and so needs the
    // list to be filled.
    ASSERT_EQ(list.items.size(), kBodyPartCount);
    EXPECT_EQ(list.items[0].mesh,
              catalog.Part(MeshKind::Character, 3, static_cast<int>(BodyPart::Torso)));
    animator.SetTrigger("Jump");
    // Built for its effect, not its list: posing the figure is what uses up the trigger.
    Build();
    EXPECT_FALSE(animator.IsTriggerSet("Jump")) << "the model took the jump";

    // Takes the figure out of the picture, so that the particles can be counted as the whole list.
    runner.gameObject().SetActive(false);
    Add("explodeParticle", MeshKind::Burst, {0, 1, 10});
    h.Step();
    EXPECT_EQ(Build().items.size(), static_cast<std::size_t>(kBurstParticles));
    // A tenth of a second past the burst's length, so the end does not hang on the exact frame.
    h.RunFor(kBurstSeconds + 0.1);
    EXPECT_TRUE(Build().items.empty()) << "the burst is over";
}

// The model's motion reaches its pose through the draw list: sliding sideways, the head leans
// over towards the lane it slides to, and not with reduced motion; the world's shifts back (the
// floating origin) are not motion.
TEST_F(DrawListScene, TheModelsMotionAndTheComfortSettingReachThePose) {
    for (bool reduced : {false, true}) {
        h.engine().Context<FigureMotion>().reduced = reduced;
        // A new builder for each pass, so that no motion seen with the other setting lingers in
        // the pose.
        DrawListBuilder fresh{catalog};
        MeshRenderer& runner = Add("Character0", MeshKind::Character, {0, 0, 0});
        runner.size = glm::vec3(2.0f);
        runner.gameObject().AddComponent<Animator>().Play("Run");
        // Built here just for the torso's pivot, the point the hips are measured at.
        const CharacterModel model = BuildCharacter(0);
        // Gives how far the head is to the +x side of the hips in the drawn picture. It poses a
        // point one unit up in the head's own space and the torso's pivot, and subtracts; where
        // the runner stands cancels out.
        auto lean = [&] {
            DrawList list;
            fresh.Build(h.engine(), ViewOf(*camera, 576.0f / 1024.0f), list);
            glm::vec3 head{0}, hips{0};
            for (const DrawItem& item : list.items) {
                if (item.mesh ==
                    catalog.Part(MeshKind::Character, 0, static_cast<int>(BodyPart::Head)))
                    head = glm::vec3(item.model * glm::vec4(0, 1.0f, 0, 1));
                if (item.mesh ==
                    catalog.Part(MeshKind::Character, 0, static_cast<int>(BodyPart::Torso)))
                    hips = glm::vec3(item.model * glm::vec4(model.parts[0].pivot, 1));
            }
            return head.x - hips.x;
        };
        glm::vec3 at{0, 0, 0};
        float straight = 0, sliding = 0;
        // Thirty frames straight ahead let the run settle, and the last value is the baseline. The
        // list is built on each frame, so the builder sees the positions in between and not one
        // jump. At sixty frames a second, 40/60 a frame is 40 units a second.
        for (int i = 0; i < 30; ++i) {
            at.z += 40.0f / 60.0f;
            runner.transform().SetPosition(at);
            h.Step();
            straight = lean();
        }
        // Six frames sideways at 43/60 each make 4.3 units, while the forward speed stays as it
        // was, so the sideways motion is the one thing that changes.
        for (int i = 0; i < 6; ++i) {
            at += glm::vec3(43.0f / 60.0f, 0, 40.0f / 60.0f);
            runner.transform().SetPosition(at);
            h.Step();
            sliding = lean();
        }
        if (reduced) {
            EXPECT_NEAR(sliding, straight, 0.05f);
        } else {
            // Compared with the baseline and not with zero, as the run pose may hold the head off
            // centre by itself.
            EXPECT_GT(sliding - straight, 0.1f) << "two units tall, leaning to +x";
        }
        // The next pass adds a runner with the same mesh parts; with this one still drawn, `lean`
        // could pick up the wrong figure.
        runner.gameObject().SetActive(false);
    }
}

TEST_F(DrawListScene, RenderersSharingAMaterialShareItsIndex) {
    auto curved = std::make_shared<Material>("Curved");
    Add("a", MeshKind::TrainRed, {0, 0, 30}).sharedMaterial = curved;
    Add("b", MeshKind::Coin, {0, 0, 40}).sharedMaterial = curved;
    // No material of its own: it gets index 0, which the checks below keep apart from the shared
    // one.
    Add("c", MeshKind::Coin, {0, 0, 50});
    const DrawList list = Build();
    ASSERT_EQ(list.items.size(), 3u);
    EXPECT_EQ(list.items[0].material, list.items[1].material);
    EXPECT_NE(list.items[0].material, 0u);
    // The list keeps a plain pointer to the material, so `curved` has to stay alive while the list
    // is read.
    EXPECT_EQ(list.materials[list.items[0].material], curved.get());
    EXPECT_EQ(list.items[2].material, 0u);
}

// Items far ahead are drawn in their far look; near ones, and kinds without one, as they are.
TEST_F(DrawListScene, FarItemsTakeTheirFarLook) {
    // With the camera at z 0, an object's z is its distance ahead.
    camera->transform().SetPosition({0, 9, 0});
    Add("near train", MeshKind::TrainRed, {0, 0, 60}).size = {3, 4, 10};
    Add("far train", MeshKind::TrainRed, {0, 0, 300}).size = {3, 4, 10};
    Add("far coin", MeshKind::Coin, {0, 1, 250});
    // As far off as the coin, but track segments have no far mesh, so this one must show up under
    // its ordinary id.
    Add("far segment", MeshKind::TrackSegment, {0, 0, 250}).size = {15, 0.4f, 10};
    const DrawList list = Build();
    EXPECT_EQ(CountMesh(list, catalog.Id(MeshKind::TrainRed, 0)), 1u);
    EXPECT_EQ(CountMesh(list, catalog.Far(MeshKind::TrainRed, 0)), 1u);
    EXPECT_EQ(CountMesh(list, catalog.Far(MeshKind::Coin, 0)), 1u);
    EXPECT_EQ(CountMesh(list, catalog.Id(MeshKind::TrackSegment, 0)), 1u);
}

TEST_F(DrawListScene, TheViewOffsetMovesOnlyWhereThePictureIsDrawnFrom) {
    // Pitched down, so the view's up axis is no longer the world's; this is why the height below
    // is checked by direction and not by amount.
    camera->transform().SetLocalEulerAngles({14, 0, 0});
    const CameraView plain = ViewOf(*camera, 576.0f / 1024.0f);
    camera->viewOffset = {0.3f, -0.2f, 0.0f};
    const CameraView nudged = ViewOf(*camera, 576.0f / 1024.0f);
    EXPECT_EQ(camera->transform().position(), glm::vec3(0, 9, -15));
    // The offset is added to the view's position, 9 - 0.2 = 8.8, while the transform checked above
    // stays where it was.
    EXPECT_EQ(nudged.position, glm::vec3(0.3f, 8.8f, -15.0f));
    // A point straight ahead of the camera lands where the plain view puts it, moved by the
    // offset the other way.
    const glm::vec4 p{0, 0, 20, 1};
    const glm::vec3 a = glm::vec3(plain.view * p), b = glm::vec3(nudged.view * p);
    // The pitch turns about x and leaves that axis alone, so the sideways shift is the full 0.3.
    // Upwards the point moves by 0.2 times the cosine of 14 degrees, about 0.194.
    EXPECT_NEAR(b.x - a.x, -0.3f, 1e-4f);
    EXPECT_GT(b.y, a.y) << "the camera dipped, so the point rises in view";
    // The offset shifts the viewpoint without turning it.
    EXPECT_EQ(nudged.forward, plain.forward);
}

// Contact shadows: one soft patch under each caster, on the floor it is over, fainter the higher
// the caster; with the caster's material, so that the curved world bends it the same way.
TEST_F(DrawListScene, CastersGetAShadowOnTheFloorUnderThem) {
    auto curved = std::make_shared<Material>("Curved");
    MeshRenderer& runner = Add("runner", MeshKind::Character, {0, 0, 0});
    runner.size = glm::vec3(2.0f);
    runner.sharedMaterial = curved;
    // Four units tall and centred at height 2, the train stands on zero with its roof at 4; the
    // coin at height 5 hovers one unit above it.
    MeshRenderer& train = Add("train", MeshKind::TrainRed, {5, 2, 40});
    train.size = {3, 4, 18};
    Add("coin on the roof", MeshKind::Coin, {5, 5, 40});
    Add("coin high up", MeshKind::Coin, {-5, 30, 20});
    // Centred at 0.2 and 0.4 thick, so its top is at 0.4: a patch below 0.5 lies on the track.
    Add("ground", MeshKind::TrackSegment, {0, 0.2f, 20}).size = {15, 0.4f, 10};
    Add("building", MeshKind::Scenery, {20, 0, 20});
    DrawList list = Build();
    ASSERT_EQ(list.shadows.size(), 3u) << "runner, train, roof coin; none for the ground, the "
                                          "scenery, or a coin too high to cast one";
    // Finds a patch by its place on the ground plane, or null. Over the train there are two, its
    // own and the coin's, so a find there shows that one exists but not whose it is.
    auto under = [&](float x, float z) -> const DrawItem* {
        for (const DrawItem& s : list.shadows)
            if (std::abs(s.model[3].x - x) < 0.01f && std::abs(s.model[3].z - z) < 0.01f) return &s;
        return nullptr;
    };
    const DrawItem* feet = under(0, 0);
    ASSERT_NE(feet, nullptr);
    EXPECT_EQ(feet->mesh, catalog.Shadow(ShadowShape::Round));
    EXPECT_EQ(list.materials[feet->material], curved.get());
    EXPECT_LT(feet->model[3].y, 0.5f);
    const DrawItem* roof = under(5, 40);
    ASSERT_NE(roof, nullptr);
    EXPECT_EQ(std::count_if(
                  list.shadows.begin(), list.shadows.end(),
                  [&](const DrawItem& s) { return s.mesh == catalog.Shadow(ShadowShape::Box); }),
              1)
        << "the train's own patch is a box";
    for (const DrawItem& s : list.shadows) {
        // Round and beyond z 30 singles out the roof coin: the runner's patch is round too but
        // lies at z 0, and the train's is a box.
        if (s.mesh == catalog.Shadow(ShadowShape::Round) && s.model[3].z > 30) {
            EXPECT_NEAR(s.model[3].y, 4.0f, 0.1f) << "the coin's shadow lies on the roof";
        }
    }
    // The same number as the Shadows layer, the last one drawn.
    for (const DrawItem& s : list.shadows) EXPECT_EQ(catalog.Order(s.mesh), 5u);

    // Jumping: the runner's patch stays on the floor and fades.
    const float standing = feet->color.a;
    runner.transform().SetPosition({0, 3, 0});
    list = Build();
    feet = under(0, 0);
    ASSERT_NE(feet, nullptr);
    // The height of the jump must not lift the patch: it is placed by the floor below, not by the
    // runner.
    EXPECT_LT(feet->model[3].y, 0.5f);
    EXPECT_LT(feet->color.a, standing);
    // However faint, the patch keeps a width and does not collapse to nothing.
    EXPECT_GT(feet->model[0].x, 0.0f);
}

TEST_F(DrawListScene, TheFlatLayoutViewsDrawNoShadows) {
    Add("runner", MeshKind::Character, {0, 0, 0}).size = glm::vec3(2.0f);
    DrawList list;
    CameraView view = ViewOf(*camera, 576.0f / 1024.0f);
    // The one change from the ordinary view, so the missing shadows are due to this flag; the
    // runner itself is still drawn.
    view.flat = true;
    builder.Build(h.engine(), view, list);
    EXPECT_FALSE(list.items.empty());
    EXPECT_TRUE(list.shadows.empty());
}

TEST(MeshIds, EveryMeshHasItsOwnId) {
    const MeshCatalog catalog(GameLooks());
    // Gathers ids from the four places the catalog hands them out: kinds with their variants, the
    // characters' parts, far looks and shadow shapes.
    std::vector<std::uint32_t> ids;
    for (int k = 0; k < static_cast<int>(MeshKind::Count); ++k) {
        for (int v = 0; v < VariantCount(static_cast<MeshKind>(k)); ++v)
            ids.push_back(catalog.Id(static_cast<MeshKind>(k), v));
    }
    for (int c = 0; c < kCharacterCount; ++c) {
        for (std::size_t p = 0; p < kBodyPartCount; ++p)
            ids.push_back(catalog.Part(MeshKind::Character, c, static_cast<int>(p)));
    }
    for (int k = 0; k < static_cast<int>(MeshKind::Count); ++k) {
        const auto kind = static_cast<MeshKind>(k);
        // Kinds without a far look are passed over, since asking for one would bring in an id that
        // is not a mesh of its own.
        if (!HasFarMesh(kind)) continue;
        for (int v = 0; v < VariantCount(kind); ++v) {
            ids.push_back(catalog.Far(kind, v));
            // Switching to the far look must not move an object to another place in the drawing
            // order.
            EXPECT_EQ(catalog.Order(ids.back()), catalog.Order(catalog.Id(kind, v)));
        }
    }
    for (int s = 0; s < static_cast<int>(ShadowShape::Count); ++s)
        ids.push_back(catalog.Shadow(static_cast<ShadowShape>(s)));
    // Sorting brings equal ids together, so a single look at neighbours finds a duplicate.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    // The largest id lies below the count, so an array of Count() entries can be indexed by mesh
    // id.
    EXPECT_LT(ids.back(), catalog.Count());
}

// Front to back: the runner's parts and what stands on the track, the track, the scenery, the
// ground field under it all, then the shadows.
TEST(MeshIds, TheGameDrawsFromTheRunnerToTheGround) {
    const MeshCatalog catalog(GameLooks());
    using L = render::DrawLayer;
    struct Case {
        std::uint32_t id;
        L layer;
    };
    // Scenery is split by variant: 0 is the ground field and goes in a later layer than 1 and 3,
    // so the kind alone does not settle the order.
    const Case cases[] = {
        {catalog.Part(MeshKind::Character, 5, 2), L::Posed},
        {catalog.Id(MeshKind::Coin, 0), L::Items},
        {catalog.Id(MeshKind::TrainGreen, 1), L::Items},
        {catalog.Far(MeshKind::Gem, 0), L::Items},
        {catalog.Id(MeshKind::TrackSegment, 0), L::Track},
        {catalog.Id(MeshKind::Scenery, 1), L::Scenery},
        {catalog.Id(MeshKind::Scenery, 3), L::Scenery},
        {catalog.Id(MeshKind::Scenery, 0), L::Ground},
        {catalog.Shadow(ShadowShape::Box), L::Shadows},
    };
    // A layer's number is the order itself, so moving an entry within the enum changes what is
    // drawn first.
    for (const Case& c : cases)
        EXPECT_EQ(catalog.Order(c.id), static_cast<std::uint32_t>(c.layer)) << c.id;
}

// The table's rows are the kinds they are named after, each built by its own builder.
TEST(GameLooks, EachRowIsItsKind) {
    const render::LookTable& looks = GameLooks();
    // The loop uses the kind's number as the row index, so a missing row has to end the test here.
    ASSERT_EQ(looks.meshes.size(), static_cast<std::size_t>(MeshKind::Count));
    for (int k = 0; k < static_cast<int>(MeshKind::Count); ++k) {
        const auto kind = static_cast<MeshKind>(k);
        const render::MeshLook& row = looks.meshes[static_cast<std::size_t>(k)];
        // Adds the kind's name to any failure in this pass, as the checks themselves would show
        // just values.
        SCOPED_TRACE(std::string(ToString(kind)));
        EXPECT_EQ(row.name, ToString(kind));
        EXPECT_EQ(row.variants, VariantCount(kind));
        EXPECT_EQ(row.far, HasFarMesh(kind));
        // Must hold before the next line, which calls it.
        ASSERT_NE(row.build, nullptr);
        // Compares the extents of variant 0, enough to notice a row wired to the builder of a kind
        // with a different size without comparing whole meshes.
        EXPECT_EQ(row.build(0).bounds().size(), BuildMesh(kind, 0).bounds().size());
        // Characters alone are posed; a pose on another row, or none on theirs, fails.
        EXPECT_EQ(row.pose != nullptr, kind == MeshKind::Character);
    }
    std::vector<render::ShapeTriangle> coin;
    ASSERT_NE(looks.sprites, nullptr);
    // A known sprite name returns true and fills the list passed in; the check after it makes sure
    // that triangles really arrived.
    EXPECT_TRUE(looks.sprites("coin", {10, 10}, coin));
    EXPECT_FALSE(coin.empty());
}

}  // namespace
}  // namespace dl::looks
