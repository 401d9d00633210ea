#pragma once
// The short on-screen notice (the phone's native toast): a line of text over everything for a
// couple of real seconds; a newer notice replaces the one on screen.
#include <string>
#include <string_view>

#include "platform/game_object.hpp"

namespace dl {
class Engine;
class Text;
}  // namespace dl

namespace dl::services {

class Notice {
  public:
    Notice() = default;
    Notice(const Notice&) = delete;
    Notice& operator=(const Notice&) = delete;
    virtual ~Notice() = default;

    virtual void Show(std::string_view text) = 0;
    virtual void Tick() = 0;
};

class ScreenNotice final : public Notice {
  public:
    ScreenNotice(Engine& engine, GameObject& canvas, float seconds = 2.5f, int layer = 300);

    void Show(std::string_view text) override;
    void Tick() override;

    // Takes the notice on screen away now.
    void Hide();
    // The text on screen now, or empty.
    [[nodiscard]] std::string shown() const;

  private:
    Engine& engine_;
    float seconds_;
    ObjectRef panel_;
    Text* text_ = nullptr;
    double hideAt_ = 0.0;
};

}  // namespace dl::services
