/*
 * Packs a daily attempt into one checksummed byte string, unpacks it again, and moves it to and
 * from disk. The fields carry no names, so EncodeDlrun and DecodeDlrun must keep the same order:
 * magic, format byte, six texts, seeds, flag, numbers, packed recording, checksum. The recording
 * goes through a small match-and-literal compressor whose output Decompress checks step by step.
 * Decoding gives either a complete attempt or a sentence on the first check that failed, and
 * ReadDlrun puts the path in front of it.
 */
#include "app/dlrun.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/script.hpp"
#include "core/daily_run.hpp"
#include "platform/excerpt.hpp"
#include "platform/file_bytes.hpp"

namespace dl::app {

namespace {

constexpr std::string_view kMagic{"DLRUN\x1a", 6};

// --- the compressor ---
constexpr std::size_t kMinMatch = 4;
// A match stores its length less kMinMatch in seven bits, so 0 to 127 stand for 4 to 131 bytes.
constexpr std::size_t kMaxMatch = kMinMatch + 127;
// Codes 0 to 127 stand for 1 to 128 literal bytes; the top bit is what marks a match.
constexpr std::size_t kMaxLiterals = 128;
// A distance of up to 65536 takes at most three varint bytes, so even a four-byte match costs no
// more than four. Decompress does not depend on this limit.
constexpr std::size_t kWindow = 1u << 16;
constexpr int kHashBits = 14;
// Candidates tried per position. It trades speed for size and can change without touching the
// format.
constexpr int kChainDepth = 48;

// Seven bits a byte, lowest first, with the top bit set on all but the last: 300 becomes 0xAC
// 0x02, and 0 is a single zero byte.
void PutVarint(std::string& out, std::uint64_t v) {
    while (v >= 0x80) {
        out += static_cast<char>((v & 0x7f) | 0x80);
        v >>= 7;
    }
    out += static_cast<char>(v);
}

// Reads four bytes, so the caller checks that they exist. Different bytes may share a hash;
// Compress compares the bytes themselves.
std::uint32_t Hash4(const unsigned char* p) {
    const std::uint32_t v =
        p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    return (v * 2654435761u) >> (32 - kHashBits);
}

// Reads what the writer wrote, never past the end.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : b_(bytes) {}
    // Fails at the end of the input or when a tenth byte still asks for more.
    [[nodiscard]] bool Varint(std::uint64_t& v) {
        v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at_ >= b_.size()) return false;
            const auto c = static_cast<unsigned char>(b_[at_++]);
            v |= static_cast<std::uint64_t>(c & 0x7f) << shift;
            if (!(c & 0x80)) return true;
        }
        return false;
    }
    [[nodiscard]] bool Bytes(std::size_t n, std::string_view& out) {
        // Compared with what is left rather than added to at_, so a huge length from the file
        // cannot wrap round.
        if (n > b_.size() - at_) return false;
        out = b_.substr(at_, n);
        at_ += n;
        return true;
    }
    [[nodiscard]] std::size_t at() const noexcept { return at_; }
    [[nodiscard]] std::size_t left() const noexcept { return b_.size() - at_; }

  private:
    std::string_view b_;
    std::size_t at_ = 0;
};

// Needs eight bytes; shorter fields are padded by the caller.
std::uint64_t Le64(std::string_view b) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[static_cast<std::size_t>(i)]);
    return v;
}

void PutLe(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

void PutText(std::string& out, std::string_view text) {
    PutVarint(out, text.size());
    out += text;
}

// Rounds to the nearest millisecond, 1.2346 s to 1235; negative times and NaN become 0.
std::uint64_t Millis(double seconds) {
    return seconds > 0.0 ? static_cast<std::uint64_t>(std::llround(seconds * 1000.0)) : 0;
}

}  // namespace

// Greedy: at each position it takes the longest match found, else leaves the byte as a literal.
// Ten times "a" becomes one literal, 0x00 'a', then a match of nine at distance 1, 0x85 0x01: four
// bytes in all.
std::string Compress(std::string_view bytes) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::string out;
    // head holds the newest position for each hash and prev the one before it with the same hash;
    // -1 ends a chain.
    std::vector<std::int64_t> head(std::size_t{1} << kHashBits, -1);
    std::vector<std::int64_t> prev(n, -1);
    std::size_t literalStart = 0;
    // Writes the pending literals up to `end` in runs: 300 of them go out as 128, 128 and 44.
    auto flushLiterals = [&](std::size_t end) {
        while (literalStart < end) {
            const std::size_t run = std::min(kMaxLiterals, end - literalStart);
            out += static_cast<char>(run - 1);
            out.append(bytes.substr(literalStart, run));
            literalStart += run;
        }
    };
    auto insert = [&](std::size_t at) {
        // The last three positions have no four bytes to hash and can start no match.
        if (at + kMinMatch > n) return;
        const std::uint32_t h = Hash4(in + at);
        prev[at] = head[h];
        head[h] = static_cast<std::int64_t>(at);
    };
    std::size_t i = 0;
    while (i < n) {
        std::size_t bestLen = 0, bestDist = 0;
        if (i + kMinMatch <= n) {
            std::int64_t cand = head[Hash4(in + i)];
            for (int depth = 0; cand >= 0 && depth < kChainDepth; ++depth) {
                const auto c = static_cast<std::size_t>(cand);
                // Chains run from newest to oldest, so every later candidate is further away
                // still.
                if (i - c > kWindow) break;
                std::size_t len = 0;
                const std::size_t most = std::min(kMaxMatch, n - i);
                while (len < most && in[c + len] == in[i + len]) ++len;
                // Strictly longer, so among equal lengths the nearest wins, and its distance never
                // takes more bytes.
                if (len > bestLen) {
                    bestLen = len;
                    bestDist = i - c;
                    if (len == most) break;
                }
                cand = prev[c];
            }
        }
        if (bestLen >= kMinMatch) {
            // The literals precede the match in the input, so they must precede it in the output.
            flushLiterals(i);
            out += static_cast<char>(0x80 | (bestLen - kMinMatch));
            PutVarint(out, bestDist);
            // Positions inside the match are entered too, so later matches can start there.
            for (std::size_t k = 0; k < bestLen; ++k) insert(i + k);
            i += bestLen;
            literalStart = i;
        } else {
            insert(i);
            ++i;
        }
    }
    flushLiterals(n);
    return out;
}

std::optional<std::string> Decompress(std::string_view bytes, std::size_t size) {
    std::string out;
    // The size comes from the file, so no more than 1 MiB is reserved on its word; the string
    // grows beyond that as bytes really arrive.
    out.reserve(std::min<std::size_t>(size, std::size_t{1} << 20));
    Reader r(bytes);
    while (r.left() > 0) {
        std::string_view op;
        if (!r.Bytes(1, op)) return std::nullopt;
        const auto code = static_cast<unsigned char>(op[0]);
        if (code < 0x80) {
            std::string_view lit;
            if (!r.Bytes(std::size_t{code} + 1, lit) || out.size() + lit.size() > size)
                return std::nullopt;
            out.append(lit);
        } else {
            const std::size_t len = (code & 0x7f) + kMinMatch;
            std::uint64_t dist = 0;
            // A distance of 0 would point at a byte not yet written, and one beyond out.size()
            // before the start. The length is checked before copying, so the output never passes
            // `size`.
            if (!r.Varint(dist) || dist == 0 || dist > out.size() || out.size() + len > size)
                return std::nullopt;
            const std::size_t from = out.size() - static_cast<std::size_t>(dist);
            // A reference may overlap what it writes (a run of one repeated piece).
            for (std::size_t k = 0; k < len; ++k) out += out[from + k];
        }
    }
    if (out.size() != size) return std::nullopt;
    return out;
}

std::string EncodeDlrun(const DailyAttempt& a) {
    std::string out(kMagic);
    out += static_cast<char>(kDlrunFormat);
    // The order of DecodeDlrun's `texts`. Each is cut to kMaxDlrunText because the decoder refuses
    // longer ones.
    for (const std::string* text :
         {&a.gameVersion, &a.dataIdentity, &a.date, &a.playerName, &a.ads, &a.clock})
        PutText(out, text->substr(0, kMaxDlrunText));
    PutLe(out, a.seed, 4);
    PutLe(out, a.launchSeed, 4);
    out += static_cast<char>(a.fromMenuPlay ? 1 : 0);
    // Varints are unsigned, so a negative score is stored as 0.
    PutVarint(out, a.score > 0 ? static_cast<std::uint64_t>(a.score) : 0);
    PutVarint(out, Millis(a.startedAt));
    PutVarint(out, Millis(a.endedAt));
    // The unpacked size goes first, so the decoder can refuse it before unpacking.
    PutVarint(out, a.recording.size());
    PutText(out, Compress(a.recording));
    // Computed before its own eight bytes are appended, so it covers everything ahead of it, the
    // magic included.
    PutLe(out, Fnv1a64(out), 8);
    return out;
}

std::variant<DailyAttempt, std::string> DecodeDlrun(std::string_view bytes,
                                                    const DlrunExpect& expect) {
    if (bytes.size() > kMaxDlrunBytes)
        return "damaged: " + std::to_string(bytes.size()) + " bytes, more than the " +
               std::to_string(kMaxDlrunBytes) + " a run may have";
    if (bytes.substr(0, kMagic.size()) != kMagic) return std::string("not a Dashline run");
    // Room for the format byte and the checksum; the index and the subtraction below rely on it.
    if (bytes.size() < kMagic.size() + 1 + 8) return std::string("damaged: cut short");
    const auto format = static_cast<unsigned char>(bytes[kMagic.size()]);
    // Tested before the checksum, so a run of another format is reported as that and not as
    // damaged.
    if (format != kDlrunFormat)
        return "a run of file format " + std::to_string(format) + "; this game reads format " +
               std::to_string(kDlrunFormat);
    const std::string_view body = bytes.substr(0, bytes.size() - 8);
    if (Fnv1a64(body) != Le64(bytes.substr(bytes.size() - 8)))
        return std::string("damaged: its checksum does not match its contents");

    Reader r(body.substr(kMagic.size() + 1));
    DailyAttempt a;
    const char* const names[] = {"game version", "data identity", "date",
                                 "player name",  "ads mode",      "clock"};
    std::string* const texts[] = {&a.gameVersion, &a.dataIdentity, &a.date,
                                  &a.playerName,  &a.ads,          &a.clock};
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        std::uint64_t len = 0;
        std::string_view text;
        if (!r.Varint(len) || len > kMaxDlrunText || !r.Bytes(static_cast<std::size_t>(len), text))
            return std::string("damaged: its ") + names[i] + " is cut short or too long";
        texts[i]->assign(text);
    }
    std::string_view seed, launchSeed, flags;
    std::uint64_t score = 0, started = 0, ended = 0, size = 0, packedSize = 0;
    std::string_view packed;
    // Evaluated left to right, which makes this the order of the fields in the file. A packed size
    // too large for size_t is clamped rather than truncated, and then fails in Bytes.
    if (!r.Bytes(4, seed) || !r.Bytes(4, launchSeed) || !r.Bytes(1, flags) || !r.Varint(score) ||
        !r.Varint(started) || !r.Varint(ended) || !r.Varint(size) || !r.Varint(packedSize) ||
        !r.Bytes(static_cast<std::size_t>(std::min<std::uint64_t>(packedSize, SIZE_MAX)), packed))
        return std::string("damaged: its header is cut short");
    if (r.left() != 0) return std::string("damaged: bytes after the recording");

    // Another game or other data would replay a different run: named before anything else.
    if (a.gameVersion != expect.gameVersion)
        return "recorded by dashline " + Excerpt(a.gameVersion) + "; this is dashline " +
               expect.gameVersion;
    if (a.dataIdentity != expect.dataIdentity)
        return "recorded with data " + Excerpt(a.dataIdentity) + "; this game has data " +
               expect.dataIdentity;
    if (!IsDailyDate(a.date)) return "damaged: \"" + Excerpt(a.date) + "\" is not a date";
    // Le64 wants eight bytes, so four zero bytes fill the upper half.
    a.seed = static_cast<std::uint32_t>(Le64(std::string(seed) + std::string(4, '\0')));
    a.launchSeed = static_cast<std::uint32_t>(Le64(std::string(launchSeed) + std::string(4, '\0')));
    // The seed follows from the date and the data identity, so a file where they disagree is
    // refused even if its checksum holds.
    if (a.seed != DailySeed(a.date, a.dataIdentity))
        return "damaged: its seed is not the daily seed of " + a.date;
    if (static_cast<unsigned char>(flags[0]) > 1) return std::string("damaged: unknown flags");
    a.fromMenuPlay = flags[0] == 1;
    if (score > INT32_MAX) return std::string("damaged: its score is out of range");
    a.score = static_cast<std::int64_t>(score);
    a.startedAt = static_cast<double>(started) / 1000.0;
    a.endedAt = static_cast<double>(ended) / 1000.0;
    if (ended < started) return std::string("damaged: the attempt ends before it starts");
    // The caller can lower the limit but not raise it above kMaxRecordingBytes.
    const std::size_t most = std::min(expect.maxRecordingBytes, kMaxRecordingBytes);
    // Refused before unpacking, since two packed bytes can unfold into 131.
    if (size > most)
        return "damaged: a recording of " + std::to_string(size) + " bytes, more than the " +
               std::to_string(most) + " one may have";
    auto recording = Decompress(packed, static_cast<std::size_t>(size));
    if (!recording) return std::string("damaged: its recording does not unpack");
    // The whole recording is checked before a frame is played.
    try {
        // ParseScript throws on a bad line, and the message becomes the reason; a recording
        // without a final "quit" is refused as well.
        const std::vector<ScriptEvent> events = ParseScript(*recording, "recording");
        if (events.empty() || events.back().action != "quit")
            return std::string("damaged: its recording does not end with the attempt");
    } catch (const ScriptError& e) {
        return std::string("damaged: ") + e.what();
    }
    a.recording = std::move(*recording);
    return a;
}

std::variant<DailyAttempt, std::string> ReadDlrun(const std::string& path,
                                                  const DlrunExpect& expect) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (!fs::exists(st)) return path + ": cannot be read (no such file)";
    if (!fs::is_regular_file(st)) return path + ": cannot be read (not a regular file)";
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return path + ": cannot be read (" + ec.message() + ")";
    // Checked on the file's size, before any of it is loaded.
    if (size > kMaxDlrunBytes)
        return path + ": damaged: " + std::to_string(size) + " bytes, more than the " +
               std::to_string(kMaxDlrunBytes) + " a run may have";
    const std::optional<std::string> bytes = ReadFileBytes(path, static_cast<std::size_t>(size));
    if (!bytes) return path + ": cannot be read";
    auto result = DecodeDlrun(*bytes, expect);
    if (auto* why = std::get_if<std::string>(&result)) *why = path + ": " + *why;
    return result;
}

// Writes beside the target and then renames, so a failed write leaves an earlier file at `path` as
// it was. Both failure paths remove the partial file.
bool WriteDlrun(const std::string& path, const DailyAttempt& attempt, std::string* why) {
    const std::string bytes = EncodeDlrun(attempt);
    const std::string temp = path + ".part";
    if (!WriteFileBytes(temp, bytes)) {
        if (why) *why = path + ": cannot be written";
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        // The message is built first, because the remove below reuses `ec`.
        if (why) *why = path + ": cannot be written (" + ec.message() + ")";
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace dl::app
