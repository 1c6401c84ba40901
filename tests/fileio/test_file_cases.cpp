// The file cases where systems differ, through the file layer's UTF-8 paths; the same
// table runs on every system the programs are built for.
#include "fileio/file_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// One for each run: the test runner may run cases in processes side by side.
const fs::path cDir =
    fs::temp_directory_path() / ("zs_file_cases_" + std::to_string(std::random_device{}()));

// Read-only files are removed too, where the system refuses that.
void RemoveAll() {
  std::error_code E;
  for (const auto &F : fs::recursive_directory_iterator(cDir, E))
    fs::permissions(F.path(), fs::perms::owner_all, fs::perm_options::add, E);
  fs::remove_all(cDir, E);
}

struct TCleanUp : testing::Environment {
  void TearDown() override { RemoveAll(); }
};
const auto *cCleanUp = testing::AddGlobalTestEnvironment(new TCleanUp);

// The test's folder as UTF-8, ending in the system's own separator.
std::string Folder() {
  static const fs::path &Dir = cDir;
  static const std::string Text = [] {
    fs::create_directories(Dir);
    auto U8 = Dir.u8string();
    return std::string(U8.begin(), U8.end()) + char(fs::path::preferred_separator);
  }();
  return Text;
}

fs::path Native(const std::string &Utf8) {
  return fs::path(std::u8string(Utf8.begin(), Utf8.end()));
}

std::string Get(const std::string &Utf8) {
  std::ifstream In(Native(Utf8), std::ios::binary);
  return {std::istreambuf_iterator<char>(In), {}};
}

void Put(const std::string &Utf8, const std::string &Bytes) {
  std::ofstream(Native(Utf8), std::ios::binary) << Bytes;
}

struct TCase {
  std::string Label;
  std::string Name;
  std::function<void(const std::string &Path)> Before; // may be empty
  std::string Written;
  bool Refused;
  std::string After; // the bytes the path holds afterwards
};

const std::string cOdd = "A\r\nB\x1a"
                         "C\0D\r\n\n"s;

const TCase cCases[] = {
    {"OddBytesKept", "new.sc", {}, cOdd, false, cOdd},
    {"ExistingFileReplaced", "existing.sc",
     [](const std::string &P) { Put(P, "old bytes, longer than the new"); }, cOdd, false, cOdd},
    {"NewFileThroughSeparator", "sub"s + char(fs::path::preferred_separator) + "new.sc",
     [](const std::string &P) { fs::create_directories(Native(P).parent_path()); }, "new", false,
     "new"},
    {"ReadOnlyFileRefused", "readonly.sc",
     [](const std::string &P) {
       Put(P, "old");
       fs::permissions(Native(P),
                       fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                       fs::perm_options::remove);
     },
     "new", true, "old"},
    {"NonAsciiName", "\xce\xa9mega.sc", [](const std::string &P) { Put(P, "old"); }, "new \xce\xa9",
     false, "new \xce\xa9"},
    {"PathOf300Characters",
     std::string(100, 'a') + char(fs::path::preferred_separator) + std::string(100, 'b') +
         char(fs::path::preferred_separator) + std::string(96, 'c') + ".sc",
     [](const std::string &P) {
       fs::create_directories(Native(P).parent_path());
       Put(P, "old");
     },
     "new", false, "new"},
    {"HardLinkedFile", "linked.sc",
     [](const std::string &P) {
       Put(P, "old");
       fs::create_hard_link(Native(P), Native(P + ".other"));
     },
     "through one name", false, "through one name"},
};

class FileCases : public testing::TestWithParam<TCase> {};

TEST_P(FileCases, WriteThenRead) {
  const TCase &C = GetParam();
  const std::string Path = Folder() + C.Name;
  if (C.Before) C.Before(Path);
  TFileResult Written = WriteFileBytes(Path, C.Written);
  EXPECT_EQ(Written.has_value(), C.Refused) << (Written ? Written->Code.message() : "");
  EXPECT_EQ(Get(Path), C.After);
  std::string Read;
  EXPECT_FALSE(ReadFileBytes(Path, Read));
  EXPECT_EQ(Read, C.After);
  EXPECT_FALSE(LeftoverSaveCopy(Path));
}

INSTANTIATE_TEST_SUITE_P(Cases, FileCases, testing::ValuesIn(cCases),
                         [](const testing::TestParamInfo<TCase> &I) { return I.param.Label; });

// Written in place: the second name sees the bytes, and the names stay one file.
TEST(FileCasesLinks, HardLinkIsWrittenInPlace) {
  const std::string Path = Folder() + "pair.sc";
  Put(Path, "old");
  fs::create_hard_link(Native(Path), Native(Path + ".other"));
  ASSERT_FALSE(WriteFileBytes(Path, "new"));
  EXPECT_EQ(Get(Path + ".other"), "new");
  // Still one file: the C library's link count says 1 on Windows, so the bytes tell.
  ASSERT_FALSE(WriteFileBytes(Path + ".other", "newer"));
  EXPECT_EQ(Get(Path), "newer");
}

// The link stays a link and its target takes the bytes.
TEST(FileCasesLinks, SymbolicLinkIsFollowed) {
  const std::string Path = Folder() + "target.sc";
  Put(Path, "old");
  std::error_code E;
  fs::create_symlink(Native(Path), Native(Folder() + "link.sc"), E);
  if (E) GTEST_SKIP() << "no symbolic links here: " << E.message();
  ASSERT_FALSE(WriteFileBytes(Folder() + "link.sc", "through the link"));
  EXPECT_TRUE(fs::is_symlink(Native(Folder() + "link.sc")));
  EXPECT_EQ(Get(Path), "through the link");
}

// Nothing but the written files remains: no temporary file, no copy of old bytes.
TEST(FileCasesLinks, ReplacingLeavesNoOtherFile) {
  const std::string Path = Folder() + "alone" + char(fs::path::preferred_separator);
  fs::create_directories(Native(Path));
  Put(Path + "a.sc", "old");
  ASSERT_FALSE(WriteFileBytes(Path + "a.sc", cOdd));
  ASSERT_FALSE(WriteFileBytes(Path + "a.sc", "again"));
  std::vector<std::string> Names;
  for (const auto &E : fs::directory_iterator(Native(Path)))
    Names.push_back(E.path().filename().string());
  EXPECT_EQ(Names, std::vector<std::string>{"a.sc"});
  EXPECT_EQ(Get(Path + "a.sc"), "again");
}

} // namespace

namespace {

// A save removes the temporary files of its own kind whose process is gone, and no other.
TEST(FileCasesLinks, LeftoverTemporaryFilesOfGoneProcessesGo) {
  const std::string Path = Folder() + "temps" + char(fs::path::preferred_separator);
  fs::create_directories(Native(Path));
  // No system gives a process an id this large.
  const std::string Gone = ".a.sc.4000000000.Ab12cd";
  const std::vector<std::string> Kept = {".a.sc.Ab12cd", ".b.sc.4000000000.Ab12cd"};
  Put(Path + "a.sc", "old");
  Put(Path + Gone, "half");
  for (const std::string &N : Kept)
    Put(Path + N, "half");
  ASSERT_FALSE(WriteFileBytes(Path + "a.sc", "new"));
  std::vector<std::string> Names;
  for (const auto &E : fs::directory_iterator(Native(Path)))
    Names.push_back(E.path().filename().string());
  std::sort(Names.begin(), Names.end());
  std::vector<std::string> Expected = Kept;
  Expected.push_back("a.sc");
  std::sort(Expected.begin(), Expected.end());
  EXPECT_EQ(Names, Expected);
}

} // namespace
