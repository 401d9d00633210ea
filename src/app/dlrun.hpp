#pragma once
// .dlrun: one daily attempt, to watch, race or share. The file is
//
//   "DLRUN" 0x1A, the format version (one byte),
//   the game version, the data identity, the date (YYYY-MM-DD), the player's name, the ads mode
//   and the device clock at launch (each a varint length, then its bytes),
//   the seed (4 bytes little-endian), the session's launch seed (--seed; 4 bytes), flags (one byte:
//   1 = the menu's Play started the attempt, as with --daily), the claimed score (varint), the app
//   times the attempt started and ended at (milliseconds, varints), the recording's length, then
//   the recording compressed (varint length, then the bytes), the FNV-1a 64 of every byte before it
//   (8 bytes little-endian).
//
// The recording is the session's input from launch to the attempt's end, in the script format an
// --input file has (app/script.hpp), so the attempt replays exactly from the same data and seed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace dl::app {

inline constexpr std::uint8_t kDlrunFormat = 1;
// A longer file or recording is refused: a five-minute attempt takes a few kilobytes.
inline constexpr std::size_t kMaxDlrunBytes = 4u << 20;
inline constexpr std::size_t kMaxRecordingBytes = 64u << 20;
inline constexpr std::size_t kMaxDlrunText = 256;  // each header text

struct DailyAttempt {
    std::string gameVersion;
    std::string dataIdentity;
    std::string date;
    std::string playerName;
    std::string ads;    // the ads mode the session ran with (empty: the default)
    std::string clock;  // the device clock at launch, YYYY-MM-DDTHH:MM:SS
    std::uint32_t seed = 0;
    std::uint32_t launchSeed = 1;  // what the session's normal runs were seeded with
    bool fromMenuPlay = false;
    std::int64_t score = 0;
    double startedAt = 0.0;  // app seconds
    double endedAt = 0.0;
    std::string recording;
};

// What a reader expects of a run it is to replay.
struct DlrunExpect {
    std::string gameVersion;
    std::string dataIdentity;
    // A reader of files from strangers (a service) may take less: a recording is checked against
    // this before it is unpacked.
    std::size_t maxRecordingBytes = kMaxRecordingBytes;
};

// Small and dependency-free: a byte-oriented LZ77 (literal runs and back references with varint
// offsets), which a text recording shrinks well under.
[[nodiscard]] std::string Compress(std::string_view bytes);
// Nullopt when the bytes are not a whole compressed text of exactly `size` bytes.
[[nodiscard]] std::optional<std::string> Decompress(std::string_view bytes, std::size_t size);

[[nodiscard]] std::string EncodeDlrun(const DailyAttempt& attempt);
// The attempt, or one line saying why it cannot be replayed here: damaged (and how), or made by
// another game or data version (naming both).
[[nodiscard]] std::variant<DailyAttempt, std::string> DecodeDlrun(std::string_view bytes,
                                                                  const DlrunExpect& expect);
// Reads and decodes a file; the reason is prefixed with the path.
[[nodiscard]] std::variant<DailyAttempt, std::string> ReadDlrun(const std::string& path,
                                                                const DlrunExpect& expect);
// Writes the file whole or not at all (a temporary file renamed over it); false and why.
bool WriteDlrun(const std::string& path, const DailyAttempt& attempt, std::string* why);

}  // namespace dl::app
