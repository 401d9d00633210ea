// The daily run's pieces that need no game: the day's seed, the data's identity, the compressor,
// the .dlrun reader's refusals and the daily results beside the store.
#include "app/dlrun.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/daily.hpp"
#include "app/daily_store.hpp"
#include "core/daily_run.hpp"

namespace dl::app {
namespace {

// Checks the daily run's pieces on small made-up inputs, comparing values or the wording of
// refusals. kHere stands for the running game: Attempt builds a run that matches it, EncodeDlrun
// turns the run into bytes, and DecodeDlrun must give it back or name a reason. Damage is made by
// changing the good bytes or by encoding a changed attempt. The tests that use the disk work in a
// directory with a random name and remove it as their last step.
const DlrunExpect kHere{"1.2.3", "00112233aabbccdd"};

// A short recording as a session writes one: its store, a step, a swipe's edges, the end.
const char* kRecording =
    "0 store\n0 store int Coins 12\n0 store string M_time 2026-01-01T09:00:00\n"
    "0 step 0.016666666666666666\n4.5 press DailyRunButton\n5 down 288 512\n"
    "5.016666666666667 up 408 512\n9.25 quit\n";

// The valid run that the other cases start from. Its parts must agree: the seed is derived from
// the date and the data identity, and 4.5 and 9.25 are the times of the recording's press and quit
// lines. Moving it to another real date means deriving the seed again, or DecodeDlrun refuses it
// for its seed.
DailyAttempt Attempt() {
    DailyAttempt a;
    a.gameVersion = kHere.gameVersion;
    a.dataIdentity = kHere.dataIdentity;
    a.date = "2027-01-03";
    // Holds a character outside ASCII, so the round trip also covers text with more bytes than
    // letters.
    a.playerName = "Ana María";
    a.clock = "2027-01-03T08:00:00";
    a.seed = DailySeed(a.date, a.dataIdentity);
    a.launchSeed = 7;
    a.fromMenuPlay = true;
    a.score = 4321;
    a.startedAt = 4.5;
    a.endedAt = 9.25;
    a.recording = kRecording;
    return a;
}

// The bytes with their checksum made right again, so that a later check is the one that refuses.
std::string Resealed(std::string bytes) {
    // The last 8 bytes are the checksum, taken over everything before them. The input must have at
    // least 8 bytes, since size() - 8 would wrap round on a shorter one.
    bytes.resize(bytes.size() - 8);
    const std::uint64_t h = Fnv1a64(bytes);
    // Shifting by 0, 8 and so on up to 56 writes the lowest byte first whatever the machine's own
    // byte order; a hash of 0x0102 would be stored as 02 01 and six zeros.
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>((h >> (8 * i)) & 0xff);
    return bytes;
}

// A case that is wrongly accepted comes back as "(accepted)", which then fails the comparison with
// its expected reason instead of throwing from the variant.
std::string Refusal(const std::string& bytes) {
    auto read = DecodeDlrun(bytes, kHere);
    const auto* why = std::get_if<std::string>(&read);
    return why ? *why : "(accepted)";
}

TEST(DailySeed, DependsOnTheDateAndTheDataOnly) {
    EXPECT_EQ(DailySeed("2027-01-03", "abc"), DailySeed("2027-01-03", "abc"));
    EXPECT_NE(DailySeed("2027-01-03", "abc"), DailySeed("2027-01-04", "abc"));
    EXPECT_NE(DailySeed("2027-01-03", "abc"), DailySeed("2027-01-03", "abd"));
    // The documented function, worked out here on its own.
    const std::uint64_t h = Fnv1a64("dashline daily 2027-01-03 abc");
    // The 64-bit hash is folded by XORing its high half into its low half, and the cast keeps the
    // low 32 bits. Another prefix, hash or fold would give a day another seed, and fails here.
    EXPECT_EQ(DailySeed("2027-01-03", "abc"), static_cast<std::uint32_t>(h ^ (h >> 32)));
    // FNV-1a's published value for "a".
    EXPECT_EQ(Fnv1a64("a"), 0xaf63dc4c8601ec8cull);
}

TEST(DailySeed, TakesOnlyRealCalendarDates) {
    struct Case {
        const char* text;
        bool date;
    };
    // Leap days follow the Gregorian rule: 2000 divides by 400 and has a 29 February, while 1900
    // divides by 100 but not by 400 and has none. The other refusals hold the form to ten
    // characters with padded digits; "+027" has the right length, but strtol would read its sign
    // as part of the number.
    for (const Case c :
         {Case{"2027-01-03", true}, Case{"2024-02-29", true}, Case{"2023-02-29", false},
          Case{"1900-02-29", false}, Case{"2000-02-29", true}, Case{"2027-13-01", false},
          Case{"2027-04-31", false}, Case{"2027-1-03", false}, Case{"2027-01-03x", false},
          Case{"20270103", false}, Case{"", false}, Case{"2027-01-00", false},
          Case{"+027-01-03", false}})
        EXPECT_EQ(IsDailyDate(c.text), c.date) << c.text;
}

TEST(DataIdentity, FollowsEveryByteOfTheJsonFilesAndNothingElse) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("dl-identity-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    // The stream is a temporary that closes at the end of the statement, so the text is flushed
    // before DataIdentity reads it. Opening truncates, so a second write replaces the file.
    auto write = [&](const char* name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    };
    write("a.json", "{\"x\": 1}");
    write("b.json", "{}");
    const std::string first = DataIdentity(dir);
    // Sixteen characters are what 64 bits take in hex, and what kHere's identity has.
    EXPECT_EQ(first.size(), 16u);
    EXPECT_EQ(DataIdentity(dir), first);
    write("demo.txt", "0 swipe left");  // not data the game reads
    EXPECT_EQ(DataIdentity(dir), first);
    write("a.json", "{\"x\": 2}");
    EXPECT_NE(DataIdentity(dir), first);
    // Putting the old text back must bring the old identity back, so it cannot depend on when a
    // file was written.
    write("a.json", "{\"x\": 1}");
    EXPECT_EQ(DataIdentity(dir), first);
    // The same bytes moved from one file to the next are other data.
    write("a.json", "{\"x\": 1}{");
    // Joined together, the two files read {"x": 1}{} both before and after this move. A hash of
    // the bytes simply run together would not change, so the boundary between files has to count.
    write("b.json", "}");
    EXPECT_NE(DataIdentity(dir), first);
    std::filesystem::remove_all(dir);
}

TEST(Compressor, GivesBackEveryTextWhole) {
    // mt19937's output is fixed by the standard, so seed 5 gives the same noise on each run. Noise
    // has next to nothing that repeats, which is the hard case for a compressor.
    std::mt19937 gen(5);
    std::string noise(5000, '\0');
    for (char& c : noise) c = static_cast<char>(gen());
    std::string recording;
    for (int i = 0; i < 2000; ++i)
        recording += std::to_string(i * 0.25) + (i % 2 ? " down 288 512\n" : " up 408 512\n");
    const std::vector<std::string> texts = {
        "", "a", "aaaa", std::string(10000, 'x'), "abcabcabcabcab", noise, recording, kRecording};
    for (const std::string& t : texts) {
        const std::string packed = Compress(t);
        // The caller has to know the unpacked length: Decompress gives the text only for the right
        // one, as the next check with one byte more shows.
        EXPECT_EQ(Decompress(packed, t.size()), t) << t.size() << " bytes";
        // A wrong length or a cut is not a text.
        EXPECT_FALSE(Decompress(packed, t.size() + 1));
        // The empty text may pack to no bytes at all; there is then nothing to cut, and size() - 1
        // would wrap round.
        if (!packed.empty()) {
            EXPECT_FALSE(Decompress(packed.substr(0, packed.size() - 1), t.size()));
        }
    }
    // The recording repeats its words and coordinates from line to line, so a packer that finds
    // repeats gets well under a quarter of the size, and one that merely stores the text fails.
    EXPECT_LT(Compress(recording).size(), recording.size() / 4);
    // A reference to before the start, or of nothing, is refused.
    EXPECT_FALSE(Decompress(std::string("\x80\x05", 2), 4));
    // The length is passed because the string holds zero bytes, where a plain C string would end.
    // The literal is split because a hex escape takes in the hex digits that follow it, so \x00
    // and the letter a would be read as one character.
    EXPECT_FALSE(Decompress(std::string("\x00"
                                        "a\x80\x00",
                                        4),
                            5));
}

TEST(Dlrun, AWrittenRunReadsBackAsItWas) {
    const DailyAttempt a = Attempt();
    auto read = DecodeDlrun(EncodeDlrun(a), kHere);
    // The message is evaluated only when the assertion fails, which is when the variant does hold
    // a string; on success the get would throw.
    ASSERT_TRUE(std::holds_alternative<DailyAttempt>(read)) << std::get<std::string>(read);
    const DailyAttempt& b = std::get<DailyAttempt>(read);
    EXPECT_EQ(b.gameVersion, a.gameVersion);
    EXPECT_EQ(b.dataIdentity, a.dataIdentity);
    EXPECT_EQ(b.date, a.date);
    EXPECT_EQ(b.playerName, a.playerName);
    EXPECT_EQ(b.clock, a.clock);
    EXPECT_EQ(b.seed, a.seed);
    EXPECT_EQ(b.launchSeed, a.launchSeed);
    EXPECT_EQ(b.fromMenuPlay, a.fromMenuPlay);
    EXPECT_EQ(b.score, a.score);
    EXPECT_DOUBLE_EQ(b.startedAt, a.startedAt);
    EXPECT_DOUBLE_EQ(b.endedAt, a.endedAt);
    EXPECT_EQ(b.recording, a.recording);
}

TEST(Dlrun, DamagedAndForeignFilesAreRefusedWithTheirReason) {
    const std::string good = EncodeDlrun(Attempt());
    // Encodes a changed attempt, so the checksum is right and the refusal has to come from a check
    // of the contents. The date case keeps the old date's seed and still expects the date as its
    // reason, so the date is checked before the seed.
    auto with = [](const std::function<void(DailyAttempt&)>& change) {
        DailyAttempt a = Attempt();
        change(a);
        return EncodeDlrun(a);
    };
    std::string flipped = good;
    // XOR with one set bit changes the byte whatever its value was.
    flipped[good.size() / 2] ^= 0x10;
    std::string format = good;
    // Byte 6 comes right after the six bytes of the magic. The checksum is left as it was, yet the
    // expected reason is the format, so the format has to be checked before the checksum.
    format[6] = 2;
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // For "bytes added", the extra bytes go in before the old checksum, and Resealed replaces that
    // checksum with one over the longer body; otherwise the checksum would be the reason. The "too
    // large" input has no magic either and expects its size as the reason, so size is checked
    // first: 4194305 is 4 MiB plus one byte.
    const std::vector<Case> cases = {
        {"empty", "", "not a Dashline run"},
        {"another kind of file", "PK\x03\x04 a zip", "not a Dashline run"},
        {"only the magic", "DLRUN\x1a", "damaged: cut short"},
        {"cut short", good.substr(0, good.size() - 20), "damaged: its checksum does not match"},
        {"a byte changed", flipped, "damaged: its checksum does not match"},
        {"bytes added",
         Resealed(good.substr(0, good.size() - 8) + "xx" + good.substr(good.size() - 8)),
         "damaged: bytes after the recording"},
        {"a later format", format, "a run of file format 2; this game reads format 1"},
        {"another game version", with([](DailyAttempt& a) { a.gameVersion = "0.9.0"; }),
         "recorded by dashline 0.9.0; this is dashline 1.2.3"},
        {"other data", with([](DailyAttempt& a) { a.dataIdentity = "ffffffffffffffff"; }),
         "recorded with data ffffffffffffffff; this game has data 00112233aabbccdd"},
        {"not a date", with([](DailyAttempt& a) { a.date = "2027-02-30"; }),
         "damaged: \"2027-02-30\" is not a date"},
        {"a seed of another day", with([](DailyAttempt& a) { a.seed ^= 1; }),
         "damaged: its seed is not the daily seed of 2027-01-03"},
        {"an end before the start", with([](DailyAttempt& a) { a.endedAt = 1.0; }),
         "damaged: the attempt ends before it starts"},
        {"a recording cut before its end",
         with([](DailyAttempt& a) { a.recording = "0 store\n5 down 288 512\n"; }),
         "damaged: its recording does not end with the attempt"},
        {"a recording with a bad line",
         with([](DailyAttempt& a) { a.recording = "0 store\n5 fly away\n9 quit\n"; }),
         "damaged: recording:2: unknown action \"fly\""},
        {"a recording going back in time",
         with([](DailyAttempt& a) { a.recording = "0 store\n5 quit\n4 quit\n"; }),
         "damaged: recording:3: times must not go backwards"},
        {"too large", std::string(kMaxDlrunBytes + 1, 'D'), "damaged: 4194305 bytes, more than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string why = Refusal(c.bytes);
        // rfind with position 0 can match only at the start, so this is a prefix test; a reason
        // may go on after the expected words, as the one about size does.
        EXPECT_EQ(why.rfind(c.reason, 0), 0u) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << "one line: " << why;
    }
}

TEST(Dlrun, AFileIsWrittenWholeAndReadWithItsPathInTheReason) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("dl-run-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "best.dlrun").string();
    std::string why;
    ASSERT_TRUE(WriteDlrun(path, Attempt(), &why)) << why;
    // Once the write has succeeded, nothing may remain under the temporary name beside the target.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    EXPECT_TRUE(std::holds_alternative<DailyAttempt>(ReadDlrun(path, kHere)));
    const auto missing = ReadDlrun((dir / "none.dlrun").string(), kHere);
    EXPECT_EQ(std::get<std::string>(missing),
              (dir / "none.dlrun").string() + ": cannot be read (no such file)");
    EXPECT_EQ(std::get<std::string>(ReadDlrun(dir.string(), kHere)),
              dir.string() + ": cannot be read (not a regular file)");
    // Missing directories are not created on the way to the file; the write fails and says so.
    EXPECT_FALSE(WriteDlrun((dir / "no" / "such" / "dir.dlrun").string(), Attempt(), &why));
    EXPECT_NE(why.find("cannot be written"), std::string::npos) << why;
    std::filesystem::remove_all(dir);
}

TEST(DailyStore, KeepsEachDaysBestForAWeekAcrossLaunches) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("dl-days-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "daily-runs.dat").string();
    // The seed is derived again for the new date, since Attempt's own belongs to 2027-01-03.
    auto attempt = [](const char* date, int score) {
        DailyAttempt a = Attempt();
        a.date = date;
        a.seed = DailySeed(a.date, a.dataIdentity);
        a.score = score;
        return a;
    };
    std::string why;
    {
        DailyStore store = DailyStore::Load(path, kHere, nullptr);
        EXPECT_TRUE(store.days().empty());
        // Today's date is passed in beside the attempt, so the test can walk through a week
        // without touching a clock.
        EXPECT_TRUE(store.Offer(attempt("2027-01-01", 100), "2027-01-01", &why));
        EXPECT_FALSE(store.Offer(attempt("2027-01-01", 90), "2027-01-01", &why));
        EXPECT_FALSE(store.Offer(attempt("2027-01-01", 100), "2027-01-01", &why))
            << "a tie keeps the first";
        EXPECT_TRUE(store.Offer(attempt("2027-01-01", 150), "2027-01-01", &why));
        EXPECT_TRUE(store.Offer(attempt("2027-01-05", 30), "2027-01-05", &why));
    }
    {
        std::vector<std::string> problems;
        // Loading the same path again stands for the next launch: the first store is gone, so this
        // one sees only what reached the file.
        DailyStore store = DailyStore::Load(path, kHere, &problems);
        EXPECT_TRUE(problems.empty());
        ASSERT_EQ(store.days().size(), 2u);
        ASSERT_TRUE(store.Best("2027-01-01"));
        EXPECT_EQ(store.Best("2027-01-01")->score, 150);
        EXPECT_EQ(store.Best("2027-01-01")->recording, kRecording);
        // On the seventh day the first is still kept; on the eighth it goes.
        EXPECT_TRUE(store.Offer(attempt("2027-01-07", 1), "2027-01-07", &why));
        EXPECT_TRUE(store.Best("2027-01-01"));
        // 2027-01-01 is 7 days old on this date, against 6 for the offer before it.
        EXPECT_TRUE(store.Offer(attempt("2027-01-08", 1), "2027-01-08", &why));
        EXPECT_FALSE(store.Best("2027-01-01"));
        // A day already gone is not taken back.
        EXPECT_FALSE(store.Offer(attempt("2026-12-31", 999), "2027-01-08", &why));
    }
    // What is left is 01-05, 01-07 and 01-08.
    EXPECT_EQ(DailyStore::Load(path, kHere, nullptr).days().size(), 3u);
    // Another game version's results are left out, and said so.
    std::vector<std::string> problems;
    EXPECT_TRUE(DailyStore::Load(path, {"9.9.9", kHere.dataIdentity}, &problems).days().empty());
    // One line for each day left out, where the damaged file below gives one line in all.
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_NE(problems[0].find("recorded by dashline 1.2.3; this is dashline 9.9.9"),
              std::string::npos);
    // A damaged file starts afresh rather than stopping the game.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "DLDAYS\x1a\x05\x7f";
    // Emptied so that the count below is of this load alone.
    problems.clear();
    EXPECT_TRUE(DailyStore::Load(path, kHere, &problems).days().empty());
    EXPECT_EQ(problems.size(), 1u);
    // A store that cannot be written says so and keeps nothing.
    DailyStore unwritable =
        DailyStore::Load((dir / "gone" / "daily-runs.dat").string(), kHere, nullptr);
    // The string is shared with the earlier calls, so it is emptied to be sure the words found are
    // from this one.
    why.clear();
    EXPECT_FALSE(unwritable.Offer(attempt("2027-01-08", 5), "2027-01-08", &why));
    EXPECT_NE(why.find("cannot be written"), std::string::npos);
    std::filesystem::remove_all(dir);
}

// The result has a sign, negative when the second date is the earlier. From 28 February to 1 March
// 2024 is 2 days, because the 29th lies between.
TEST(DailyStore, CountsDaysAcrossMonthsAndYears) {
    EXPECT_EQ(DaysBetween("2027-01-03", "2027-01-03"), 0);
    EXPECT_EQ(DaysBetween("2026-12-31", "2027-01-01"), 1);
    EXPECT_EQ(DaysBetween("2024-02-28", "2024-03-01"), 2);
    EXPECT_EQ(DaysBetween("2027-01-10", "2027-01-03"), -7);
}

}  // namespace
}  // namespace dl::app
