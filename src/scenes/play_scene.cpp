#include "scenes/play_scene.hpp"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "ads/ads_manager.hpp"
#include "core/balances.hpp"
#include "core/daily_run.hpp"
#include "core/game_manager.hpp"
#include "core/sound_fx_manager.hpp"
#include "hud/first_run_hints.hpp"
#include "hud/ghost_runner.hpp"
#include "hud/run_flourishes.hpp"
#include "hud/ui_controller.hpp"
#include "menus/character_manager.hpp"
#include "menus/main_menu_controller.hpp"
#include "platform/animator.hpp"
#include "platform/camera.hpp"
#include "platform/floating_origin.hpp"
#include "platform/flourish.hpp"
#include "platform/panel_tweens.hpp"
#include "platform/physics_components.hpp"
#include "platform/ui.hpp"
#include "platform/visual.hpp"
#include "powerups/jump_coins_script.hpp"
#include "powerups/player_power_manager.hpp"
#include "powerups/upper_coins_script.hpp"
#include "runner/android_script.hpp"
#include "runner/camera_follow_script.hpp"
#include "runner/camera_shake.hpp"
#include "runner/game_play_gui.hpp"
#include "runner/model_lean.hpp"
#include "runner/player_animation_controller.hpp"
#include "runner/player_collision_detector.hpp"
#include "runner/player_script.hpp"
#include "runner/swipe_control.hpp"
#include "scenes/boosts_scene.hpp"
#include "scenes/comfort_scene.hpp"
#include "scenes/hud_scene.hpp"
#include "scenes/looks.hpp"
#include "scenes/menu_scene.hpp"
#include "scenes/movers_scene.hpp"
#include "scenes/play_links.hpp"
#include "scenes/rewards_scene.hpp"
#include "scenes/scene_links.hpp"
#include "scenes/splash_scene.hpp"
#include "scenes/track_scene.hpp"
#include "scenes/track_templates.hpp"
#include "scenes/ui_builders.hpp"
#include "track/contact_tags.hpp"
#include "track/destroy_when_passed.hpp"
#include "track/gem_generator.hpp"

namespace dl::scenes {

namespace {

glm::vec3 Vec(const std::array<float, 3>& a) { return {a[0], a[1], a[2]}; }

// A particle effect plays once and goes.
struct EffectLifetime : Component {
    float seconds = 1.0f;
    void Start() override { engine().Destroy(gameObject(), seconds); }
};

Template EffectTemplate(const char* name, MeshKind mesh, float seconds) {
    return Template{name, [mesh, seconds](GameObject& root) {
                        root.AddComponent<MeshRenderer>().mesh = mesh;
                        if (seconds > 0.0f) root.AddComponent<EffectLifetime>().seconds = seconds;
                    }};
}

// Templates live as long as the program: the run controller keeps pointers to them.
const Template& ExplodeParticle() {
    static const Template t = EffectTemplate("explodeParticle", MeshKind::Burst, 1.0f);
    return t;
}
// The jump power-up's coins, in all three lanes along the path the flying runner takes: it climbs
// at a fifth of its forward speed up to the flight ceiling and keeps the speed it had, so the path
// rises one unit in five and the flight is that speed times the power-up's time long. The copy
// stands at lane 0, at the jump height, 20 units ahead of the runner; its coins are laid from
// there to the flight's end, each with its look at the runner's middle.
// A coin of the super jump's set: made with the scene (the set is laid at every super jump).
const Template& JumpCoin() {
    static const Template t = MakeCoinTemplate(TrackShapes{});
    return t;
}

const Template& JumpCoins() {
    static const Template t{
        "JumpCoins", [](GameObject& root) {
            const GameManagerTuning& tuning = GameManager::Tuning();
            const PlayerScript* runner = PlayerScript::instance;
            const glm::vec3 from = runner ? runner->transform().position() : glm::vec3(0.0f);
            // Where createJumpCoins puts the copy; the coins are laid relative to it.
            const glm::vec3 origin{tuning.lanePositions[0], tuning.jumpHeight_P,
                                   from.z + JumpCoinsScript::kAheadOfRunner};
            const float speed = runner ? runner->speed : tuning.playerStartSpeed;
            const float flight = speed * static_cast<float>(tuning.powerDuration);
            const float ceiling = std::max(from.y, tuning.jetPackHeight);
            const TrackShapes shapes;
            const float lookAboveFeet = 1.0f;  // the middle of the runner's two-unit body
            const Template& coin = JumpCoin();
            Engine& e = root.engine();
            for (float ahead = origin.z - from.z; ahead <= flight;
                 ahead += tuning.gapBetweenCoins) {
                const float feet = std::min(from.y + PlayerScript::kClimbFactor * ahead, ceiling);
                for (std::size_t lane = 0; lane < tuning.lanePositions.size(); ++lane) {
                    auto& c = e.CreateObject("Coin", &root);
                    coin.build(c);
                    c.transform().SetLocalPosition(glm::vec3(tuning.lanePositions[lane],
                                                             feet + lookAboveFeet - shapes.coinLift,
                                                             from.z + ahead) -
                                                   origin);
                }
            }
            // Nothing else removes the copy: it goes once the camera is past its last coin.
            root.AddComponent<DestroyWhenPassed>();
        }};
    return t;
}

const Template& MultiplierParticle() {
    // Its lifetime is set by the multiplier, which destroys it when its time is up.
    static const Template t =
        EffectTemplate("multiplierParticle", MeshKind::MultiplierSparkles, 0.0f);
    return t;
}

SoundFxManager& BuildSounds(Engine& engine) {
    auto& holder = engine.CreateObject("SoundFxManager");
    auto& fx = holder.AddComponent<SoundFxManager>();
    auto source = [&](const char* clip) {
        auto& a = engine.CreateObject(clip, &holder).AddComponent<AudioSource>();
        a.clip = clip;
        return &a;
    };
    fx.gameMusic = source("gameMusic");
    fx.gameMusic->loop = true;
    fx.gameMusic->playOnAwake = true;
    fx.buttonTapSound = source("buttonTapSound");
    fx.jumpSound = source("jumpSound");
    fx.coinCollectSound = source("coinCollectSound");
    fx.gameOverSound = source("gameOverSound");
    fx.whopSound = source("whopSound");
    fx.hoverSound = source("hoverSound");
    // The feedback's cues sit on the holder itself: more objects would change what a run records.
    auto cue = [&](const char* clip) {
        auto& a = holder.AddComponent<AudioSource>();
        a.clip = clip;
        return &a;
    };
    fx.powerStartSound = cue("powerStartSound");
    fx.powerEndSound = cue("powerEndSound");
    fx.reviveSound = cue("reviveSound");
    fx.purchaseSound = cue("purchaseSound");
    fx.claimSound = cue("claimSound");
    fx.panelOpenSound = cue("panelOpenSound");
    fx.panelCloseSound = cue("panelCloseSound");
    fx.countdownTickSound = cue("countdownTickSound");
    fx.smashSound = cue("smashSound");
    PanelTweens::cue = [](bool entering) {
        SoundFxManager::Cue(entering ? &SoundFxManager::panelOpenSound
                                     : &SoundFxManager::panelCloseSound);
    };
    return fx;
}

GameObject& BuildRunner(Engine& engine, const data::RunnerData& d, float laneChangeSpeed,
                        float trackStep) {
    auto& player = engine.CreateObject("Player");
    player.SetTag("Player");
    auto& body = player.AddComponent<CharacterController>();
    body.settings.radius = d.radius;
    body.settings.height = d.height;
    body.settings.centre = {0.0f, d.height / 2.0f, 0.0f};
    body.settings.stepOffset = d.stepOffset;
    body.settings.slopeLimitDegrees = d.slopeLimit;
    auto& runner = player.AddComponent<PlayerScript>();
    runner.controller = &body;
    runner.acceleration = d.acceleration;
    runner.maxSpeed = d.maxSpeed;
    player.AddComponent<PlayerCollisionDetector>().invulnerable = d.invulnerable;
    // The run has no end: the world is moved back by whole segments as the runner gets far.
    player.AddComponent<FloatingOrigin>().step = trackStep;
    if (d.invulnerable) body.collideMask = ~layers::Obstacle;

    // One run model per character; the menu shows the selected one and the runner animates it.
    for (int i = 0; i < CharacterManager::kCharacterCount; ++i) {
        auto& model = engine.CreateObject("Character" + std::to_string(i), &player);
        model.AddComponent<Animator>();
        model.AddComponent<PlayerAnimationController>();
        AddLook(model, MeshKind::Character, glm::vec3(d.height), glm::vec3(0.0f), i);
        auto& lean = model.AddComponent<ModelLean>();
        lean.maxDegrees = d.leanDegrees;
        lean.fullLeanSpeed = laneChangeSpeed;
        model.SetActive(i == 0);
    }
    runner.playerFBX = player.FindChild("Character0")->ref();
    auto& magnet = engine.CreateObject("Magnet", &player);
    AddLook(magnet, MeshKind::Magnet, {0.7f, 0.7f, 0.25f}, {0.75f, 1.1f, 0.45f});
    runner.magnetObject = magnet.ref();
    // The magnet's catch zone: coins entering it fly to the runner.
    auto& zone = engine.CreateObject(tags::kCoinCollectorText, &magnet);
    tags::SetTag(zone, tags::kCoinCollectorText, tags::kCoinCollector);
    auto& catchZone = zone.AddComponent<Collider>();
    catchZone.isTrigger = true;
    catchZone.detectsTriggers = true;
    catchZone.size = {40.0f, 12.0f, 60.0f};
    catchZone.center = {0.0f, 1.0f, 20.0f};
    catchZone.layer = layers::Player;
    auto& jetPack = engine.CreateObject("JetPack", &player);
    AddLook(jetPack, MeshKind::Jetpack, {1.0f, 1.3f, 0.45f}, {0.0f, 1.05f, -0.45f});
    runner.jetPackObject = jetPack.ref();
    auto& hoverBoard = engine.CreateObject("HoverBoard", &player);
    AddLook(hoverBoard, MeshKind::Hoverboard, {1.3f, 0.35f, 3.0f}, {0.0f, 0.1f, 0.0f});
    runner.hoverBoatObject = hoverBoard.ref();
    return player;
}

GameObject& BuildCamera(Engine& engine, const data::CameraData& d, GameObject& runner) {
    auto& cam = engine.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition(runner.transform().position() + Vec(d.position));
    cam.transform().SetLocalEulerAngles(Vec(d.eulerAngles));
    auto& camera = cam.AddComponent<Camera>();
    camera.fieldOfView = d.fieldOfView;
    camera.farClipPlane = d.farClipPlane;
    // Follow and input wait for the play button, the camera itself for the menu to hand over.
    auto& follow = cam.AddComponent<CameraFollowScript>();
    for (int i = 0; i < CharacterManager::kCharacterCount; ++i)
        follow.target.push_back(runner.FindChild("Character" + std::to_string(i))->ref());
    follow.horizontalSpeed = d.horizontalSpeed;
    follow.SetEnabled(false);
    auto& swipe = cam.AddComponent<SwipeControl>();
    swipe.balances = &Balances::Of(engine);
    swipe.SetEnabled(false);
    // The crash shakes the picture, not the camera.
    auto& shake = cam.AddComponent<CameraShake>();
    shake.seconds = d.shakeSeconds;
    shake.amplitude = d.shakeAmplitude;
    if (auto* detector = runner.GetComponent<PlayerCollisionDetector>())
        shake.crashed = detector->crashed().Connect([&shake] { shake.Shake(); });
    cam.SetActive(false);
    return cam;
}

// The runner animates the run model the menu shows or the selection picks.
void SetRunModel(GameObject& model) {
    if (PlayerScript::instance) PlayerScript::instance->playerFBX = model.ref();
    if (auto* anim = model.GetComponent<PlayerAnimationController>())
        PlayerAnimationController::instance = anim;
}

void BuildGround(Engine& engine) {
    // One long flat ground under the three lanes, its top at y = 0.
    auto& ground = engine.CreateObject("Ground");
    ground.transform().SetPosition({0.0f, -0.5f, 499900.0f});
    auto& box = ground.AddComponent<Collider>();
    box.size = {40.0f, 1.0f, 1000000.0f};
    box.layer = layers::Ground;
    // Fields, buildings, poles and trees beside the track, repeated along it as it scrolls by.
    const glm::vec3 top{0.0f, 0.5f, 0.0f};
    for (int variant = 0; variant < 4; ++variant)
        AddCurvedStrip(ground, MeshKind::Scenery, variant, top, box.size.z);
}

// The flight coins start from where the runner is; the power-ups, below the runner, are told by
// the scene.
void WireFlightCoins(PlayerPowerManager& powers, UpperCoinsScript& upper, JumpCoinsScript& jump,
                     GameObject& runner) {
    const ObjectRef runnerRef = runner.ref();
    upper.jetpackStarted = powers.jetpackStarted().Connect([&powers, &upper, runnerRef] {
        const auto* r = runnerRef ? runnerRef->GetComponent<PlayerScript>() : nullptr;
        if (r)
            powers.StartCoroutine(
                upper.CreateJetpackCoins(r->currentLane, r->transform().position().z));
    });
    jump.jumpStarted = powers.jumpStarted().Connect([&jump, runnerRef] {
        if (runnerRef) jump.createJumpCoins(runnerRef->transform().position().z);
    });
}

// The day's best attempt, racing the live one: a see-through figure with no body, and the gap
// between them over the score.
void BuildGhost(Engine& engine, GameObject& hudRoot, const data::RunnerData& d) {
    auto& ghost = engine.CreateObject("Ghost");
    auto& model = engine.CreateObject("GhostModel", &ghost);
    model.AddComponent<Animator>();  // posed as the recorded runner's model was
    MeshRenderer& look = AddLook(model, MeshKind::Character, glm::vec3(d.height), glm::vec3(0.0f),
                                 MainMenuController::_index);
    look.color = {0.7f, 0.85f, 1.0f, 0.4f};
    auto& runner = ghost.AddComponent<GhostRunner>();
    runner.model = model.ref();
    runner.gap = &ui::MakeText(engine, hudRoot, "GhostGap", {288.0f, 860.0f}, 28.0f, "",
                               TextAlign::Center, 320.0f);
}

}  // namespace

void BuildPlayScene(Engine& engine, const data::SceneData& data) {
    // The day's track: everything the build and the run draw comes after the day's seed.
    if (DailyRun::active()) engine.random().Seed(DailyRun::seed());
    // First, so the menu's banner finds it; kept across loads, and the copy a reload builds removes
    // itself.
    engine.CreateObject("AdsManager").AddComponent<AdsManager>();
    BuildComfortSettings(engine);
    const Hud hud = BuildHud(engine);
    if (const std::string_view missing = hud.run.FirstMissing(); !missing.empty())
        throw std::logic_error("the play scene's interface has no \"" + std::string(missing) +
                               "\" for the run controller");
    auto& gm = engine.CreateObject("GameManager").AddComponent<GameManager>();
    static_cast<GameManagerTuning&>(gm) = data.gameManager;
    gm.explodeParticle = &ExplodeParticle();
    gm.multiplierParticle = &MultiplierParticle();
    gm.jumpCoins = &JumpCoins();
    // Made and named now: their first copies come minutes into a run, and take nothing from the
    // heap then.
    for (const Template* t : {gm.explodeParticle, gm.multiplierParticle, gm.jumpCoins, &JumpCoin()})
        (void)engine.InternName(t->name);
    gm.widgets = hud.run;
    // Before the menu: its start-up reads the boost stock that the first-start gift writes.
    auto& powers = engine.CreateObject("PlayerPowerManager").AddComponent<PlayerPowerManager>();
    auto& coins = engine.CreateObject("GamePlayGUI").AddComponent<GamePlayGUI>();
    auto& gems = engine.CreateObject("GemGenerator").AddComponent<GemGenerator>();
    gm.SetLinks(std::make_unique<PlayLinks>(engine, hud.ui, coins, gems));
    auto& upper = engine.CreateObject("UpperCoinsScript").AddComponent<UpperCoinsScript>();
    auto& jump = engine.CreateObject("JumpCoinsScript").AddComponent<JumpCoinsScript>();
    engine.CreateObject("AndroidScript").AddComponent<AndroidScript>();
    engine.CreateObject("EventSystem").AddComponent<EventSystem>();
    SoundFxManager& fx = BuildSounds(engine);
    BuildGround(engine);
    auto& runner = BuildRunner(engine, data.runner, data.gameManager.playerLeftRightSpeed,
                               data.track.platformLength);
    runner.transform().SetPosition({data.gameManager.lanePositions[1], 0.0f, 0.0f});
    if (DailyRun::active() && !GhostRunner::path().empty())
        BuildGhost(engine, hud.root, data.runner);
    GameObject& cam = BuildCamera(engine, data.camera, runner);
    cam.GetComponent<SwipeControl>()->powers = &powers;
    WireFlightCoins(powers, upper, jump, runner);
    // The feedback lives on the HUD's object: a component, so the run's objects stay as they are.
    hud.root.AddComponent<Flourishes>();
    hud.root.AddComponent<RunFlourishes>().Connect(hud.ui, &coins, &powers, &gm);
    hud.root.AddComponent<FirstRunHints>();
    BuildTrack(engine, data);
    AddAutopilot(runner, powers, data.movers.autopilot);
    BuildChaser(engine, data.movers.chaser);
    BuildMovers(engine, data.movers.movers, &cam);

    MenuInputs in;
    for (int i = 0; i < CharacterManager::kCharacterCount; ++i)
        in.runModels.push_back(runner.FindChild("Character" + std::to_string(i))->ref());
    in.runCamera = &cam;
    in.cameraFollow = cam.GetComponent<CameraFollowScript>();
    in.swipeInput = cam.GetComponent<SwipeControl>();
    in.cameraPosition = cam.transform().position();
    UIController* ui = &hud.ui;
    in.countDown = ui->countDown;
    in.countDownOnStart = [ui] { return ui->countDownOnStart(); };
    const MenuObjects menus = BuildMenus(engine, data.menus, in);
    auto& links = engine.CreateObject("SceneLinks").AddComponent<SceneLinks>();
    links.connections.push_back(menus.menu->runModelChosen().Connect(SetRunModel));
    links.connections.push_back(menus.characters->picked().Connect(SetRunModel));
    BuildBoosts(engine, hud, *menus.menu, data.boosts);
    BuildDailyReward(engine, *menus.menu, data.rewards.dailyReward);
    BuildConsent(engine, *menus.menu, data.rewards);
    BuildRateUs(engine, hud, data.menus.storePage, links);
    // Last, so every button and panel of the scene is there.
    BindButtonSounds(engine, fx.buttonTapSound);
    WireComfort(engine, hud);
}

std::optional<std::string> PressPlay(Engine& engine) { return PressButton(engine, kPlayButton); }

void RegisterScenes(Engine& engine, const data::SceneData& data) {
    // The builders copy what they need: a scene may be rebuilt long after start-up. The splash
    // comes first, so "Game Play" is build index 1, where the home button leads.
    engine.RegisterScene(kSplashScene, [](Engine& e) { BuildSplashScene(e); });
    engine.RegisterScene("Game Play", [data](Engine& e) { BuildPlayScene(e, data); });
    engine.RegisterScene("Main Menu", [data](Engine& e) { BuildPlayScene(e, data); });
}

}  // namespace dl::scenes
