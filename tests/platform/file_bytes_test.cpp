/*
 * Checks the text splitters against fixed cases, then takes one file in a temporary folder through
 * writing, reading and emptying. The file steps depend on their order, as each read expects what
 * the last successful write left.
 */
#include "platform/file_bytes.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_name.hpp"

namespace dl {
namespace {

namespace fs = std::filesystem;

// Scripts and track layouts are cut into lines and words as a stream's getline and >> cut them.
TEST(FileBytes, LinesAndWordsAreCutAsAStreamCutsThem) {
    // A newline ends a line rather than parting two, so "one\n" gives one line and "\n" one empty
    // line; a carriage return stays in its line.
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } lineCases[] = {
        {"", {}},           {"one", {"one"}},
        {"one\n", {"one"}}, {"one\n\ntwo", {"one", "", "two"}},
        {"\n", {""}},       {"a\r\nb\n", {"a\r", "b"}},
    };
    for (const auto& c : lineCases) {
        std::vector<std::string> got;
        for (std::string_view l : SplitLines(c.text)) got.emplace_back(l);
        EXPECT_EQ(got, c.lines) << c.text;
    }
    EXPECT_EQ(SplitWords(" \t1.5  swipe\vleft\f\r\n"),
              (std::vector<std::string>{"1.5", "swipe", "left"}));
    EXPECT_TRUE(SplitWords(" \t\n").empty());
}

TEST(FileBytes, WholeFilesAreReadAndWrittenAndFailuresSaid) {
    const fs::path dir = fs::temp_directory_path() / test::UniqueTempName("dl-file-bytes");
    fs::create_directories(dir);
    const fs::path file = dir / "f.bin";
    // The length is given because a bare literal would stop at the zero byte and leave only "a".
    const std::string bytes("a\0b\nc", 5);
    ASSERT_TRUE(WriteFileBytes(file, bytes));
    EXPECT_EQ(ReadWholeFile(file), bytes);
    EXPECT_EQ(ReadFileBytes(file, 3), bytes.substr(0, 3));
    EXPECT_FALSE(ReadFileBytes(file, 6)) << "fewer bytes than asked";
    EXPECT_EQ(ReadWholeFile(file, 2)->size(), 5u) << "read past the limit, so it shows";
    EXPECT_FALSE(ReadWholeFile(dir / "missing"));
    EXPECT_FALSE(WriteFileBytes(dir / "no" / "such" / "folder", bytes));
    ASSERT_TRUE(WriteFileBytes(file, ""));
    // An empty file reads as a value holding no bytes, unlike the missing file, which gives no
    // value.
    EXPECT_EQ(ReadWholeFile(file), "") << "emptied";
    std::string said;
    AppendNumber(said, 2.5);
    said += ' ';
    // Appends after the earlier text, rounded to six digits.
    AppendNumber(said, 1.0 / 3.0);
    EXPECT_EQ(said, "2.5 0.333333");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace dl
