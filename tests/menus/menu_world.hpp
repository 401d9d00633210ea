#pragma once
// The play scene with its menus in a harness, the platform services installed and the trace in a
// scratch file, so tests press the menu's buttons by name and read what a bug report would.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/stored_keys.hpp"
#include "menus/character_manager.hpp"
#include "menus/main_menu_controller.hpp"
#include "platform/engine.hpp"
#include "platform/services/platform_services.hpp"
#include "platform/ui.hpp"
#include "support/harness.hpp"
#include "support/play_scene.hpp"
#include "support/process.hpp"

namespace dl::test {

struct MenuWorld {
    Harness h;
    ScratchDir dir;
    services::PlatformServices* svc = nullptr;

    MenuWorld() {
        h.engine().trace().Open(dir / "trace.jsonl");
        svc = &services::Install(h.engine(), services::ServicesConfig{});
    }
    // Loads the play scene as a return to it does: the menu at once.
    void Load() { LoadPlayScene(h); }

    MainMenuController& menu() { return *MainMenuController::instance; }
    CharacterManager& characters() {
        return *h.engine()
                    .FindIncludingInactive("CharacterManager")
                    ->GetComponent<CharacterManager>();
    }
    GameObject* Object(const std::string& name) { return h.engine().FindIncludingInactive(name); }
    bool Shown(const std::string& name) {
        GameObject* o = Object(name);
        return o && o->activeInHierarchy();
    }
    Button& ButtonNamed(const std::string& name) { return *Object(name)->GetComponent<Button>(); }
    std::string TextOf(const std::string& name) {
        return Object(name)->GetComponent<Text>()->text();
    }
    // Presses a button as `press NAME` does; fails the test when nothing acted.
    void Press(const std::string& name) {
        const auto refused = PressButton(h.engine(), name);
        EXPECT_FALSE(refused) << name << ": " << refused.value_or("");
    }
    std::vector<nlohmann::json> Events(const std::string& name) {
        return test::Events(ReadTrace(dir / "trace.jsonl"), name);
    }
    int Coins() { return keys::Coins.Read(h.prefs()); }
    bool OwnedFlag(int character) { return keys::PlayerIndexOwned(character).Read(h.prefs()) == 1; }
};

}  // namespace dl::test
