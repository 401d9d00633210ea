/*
 * Builds the play scene's settings from the data directory. Defaults are laid down first, then
 * gameplay.json overrides them section by section, and the other files are handed to their own
 * loaders. Limits on single values are applied as each field is read; rules that tie values
 * together run afterwards, on the merged result, so they also cover a file that sets only one of
 * the values. An error at any step leaves the caller with no SceneData at all.
 */
#include "scenes/scene_data.hpp"

#include <algorithm>

#include "scenes/data_reader.hpp"

namespace dl::data {

namespace {

// The fastest the runner may be set to go, in units per second: several segments a second.
constexpr double kMaxSpeed = 300.0;
// The most coins a jump's flight may lay out at once.
constexpr double kMaxJumpCoins = 3000.0;

void ReadGameManager(ObjectReader& r, GameManagerData& gm) {
    r.Optional("lanePositions", gm.lanePositions, Between(-100, 100));
    r.Optional("playerStartSpeed", gm.playerStartSpeed, Positive(kMaxSpeed));
    r.Optional("playerLeftRightSpeed", gm.playerLeftRightSpeed, Positive(1000));
    r.Optional("jumpHeight", gm.jumpHeight, Positive(200));
    r.Optional("jumpHeight_P", gm.jumpHeight_P, Positive(200));
    r.Optional("gravity", gm.gravity, Positive(10000));
    r.Optional("jetPackHeight", gm.jetPackHeight, Positive(500));
    r.Optional("speedBoostDueToJetPack", gm.speedBoostDueToJetPack, Positive(5));
    r.Optional("powerDuration", gm.powerDuration,
               Range{0, 120, false, "a whole number of seconds"});
    r.Optional("gapBetweenCoins", gm.gapBetweenCoins, Between(0.5, 100));
    r.Optional("numberOfUpperCoins", gm.numberOfUpperCoins, Range{0, 1000, false, "a count"});
    // The reader fills arrays, so the four components go through one and back. Starting it from
    // the current values keeps the default curve when the field is left out.
    std::array<float, 4> curve{gm.platformCurveAmount.x, gm.platformCurveAmount.y,
                               gm.platformCurveAmount.z, gm.platformCurveAmount.w};
    r.Optional("platformCurveAmount", curve, Between(-0.1, 0.1));
    gm.platformCurveAmount = {curve[0], curve[1], curve[2], curve[3]};
    r.Finish();
    // Strictly increasing, so two lanes can't share a place: -3, 0, 3 passes, while 0, 0, 3 is
    // refused.
    if (gm.lanePositions[0] >= gm.lanePositions[1] || gm.lanePositions[1] >= gm.lanePositions[2])
        r.Fail("lanePositions", "three x positions from left to right");
}

void ReadRunner(ObjectReader& r, RunnerData& d) {
    r.Optional("acceleration", d.acceleration, Between(0, 100));
    r.Optional("maxSpeed", d.maxSpeed, Positive(kMaxSpeed));
    r.Optional("radius", d.radius, Positive(10));
    r.Optional("height", d.height, Positive(50));
    r.Optional("stepOffset", d.stepOffset, Between(0, 10));
    r.Optional("slopeLimit", d.slopeLimit, Range{0, 90, false, "a number of degrees"});
    r.Optional("leanDegrees", d.leanDegrees, Range{0, 45, false, "a number of degrees"});
    r.Finish();
    // An upright capsule has a half sphere at each end, so it can't be shorter than two radii.
    // Setting only the radius can fail here: with radius 1.2 and the default height of 2, 2 is
    // less than 2.4, and the error names height.
    if (d.height < 2.0f * d.radius) r.Fail("height", "at least twice the radius");
}

void ReadCamera(ObjectReader& r, CameraData& d) {
    r.Optional("position", d.position, Between(-1000, 1000));
    r.Optional("eulerAngles", d.eulerAngles, Range{-360, 360, false, "a number of degrees"});
    r.Optional("horizontalSpeed", d.horizontalSpeed, Between(0, 1000));
    // The upper limit stays below 180 degrees, where the tangent of half the angle, which a
    // perspective view is built from, has no finite value.
    r.Optional("fieldOfView", d.fieldOfView, Range{0, 179, true, "a number of degrees"});
    r.Optional("farClipPlane", d.farClipPlane, Range{1, 100000, true, "a distance"});
    r.Optional("shakeSeconds", d.shakeSeconds, Range{0, 2, false, "a number of seconds"});
    r.Optional("shakeAmplitude", d.shakeAmplitude, Range{0, 2, false, "a distance"});
    r.Finish();
}

// The jump lays coins in every lane from just ahead of the runner to the end of its flight.
void CheckJumpCoins(const GameManagerData& gm, const RunnerData& runner, const std::string& file) {
    // The two speeds are limited separately, so the start speed may be the higher one; the larger
    // gives the longest flight.
    const double speed = std::max(gm.playerStartSpeed, runner.maxSpeed);
    // Distance flown divided by the gap, for three lanes. At speed 60 for 10 seconds with a gap of
    // 2, that is 3 x 60 x 10 / 2 = 900 coins, which passes. Values that are each within their own
    // limits can still reach 3 x 300 x 120 / 0.5 = 216000, hence this check. Exactly 3000 is
    // allowed.
    const double coins = 3.0 * speed * gm.powerDuration / gm.gapBetweenCoins;
    if (coins > kMaxJumpCoins) {
        throw DataError(file + ": GameManager.gapBetweenCoins: a jump would lay " +
                        std::to_string(static_cast<long long>(coins)) +
                        " coins (3 lanes x the top speed x powerDuration / gapBetweenCoins), "
                        "more than " +
                        std::to_string(static_cast<int>(kMaxJumpCoins)));
    }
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
    // Needs both sections read, as it combines the gap and duration of one with the top speed of
    // the other. It stands outside the section tests so that defaults mixed with file values are
    // checked as well.
    CheckJumpCoins(data.gameManager, data.runner, path.string());
    data.track = LoadTrackData(dir / "track.json");
    // The menus keep their defaults when the directory has no file for them.
    if (std::filesystem::exists(dir / "menus.json")) data.menus = LoadMenuData(dir / "menus.json");
    if (std::filesystem::exists(dir / "boosts.json"))
        data.boosts = LoadBoostData(dir / "boosts.json");
    if (std::filesystem::exists(dir / "rewards.json"))
        data.rewards = LoadRewardsData(dir / "rewards.json");
    // As with track.json, the path is passed on without testing that the file exists, so the
    // outcome for an absent file is up to the loader.
    data.movers = LoadMoversData(dir / "movers.json");
    return data;
}

}  // namespace dl::data
