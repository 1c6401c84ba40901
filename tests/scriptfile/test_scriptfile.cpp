#include "scriptfile/scriptfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace std::string_literals;

namespace {

const std::pair<std::string, TScriptLines> ReadCases[] = {
    {"", {}},
    {"A\r\nB\r\n", {"A", "B"}},
    {"A\r\nB", {"A", "B"}},
    {"A\r\nB\r\n\r\n", {"A", "B", ""}},
    {"\r\n", {""}},
    {"\n\n", {"", ""}},
    {"A\rB\nX", {"A", "B", "X"}},
    {"A\n\rB", {"A", "", "B"}},
    {"A\r", {"A"}},
    {"A\0B"s, {"A"}},
    {"\0AB"s, {""}},
    {"\0"s, {""}},
    {"A\r\n\0B\r\n"s, {"A"}},
    {"A\r\nB\0C\r\nD"s, {"A", "B"}},
    {"A\tB  \r\n", {"A\tB  "}},
    {"\xEF\xBB\xBFRPT\r\n", {"\xEF\xBB\xBFRPT"}},
    {"\r\r\n\n", {"", "", ""}},
};

TEST(ParseScript, LineBreaksAndNul) {
  for (const auto &[Bytes, Lines] : ReadCases)
    EXPECT_EQ(ParseScript(Bytes), Lines) << testing::PrintToString(Bytes);
}

// The cut at the first NUL holds beyond the first 16 KiB as well.
TEST(ParseScript, NulEndsALargeFileToo) {
  std::string Bytes;
  for (int I = 0; I < 3000; I++)
    Bytes += "PNT WT=01\n";
  Bytes += "LAST\0MORE\nLINES"s;
  TScriptLines Lines = ParseScript(Bytes);
  ASSERT_EQ(Lines.size(), 3001u);
  EXPECT_EQ(Lines.back(), "LAST");
}

TEST(FormatScript, EveryLineEndsWithCrLf) {
  EXPECT_EQ(FormatScript({"A", "", "B"}), "A\r\n\r\nB\r\n");
  EXPECT_EQ(FormatScript({}), "");
  EXPECT_EQ(FormatScript({""}), "\r\n");
  EXPECT_EQ(FormatScript(ParseScript("A\nB")), "A\r\nB\r\n");
  EXPECT_EQ(FormatScript(ParseScript("\xEF\xBB\xBF"
                                     "A\0B"s)),
            "\xEF\xBB\xBF"
            "A\r\n");
}

TEST(FormatScript, ParsesBackToTheSameLines) {
  for (const auto &[Bytes, Lines] : ReadCases)
    EXPECT_EQ(ParseScript(FormatScript(Lines)), Lines);
}

struct FileTest : ::testing::Test {
  std::filesystem::path Dir =
      std::filesystem::temp_directory_path() / ("zs_scriptfile_" + std::to_string(::getpid()));
  void SetUp() override { std::filesystem::create_directories(Dir); }
  void TearDown() override { std::filesystem::remove_all(Dir); }
};

TEST_F(FileTest, ReadsEveryByte) {
  const std::string Bytes = "A\r\n\0\xFF\x1A"
                            "B"s;
  std::ofstream(Dir / "a.sc", std::ios::binary) << Bytes;
  std::string Read;
  std::error_code Error = std::make_error_code(std::errc::io_error);
  ASSERT_TRUE(ReadFileBytes((Dir / "a.sc").string(), Read, Error));
  EXPECT_EQ(Read, Bytes);
  EXPECT_FALSE(Error);
}

TEST_F(FileTest, MissingFileOrFolderFails) {
  std::string Read;
  std::error_code Error;
  EXPECT_FALSE(ReadFileBytes((Dir / "missing.sc").string(), Read, Error));
  EXPECT_EQ(Error, std::errc::no_such_file_or_directory);
  EXPECT_FALSE(ReadFileBytes(Dir.string(), Read, Error));
  EXPECT_EQ(Error, std::errc::is_a_directory);
}

} // namespace
