#pragma once
// A PostgreSQL of the tests' own: initdb in a temporary folder, a server on a Unix socket there
// (no TCP port), a fresh database per test. Absent packages skip the PostgreSQL cases with a
// reason; .ci/run installs them.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace dl::server::testing {

class LocalPostgres {
  public:
    // The one server for this test executable, started at first use; empty when it cannot be.
    static LocalPostgres* Get(std::string* why);
    // A new, empty database's address.
    std::string NewDatabase();
    ~LocalPostgres();

  private:
    LocalPostgres() = default;
    std::filesystem::path dir_;
    std::string bin_;
    std::string runAs_;  // initdb refuses root: run it as the postgres user then
    int databases_ = 0;
};

}  // namespace dl::server::testing
