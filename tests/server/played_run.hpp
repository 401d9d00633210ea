#pragma once
// A daily attempt played by the bot in this process, as the game writes it for --save-run: the
// real runs the service's tests replay.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/run.hpp"

namespace dl::server::testing {

inline std::string PlayedRun(const std::filesystem::path& dir, std::uint32_t seed, float skill,
                             const std::string& day) {
    app::Options o;
    o.headless = true;
    o.dataDir = DASHLINE_SOURCE_DIR "/data";
    o.daily = true;
    o.dailyDate = day;
    o.clock = day + "T10:00:00";
    o.seed = seed;
    o.autoplay = true;
    o.autoplaySkill = skill;
    o.autoplayRuns = 1;
    o.seconds = 300.0;
    o.savePath = (dir / ("s" + std::to_string(seed) + day + ".db")).string();
    o.saveGiven = true;
    o.saveRunPath = (dir / ("r" + std::to_string(seed) + day + ".dlrun")).string();
    const std::atomic<bool> never{false};
    EXPECT_EQ(app::RunGame(o, never), 0);
    std::ifstream in(o.saveRunPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace dl::server::testing
