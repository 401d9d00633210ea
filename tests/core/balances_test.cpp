// The balances' owner: each committed change of a balance is announced once, with its new value;
// nothing is announced for a change that did not commit or did not change anything; what another
// process commits is announced when the store takes it in; listeners cannot outlive what they
// hear from, nor the owner its listeners.
#include "core/balances.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/stored_keys.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "support/process.hpp"

namespace dl {
namespace {

using Heard = std::vector<std::pair<Balance, std::int32_t>>;

struct Listener {
    explicit Listener(Balances& balances)
        : connection(balances.changed().Connect(
              [this](Balance b, std::int32_t v) { heard.emplace_back(b, v); })) {}
    Heard heard;
    ScopedConnection connection;
};

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(Balances, EachCommittedChangeIsAnnouncedOnceWithItsNewValue) {
    struct Case {
        const char* name;
        std::function<void(Prefs&)> stored;  // before the owner is made
        std::function<void(Balances&, Prefs&)> change;
        Heard expected;
        std::int32_t coinsAfter;
    };
    const auto coins = [](std::int32_t n) { return [n](Prefs& p) { keys::Coins.Write(p, n); }; };
    const std::vector<Case> cases{
        {"an add",
         coins(100),
         [](Balances& b, Prefs&) { b.Add(Balance::Coins, 5); },
         {{Balance::Coins, 105}},
         105},
        {"an add of nothing",
         coins(100),
         [](Balances& b, Prefs&) { b.Add(Balance::Coins, 0); },
         {},
         100},
        {"an add past the largest balance stops there",
         coins(kMax - 1),
         [](Balances& b, Prefs&) {
             b.Add(Balance::Coins, 5);
             b.Add(Balance::Coins, 5);
         },
         {{Balance::Coins, kMax}},
         kMax},
        {"a spend below zero stops at zero",
         coins(3),
         [](Balances& b, Prefs&) { b.Add(Balance::Coins, -10); },
         {{Balance::Coins, 0}},
         0},
        {"a purchase: the coins and the stock, after the one commit",
         coins(1000),
         [](Balances& b, Prefs&) {
             const auto left = b.Spend(Balance::Coins, 300, [&b] { b.Add(Balance::Jetpacks, 1); });
             EXPECT_EQ(left, 700);
         },
         {{Balance::Coins, 700}, {Balance::Jetpacks, 1}},
         700},
        {"a spend that is short writes and announces nothing",
         coins(200),
         [](Balances& b, Prefs&) {
             EXPECT_FALSE(b.Spend(Balance::Coins, 300, [&b] { b.Add(Balance::Jetpacks, 1); }));
         },
         {},
         200},
        {"changes in one transaction: one announcement of the last value",
         coins(10),
         [](Balances& b, Prefs&) {
             b.Transaction([&b] {
                 b.Add(Balance::Coins, 5);
                 b.Add(Balance::Coins, 5);
                 b.Add(Balance::Gems, 1);
             });
         },
         {{Balance::Coins, 20}, {Balance::Gems, 1}},
         20},
        {"a transaction back where it started announces nothing",
         coins(10),
         [](Balances& b, Prefs&) {
             b.Transaction([&b] {
                 b.Add(Balance::Coins, 5);
                 b.Add(Balance::Coins, -5);
             });
         },
         {},
         10},
        {"a transaction that throws announces nothing and leaves the store",
         coins(10),
         [](Balances& b, Prefs&) {
             EXPECT_THROW(b.Transaction([&b] {
                 b.Add(Balance::Coins, 5);
                 b.Add(Balance::Magnets, 2);
                 throw std::runtime_error("no");
             }),
                          std::runtime_error);
         },
         {},
         10},
        {"keys written inside the owner's transaction are announced with it",
         coins(10),
         [](Balances& b, Prefs& p) { b.Transaction([&p] { keys::HoverBoard.Write(p, 4); }); },
         {{Balance::HoverBoards, 4}},
         10},
        {"a write made past the owner is caught up with at its next change",
         coins(10),
         [](Balances& b, Prefs& p) {
             keys::Coins.Write(p, 50);    // not announced: the owner never saw it
             b.Add(Balance::Coins, -40);  // back to the value last announced, yet a change
         },
         {{Balance::Coins, 10}},
         10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto prefs = MakeMemoryPrefs();
        c.stored(*prefs);
        Balances balances(*prefs);
        Listener listener(balances);
        c.change(balances, *prefs);
        EXPECT_EQ(listener.heard, c.expected);
        EXPECT_EQ(keys::Coins.Read(*prefs), c.coinsAfter);
    }
}

TEST(Balances, AHoverboardAddedOnAFreshInstallStartsWhereTheMenusCountDoes) {
    auto prefs = MakeMemoryPrefs();
    Balances balances(*prefs);
    Listener listener(balances);
    EXPECT_EQ(balances.Get(Balance::HoverBoards), 0);
    EXPECT_EQ(balances.Get(Balance::HoverBoards, keys::kMenuHoverBoards), keys::kMenuHoverBoards);
    EXPECT_EQ(balances.Add(Balance::HoverBoards, -1, keys::kMenuHoverBoards),
              keys::kMenuHoverBoards - 1);
    EXPECT_EQ(listener.heard, (Heard{{Balance::HoverBoards, keys::kMenuHoverBoards - 1}}));
}

TEST(Balances, ListenersCannotDangle) {
    auto prefs = MakeMemoryPrefs();
    auto balances = std::make_unique<Balances>(*prefs);
    { Listener gone(*balances); }
    Listener kept(*balances);
    // A listener that leaves while being told: the ones after it are still told.
    std::unique_ptr<Listener> leaving;
    ScopedConnection first =
        balances->changed().Connect([&](Balance, std::int32_t) { leaving.reset(); });
    leaving = std::make_unique<Listener>(*balances);
    balances->Add(Balance::Gems, 1);
    EXPECT_EQ(kept.heard, (Heard{{Balance::Gems, 1}}));
    EXPECT_FALSE(leaving);
    // The owner goes first: its listeners' connections are left harmless to drop.
    balances.reset();
    EXPECT_TRUE(kept.connection.connected());
    kept.connection.Disconnect();
    first = ScopedConnection();
    EXPECT_EQ(kept.heard.size(), 1u);
}

TEST(Balances, OneOwnerPerEngineKeptAcrossSceneLoadsAndGoneWithIt) {
    Log log;
    log.SetPrinting(false);
    auto prefs = MakeMemoryPrefs();
    std::unique_ptr<Listener> listener;
    {
        Engine engine(log, *prefs);
        Balances& owner = Balances::Of(engine);
        EXPECT_EQ(&owner, &Balances::Of(engine));
        listener = std::make_unique<Listener>(owner);
        owner.Add(Balance::Coins, 3);
    }
    // The engine and its owner are gone; the listener's connection outlives them harmlessly.
    EXPECT_EQ(listener->heard, (Heard{{Balance::Coins, 3}}));
    listener.reset();
    Engine next(log, *prefs);
    EXPECT_EQ(Balances::Of(next).Get(Balance::Coins), 3) << "a new owner reads the store";
}

#ifndef __EMSCRIPTEN__
// The prefs command beside the game: its commit is announced when the game's store takes it in,
// at the next look (a poll after the interval) or at the start of the game's next transaction.
TEST(Balances, AnotherProcessCommitIsAnnouncedWhenTheStoreTakesItIn) {
    test::ScratchDir dir;
    Log log;
    log.SetPrinting(false);
    auto game = OpenPrefs(dir / "prefs.db", log);
    double now = 0.0;
    game->SetClock([&now] { return now; });
    keys::Coins.Write(*game, 100);
    Balances balances(*game);
    Listener listener(balances);
    auto command = OpenPrefs(dir / "prefs.db", log);

    keys::Coins.Write(*command, 900);
    keys::Magnets.Write(*command, 2);
    keys::BestScore.Write(*command, 5);  // not a balance
    now = 1.0;
    game->Poll();
    EXPECT_EQ(listener.heard, (Heard{{Balance::Coins, 900}, {Balance::Magnets, 2}}));
    now = 2.0;
    game->Poll();
    EXPECT_EQ(listener.heard.size(), 2u) << "nothing new in the file";

    // Taken in by the game's own transaction: one announcement of what both did.
    listener.heard.clear();
    keys::Coins.Write(*command, 1000);
    keys::GemsCount.Write(*command, 7);
    balances.Add(Balance::Coins, 50);
    EXPECT_EQ(listener.heard, (Heard{{Balance::Coins, 1050}, {Balance::Gems, 7}}));
    EXPECT_EQ(keys::Coins.Read(*OpenPrefs(dir / "prefs.db", log)), 1050);
}
#endif

}  // namespace
}  // namespace dl
