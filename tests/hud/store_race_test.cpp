// The game and another process (the prefs command) at one store file: whatever the other commits
// while a run goes on is kept when the run's coins, gems and boards are banked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/game.hpp"
#include "core/stored_keys.hpp"
#include "platform/log.hpp"
#include "powerups/player_power_manager.hpp"
#include "runner/game_play_gui.hpp"
#include "runner/player_collision_detector.hpp"
#include "support/harness.hpp"
#include "support/play_scene.hpp"
#include "support/temp_name.hpp"

namespace dl {
namespace {

namespace fs = std::filesystem;

// The game's store, with another process committing right after each time the game reads a
// balance: the worst moment for a read followed by a write. Inside one of the game's transactions
// the other process has to wait for the game's commit (the file's write lock), so its commit comes
// after that one.
class RacedPrefs final : public Prefs {
  public:
    RacedPrefs(std::unique_ptr<Prefs> store, std::function<void()> race)
        : store_(std::move(store)), race_(std::move(race)) {}

    std::int32_t GetInt(std::string_view k, std::int32_t d) const override {
        const std::int32_t v = store_->GetInt(k, d);
        if (racing && (k == "Coins" || k == "gemsCount")) {
            if (depth_ > 0)
                waiting_ = true;
            else
                race_();
        }
        return v;
    }
    float GetFloat(std::string_view k, float d) const override { return store_->GetFloat(k, d); }
    std::string GetString(std::string_view k, std::string_view d) const override {
        return store_->GetString(k, d);
    }
    bool HasKey(std::string_view k) const override { return store_->HasKey(k); }
    void SetInt(std::string_view k, std::int32_t v) override { store_->SetInt(k, v); }
    void SetFloat(std::string_view k, float v) override { store_->SetFloat(k, v); }
    void SetString(std::string_view k, std::string_view v) override { store_->SetString(k, v); }
    void DeleteAll() override { store_->DeleteAll(); }
    std::vector<PrefEntry> Dump() const override { return store_->Dump(); }
    void Transaction(const std::function<void()>& writes) override {
        ++depth_;
        try {
            store_->Transaction(writes);
        } catch (...) {
            --depth_;
            throw;
        }
        if (--depth_ == 0 && waiting_) {
            waiting_ = false;
            race_();
        }
    }
    bool IsPersistent() const noexcept override { return true; }
    void Poll() override { store_->Poll(); }
    void Flush() override { store_->Flush(); }

    bool racing = false;

  private:
    std::unique_ptr<Prefs> store_;
    std::function<void()> race_;
    int depth_ = 0;
    mutable bool waiting_ = false;
};

struct StoreRace : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / test::UniqueTempName("dashline-race-");
    Log log;
    std::unique_ptr<Prefs> other;  // the prefs command's connection
    int races = 0;
    RacedPrefs* game = nullptr;
    std::unique_ptr<test::Harness> h;

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        log.SetPrinting(false);
        other = OpenPrefs(dir / "p.db", log, CheckStoredEntry);
        other->SetInt("Coins", 100);
        other->SetInt("gemsCount", 3);
        // Each race adds 1000 coins and 10 gems from the other process.
        auto raced =
            std::make_unique<RacedPrefs>(OpenPrefs(dir / "p.db", log, CheckStoredEntry), [this] {
                ++races;
                other->Transaction([&] {
                    other->SetInt("Coins", other->GetInt("Coins") + 1000);
                    other->SetInt("gemsCount", other->GetInt("gemsCount") + 10);
                });
            });
        game = raced.get();
        h = std::make_unique<test::Harness>(std::move(raced));
    }
    void TearDown() override {
        h.reset();
        other.reset();
        fs::remove_all(dir);
    }
};

TEST_F(StoreRace, CoinsAndGemsAnotherProcessAddsDuringARunAreKept) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the web store serves one page; a second game writing the same IndexedDB is "
                    "not merged in";
#endif
    test::LoadPlayScene(*h);
    if (GameObject* blocks = h->engine().Find("All Blocks")) blocks->SetActive(false);
    test::PlayFromMenu(*h);
    h->RunFor(1.0);
    game->racing = true;
    PlayerPowerManager::instance->OnGemsCollected();  // a gem: 3 + 1
    GamePlayGUI::instance->coinsCollected = 37;
    auto& group = h->engine().CreateObject("obstacleGroup");
    auto& car = h->engine().CreateObject("car", &group);
    car.SetTag("Train");
    PlayerScript::instance->GetComponent<PlayerCollisionDetector>()->OnTriggerEnter(car);
    h->RunFor(6.0);  // no gem is spent on a revive: the ring fills, the run ends, coins banked
    ASSERT_EQ(Game::gameState.get(), GameState::GameOver);
    ASSERT_GE(races, 2) << "the other process committed at the gem and at the banking";
    auto file = OpenPrefs(dir / "p.db", log);
    EXPECT_EQ(file->GetInt("Coins"), 100 + 1000 * races + 37);
    EXPECT_EQ(file->GetInt("gemsCount"), 3 + 10 * races + 1);
}

}  // namespace
}  // namespace dl
