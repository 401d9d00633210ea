#pragma once
// What the app knows of the daily run: the data's identity and today's date.
#include <filesystem>
#include <string>

namespace dl::app {

// The identity of the scene data: 64-bit FNV-1a, as 16 hex digits, over the data directory's
// .json files (the ones the game reads, in every build) in the order of their names, each as its
// name, a zero byte, its size as 8 bytes little-endian, then its bytes. Throws
// std::runtime_error when a file cannot be read.
[[nodiscard]] std::string DataIdentity(const std::filesystem::path& dir);

// Today's UTC date, YYYY-MM-DD; from the date of `clock` ("YYYY-MM-DDTHH:MM:SS", --clock) when
// one is given, so a headless run plays the same day at any hour.
[[nodiscard]] std::string TodayUtc(const std::string& clock);

}  // namespace dl::app
