/*
 * Feeds bad scene data to the loaders and checks that it is refused with a DataError whose text
 * names the file and the trouble. One parameterised test swaps a single value in otherwise shipped
 * data and loads the whole scene. The others go to the track loader, the JSON file loader or the
 * object reader directly, for faults of layout, size, nesting, syntax or file type. Messages that
 * may carry text from the input also go through a shared check of length and printable characters.
 */
#include "scenes/data_reader.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scenes/scene_data.hpp"
#include "support/process.hpp"

namespace dl {
namespace {

namespace fs = std::filesystem;

const fs::path kShipped = fs::path(DASHLINE_SOURCE_DIR) / "data";

// Parses the file afresh on each call, so a test can edit the result without affecting another. A
// missing file leaves the stream empty and makes parse throw, which fails the test instead of
// handing it an empty document.
nlohmann::json Shipped(const char* file) {
    std::ifstream in(kShipped / file);
    return nlohmann::json::parse(in);
}

// An error line a terminal can take: one short line of printable ASCII.
void ExpectShortPrintableLine(const std::string& message) {
    // The limit covers the whole message, path included. On failure only the first 400 characters
    // are printed, so a flood does not reach the test log either.
    EXPECT_LT(message.size(), 400u) << message.substr(0, 400);
    // A newline is below 0x20, so this also proves that the message is one line. Bytes from 0x80
    // up fail whether char is signed (they are negative) or unsigned (they are above 0x7e).
    for (const char c : message)
        ASSERT_TRUE(c >= 0x20 && c < 0x7f) << "byte " << static_cast<int>(c) << " in " << message;
}

// The shipped data with one value replaced by `raw`, written as JSON text as it is (so that it
// can be a number no double holds).
struct BadValue {
    const char* name;
    const char* file;  // gameplay.json or track.json
    // A JSON pointer into the file, where array elements go by index:
    // /PowerUpGenerator/powerUps/0/weight. Messages write the same field as
    // PowerUpGenerator.powerUps[0].weight, so the two spellings are given separately.
    const char* pointer;
    // Text rather than a number, because some cases do not survive a C++ type. 4294967303 is 2^32
    // + 7: cut to 32 bits it would be 7, well inside 0 to 120, and be accepted. 1e400 is beyond
    // the largest double, about 1.8e308.
    const char* raw;
    // Pieces that must all appear in the message. A number that fails while the JSON is being
    // parsed has no field to name, so the 1e400 case expects just the general complaint.
    std::vector<std::string> mentions;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadValue. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const BadValue& c, std::ostream* os) { *os << c.pointer << " = " << c.raw; }

class BadSceneData : public ::testing::TestWithParam<BadValue> {};

TEST_P(BadSceneData, IsRefusedNamingTheFileAndTheField) {
    const BadValue& c = GetParam();
    test::ScratchDir dir;
    // Both files are written, since loading the scene needs both. The one that is not under test
    // stays as shipped, so it cannot be the cause of the refusal.
    for (const char* f : {"gameplay.json", "track.json"}) {
        nlohmann::json doc = Shipped(f);
        // A non-const lookup by pointer adds a missing member instead of failing. A mistyped
        // pointer would therefore go unnoticed here, and it is the expected mentions that tie the
        // refusal to the intended field.
        if (std::string(f) == c.file) doc[nlohmann::json::json_pointer(c.pointer)] = "@@";
        std::string text = doc.dump(2);
        // The marker is dumped with its quotes, four characters in all, and the quotes must go
        // too: "@@" becomes -30, not "-30". A marker left in quotes would be refused as a string
        // and never test the range.
        if (const auto at = text.find("\"@@\""); at != std::string::npos)
            text.replace(at, 4, c.raw);
        dir.Write(f, text);
    }
    try {
        (void)data::LoadSceneData(dir.path());
        // FAIL records the failure and returns, so the handler below is for a real refusal.
        // Another type of exception is not caught here, and GoogleTest reports it as a failure.
        FAIL() << "accepted " << c.pointer << " = " << c.raw;
    } catch (const data::DataError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(dir / c.file), std::string::npos) << message;
        for (const auto& m : c.mentions)
            EXPECT_NE(message.find(m), std::string::npos) << m << " in: " << message;
        ExpectShortPrintableLine(message);
    }
}

// Every tuning field, past one end of its range or not finite; whole numbers past 32 bits that
// would wrap into the range; and the settings that made the game hang.
INSTANTIATE_TEST_SUITE_P(
    Fields, BadSceneData,
    ::testing::Values(
        BadValue{"Lanes",
                 "gameplay.json",
                 "/GameManager/lanePositions",
                 "[-5, 0, 1e9]",
                 {"GameManager.lanePositions", "each from -100 to 100"}},
        BadValue{"BackwardsStart",
                 "gameplay.json",
                 "/GameManager/playerStartSpeed",
                 "-30",
                 {"GameManager.playerStartSpeed", "above 0, up to 300", "got -30"}},
        BadValue{"InfiniteAsFloat",
                 "gameplay.json",
                 "/GameManager/playerStartSpeed",
                 "1e308",
                 {"GameManager.playerStartSpeed", "got 1e+308"}},
        BadValue{"NoLaneSpeed",
                 "gameplay.json",
                 "/GameManager/playerLeftRightSpeed",
                 "0",
                 {"GameManager.playerLeftRightSpeed"}},
        BadValue{"JumpDown",
                 "gameplay.json",
                 "/GameManager/jumpHeight",
                 "-1",
                 {"GameManager.jumpHeight"}},
        BadValue{"JumpToSpace",
                 "gameplay.json",
                 "/GameManager/jumpHeight_P",
                 "1e6",
                 {"GameManager.jumpHeight_P"}},
        BadValue{
            "NoGravity", "gameplay.json", "/GameManager/gravity", "0", {"GameManager.gravity"}},
        BadValue{"JetpackToSpace",
                 "gameplay.json",
                 "/GameManager/jetPackHeight",
                 "1e9",
                 {"GameManager.jetPackHeight"}},
        BadValue{"JetpackBackwards",
                 "gameplay.json",
                 "/GameManager/speedBoostDueToJetPack",
                 "-2",
                 {"GameManager.speedBoostDueToJetPack"}},
        BadValue{"DurationWrapsTo7",
                 "gameplay.json",
                 "/GameManager/powerDuration",
                 "4294967303",
                 {"GameManager.powerDuration", "a whole number of seconds from 0 to 120"}},
        BadValue{"DurationNotWhole",
                 "gameplay.json",
                 "/GameManager/powerDuration",
                 "7.5",
                 {"GameManager.powerDuration"}},
        BadValue{"NoCoinGap",
                 "gameplay.json",
                 "/GameManager/gapBetweenCoins",
                 "0",
                 {"GameManager.gapBetweenCoins"}},
        BadValue{"EndlessUpperCoins",
                 "gameplay.json",
                 "/GameManager/numberOfUpperCoins",
                 "2147483647",
                 {"GameManager.numberOfUpperCoins", "a count from 0 to 1000"}},
        BadValue{"Curve",
                 "gameplay.json",
                 "/GameManager/platformCurveAmount",
                 "[0, 1e30, 0, 0]",
                 {"GameManager.platformCurveAmount"}},
        BadValue{"Deceleration",
                 "gameplay.json",
                 "/PlayerScript/acceleration",
                 "-1",
                 {"PlayerScript.acceleration"}},
        BadValue{"TopSpeed",
                 "gameplay.json",
                 "/PlayerScript/maxSpeed",
                 "1e9",
                 {"PlayerScript.maxSpeed"}},
        BadValue{"NoRadius", "gameplay.json", "/PlayerScript/radius", "0", {"PlayerScript.radius"}},
        BadValue{"Tower", "gameplay.json", "/PlayerScript/height", "1e9", {"PlayerScript.height"}},
        BadValue{"StepDown",
                 "gameplay.json",
                 "/PlayerScript/stepOffset",
                 "-0.1",
                 {"PlayerScript.stepOffset"}},
        BadValue{"Slope",
                 "gameplay.json",
                 "/PlayerScript/slopeLimit",
                 "1000",
                 {"PlayerScript.slopeLimit", "a number of degrees from 0 to 90"}},
        BadValue{
            "CameraAway", "gameplay.json", "/Camera/position", "[0, 1e20, 0]", {"Camera.position"}},
        BadValue{"CameraSpin",
                 "gameplay.json",
                 "/Camera/eulerAngles",
                 "[1e9, 0, 0]",
                 {"Camera.eulerAngles"}},
        BadValue{"CameraLags",
                 "gameplay.json",
                 "/Camera/horizontalSpeed",
                 "-2",
                 {"Camera.horizontalSpeed"}},
        BadValue{
            "FieldOfView", "gameplay.json", "/Camera/fieldOfView", "180", {"Camera.fieldOfView"}},
        BadValue{
            "FarClip", "gameplay.json", "/Camera/farClipPlane", "1e300", {"Camera.farClipPlane"}},
        BadValue{"TooManyJumpCoins",
                 "gameplay.json",
                 "/GameManager/powerDuration",
                 "120",
                 {"GameManager.gapBetweenCoins", "3600 coins"}},
        BadValue{"NoDoubleHoldsIt",
                 "gameplay.json",
                 "/GameManager/gravity",
                 "1e400",
                 {"a number is out of range"}},
        BadValue{"EndlessSegment",
                 "track.json",
                 "/Platform/length",
                 "1e9",
                 {"Platform.length", "from 20 to 2000"}},
        BadValue{"NoWidth", "track.json", "/Platform/width", "-1", {"Platform.width"}},
        BadValue{"StartFarAway",
                 "track.json",
                 "/PlatformManager/startPos",
                 "[0, 0, 1e12]",
                 {"PlatformManager.startPos"}},
        BadValue{"PlatformsWrapTo1",
                 "track.json",
                 "/PlatformManager/minNoOfPlatform",
                 "4294967297",
                 {"PlatformManager.minNoOfPlatform"}},
        BadValue{"GapPastTheSegment",
                 "track.json",
                 "/BlockManager/firstBlock/initialTrainGap",
                 "1e30",
                 {"BlockManager.firstBlock.initialTrainGap"}},
        BadValue{"HugeWeight",
                 "track.json",
                 "/PowerUpGenerator/powerUps/0/weight",
                 "2147483647",
                 {"PowerUpGenerator.powerUps[0].weight"}},
        BadValue{"WeightsAddUpTooFar",
                 "track.json",
                 "/PowerUpGenerator/powerUps/1/weight",
                 "999",
                 {"PowerUpGenerator.powerUps[1].weight", "add up to at most 1000"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A block whose first slot already starts past the segment's end fits no slot at all.
TEST(SceneDataFile, AGapLongerThanTheSegmentFitsNoSlot) {
    test::ScratchDir dir;
    nlohmann::json track = Shipped("track.json");
    // The gap has to pass the field's own range check for the layout check to be reached. Compare
    // the 1e30 of GapPastTheSegment, which is refused by the name of the field instead of by lane
    // and slot.
    track["BlockManager"]["firstBlock"]["initialTrainGap"] = 400;
    const std::string path = dir.Write("track.json", track.dump());
    try {
        (void)data::LoadTrackData(path);
        FAIL() << "accepted";
    } catch (const data::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("left: slot 0: the block is longer than a platform "
                                             "segment (0 slots fit)"),
                  std::string::npos)
            << e.what();
    }
}

// Files made to break the reader: each is refused with its name and a short printable line, never
// a crash, a hang or a flood of what the file holds.
TEST(SceneDataFile, HostileFilesAreRefusedInOneShortLine) {
    test::ScratchDir dir;
    // 2 << 20 is 2097152 spaces, twice the accepted size. With "{}" in front the text is still
    // valid JSON, so its size is the one reason to refuse it.
    const std::string big(2 << 20, ' ');
    const std::string longWord(100000, 'x');
    std::string manyOnes;
    for (int i = 0; i < 3000; ++i) manyOnes += "1,";
    struct Case {
        const char* name;
        std::string text;
        const char* mentions;
    };
    // Each text is meant to trip one check. The 400000 brackets of "deep" stay under the size
    // limit, and 40 arrays inside an object pass 32 levels. 3000 ones and a last one make the 3001
    // values reported. The key of "controlKey" is legal JSON that decodes to a real escape byte,
    // which the message must spell out as \x1b, whereas a raw 0x07 inside a string is not JSON at
    // all.
    const Case cases[] = {
        {"deep", std::string(200000, '[') + std::string(200000, ']'),
         "nested more than 32 levels deep"},
        {"deepInAField", R"({"GameManager": )" + std::string(40, '[') + std::string(40, ']') + "}",
         "nested more than 32 levels deep"},
        {"big", "{}" + big, "bytes, more than the 1048576 a data file may have"},
        {"longString", R"({"GameManager": {"gravity": ")" + longWord + "\"}}",
         "GameManager.gravity: expected a number above 0, up to 10000, got \"xxxx"},
        {"longArray", R"({"GameManager": {"lanePositions": [)" + manyOnes + "1]}}",
         "GameManager.lanePositions: expected an array of 3 numbers, each from -100 to 100, got "
         "an array of 3001 values"},
        {"controlKey", "{\"GameManager\": {\"\\u001b[2J" + longWord + "\": 1}}",
         "GameManager.\\x1b[2Jxxx"},
        {"unterminated", R"({"GameManager": ")" + longWord, "not valid JSON"},
        {"rawControlByte", "{\"GameManager\": \"\x07\"}", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write(std::string(c.name) + ".json", c.text);
        try {
            // Oversized, too deep or malformed files are refused here, before a reader exists. The
            // other cases load and have to be stopped by the field reads below.
            const nlohmann::json doc = data::LoadJsonFile(path);
            data::ObjectReader top(doc, path, "");
            if (const auto* gm = top.Object("GameManager")) {
                // The last argument is the prefix for field names in messages, as in
                // GameManager.gravity. The top reader has an empty one.
                data::ObjectReader r(*gm, path, "GameManager");
                GameManagerTuning tuning;
                r.Optional("gravity", tuning.gravity, data::Positive(10000));
                r.Optional("lanePositions", tuning.lanePositions, data::Between(-100, 100));
                // Must come after the Optional calls, which tell the reader what fields are known.
                // The key in "controlKey" matches neither of them, so it is left for this call to
                // refuse.
                r.Finish();
            }
            FAIL() << "accepted";
        } catch (const data::DataError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(path), std::string::npos) << message;
            EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
            ExpectShortPrintableLine(message);
        }
    }
}

TEST(SceneDataFile, WhatIsNotARegularFileIsRefusedByName) {
    test::ScratchDir dir;
    for (const char* f : {"gameplay.json", "track.json"})
        fs::copy_file(kShipped / f, dir.path() / f);
    // The copy makes way for a directory of the same name. gameplay.json stays valid, so the load
    // of the whole scene at the end can fail on track.json alone.
    fs::remove(dir.path() / "track.json");
    fs::create_directory(dir.path() / "track.json");
    const struct {
        fs::path path;
        const char* mentions;
    } cases[] = {
        {dir.path() / "track.json", "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {dir.path() / "absent.json", "no such file"},
    };
    // /dev/zero opens and reads without error but has no end, so the file type has to be checked
    // before reading: otherwise this case would hang rather than fail.
    for (const auto& c : cases) {
        try {
            (void)data::LoadJsonFile(c.path);
            FAIL() << "accepted " << c.path;
        } catch (const data::DataError& e) {
            // The whole message is compared, so the path must come first and nothing may follow
            // the reason in brackets.
            EXPECT_EQ(std::string(e.what()),
                      c.path.string() + ": cannot be read (" + std::string(c.mentions) + ")");
        }
    }
    EXPECT_THROW((void)data::LoadSceneData(dir.path()), data::DataError);
}

}  // namespace
}  // namespace dl
