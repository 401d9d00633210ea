/*
 * Builds the menus around the play scene: their camera, the main panel with its settings, tips and
 * daily panels, the character selection and the loading screen. BuildMenus creates each controller
 * first and passes it to builder functions, which make the widgets and store pointers or refs to
 * them in the controller's fields. Button listeners lead the other way, calling back into the
 * controllers. Both controller objects start inactive, and the loading screen holds refs to them.
 * The references are checked at the end, when both controllers are wired. Button sounds are bound
 * in a separate pass over the finished scene.
 */
#include "scenes/menu_scene.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "hud/first_run_hints.hpp"
#include "looks/mesh_kind.hpp"
#include "menus/character_manager.hpp"
#include "menus/daily_panel.hpp"
#include "menus/loading.hpp"
#include "menus/main_menu_controller.hpp"
#include "menus/menu_camera_views.hpp"
#include "menus/my_button_script.hpp"
#include "platform/animator.hpp"
#include "platform/camera.hpp"
#include "platform/physics_components.hpp"
#include "platform/visual.hpp"
#include "scenes/comfort_scene.hpp"
#include "scenes/looks.hpp"
#include "scenes/ui_builders.hpp"

namespace dl::scenes {

namespace {

using ui::MakeButton;
using ui::MakeImage;
using ui::MakePanel;
using ui::MakeText;

// The menu's stage lies behind the start of the track, looking back along the street, so the run
// camera never sees it; the selection's stage stands beside it, out of the menu view.
const glm::vec3 kMenuStage{0.0f, 0.0f, -60.0f};
const glm::vec3 kSelectionStage{3.5f, 0.0f, -60.0f};
// Sets the size of the drawn models and, in BuildMenus, of the box that takes presses on them, so
// the two stay in step when it changes.
constexpr float kModelHeight = 2.6f;

const glm::vec4 kPanel{0.08f, 0.1f, 0.22f, 1.0f};
const glm::vec4 kHeader{0.06f, 0.08f, 0.18f, 1.0f};
const glm::vec4 kGold{1.0f, 0.88f, 0.45f, 1.0f};

// Menu layers: over the in-run interface that sits under the menu until the run starts.
constexpr int kMenuLayer = 8;
// Higher layers draw over lower ones: the settings, tips and daily panels cover the main panel,
// the coin popup covers those, and the loading screen covers the whole menu. All of them stay
// under the HUD's countdown layer, 50.
constexpr int kOverlayLayer = 20;
constexpr int kPopupLayer = 30;
constexpr int kLoadingLayer = 40;

// Makes one character model, inactive, so the caller has to keep its ref for it to be shown later.
// `character` becomes the mesh variant, which is why the loops below can pass their index straight
// in. The look is the plain one, not the curved one, so the models stay unbent.
GameObject& Model(Engine& e, GameObject& parent, const std::string& name, int character,
                  glm::vec3 at) {
    auto& o = e.CreateObject(name, &parent);
    o.transform().SetPosition(at);
    o.AddComponent<Animator>();
    AddLook(o, MeshKind::Character, glm::vec3(kModelHeight), glm::vec3(0.0f), character);
    o.SetActive(false);
    return o;
}

GameObject& BuildMenuCamera(Engine& e) {
    auto& cam = e.CreateObject("MainMenuCamera");
    // Tagged like the run camera: whichever of the two is live is the one the picture comes from.
    cam.SetTag("MainCamera");
    auto& camera = cam.AddComponent<Camera>();
    camera.fieldOfView = 50.0f;
    camera.farClipPlane = 300.0f;
    cam.AddComponent<Animator>().SetBool("inSelection", false);
    auto& views = cam.AddComponent<MenuCameraViews>();
    // Both views stand in front of their stage on the positive z side and turn 180 degrees to face
    // it. The menu view sits at z = -60 + 8.5 = -51.5, the selection view at x = 3.5 and z =
    // -53.5. Each is given relative to its stage, so moving a stage takes its view along.
    views.menuView = {kMenuStage + glm::vec3(0.0f, 2.8f, 8.5f), {8.0f, 180.0f, 0.0f}};
    views.selectionView = {kSelectionStage + glm::vec3(0.0f, 2.4f, 6.5f), {7.0f, 180.0f, 0.0f}};
    return cam;
}

// An icon and its counter, side by side.
Text& Counter(Engine& e, GameObject& parent, const std::string& name, const char* sprite,
              glm::vec2 at) {
    MakeImage(e, parent, name + "Icon", sprite, at, {40, 40});
    return MakeText(e, parent, name, at + glm::vec2(72, 0), 28, "0", TextAlign::Left, 90);
}

// Buttons the caller may still need after the panel is built.
struct MainPanelParts {
    Button* play = nullptr;
    Button* daily = nullptr;
};

MainPanelParts BuildMainPanel(Engine& e, GameObject& root, MainMenuController& menu) {
    // The panel fills the 576 by 1024 screen, and its children are placed from its centre, with y
    // pointing up. The header, 170 tall and centred at 427, therefore ends exactly at the top
    // edge: 427 + 85 = 512.
    auto& panel =
        MakePanel(e, root, "MainPanel", {288, 512}, {576, 1024}, glm::vec4(0.0f), kMenuLayer);
    menu.mainPanel = panel.ref();
    // The header covers the in-run counters that wait under the menu.
    MakePanel(e, panel, "MainHeader", {0, 427}, {576, 170}, kHeader, kMenuLayer, true);
    menu.coinsText.push_back(&Counter(e, panel, "MenuCoins", "coin", {-250, 470}));
    // Each counter has room for five digits before the next icon.
    menu.gemsText.push_back(&Counter(e, panel, "MenuGems", "gem", {-110, 470}));
    menu.hoverboardCountText.push_back(
        &Counter(e, panel, "MenuHoverboards", "hoverboard", {-250, 400}));
    menu.jetpackCountText.push_back(&Counter(e, panel, "MenuJetpacks", "jetpack", {-110, 400}));
    menu.magnetCountText.push_back(&Counter(e, panel, "MenuMagnets", "magnet", {30, 400}));
    auto& title = MakeText(e, panel, "MenuTitle", {0, 300}, 56, "DASHLINE");
    title.color = kGold;
    menu.Name = &MakeText(e, panel, "Name", {0, 245}, 30, "Player");

    auto& rate = MakeButton(e, panel, "RateButton", "Rate", {215, 470}, {120, 50}, kMenuLayer);
    // The listeners here capture the controller by reference, not by copy, so it has to live as
    // long as the buttons do.
    rate.AddListener("RateUs", [&menu] { menu.RateUs(); });
    auto& more = MakeButton(e, panel, "MoreAppsButton", "More", {215, 410}, {120, 50}, kMenuLayer);
    more.AddListener("MoreApps", [&menu] { menu.MoreApps(); });

    auto& play = MakeButton(e, panel, "PlayButton", "PLAY", {0, -250}, {320, 110}, kMenuLayer);
    play.AddListener("onPlayClick", [&menu] { menu.onPlayClick(); });
    menu.tap = &play;
    // This button gets its listener in BuildMenus, because the DailyPanel it opens is built only
    // after this panel.
    auto& daily =
        MakeButton(e, panel, "DailyRunButton", "Daily run", {0, 190}, {240, 56}, kMenuLayer);
    auto& chars =
        MakeButton(e, panel, "CharactersButton", "Characters", {-180, -370}, {190, 70}, kMenuLayer);
    chars.AddListener("onSelectCharacterClick", [&menu] { menu.onSelectCharacterClick(); });
    auto& settings =
        MakeButton(e, panel, "SettingsButton", "Settings", {0, -370}, {160, 70}, kMenuLayer);
    settings.AddListener("OnSettingsClicked", [&menu] { menu.OnSettingsClicked(); });
    settings.icon = "gear";
    auto& tips = MakeButton(e, panel, "TipsButton", "Tips", {170, -370}, {150, 70}, kMenuLayer);
    tips.AddListener("tips", [&menu] { menu.tips(); });
    BuildFirstRunTip(e, panel);
    ui::PopIn(panel, 0.25f);
    return {&play, &daily};
}

void BuildSettingsPanel(Engine& e, GameObject& root, MainMenuController& menu) {
    auto& panel =
        MakePanel(e, root, "settingsPanel", {288, 540}, {480, 600}, kPanel, kOverlayLayer);
    menu.settingsPanel = panel.ref();
    MakeText(e, panel, "SettingsTitle", {0, 240}, 44, "Settings");
    MakeText(e, panel, "SoundLabel", {-120, 160}, 30, "Sound", TextAlign::Left, 160);
    // The two sound buttons lie on exactly the same spot, and the menu gets a pointer to each.
    // Their names and labels run opposite ways: MusicOn is the button labelled "Off" and passes
    // false, while MusicOff is labelled "On" and passes true. Keep label, icon and argument
    // together when changing either one.
    auto& on = MakeButton(e, panel, "MusicOn", "Off", {110, 160}, {160, 64}, kOverlayLayer);
    on.AddListener("OnMusicOnOff", [&menu] { menu.OnMusicOnOff(false); });
    on.icon = "soundOff";
    menu.MusicOn = &on;
    auto& off = MakeButton(e, panel, "MusicOff", "On", {110, 160}, {160, 64}, kOverlayLayer);
    off.AddListener("OnMusicOnOff", [&menu] { menu.OnMusicOnOff(true); });
    off.icon = "soundOn";
    menu.MusicOff = &off;
    BuildOptionsPanel(e, root, panel, {0, 80});

    MakeText(e, panel, "NameLabel", {-120, 0}, 30, "Name", TextAlign::Left, 160);
    auto& field = ui::Make<InputField>(e, panel, "playerName", {0, -70}, {400, 64}, false);
    field.layer = kOverlayLayer;
    field.placeholder = "Your name";
    field.characterLimit = 14;
    menu.playerName = &field;
    auto& edit = MakeButton(e, panel, "EditButton", "Edit", {110, 0}, {160, 64}, kOverlayLayer);
    edit.AddListener("OnEditClicked", [&menu] { menu.OnEditClicked(); });
    menu.edit = &edit;
    auto& done = MakeButton(e, panel, "DoneButton", "Done", {110, -150}, {160, 64}, kOverlayLayer);
    done.AddListener("onDone", [&menu] { menu.onDone(); });
    // Done starts hidden while Edit shows, so the panel is first seen with no name edit under way.
    done.gameObject().SetActive(false);
    menu.done = &done;

    auto& close =
        MakeButton(e, panel, "SettingsCloseButton", "Close", {0, -240}, {200, 64}, kOverlayLayer);
    close.AddListener("OnCloseClicked", [&menu] { menu.OnCloseClicked(); });
    ui::IconBefore(close, "close");
    ui::PopIn(panel, 0.25f);
}

// A daily panel button with a smaller label. The default width fits three in a row: with centres
// at -165, 0 and 165, buttons 158 wide leave gaps of 7.
Button& DailyButton(Engine& e, GameObject& panel, const std::string& name, const std::string& label,
                    glm::vec2 at, glm::vec2 size = {158, 54}) {
    auto& b = MakeButton(e, panel, name, label, at, size, kOverlayLayer);
    b.labelSize = 20.0f;
    return b;
}

// Builds the daily panel with its DailyPanel component on the panel's own object. The component is
// returned so that the caller can wire the button that opens it. The date, days, board and status
// texts start empty and are reached through the component's pointers.
DailyPanel& BuildDailyPanel(Engine& e, GameObject& root, MainMenuController& menu) {
    auto& panel = MakePanel(e, root, "dailyPanel", {288, 556}, {520, 860}, kPanel, kOverlayLayer);
    auto& daily = panel.AddComponent<DailyPanel>();
    daily.menu = &menu;
    auto& title = MakeText(e, panel, "DailyTitle", {0, 385}, 44, "Daily run");
    title.color = kGold;
    daily.date = &MakeText(e, panel, "DailyDate", {0, 335}, 26, "");
    MakeText(e, panel, "DailyDaysTitle", {0, 292}, 24, "Your best of the last days");
    daily.days = &MakeText(e, panel, "DailyDays", {0, 188}, 21, "", TextAlign::Center, 460);
    // MakeText is given only a width here, so texts of several lines get their height by hand.
    // Centred at 188 and 180 tall, this one covers y from 98 to 278, just below its heading at
    // 292.
    daily.days->size.y = 180;
    daily.board = &MakeText(e, panel, "DailyBoard", {0, -40}, 19, "", TextAlign::Center, 460);
    daily.board->size.y = 280;
    daily.status = &MakeText(e, panel, "DailyStatus", {0, -205}, 18, "", TextAlign::Center, 490);
    daily.status->size.y = 44;
    daily.status->color = kGold;

    DailyButton(e, panel, "DailyPlayButton", "Play", {-165, -255})
        .AddListener("onDailyRunClick", [&daily] { daily.Play(); });
    auto& watch = DailyButton(e, panel, "DailyWatchButton", "Watch best", {0, -255});
    watch.AddListener("WatchDailyBest", [&daily] { daily.Do(DailyAction::WatchBest); });
    auto& save = DailyButton(e, panel, "DailyExportButton", "Export", {165, -255});
    save.AddListener("ExportDailyBest", [&daily] { daily.Do(DailyAction::Export); });
    // The row of buttons that work on the best run and the row that race against the board are
    // handed over as separate groups, so a new button belongs in the group whose data it needs.
    daily.runButtons = {&watch, &save};
    auto& leader = DailyButton(e, panel, "DailyRaceLeaderButton", "Race leader", {-165, -318});
    leader.AddListener("RaceDailyLeader", [&daily] { daily.Do(DailyAction::RaceLeader); });
    auto& above = DailyButton(e, panel, "DailyRaceAboveButton", "Race above me", {0, -318});
    above.AddListener("RaceDailyAbove", [&daily] { daily.Do(DailyAction::RaceAbove); });
    daily.boardButtons = {&leader, &above};
    DailyButton(e, panel, "DailyCloseButton", "Close", {165, -318})
        .AddListener("CloseDailyPanel", [&daily] { daily.Close(); });

    MakeText(e, panel, "DailyServerLabel", {-205, -385}, 22, "Server", TextAlign::Left, 90);
    auto& field = ui::Make<InputField>(e, panel, "DailyServerField", {-15, -385}, {270, 50});
    field.layer = kOverlayLayer;
    field.placeholder = "off (http://...)";
    field.characterLimit = 200;
    field.textSize = 18.0f;
    daily.serverField = &field;
    auto& set = DailyButton(e, panel, "DailyServerButton", "Set", {190, -385}, {120, 50});
    set.AddListener("SetDailyServer", [&daily] { daily.ApplyServer(); });
    daily.serverSet = &set;
    ui::PopIn(panel, 0.25f);
    return daily;
}

void BuildTipsPanel(Engine& e, GameObject& root, MainMenuController& menu,
                    const data::MenuData& data) {
    auto& panel = MakePanel(e, root, "tipsPanel", {288, 540}, {520, 700}, kPanel, kOverlayLayer);
    menu.tipsPanel = panel.ref();
    MakeText(e, panel, "TipsTitle", {0, 300}, 44, "Tips");
    // The tips on one page; the controls on the other.
    auto& page = e.CreateObject("tipsPage", &panel);
    // y is the top edge of the next tip. A one-line tip is 28 tall, so the first is centred at 220
    // - 14 = 206 and the next begins at 220 - 28 - 14 = 178; with two lines those become 192 and
    // 150. Once y reaches -220 the remaining tips are left out, but a tip that starts above that
    // line is placed whole, even if it runs past it.
    float y = 220.0f;
    for (std::size_t i = 0; i < data.tips.size() && y > -220.0f; ++i) {
        const std::string lines = ui::WrapWords(data.tips[i], 36);
        // The height counts line breaks in the wrapped text, so it has to be taken after wrapping.
        // Even an empty tip takes up one line.
        const float height =
            28.0f * static_cast<float>(1 + std::count(lines.begin(), lines.end(), '\n'));
        auto& t = MakeText(e, page, "Tip" + std::to_string(i), {0, y - height / 2}, 21, lines,
                           TextAlign::Center, 480);
        t.size.y = height;
        y -= height + 14.0f;
    }
    BuildControlsPage(e, panel, page, {-140, -300});
    auto& ok = MakeButton(e, panel, "TipsOKButton", "OK", {140, -300}, {140, 64}, kOverlayLayer);
    ok.AddListener("onTipsOK", [&menu] { menu.onTipsOK(); });
    // Only for a player who has learned every move: there is nothing to show again before that.
    if (FirstRunHints::Learned(e.prefs()) == FirstRunHints::AllMoves) {
        // This is decided once, while the menus are built. Learning the last move later does not
        // add the button until they are built again.
        auto& again = MakeButton(e, panel, "ShowHintsAgainButton", "Show hints again",
                                 {0, 300 - 70}, {300, 50}, kOverlayLayer);
        // The button hides itself after one press. It holds a ref to its own object and tests it,
        // so nothing is touched if the object is gone by then.
        again.AddListener("ShowHintsAgain", [&e, ref = again.gameObject().ref()] {
            FirstRunHints::ShowAgain(e.prefs());
            if (GameObject* o = ref.get()) o->SetActive(false);
        });
    }
    ui::PopIn(panel, 0.25f);
}

// Builds the selection panel and its models, and fills the manager's prices, names and buttons.
// Arrays and lists here are indexed by character number, so their order has to match the
// characters in the menu data.
void BuildSelection(Engine& e, GameObject& root, CharacterManager& cm, MainMenuController& menu,
                    const data::MenuData& data) {
    auto& panel = MakePanel(e, root, "characterSelectionPanel", {288, 512}, {576, 1024},
                            glm::vec4(0.0f), kMenuLayer);
    cm.characterSelectionPanel = panel.ref();
    MakePanel(e, panel, "SelectionHeader", {0, 427}, {576, 170}, kHeader, kMenuLayer, true);
    cm.coinsText = &Counter(e, panel, "SelectionCoins", "coin", {-250, 470});
    auto& title = MakeText(e, panel, "SelectionTitle", {0, 395}, 40, "Characters");
    title.color = kGold;
    cm.nameText = &MakeText(e, panel, "CharacterName", {0, 290}, 40, "");

    // Closing concerns both controllers, so the button carries two listeners: close1 for the menu
    // and CloseSelection for the manager.
    auto& close =
        MakeButton(e, panel, "CloseSelectionButton", "Menu", {210, 470}, {120, 54}, kMenuLayer);
    close.AddListener("close1", [&menu] { menu.close1(); });
    ui::IconBefore(close, "back");
    close.AddListener("CloseSelection", [&cm] { cm.CloseSelection(); });

    auto& back = MakeButton(e, panel, "BackButton", "<", {-220, 0}, {90, 110}, kMenuLayer);
    back.AddListener("onBack", [&cm] { cm.onBack(); });
    back.icon = "chevronLeft";
    cm.back = &back;
    auto& forward = MakeButton(e, panel, "ForwardButton", ">", {220, 0}, {90, 110}, kMenuLayer);
    forward.AddListener("onForward", [&cm] { cm.onForward(); });
    forward.icon = "chevronRight";
    cm.forward = &forward;

    // Select and all the buy buttons share this place and size, so no two of them can be shown
    // together without overlapping. The buy buttons start hidden.
    const glm::vec2 action{0, -300};
    const glm::vec2 actionSize{300, 96};
    auto& select = MakeButton(e, panel, "SelectButton", "Select", action, actionSize, kMenuLayer);
    // Picking runs at once: the pick, back to the menu's side, and play.
    select.AddListener("onPlay", [&cm] { cm.onPlay(); });
    select.AddListener("CloseSelection", [&cm] { cm.CloseSelection(); });
    select.AddListener("onPlayClick", [&menu] { menu.onPlayClick(); });
    cm.selectBtn = &select;

    // One slot for each character, so that the index is the character number. Slot 0 stays an
    // empty ref, since the first character has no buy button, and code that walks the list has to
    // allow for that.
    cm.coinsBtns.assign(CharacterManager::kCharacterCount, ObjectRef{});
    for (int i = 0; i < CharacterManager::kCharacterCount; ++i) {
        // The index is not checked against the array, so kCharacterCount must not exceed the 8
        // entries of MenuData::characters.
        const auto& c = data.characters[static_cast<std::size_t>(i)];
        cm.prices[static_cast<std::size_t>(i)] = c.price;
        cm.names[static_cast<std::size_t>(i)] = c.name;
        if (i == 0) continue;  // owned from the start: nothing to buy
        const std::string label = "Buy  " + std::to_string(c.price);
        Button* buy = nullptr;
        // Characters 1 and 2 have handlers and button fields of their own, named after the default
        // prices 10000 and 20000. The label still comes from the loaded data, so a changed price
        // shows on the button while these names stay.
        if (i == 1) {
            buy = &MakeButton(e, panel, "BuyButton10k", label, action, actionSize, kMenuLayer);
            buy->AddListener("onBuy_10k", [&cm] { cm.onBuy_10k(); });
            cm.buyBtn_10k = buy;
        } else if (i == 2) {
            buy = &MakeButton(e, panel, "BuyButton20k", label, action, actionSize, kMenuLayer);
            buy->AddListener("onBuy_20k", [&cm] { cm.onBuy_20k(); });
            cm.buyBtn_20k = buy;
        } else {
            buy = &MakeButton(e, panel, "BuyCharacter" + std::to_string(i), label, action,
                              actionSize, kMenuLayer);
            // The listener passes the price and not the character's index, so two of these
            // characters with equal prices would make the same call. The price is captured by
            // value because `c` lasts only for one pass of the loop.
            buy->AddListener("BuyCharacter", [&cm, price = c.price] { cm.BuyCharacter(price); });
        }
        ui::PriceIn(*buy, "coin");
        buy->gameObject().SetActive(false);
        cm.coinsBtns[static_cast<std::size_t>(i)] = buy->gameObject().ref();
    }

    auto& popup = MakePanel(e, panel, "CS_PopUp", {0, 0}, {440, 260}, kPanel, kPopupLayer);
    MakeText(e, popup, "CS_PopUpText", {0, 50}, 32, "Not enough coins");
    MakeButton(e, popup, "CSPopUpOK", "OK", {0, -60}, {180, 64}, kPopupLayer)
        .AddListener("OK", [&cm] { cm.OK(); });
    cm.CS_PopUp = popup.ref();

    // The models hang from the manager's object, beside the panel and not inside it, so hiding the
    // panel alone leaves them as they are. They all stand on the same spot and start inactive.
    auto& stage = e.CreateObject("SelectionModels", &root);
    for (int i = 0; i < CharacterManager::kCharacterCount; ++i) {
        auto& m = Model(e, stage, "SelectionCharacter" + std::to_string(i), i, kSelectionStage);
        cm.characterFbx_MM.push_back(m.ref());
    }
}

// Builds the loading screen as an object of its own, outside both controllers' objects, so it can
// show while those are inactive. Its `loading` component gets refs to the two, along with the bar
// and the tips.
void BuildLoadingScreen(Engine& e, const data::MenuData& data, GameObject& menu,
                        GameObject& selection) {
    auto& screen = e.CreateObject("LoadingScreen");
    GameObject& background = MakePanel(e, screen, "LoadingBackground", {288, 512}, {576, 1024},
                                       {0.09f, 0.13f, 0.30f, 1.0f}, kLoadingLayer, true);
    auto& title = MakeText(e, screen, "LoadingTitle", {288, 600}, 64, "DASHLINE");
    title.color = kGold;
    // The parent here is a bare object and MakeText takes no layer, so each text on this screen is
    // raised by hand. On a lower layer the background would cover it.
    title.layer = kLoadingLayer;
    MakeText(e, screen, "LoadingText", {288, 450}, 34, "Loading...").layer = kLoadingLayer;
    auto& step = screen.AddComponent<loading>();
    step.mainMenuController = menu.ref();
    step.characterManager = selection.ref();
    // The bar, its groove and its fill, lies across the middle of the screen, on the background's
    // own object: the screen keeps the objects it had (a trace counts them every frame).
    auto& groove = background.AddComponent<Image>();
    groove.sprite = "rounded";
    groove.size = {360, 16};
    groove.color = {0.05f, 0.07f, 0.17f, 1.0f};
    groove.layer = kLoadingLayer;
    auto& fill = background.AddComponent<Image>();
    fill.sprite = "rounded";
    fill.size = groove.size;
    fill.color = kGold;
    fill.layer = kLoadingLayer;
    // The fill has the groove's size and starts at 0, so the bar begins empty. Whoever moves it
    // does so through progressBar.
    fill.fillMethod = FillMethod::Horizontal;
    fill.fillAmount = 0.0f;
    step.progressBar = &fill;
    // With no tips in the data, tipText keeps its default and the list stays empty. Otherwise the
    // first tip is on screen at once, and the list holds all of them, the first included, already
    // wrapped to the same 36 characters.
    if (!data.tips.empty()) {
        auto& t = MakeText(e, screen, "LoadingTip", {288, 330}, 22,
                           ui::WrapWords(data.tips.front(), 36), TextAlign::Center, 500);
        t.size.y = 90;
        t.layer = kLoadingLayer;
        step.tipText = &t;
        for (const std::string& tip : data.tips) step.tips.push_back(ui::WrapWords(tip, 36));
    }
}

template <class T>
void Require(const T& component, const char* what) {
    if (auto missing = component.MissingReference())
        throw std::logic_error(std::string("Game Play: ") + what + "." + std::string(*missing) +
                               " is not set");
}

}  // namespace

// Creates the camera, then the menu with its panels and models, then the selection, and last the
// loading screen, which needs both controller objects. The input pointers are stored as they come,
// so what they point to has to outlive the menus.
MenuObjects BuildMenus(Engine& e, const data::MenuData& data, const MenuInputs& in) {
    GameObject& menuCamera = BuildMenuCamera(e);

    // Inactive until the loading screen gives way.
    auto& menuObject = e.CreateObject("MainMenuController");
    auto& menu = menuObject.AddComponent<MainMenuController>();
    menuObject.SetActive(false);
    menu.MainMenuCamera = menuCamera.ref();
    // The run camera may be null, and the menu then gets an empty ref.
    menu.mainCamera = in.runCamera ? in.runCamera->ref() : ObjectRef{};
    menu.cameraFollow = in.cameraFollow;
    menu.swipeInput = in.swipeInput;
    menu.CameraPosition = in.cameraPosition;
    menu.countDown = in.countDown;
    menu.countDownOnStart = in.countDownOnStart;
    menu._playerScript = in.runModels;
    menu.storePageAddress = data.storePage;
    menu.developerPageAddress = data.developerPage;
    const MainPanelParts mainParts = BuildMainPanel(e, menuObject, menu);
    BuildSettingsPanel(e, menuObject, menu);
    BuildTipsPanel(e, menuObject, menu, data);
    // The day's runs, its board and its attempt are on the daily panel.
    DailyPanel& daily = BuildDailyPanel(e, menuObject, menu);
    // Capturing the component by reference works because it lives on the panel's object, not in
    // this function.
    mainParts.daily->AddListener("OpenDailyPanel", [&daily] { daily.Open(); });
    auto& stage = e.CreateObject("MenuModels", &menuObject);
    for (int i = 0; i < CharacterManager::kCharacterCount; ++i) {
        GameObject& model = Model(e, stage, "MenuCharacter" + std::to_string(i), i, kMenuStage);
        // The waving character is a button too: pressing it opens the selection. A trigger, so
        // it stops nothing, about the size the model is drawn.
        auto& body = model.AddComponent<Collider>();
        body.isTrigger = true;
        body.center = {0.0f, kModelHeight * 0.5f, 0.0f};
        // At a height of 2.6 the box is 1.43 wide, 2.6 tall and 0.78 deep. Its centre lies 1.3 up,
        // so it reaches from the object's own position to the top of the model.
        body.size = {kModelHeight * 0.55f, kModelHeight, kModelHeight * 0.3f};
        auto& press = model.AddComponent<MyButtonScript>();
        press.scriptToCall = &menu;
        // The handler is named by a string, which the compiler cannot check, so renaming it means
        // changing this line too.
        press.methodToInvoke = "onCharacterPressed";
        menu.initialCharacter.push_back(model.ref());
    }

    auto& selectionObject = e.CreateObject("CharacterManager");
    auto& cm = selectionObject.AddComponent<CharacterManager>();
    selectionObject.SetActive(false);
    // The same run models went to the menu's _playerScript above, so both controllers see them in
    // one order.
    cm.characterFbx = in.runModels;
    cm.mainMenuCamera = menuCamera.ref();
    menu.characterManager = selectionObject.ref();
    BuildSelection(e, selectionObject, cm, menu, data);

    BuildLoadingScreen(e, data, menuObject, selectionObject);
    // These checks have to follow all the wiring: BuildSelection fills the manager's fields, and
    // the menu's characterManager is set only shortly before it.
    Require(menu, "MainMenuController");
    Require(cm, "CharacterManager");
    return {&menu, &cm};
}

// Gives every button the same tap sound, including those on inactive objects, which matters
// because the menus start inactive. Call it after all buttons are built, since one made later is
// not reached. Only the pointer is stored, so the source has to outlive the buttons.
void BindButtonSounds(Engine& engine, AudioSource* tapSound) {
    for (Button* b : engine.FindObjectsOfType<Button>(true)) b->soundOnClick = tapSound;
    for (MyButtonScript* b : engine.FindObjectsOfType<MyButtonScript>(true))
        b->soundOnClick = tapSound;
}

}  // namespace dl::scenes
