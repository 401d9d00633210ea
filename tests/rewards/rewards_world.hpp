#pragma once
// The play scene with the platform services on a driven device clock and the trace in a scratch
// file: tests set the clock, press buttons by name and read what a bug report would.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/stored_keys.hpp"
#include "platform/engine.hpp"
#include "platform/services/platform_services.hpp"
#include "platform/ui.hpp"
#include "support/harness.hpp"
#include "support/play_scene.hpp"
#include "support/process.hpp"

namespace dl::test {

inline services::LocalTime At(const char* text) { return *services::ParseLocalTime(text); }

struct RewardsWorld {
    Harness h;
    ScratchDir dir;
    services::PlatformServices* svc = nullptr;

    explicit RewardsWorld(const char* clock = "2024-05-01T08:00:00",
                          std::unique_ptr<Prefs> prefs = MakeMemoryPrefs())
        : h(std::move(prefs)) {
        h.engine().trace().Open(dir / "trace.jsonl");
        services::ServicesConfig config;
        config.clockStart = At(clock);
        svc = &services::Install(h.engine(), config);
    }
    void Load(Consent consent = Consent::Answered, const data::SceneData& d = GameData()) {
        LoadPlayScene(h, d, consent);
    }

    services::DrivenDeviceClock& Clock() {
        return dynamic_cast<services::DrivenDeviceClock&>(svc->clock());
    }
    std::string Now() { return services::FormatLocalTime(svc->clock().Now()); }
    GameObject* Object(const std::string& name) { return h.engine().FindIncludingInactive(name); }
    bool Shown(const std::string& name) {
        GameObject* o = Object(name);
        return o && o->activeInHierarchy();
    }
    bool ShownSelf(const std::string& name) {
        GameObject* o = Object(name);
        return o && o->activeSelf();
    }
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
    // The `op` events of one name, in order.
    std::vector<nlohmann::json> Ops(const std::string& name, const std::string& op) {
        std::vector<nlohmann::json> out;
        for (auto& e : Events(name))
            if (e.value("op", "") == op) out.push_back(e);
        return out;
    }
    int Coins() { return keys::Coins.Read(h.prefs()); }
};

}  // namespace dl::test
