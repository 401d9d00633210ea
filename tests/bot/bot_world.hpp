#pragma once
// The play scene on an open road, with track items placed by hand, and the bot playing it through
// the script player as --autoplay does.
#include <memory>
#include <string>
#include <vector>

#include "app/script.hpp"
#include "bot/autoplay.hpp"
#include "core/stored_keys.hpp"
#include "platform/ui.hpp"
#include "scenes/play_scene.hpp"
#include "scenes/track_templates.hpp"
#include "support/play_scene.hpp"

namespace dl::test {

inline data::SceneData OpenRoad() {
    data::SceneData d;
    d.gameManager.lanePositions = {-5.0f, 0.0f, 5.0f};
    d.gameManager.playerStartSpeed = 30.0f;
    d.gameManager.playerLeftRightSpeed = 43.0f;
    return d;
}

struct BotWorld {
    Harness h;
    std::vector<std::unique_ptr<Template>> templates;
    std::vector<std::string> actions;  // what the bot did, in script words
    app::ScriptPlayer player{{}, Hooks()};
    std::unique_ptr<bot::Autoplay> bot;

    // The hoverboards and gems the player owns (the first-start gift already given).
    explicit BotWorld(int hoverboards = 0, int gems = 0, bot::AutoplayOptions o = {},
                      const data::SceneData& d = OpenRoad()) {
        keys::FirstTimeBoostsGiven.Write(h.prefs(), 1);
        keys::HoverBoard.Write(h.prefs(), hoverboards);
        keys::GemsCount.Write(h.prefs(), gems);
        LoadPlayScene(h, d);
        bot = std::make_unique<bot::Autoplay>(o, [this](std::string_view a) {
            actions.emplace_back(a);
            player.Apply(h.engine(), app::ParseAction(a));
        });
    }
    app::ScriptHooks Hooks() {
        app::ScriptHooks hooks;
        hooks.press = [this](const std::string& name) { return PressButton(h.engine(), name); };
        return hooks;
    }
    // An item of the track, placed with its front end at z in a lane (coins are laid at -1.5).
    GameObject& Place(Template t, int lane, float z, float y = 0.0f) {
        templates.push_back(std::make_unique<Template>(std::move(t)));
        GameObject& o = h.engine().Instantiate(*templates.back(),
                                               {-5.0f + 5.0f * static_cast<float>(lane), y, z});
        o.SetActive(true);
        return o;
    }
    // Frames as --autoplay runs them: the script's input, the bot, then the frame.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            h.engine().BeginFrame(Harness::kFrame);
            player.Feed(h.engine());
            bot->Frame(h.engine());
            h.engine().RunFrame();
        }
    }
    int Count(const std::string& action) const {
        return static_cast<int>(std::count(actions.begin(), actions.end(), action));
    }
};

}  // namespace dl::test
