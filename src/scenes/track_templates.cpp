#include "scenes/track_templates.hpp"

#include <algorithm>

#include "core/comfort_settings.hpp"
#include "platform/physics_components.hpp"
#include "platform/render/meshes.hpp"
#include "platform/visual.hpp"
#include "runner/coin_script.hpp"
#include "scenes/materials.hpp"
#include "track/block_script.hpp"
#include "track/coin_group.hpp"
#include "track/contact_tags.hpp"
#include "track/curved_world.hpp"
#include "track/destroy_block.hpp"
#include "track/destroy_obstacle.hpp"
#include "track/destroy_point_on_platform.hpp"
#include "track/destroy_power_up.hpp"
#include "track/generate_coins_in_block.hpp"
#include "track/obstacle_kinds.hpp"
#include "track/obstacle_looks.hpp"
#include "track/train_car.hpp"

namespace dl::scenes {

namespace {

GameObject& Child(GameObject& parent, const std::string& name, glm::vec3 localPosition) {
    GameObject& child = parent.engine().CreateObject(name, &parent);
    child.transform().SetLocalPosition(localPosition);
    return child;
}

Collider& AddSolid(GameObject& object, glm::vec3 center, glm::vec3 size, std::uint32_t layer) {
    auto& box = object.AddComponent<Collider>();
    box.center = center;
    box.size = size;
    box.layer = layer;
    return box;
}

// A trigger on a child of its own, so that "the parent of the object hit" is the item itself.
void AddTriggerChild(GameObject& item, const std::string& name, std::string_view tag, TagId id,
                     glm::vec3 center, glm::vec3 size) {
    GameObject& child = Child(item, name, glm::vec3(0.0f));
    tags::SetTag(child, tag, id);
    auto& trigger = AddSolid(child, center, size, layers::Obstacle);
    trigger.isTrigger = true;
}

void AddCoinTrigger(GameObject& coin, glm::vec3 center, const TrackShapes& s) {
    tags::SetTag(coin, tags::kCoinText, tags::kCoin);
    auto& trigger =
        AddSolid(coin, center, {s.coinSize, s.coinTriggerHeight, s.coinSize}, layers::Pickup);
    trigger.isTrigger = true;
    // Spins, and flies to the runner once the magnet's zone has caught it.
    coin.AddComponent<CoinScript>();
}

void AddLook(GameObject& object, MeshKind mesh, glm::vec3 centre, glm::vec3 size) {
    auto& look = object.AddComponent<MeshRenderer>();
    look.mesh = mesh;
    look.offset = centre;
    look.size = size;
    look.variant = ObstacleLooks::VariantFor(mesh, CurrentComfort().highContrast);
    // Everything on the track bends with the curved world, through the one material they share.
    look.sharedMaterial = CurvedMaterial();
    if (!object.GetComponent<SetShaderOffsets>()) object.AddComponent<SetShaderOffsets>();
}

// The model's own proportions, as large as fits in a cube of `edge`.
glm::vec3 FitInCube(MeshKind mesh, float edge) {
    const glm::vec3 natural = render::NaturalBounds(mesh).size();
    return natural * (edge / std::max({natural.x, natural.y, natural.z}));
}

// A coin is drawn flat, facing the runner, as big as its own width.
void AddCoinLook(GameObject& coin, glm::vec3 centre, const TrackShapes& s) {
    AddLook(coin, MeshKind::Coin, centre, {s.coinSize, s.coinSize, s.coinSize * 0.22f});
}

template <class Marker>
void AddDespawnPoint(GameObject& item, float rearZ) {
    Child(item, "Despawn Point", {0.0f, 0.0f, rearZ}).AddComponent<Marker>();
}

// Contact triggers along a train's sides, below the roof: a lane change into it is sent back.
void AddSideColliders(GameObject& item, const TrackShapes& s) {
    const float height = s.roofHeight - s.roofClearance;
    const float x = s.carWidth / 2.0f + s.sideTriggerWidth / 2.0f;
    const glm::vec3 size{s.sideTriggerWidth, height, s.carLength};
    AddTriggerChild(item, "Left Side", tags::kSideColliderText, tags::kSideCollider,
                    {-x, height / 2.0f, s.carLength / 2.0f}, size);
    AddTriggerChild(item, "Right Side", tags::kSideColliderText, tags::kSideCollider,
                    {x, height / 2.0f, s.carLength / 2.0f}, size);
}

}  // namespace

Template MakeSegmentTemplate(const data::TrackData& track) {
    const float length = track.platformLength;
    const float width = track.platformWidth;
    return Template{
        "Platform",
        [length, width](GameObject& root) {
            // A flat ground under the three lanes, its top at y = 0.
            AddSolid(root, {0.0f, -0.5f, length / 2.0f}, {width, 1.0f, length}, layers::Ground);
            // Rails and sleepers in tiles, so they keep their proportions.
            const TrackShapes shapes;
            const float tile = shapes.groundTileLength;
            for (float z = 0.0f; z + tile <= length + 0.01f; z += tile)
                AddLook(root, MeshKind::TrackSegment, {0.0f, 0.2f, z + tile / 2.0f},
                        {15.0f, 0.4f, tile});
            Child(root, "Spwan Point", {0.0f, 0.0f, length});
            // At the far end: the segment moves only once all of it is behind the camera.
            AddDespawnPoint<DestroyPointOnPlatform>(root, length);
        },
        true};
}

namespace {

// The kind's body, its look and its front volume, as its row says.
void BuildObstacle(GameObject& root, const ObstacleKind& kind, const TrackShapes& s) {
    switch (kind.body) {
        case ObstacleBody::Car: {
            // The car itself is solid: its roof is run on.
            const glm::vec3 centre{0.0f, s.roofHeight / 2.0f, s.carLength / 2.0f};
            const glm::vec3 size{s.carWidth, s.roofHeight, s.carLength};
            AddSolid(root, centre, size, layers::Obstacle);
            AddLook(root, kind.look, centre, size);
            const float height = s.roofHeight - s.roofClearance;
            AddTriggerChild(root, "Front", kind.tag, kind.id, {0.0f, height / 2.0f, 0.0f},
                            {s.carWidth, height, s.frontTriggerDepth});
            AddSideColliders(root, s);
            AddDespawnPoint<DestroyObstacle>(root, s.carLength);
            root.AddComponent<TrainCar>();
            break;
        }
        case ObstacleBody::Ramp: {
            // From the ground at its front up to a car's roof at its back.
            const glm::vec3 centre{0.0f, s.roofHeight / 2.0f, s.carLength / 2.0f};
            const glm::vec3 size{s.carWidth, s.roofHeight, s.carLength};
            auto& ramp = AddSolid(root, centre, size, layers::Obstacle);
            AddLook(root, kind.look, centre, size);
            ramp.shape = ColliderShape::Ramp;
            ramp.rampLowHeight = 0.0f;
            AddSideColliders(root, s);
            AddDespawnPoint<DestroyObstacle>(root, s.carLength);
            root.AddComponent<TrainCar>();
            break;
        }
        case ObstacleBody::LowBar: {
            // Not solid: a hit ends the run anyway, and a protected runner passes.
            const glm::vec3 centre{0.0f, s.smallBarricadeHeight / 2.0f, s.barricadeZ};
            AddTriggerChild(root, "Barrier", kind.tag, kind.id, centre,
                            {s.barricadeWidth, s.smallBarricadeHeight, s.barricadeDepth});
            AddLook(root, kind.look, centre,
                    {s.barricadeWidth + s.barricadeLook, s.smallBarricadeHeight,
                     s.barricadeDepth / 2.0f});
            AddDespawnPoint<DestroyObstacle>(root, s.barricadeZ + s.barricadeDepth / 2.0f);
            break;
        }
        case ObstacleBody::HighBar: {
            const float height = s.largeBarricadeTop - s.largeBarricadeBottom;
            AddTriggerChild(root, "Board", kind.tag, kind.id,
                            {0.0f, s.largeBarricadeBottom + height / 2.0f, s.barricadeZ},
                            {s.barricadeWidth, height, s.barricadeDepth});
            // Posts from the ground; the drawn board and its crossbar take the top
            // half, over the contact volume.
            AddLook(
                root, kind.look, {0.0f, s.largeBarricadeTop / 2.0f, s.barricadeZ},
                {s.barricadeWidth + s.barricadeLook, s.largeBarricadeTop, s.barricadeDepth / 2.0f});
            AddDespawnPoint<DestroyObstacle>(root, s.barricadeZ + s.barricadeDepth / 2.0f);
            break;
        }
    }
}

}  // namespace

// Pooled templates are inactive: a copy becomes active only once it has been placed.
Template MakeObstacleTemplate(const ObstacleKind& kind, const TrackShapes& s) {
    return Template{std::string(kind.name),
                    [kind, s](GameObject& root) { BuildObstacle(root, kind, s); }, false};
}

Template MakeTrainCarTemplate(const std::string& name, const TrackShapes& s) {
    return MakeObstacleTemplate(name == ObstacleKinds::GreenTrain().name
                                    ? ObstacleKinds::GreenTrain()
                                    : ObstacleKinds::RedTrain(),
                                s);
}

Template MakeSlantTrainTemplate(const TrackShapes& s) {
    return MakeObstacleTemplate(ObstacleKinds::SlantTrain(), s);
}

Template MakeSmallBarigadeTemplate(const TrackShapes& s) {
    return MakeObstacleTemplate(ObstacleKinds::SmallBarigade(), s);
}

Template MakeLargeBarigadeTemplate(const TrackShapes& s) {
    return MakeObstacleTemplate(ObstacleKinds::LargeBarigade(), s);
}

Template MakeCoinTemplate(const TrackShapes& s) {
    return Template{"Coin",
                    [s](GameObject& root) {
                        AddCoinTrigger(root, {0.0f, s.coinLift, 0.0f}, s);
                        AddCoinLook(root, {0.0f, s.coinLift, 0.0f}, s);
                        AddDespawnPoint<CoinDespawnPoint>(root, s.coinSize / 2.0f);
                    },
                    false};
}

Template MakeCoinGroupTemplate(const TrackShapes& s) {
    return Template{"CoinGroup",
                    [s](GameObject& root) {
                        root.AddComponent<CoinGroup>();
                        // Along the car under the group, starting 4 before the group's own place.
                        float z = -s.groupCoinSpacing;
                        for (int i = 0; i < s.groupCoins; ++i, z += s.groupCoinSpacing) {
                            GameObject& coin = Child(root, "Coin", {0.0f, -s.groupCoinDrop, z});
                            AddCoinTrigger(coin, glm::vec3(0.0f), s);
                            AddCoinLook(coin, glm::vec3(0.0f), s);
                        }
                        AddDespawnPoint<DestroyObstacle>(
                            root, z - s.groupCoinSpacing + s.coinSize / 2.0f);
                    },
                    false};
}

Template MakePickupTemplate(const PowerKind& kind, const TrackShapes& s) {
    return Template{std::string(kind.pickupTag),
                    [kind, s](GameObject& root) {
                        tags::SetTag(root, kind.pickupTag, kind.id);
                        auto& trigger = AddSolid(root, {0.0f, s.pickupLift, 0.0f},
                                                 glm::vec3(s.pickupSize), layers::Pickup);
                        trigger.isTrigger = true;
                        AddLook(root, kind.pickupLook, {0.0f, s.pickupLift, 0.0f},
                                FitInCube(kind.pickupLook, s.pickupSize));
                        AddDespawnPoint<DestroyPowerUp>(root, s.pickupSize / 2.0f);
                    },
                    true};
}

Template MakePickupTemplate(std::string_view tag, const TrackShapes& s) {
    const PowerKind* kind = PowerKinds::WithPickupTag(tag);
    return MakePickupTemplate(kind ? *kind : PowerKinds::Of(Power::Gem), s);
}

Template MakeBlockTemplate(const data::BlockData& block) {
    return Template{block.name,
                    [block](GameObject& root) {
                        auto& script = root.AddComponent<BlockScript>();
                        script.leftLaneItem.assign(block.lanes[0].begin(), block.lanes[0].end());
                        script.centerLaneItem.assign(block.lanes[1].begin(), block.lanes[1].end());
                        script.rightLaneItem.assign(block.lanes[2].begin(), block.lanes[2].end());
                        script.initialTrainGap = block.initialTrainGap;
                        script.trainLength = block.trainLength;
                        // After the BlockScript: its set-up runs first, then the coins follow it.
                        root.AddComponent<GenerateCoinsInBlock>();
                        root.AddComponent<DestroyBlock>();
                    },
                    true};
}

}  // namespace dl::scenes
