/*
 * Runs a private PostgreSQL server for tests by shelling out to its command-line tools. Get finds
 * the tools, creates a cluster and starts the server on the first call; later calls return the
 * same server or the same failure. NewDatabase then connects through the server's socket folder to
 * create databases. Destruction at program exit stops the server and deletes its folder.
 */
#include "postgres_fixture.hpp"

#include <pwd.h>

#include <memory>
#include <pqxx/pqxx>
#include <random>

namespace dl::server::testing {

namespace fs = std::filesystem;

namespace {

std::string FindBin() {
    std::error_code ec;
    std::string best;
    // With the error_code overload a missing folder gives an empty loop instead of an exception,
    // and Get reports the absence through its failure text.
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        const fs::path initdb = entry.path() / "bin" / "initdb";
        if (fs::exists(initdb, ec) && (best.empty() || entry.path().string() > best)) {
            best = entry.path().string();
        }
    }
    return best.empty() ? best : best + "/bin";
}

int Shell(const std::string& command) { return std::system(command.c_str()); }

}  // namespace

LocalPostgres* LocalPostgres::Get(std::string* why) {
    static std::unique_ptr<LocalPostgres> server;
    static std::string failure;
    static bool tried = false;
    if (!tried) {
        // Set before the attempt, so a failed start is not repeated: later calls return null with
        // the stored failure.
        tried = true;
        auto candidate = std::unique_ptr<LocalPostgres>(new LocalPostgres());
        candidate->bin_ = FindBin();
        if (candidate->bin_.empty()) {
            failure = "PostgreSQL's server is not installed (Debian's postgresql package)";
        } else {
            std::random_device random;
            // A short path: a Unix socket's path must fit in about 100 bytes.
            candidate->dir_ = fs::path("/tmp") / ("dlpg-" + std::to_string(random() % 1000000000));
            fs::create_directories(candidate->dir_);
            if (getuid() == 0) {
                if (getpwnam("postgres") == nullptr) {
                    failure = "running as root with no postgres user to run the server as";
                } else {
                    candidate->runAs_ = "runuser -u postgres -- ";
                    // Root created the folder, so the postgres user must own it before initdb can
                    // make the data folder inside.
                    Shell("chown postgres " + candidate->dir_.string());
                }
            }
            const std::string data = (candidate->dir_ / "data").string();
            const std::string dir = candidate->dir_.string();
            if (failure.empty() &&
                Shell(candidate->runAs_ + candidate->bin_ + "/initdb -A trust -U dashline -D " +
                      data + " >" + dir + "/initdb.log 2>&1") != 0) {
                failure = "initdb failed (see " + dir + "/initdb.log)";
            }
            // -w makes pg_ctl wait until the server is ready, so NewDatabase can connect as soon
            // as Get returns. fsync is off because the data need not survive a crash.
            if (failure.empty() &&
                Shell(candidate->runAs_ + candidate->bin_ + "/pg_ctl -D " + data + " -l " + dir +
                      "/server.log -w -o \"-k " + dir +
                      " -c listen_addresses='' -c fsync=off\" start >/dev/null") != 0) {
                failure = "the PostgreSQL server did not start (see " + dir + "/server.log)";
            }
            if (failure.empty()) server = std::move(candidate);
        }
    }
    if (!server && why) *why = failure;
    return server.get();
}

std::string LocalPostgres::NewDatabase() {
    const std::string base = "postgresql://dashline@/postgres?host=" + dir_.string();
    const std::string name = "test" + std::to_string(++databases_);
    pqxx::connection connection(base);
    // PostgreSQL refuses CREATE DATABASE and DROP DATABASE inside a transaction block, so each
    // statement runs on its own.
    pqxx::nontransaction txn(connection);
    txn.exec("DROP DATABASE IF EXISTS " + name);
    txn.exec("CREATE DATABASE " + name);
    return "postgresql://dashline@/" + name + "?host=" + dir_.string();
}

LocalPostgres::~LocalPostgres() {
    Shell(runAs_ + bin_ + "/pg_ctl -D " + (dir_ / "data").string() +
          " -m immediate stop >/dev/null 2>&1");
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

}  // namespace dl::server::testing
