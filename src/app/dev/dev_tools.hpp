#pragma once
// The developer aids together (see app/dev_aids.hpp): a bar of switches along the bottom of the
// window, the developer dialog (F1), the free camera (F2), the multi-camera screenshot (F11), the
// advert test buttons and the bend sliders. None of them is a scene object or changes the game
// until the developer uses it.
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dev/ad_test_panel.hpp"
#include "app/dev/bend_panel.hpp"
#include "app/dev/dev_action.hpp"
#include "app/dev/dev_dialog.hpp"
#include "app/dev/free_camera.hpp"
#include "app/dev/line_tail.hpp"
#include "app/dev_aids.hpp"
#include "platform/render/font.hpp"

namespace dl::app {

class DevTools final : public DevAids {
  public:
    DevTools(Engine& engine, Log& log, Prefs& prefs, std::filesystem::path pictures);
    ~DevTools() override;
    DevTools(const DevTools&) = delete;
    DevTools& operator=(const DevTools&) = delete;

    std::optional<std::string> Click(const std::string& control) override;
    void BeforeFrame(bool suspended, double realStep) override;
    void AfterPresent(Frontend& frontend) override;
    void OnGUI(DevGui& gui) override;
    [[nodiscard]] const render::CameraView* View() const override { return freeCamera_.View(); }

    [[nodiscard]] const FreeCamera& freeCamera() const noexcept { return freeCamera_; }

  private:
    void Bar(DevGui& gui);
    void SetFreeCamera(bool on);
    void Run(DevAction& action);

    Engine& engine_;
    Prefs& prefs_;
    std::filesystem::path pictures_;
    std::vector<std::string> clicks_;  // by scripts, for the next pass
    std::vector<DevAction> later_;     // for the next frame's input stage
    std::vector<DevAction> waiting_;   // game actions held while the game is suspended
    FreeCamera freeCamera_;
    BendPanel bend_;
    std::shared_ptr<LineTail> log_;
    DevDialog dialog_;
    AdTestPanel ads_;
    bool dialogShown_ = false;
    bool adsShown_ = false;
    bool shotWanted_ = false;
    std::optional<render::FontAtlas> font_;
    bool fontLoaded_ = false;
    std::chrono::steady_clock::time_point lastFrame_{};
    bool firstFrame_ = true;
};

}  // namespace dl::app
