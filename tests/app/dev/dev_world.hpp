#pragma once
// The play scene with the developer aids over it, driven the way the app drives them: each frame
// its input, then the aids, then the game's frame, then a pass of the panels (on a twin that
// records what they show). The trace goes to a scratch file.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/dev/dev_tools.hpp"
#include "app/trace_records.hpp"
#include "platform/dev_gui.hpp"
#include "platform/services/platform_services.hpp"
#include "support/play_scene.hpp"
#include "support/process.hpp"

namespace dl::test {

// Lays out nothing; keeps what the panels showed on the last pass.
class RecordingGui final : public DevGui {
  public:
    std::vector<std::string> windows, texts;
    void NewPass() {
        windows.clear();
        texts.clear();
    }
    [[nodiscard]] bool Shows(std::string_view part) const {
        for (const auto& t : texts) {
            if (t.find(part) != std::string::npos) return true;
        }
        return false;
    }

    [[nodiscard]] glm::vec2 screenSize() const override { return {576, 1024}; }
    void BeginArea(glm::vec2, glm::vec2) override {}
    void EndArea() override {}
    void BeginHorizontal() override {}
    void EndHorizontal() override {}
    void Label(std::string_view text, float) override { texts.emplace_back(text); }
    [[nodiscard]] float HorizontalSlider(std::string_view, float v, float, float) override {
        return v;
    }
    [[nodiscard]] bool Button(std::string_view, float) override { return false; }
    [[nodiscard]] bool BeginWindow(std::string_view title, glm::vec2, glm::vec2) override {
        windows.emplace_back(title);
        return true;
    }
    void EndWindow() override {}
    void Text(std::string_view text) override { texts.emplace_back(text); }
};

struct DevWorld : PlaySceneFixture {
    ScratchDir dir;
    std::string tracePath = dir / "trace.jsonl";
    std::unique_ptr<app::TraceRecorder> recorder;  // the store's and the state's events
    std::unique_ptr<app::DevTools> dev;
    RecordingGui gui;

    void SetUp() override {
        ASSERT_TRUE(h.engine().trace().Open(tracePath));
        recorder = std::make_unique<app::TraceRecorder>(h.engine(), h.log(), h.prefs());
        services::Ensure(h.engine());
        dev = std::make_unique<app::DevTools>(h.engine(), h.log(), h.prefs(), dir.path());
        LoadScene();
    }

    // One frame as the app runs it; `input` is this frame's.
    void Frame(const std::function<void(Input&)>& input = {}) {
        Engine& e = h.engine();
        e.BeginFrame(Harness::kFrame);
        if (input) input(e.input());
        dev->BeforeFrame(false, Harness::kFrame);
        e.RunFrame();
        gui.NewPass();
        dev->OnGUI(gui);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // A script's `dev NAME`: the click reaches the control on this frame's pass, and what it asks
    // of the game is done at the next frame's input stage.
    void Click(const std::string& control) {
        ASSERT_FALSE(dev->Click(control));
        Frame();
        Frame();
    }

    [[nodiscard]] std::vector<nlohmann::json> TraceEvents(const std::string& name) const {
        return Events(ReadTrace(tracePath), name);
    }
    // The reason the last click of `control` did nothing, or "" when it acted.
    [[nodiscard]] std::string Ignored(const std::string& control) const {
        std::string why;
        for (const auto& e : TraceEvents("dev")) {
            if (e["control"] == control) why = e.value("ignored", "");
        }
        return why;
    }
};

}  // namespace dl::test
