/*
 * Builds scene objects from the already checked movers data: the chaser, the runner's autopilot
 * and the decorative movers. MakeMover does the work for a single mover, and the host decides who
 * calls it: BuildMovers at once for the scene and the camera, or the template wrapped by
 * WithSegmentMovers each time a segment copy is built. The run camera must exist before the chaser
 * and the camera movers are built, because both refer to it.
 */
#include "scenes/movers_scene.hpp"

#include "platform/animator.hpp"
#include "powerups/player_power_manager.hpp"
#include "runner/custom_ai.hpp"
#include "runner/enemy_ai.hpp"
#include "runner/enemy_animation_controller.hpp"
#include "scenes/looks.hpp"
#include "track/rotation_script.hpp"
#include "track/simple_translation.hpp"
#include "track/translation_script.hpp"

namespace dl::scenes {

namespace {
glm::vec3 Vec(const std::array<float, 3>& a) { return {a[0], a[1], a[2]}; }
}  // namespace

void BuildChaser(Engine& engine, const data::ChaserData& d) {
    if (!d.present) return;
    auto& chaser = engine.CreateObject("Enemy");
    chaser.transform().SetPosition(Vec(d.position));
    auto& ai = chaser.AddComponent<EnemyAI>();
    auto& model = engine.CreateObject("EnemyModel", &chaser);
    model.AddComponent<Animator>();
    model.AddComponent<EnemyAnimationController>();
    // As tall as the runner, in a look of its own.
    AddLook(model, MeshKind::Character, glm::vec3(2.0f), glm::vec3(0.0f), d.model);
    // The model is a child object, so it moves with the chaser, while the AI keeps a reference to
    // it for direct access.
    ai.Enemy = model.ref();
    if (!d.mainCamera.empty()) {
        // The search includes inactive objects because the play scene switches the run camera off
        // as soon as it is built. A name that matches nothing leaves the reference as it was.
        if (GameObject* camera = engine.FindIncludingInactive(d.mainCamera))
            ai._mainCamera = camera->ref();
    }
}

// The data is split over two owners: distance and mask go to the new component, the booster flag
// to the power-up manager.
void AddAutopilot(GameObject& runner, PlayerPowerManager& powers, const data::AutopilotData& d) {
    auto& autopilot = runner.AddComponent<customAI>();
    autopilot.maxDistance = d.maxDistance;
    autopilot.layerMask = d.layerMask;
    powers.isBoosterEnabled = d.isBoosterEnabled;
}

GameObject& MakeMover(Engine& engine, const data::MoverData& d, GameObject* parent) {
    auto& object = engine.CreateObject(d.name, parent);
    // The position is relative to the host, so {0, 2, 10} under the camera keeps that offset as
    // the camera moves; without a parent it is a place in the world.
    object.transform().SetLocalPosition(Vec(d.position));
    // On a segment the look bends with the track; under the camera or in the scene it stays true.
    MeshRenderer& look =
        d.on == data::MoverHost::Segment
            ? AddCurvedLook(object, d.look, Vec(d.size), glm::vec3(0.0f), d.variant)
            : AddLook(object, d.look, Vec(d.size), glm::vec3(0.0f), d.variant);
    look.color = {d.color[0], d.color[1], d.color[2], d.color[3]};
    // The three motions are independent: a mover may carry several, or none and just stand there.
    if (d.drift) {
        auto& drift = object.AddComponent<SimpleTranslation>();
        drift.direction = Vec(d.drift->direction);
        drift.speed = d.drift->speed;
    }
    if (d.swing) {
        auto& swing = object.AddComponent<TranslationScript>();
        swing.translate = d.swing->translate;
        swing.speed = d.swing->speed;
        swing.angle = d.swing->angle;
        swing.distance = d.swing->distance;
        swing.direction = d.swing->direction;
        swing.startFromBeginning = d.swing->startFromBeginning;
        swing.randomDirection = d.swing->randomDirection;
    }
    if (d.spin) {
        auto& spin = object.AddComponent<RotationScript>();
        spin.rotate = d.spin->rotate;
        spin.speed = d.spin->speed;
    }
    return object;
}

void BuildMovers(Engine& engine, const std::vector<data::MoverData>& movers, GameObject* camera) {
    for (const data::MoverData& m : movers) {
        if (m.on == data::MoverHost::Scene) MakeMover(engine, m, nullptr);
        // Without a camera its movers are skipped, not placed in the scene. Segment movers match
        // neither test.
        if (m.on == data::MoverHost::Camera && camera) MakeMover(engine, m, camera);
    }
}

Template WithSegmentMovers(Template segment, const std::vector<data::MoverData>& movers) {
    std::vector<data::MoverData> own;
    for (const data::MoverData& m : movers) {
        if (m.on == data::MoverHost::Segment) own.push_back(m);
    }
    // With no segment movers the template goes back unchanged, with no extra wrapper around its
    // build.
    if (own.empty()) return segment;
    auto build = std::move(segment.build);
    // The lambda owns its copies of the old build function and the movers, since it runs whenever
    // a segment is made, possibly long after the caller's list is gone. The segment's own content
    // is built first, then the movers under the same root.
    segment.build = [build = std::move(build), own = std::move(own)](GameObject& root) {
        build(root);
        for (const data::MoverData& m : own) MakeMover(root.engine(), m, &root);
    };
    return segment;
}

}  // namespace dl::scenes
