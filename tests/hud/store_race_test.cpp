// The game and another process at one store file: whatever the prefs command commits beside a
// running game is kept by every grant and spend the game makes (a run's banking, the daily claim,
// boost purchases and uses, grants), and two copies of the game at one store pay a gift or a
// character once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/game.hpp"
#include "core/stored_keys.hpp"
#include "menus/character_manager.hpp"
#include "platform/log.hpp"
#include "platform/services/platform_services.hpp"
#include "platform/ui.hpp"
#include "powerups/grants.hpp"
#include "powerups/player_power_manager.hpp"
#include "powerups/purchases.hpp"
#include "rewards/daily_rewared.hpp"
#include "runner/game_play_gui.hpp"
#include "runner/player_collision_detector.hpp"
#include "support/harness.hpp"
#include "support/play_scene.hpp"
#include "support/process.hpp"
#include "support/tags.hpp"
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
        if (racing && (k == "Coins" || k == "gemsCount" || k == "Magnets")) {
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
        other->SetInt("Magnets", 4);
        // Each race adds 1000 coins, 10 gems and 10 magnets from the other process.
        auto raced =
            std::make_unique<RacedPrefs>(OpenPrefs(dir / "p.db", log, CheckStoredEntry), [this] {
                ++races;
                other->Transaction([&] {
                    other->SetInt("Coins", other->GetInt("Coins") + 1000);
                    other->SetInt("gemsCount", other->GetInt("gemsCount") + 10);
                    other->SetInt("Magnets", other->GetInt("Magnets") + 10);
                });
            });
        game = raced.get();
        h = std::make_unique<test::Harness>(std::move(raced));
        services::ServicesConfig config;
        config.clockStart = *services::ParseLocalTime("2024-05-01T08:00:00");
        services::Install(h->engine(), config);
    }
    // The file as another program reads it afterwards.
    std::int32_t Stored(std::string_view key) {
        h->prefs().Flush();
        return OpenPrefs(dir / "p.db", log)->GetInt(key);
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
    test::Tag(car, "Train");
    PlayerScript::instance->GetComponent<PlayerCollisionDetector>()->OnTriggerEnter(car);
    h->RunFor(6.0);  // no gem is spent on a revive: the ring fills, the run ends, coins banked
    ASSERT_EQ(Game::gameState.get(), GameState::GameOver);
    ASSERT_GE(races, 2) << "the other process committed at the gem and at the banking";
    auto file = OpenPrefs(dir / "p.db", log);
    EXPECT_EQ(file->GetInt("Coins"), 100 + 1000 * races + 37);
    EXPECT_EQ(file->GetInt("gemsCount"), 3 + 10 * races + 1);
}

// What the game does while the other process races it, and what that does to each balance.
struct BesideCase {
    const char* name;
    bool inRun;  // done during a run rather than in the menu
    std::function<void(test::Harness&)> act;
    int coins;  // the game's own change to each balance
    int gems;
    int magnets;
};

struct BesideARunningGame : StoreRace, ::testing::WithParamInterface<BesideCase> {};

TEST_P(BesideARunningGame, EveryBalanceEndsAtTheSumOfWhatBothSidesDid) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the web store serves one page";
#endif
    const BesideCase& c = GetParam();
    other->SetInt("Coins", 5000);  // enough for any purchase before the other adds more
    test::LoadPlayScene(*h);
    if (c.inRun) {
        if (GameObject* blocks = h->engine().Find("All Blocks")) blocks->SetActive(false);
        test::PlayFromMenu(*h);
        h->RunFor(0.5);
    } else {
        h->RunFor(0.5);
    }
    const std::int32_t coins = Stored("Coins"), gems = Stored("gemsCount"),
                       magnets = Stored("Magnets");
    races = 0;
    game->racing = true;
    c.act(*h);
    h->RunFor(2.5);  // the daily claim's count-up, a power-up's start
    game->racing = false;
    ASSERT_GE(races, 1) << "the other process never committed beside the game";
    EXPECT_EQ(Stored("Coins"), coins + 1000 * races + c.coins);
    EXPECT_EQ(Stored("gemsCount"), gems + 10 * races + c.gems);
    EXPECT_EQ(Stored("Magnets"), magnets + 10 * races + c.magnets);
}

void Press(test::Harness& h, const char* name) {
    const auto refused = PressButton(h.engine(), name);
    ASSERT_FALSE(refused) << name << ": " << *refused;
}

INSTANTIATE_TEST_SUITE_P(
    StoreRace, BesideARunningGame,
    ::testing::Values(
        BesideCase{"DailyClaim", false,
                   [](test::Harness& h) {
                       Press(h, "DailyRewardButton");
                       Press(h, "ClaimButton");
                   },
                   100, 0, 0},
        BesideCase{"BoostPurchase", false,
                   [](test::Harness&) { Purchases::instance->BuyMagnets(500); }, -500, 0, 1},
        BesideCase{"BoostUse", true, [](test::Harness& h) { Press(h, "ActiveMagnet"); }, 0, 0, -1},
        BesideCase{"Grants", false,
                   [](test::Harness& h) {
                       Grants* grants = h.engine().FindObjectOfType<Grants>(true);
                       grants->AddCoins(250);
                       grants->AddGems(2);
                       grants->AddMagents();
                   },
                   250, 2, 1},
        BesideCase{"CharacterPurchase", false,
                   [](test::Harness& h) {
                       CharacterManager::temp = 3;
                       h.engine().FindObjectOfType<CharacterManager>(true)->BuyCharacter(600);
                   },
                   -600, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A second copy of the game at the same store file, on an engine of its own: it opened the store
// before the first one wrote, and has not looked again since, as two copies started together.
struct SecondCopy {
    test::Harness h;
    explicit SecondCopy(const fs::path& file, Log& log)
        : h(OpenPrefs(file, log, CheckStoredEntry)) {
        services::ServicesConfig config;
        config.clockStart = *services::ParseLocalTime("2024-05-01T08:00:05");
        services::Install(h.engine(), config);
    }
    DailyRewared& Reward() {
        auto& holder = h.engine().CreateObject("DailyReward");
        holder.SetActive(false);
        auto& reward = holder.AddComponent<DailyRewared>();
        reward.Coins = {100, 150, 200, 250, 300, 400, 1000};
        return reward;
    }
};

TEST(TwoCopiesOfTheGame, ADaysGiftOfferedByBothIsPaidOnce) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the web store serves one page";
#endif
    test::ScratchDir dir;
    Log log;
    log.SetPrinting(false);
    SecondCopy a(dir / "p.db", log), b(dir / "p.db", log);
    DailyRewared& first = a.Reward();
    DailyRewared& second = b.Reward();
    keys::Coins.Write(a.h.prefs(), 40);
    // Both offer the day's gift: the second before its store has seen the first's offer.
    first.gameObject().SetActive(true);
    second.gameObject().SetActive(true);
    ASSERT_TRUE(first._rewaredReady && second._rewaredReady);
    EXPECT_EQ(first.rewaredNo, 1);
    EXPECT_EQ(second.rewaredNo, 1);
    first.ClaimRewared();
    b.h.Step();  // the second's store looks at the file once a frame
    second.ClaimRewared();
    a.h.RunFor(2.5);
    b.h.RunFor(2.5);
    auto file = OpenPrefs(dir / "p.db", log);
    EXPECT_EQ(keys::Coins.Read(*file), 140) << "one 100-coin day, paid once";
    EXPECT_EQ(keys::MDay.Read(*file), 1) << "the schedule advanced once";
    EXPECT_FALSE(second._rewaredReady);
}

TEST(TwoCopiesOfTheGame, ACharacterBoughtByBothIsChargedOnce) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the web store serves one page";
#endif
    test::ScratchDir dir;
    Log log;
    log.SetPrinting(false);
    SecondCopy a(dir / "p.db", log), b(dir / "p.db", log);
    keys::Coins.Write(a.h.prefs(), 5000);
    b.h.prefs().Poll();  // the second has seen the coins, and nothing after them
    CharacterManager* managers[2] = {};
    for (SecondCopy* copy : {&a, &b}) {
        auto& holder = copy->h.engine().CreateObject("CharacterManager");
        managers[copy == &a ? 0 : 1] = &holder.AddComponent<CharacterManager>();
    }
    CharacterManager::temp = 4;
    managers[0]->BuyCharacter(2500);
    managers[1]->BuyCharacter(2500);
    auto file = OpenPrefs(dir / "p.db", log);
    EXPECT_EQ(keys::Coins.Read(*file), 2500);
    EXPECT_EQ(keys::PlayerIndexOwned(4).Read(*file), 1);
    EXPECT_EQ(managers[1]->coinsCount, 2500) << "the second shows the balance as stored";
}

}  // namespace
}  // namespace dl
