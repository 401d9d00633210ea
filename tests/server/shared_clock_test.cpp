// Workers on machines whose clocks disagree share one PostgreSQL queue: they time leases by the
// database's clock, so a worker whose clock runs ahead does not take a job another is replaying.
#include "server/shared_clock.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "postgres_fixture.hpp"

namespace dl::server {
namespace {

double MachineNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

TEST(SharedClock, WorkersWhoseClocksDisagreeTimeLeasesByTheDatabasesClock) {
    std::string why;
    auto* server = testing::LocalPostgres::Get(&why);
    if (!server) GTEST_SKIP() << why;
    auto store = OpenStore(server->NewDatabase());
    store->Migrate();
    SharedClock right(*store, MachineNow);
    SharedClock ahead(*store, [] { return MachineNow() + 120.0; });  // two minutes fast
    SharedClock behind(*store, [] { return MachineNow() - 3600.0; });
    const double now = right.Now();
    EXPECT_NEAR(ahead.Now(), now, 1.0);
    EXPECT_NEAR(behind.Now(), now, 1.0);

    store->AddPlayer("p1", "hash-p1", 0);
    ASSERT_EQ(store->AddRun({"r1", "p1", "2027-01-03", "i1", 50, 1, "b"}, 10), Insert::Added);
    ASSERT_TRUE(store->Lease("right", right.Now(), 60, 3));
    EXPECT_FALSE(store->Lease("ahead", ahead.Now(), 60, 3)) << "the lease holds for a minute";
    EXPECT_TRUE(store->Finish("r1", "right", Verdict{true, "", 50, 0}));
}

}  // namespace
}  // namespace dl::server
