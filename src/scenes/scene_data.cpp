#include "scenes/scene_data.hpp"

#include "scenes/data_reader.hpp"

namespace dl::data {

namespace {

void ReadGameManager(ObjectReader& r, GameManagerData& gm) {
    r.Optional("lanePositions", gm.lanePositions);
    r.Optional("playerStartSpeed", gm.playerStartSpeed);
    r.Optional("playerLeftRightSpeed", gm.playerLeftRightSpeed);
    r.Optional("jumpHeight", gm.jumpHeight);
    r.Optional("jumpHeight_P", gm.jumpHeight_P);
    r.Optional("gravity", gm.gravity);
    r.Optional("jetPackHeight", gm.jetPackHeight);
    r.Optional("speedBoostDueToJetPack", gm.speedBoostDueToJetPack);
    r.Optional("powerDuration", gm.powerDuration);
    r.Optional("gapBetweenCoins", gm.gapBetweenCoins);
    r.Optional("numberOfUpperCoins", gm.numberOfUpperCoins);
    std::array<float, 4> curve{gm.platformCurveAmount.x, gm.platformCurveAmount.y,
                               gm.platformCurveAmount.z, gm.platformCurveAmount.w};
    r.Optional("platformCurveAmount", curve);
    gm.platformCurveAmount = {curve[0], curve[1], curve[2], curve[3]};
    r.Finish();
    if (gm.lanePositions[0] >= gm.lanePositions[1] || gm.lanePositions[1] >= gm.lanePositions[2])
        r.Fail("lanePositions", "three x positions from left to right");
    if (gm.gravity <= 0.0f) r.Fail("gravity", "a positive number");
    if (gm.powerDuration < 0) r.Fail("powerDuration", "a number of seconds, 0 or more");
    if (gm.gapBetweenCoins <= 0.0f) r.Fail("gapBetweenCoins", "a positive number");
    if (gm.numberOfUpperCoins < 0) r.Fail("numberOfUpperCoins", "a count, 0 or more");
}

void ReadRunner(ObjectReader& r, RunnerData& d) {
    r.Optional("acceleration", d.acceleration);
    r.Optional("maxSpeed", d.maxSpeed);
    r.Optional("radius", d.radius);
    r.Optional("height", d.height);
    r.Optional("stepOffset", d.stepOffset);
    r.Optional("slopeLimit", d.slopeLimit);
    r.Optional("leanDegrees", d.leanDegrees);
    r.Finish();
    if (d.radius <= 0.0f) r.Fail("radius", "a positive number");
    if (d.height < 2.0f * d.radius) r.Fail("height", "at least twice the radius");
    if (d.maxSpeed <= 0.0f) r.Fail("maxSpeed", "a positive number");
    if (d.leanDegrees < 0.0f || d.leanDegrees > 45.0f)
        r.Fail("leanDegrees", "degrees from 0 to 45");
}

void ReadCamera(ObjectReader& r, CameraData& d) {
    r.Optional("position", d.position);
    r.Optional("eulerAngles", d.eulerAngles);
    r.Optional("horizontalSpeed", d.horizontalSpeed);
    r.Optional("fieldOfView", d.fieldOfView);
    r.Optional("farClipPlane", d.farClipPlane);
    r.Optional("shakeSeconds", d.shakeSeconds);
    r.Optional("shakeAmplitude", d.shakeAmplitude);
    r.Finish();
    if (d.fieldOfView <= 0.0f || d.fieldOfView >= 180.0f)
        r.Fail("fieldOfView", "degrees between 0 and 180");
    if (d.farClipPlane <= 1.0f) r.Fail("farClipPlane", "a distance above 1");
    if (d.shakeSeconds < 0.0f || d.shakeSeconds > 2.0f)
        r.Fail("shakeSeconds", "seconds from 0 to 2");
    if (d.shakeAmplitude < 0.0f || d.shakeAmplitude > 2.0f)
        r.Fail("shakeAmplitude", "a distance from 0 to 2");
}

}  // namespace

SceneData LoadSceneData(const std::filesystem::path& dir) {
    SceneData data;
    const auto path = dir / "gameplay.json";
    const nlohmann::json root = LoadJsonFile(path);
    ObjectReader top(root, path.string(), "");
    if (const auto* gm = top.Object("GameManager")) {
        ObjectReader r(*gm, path.string(), "GameManager");
        ReadGameManager(r, data.gameManager);
    }
    if (const auto* runner = top.Object("PlayerScript")) {
        ObjectReader r(*runner, path.string(), "PlayerScript");
        ReadRunner(r, data.runner);
    }
    if (const auto* camera = top.Object("Camera")) {
        ObjectReader r(*camera, path.string(), "Camera");
        ReadCamera(r, data.camera);
    }
    top.Finish();
    data.track = LoadTrackData(dir / "track.json");
    // The menus keep their defaults when the directory has no file for them.
    if (std::filesystem::exists(dir / "menus.json")) data.menus = LoadMenuData(dir / "menus.json");
    if (std::filesystem::exists(dir / "boosts.json"))
        data.boosts = LoadBoostData(dir / "boosts.json");
    if (std::filesystem::exists(dir / "rewards.json"))
        data.rewards = LoadRewardsData(dir / "rewards.json");
    return data;
}

}  // namespace dl::data
