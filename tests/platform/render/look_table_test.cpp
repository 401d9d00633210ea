// The draw list draws what its look table says and nothing it does not: a small table of two
// made-up looks stands in for a game.
#include "platform/render/look_table.hpp"

#include <gtest/gtest.h>

#include <array>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/animator.hpp"
#include "platform/camera.hpp"
#include "platform/engine.hpp"
#include "platform/render/draw_list.hpp"
#include "support/harness.hpp"

namespace dl::render {
namespace {

// Two parts, raised by the seconds the pose has run; it counts its calls.
struct Lift {
    float seconds = 0.0f;
};

class LiftRules final : public PoseRules {
  public:
    // Mutable because Advance is const. kLift is one object for the whole file, so a test that
    // counts sets this back to 0 first.
    mutable int advances = 0;
    [[nodiscard]] int PartCount() const noexcept override { return 2; }
    [[nodiscard]] MeshData BuildPart(int variant, int part) const override {
        MeshData m;
        // The size tells variants and parts apart: part 1 of variant 2 is a box of side 1 + 1 + 10
        // * 2 = 22.
        m.AddBox(glm::vec3(0.0f), glm::vec3(static_cast<float>(1 + part + 10 * variant)),
                 glm::vec4(1));
        return m;
    }
    // Builds the state in place in the pose's raw bytes, where Advance and PartMatrices read it
    // back as the same type. Lift needs no destructor, so dropping the bytes is enough.
    void Start(PoseMemory& memory) const override { new (memory.bytes.data()) Lift{}; }
    void Advance(PoseMemory& memory, Animator&, float dt, const PoseInputs&) const override {
        ++advances;
        reinterpret_cast<Lift*>(memory.bytes.data())->seconds += dt;
    }
    void PartMatrices(const PoseMemory& memory, int, std::span<glm::mat4> out) const override {
        const float up = reinterpret_cast<const Lift*>(memory.bytes.data())->seconds;
        // Part p stands p units along x, and the parts share one height.
        for (std::size_t p = 0; p < out.size(); ++p)
            out[p] = glm::translate(glm::mat4(1.0f), {static_cast<float>(p), up, 0});
    }
};

// The side is 0.5 for variant 0 and 1.0 for variant 1.
MeshData Cube(int variant) {
    MeshData m;
    m.AddBox(glm::vec3(0.0f), glm::vec3(0.5f + static_cast<float>(variant) * 0.5f), glm::vec4(1));
    return m;
}

const LiftRules kLift;
const std::array<MeshLook, 2> kLooks{
    MeshLook{.name = "spinner",
             .variants = 2,
             .build = &Cube,
             .far = true,
             .shadow = 0.5f,
             .spin = 1.0f},
    MeshLook{.name = "figure", .variants = 3, .build = &Cube, .shadow = 0.6f, .pose = &kLift},
};
// An id is the look's index in kLooks, so the order here has to match the table.
constexpr MeshId kSpinner{0}, kFigure{1};

class FixtureLooks : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& cam = h.engine().CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition({0, 9, -15});
        camera = &cam.AddComponent<Camera>();
        camera->farClipPlane = 400;
    }
    MeshRenderer& Add(MeshId mesh, glm::vec3 at, GameObject* parent = nullptr) {
        auto& o = h.engine().CreateObject("look", parent);
        o.transform().SetPosition(at);
        auto& r = o.AddComponent<MeshRenderer>();
        r.mesh = mesh;
        return r;
    }
    DrawList Build() {
        DrawList list;
        builder.Build(h.engine(), ViewOf(*camera, 576.0f / 1024.0f), list);
        return list;
    }
    test::Harness h;
    Camera* camera = nullptr;
    // The builder below is constructed from the catalog, so the catalog has to be declared before
    // it.
    MeshCatalog catalog{LookTable{kLooks, nullptr, 0.0f}};
    DrawListBuilder builder{catalog};
};

TEST_F(FixtureLooks, PosedLooksAreDrawnAsTheirRulesPoseThem) {
    // Two figures on one animator: its pose moves on once a frame.
    auto& carrier = h.engine().CreateObject("carrier");
    carrier.AddComponent<Animator>();
    MeshRenderer& a = Add(kFigure, {0, 0, 10}, &carrier);
    a.variant = 4;  // the table has three: this is the second
    Add(kFigure, {2, 0, 10}, &carrier);
    // The two builds that follow advance the pose once each; with a step for each figure the count
    // would be 4.
    kLift.advances = 0;
    Build();
    h.RunFor(0.2);
    const DrawList list = Build();
    EXPECT_EQ(kLift.advances, 2) << "once a build, for both figures";
    // Two figures of two parts each.
    ASSERT_EQ(list.items.size(), 4u);
    EXPECT_EQ(list.items[0].mesh, catalog.Part(kFigure, 1, 0));
    EXPECT_EQ(list.items[1].mesh, catalog.Part(kFigure, 1, 1));
    EXPECT_NE(catalog.Part(kFigure, 1, 1), catalog.Part(kFigure, 2, 0));
    EXPECT_NEAR(list.items[0].model[3].y, 0.2f, 0.02f) << "lifted by the pose's seconds";
    EXPECT_EQ(catalog.Order(list.items[0].mesh), static_cast<std::uint32_t>(DrawLayer::Posed));
    EXPECT_EQ(catalog.Build(catalog.Part(kFigure, 2, 1)).bounds().size(), glm::vec3(22.0f));
    EXPECT_EQ(list.shadows.size(), 2u);
}

TEST_F(FixtureLooks, PlainLooksTurnFarLooksAreBoxesAndUnknownIdsAreNothing) {
    MeshRenderer& spinner = Add(kSpinner, {0, 1, 20});
    spinner.variant = 1;
    Add(MeshId{}, {0, 1, 20});
    Add(MeshId{7}, {0, 1, 20});
    const DrawList before = Build();
    h.RunFor(0.25);
    const DrawList after = Build();
    ASSERT_EQ(after.items.size(), 1u) << "ids past the table draw nothing";
    EXPECT_EQ(after.items[0].mesh, catalog.Id(kSpinner, 1));
    // The first column of a model matrix is where the object's own x axis points; normalising
    // removes the scale.
    const glm::vec3 x0 = glm::normalize(glm::vec3(before.items[0].model[0]));
    const glm::vec3 x1 = glm::normalize(glm::vec3(after.items[0].model[0]));
    // The two atan2 arguments are the sine and cosine of the turn about y from the first axis to
    // the second. A spin of 1 over 0.25 seconds gives 0.25 radians.
    EXPECT_NEAR(std::atan2(x0.z * x1.x - x0.x * x1.z, x0.x * x1.x + x0.z * x1.z), 0.25f, 1e-3f);

    // The camera stands at z = -15, so this is 315 away along z: within its far plane of 400, yet
    // far enough for the box that stands in for the look.
    spinner.transform().SetPosition({0, 1, 300});
    EXPECT_EQ(Build().items.at(0).mesh, catalog.Far(kSpinner, 1));
    EXPECT_EQ(catalog.Build(catalog.Far(kSpinner, 1)).triangleCount(), 12u);
    EXPECT_EQ(catalog.Build(catalog.Id(kSpinner, 1)).bounds().size(), glm::vec3(1.0f));
    EXPECT_EQ(catalog.Build(catalog.Shadow(ShadowShape::Box)).triangleCount(),
              ShadowPatch(ShadowShape::Box).triangleCount());
}

}  // namespace
}  // namespace dl::render
