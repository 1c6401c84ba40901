/*
 * Checks an ini text editor that changes only the lines an edit touches, first in memory and then
 * through real files. The table cases run SetText, an edit and Text, and compare the whole result
 * byte for byte, while the read cases look up single keys and numbers. The file cases work in a
 * scratch directory made and removed around each test. The last one needs a small mounted disk, so
 * that a save can really run out of room.
 */
#include "ui/widgets/ini_file.h"

#include "small_disk.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct TEditCase {
  const char *Name;
  std::string Before;
  std::function<void(TIniFile &)> Edit;
  std::string After;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing case is reported by
// its name and not as the raw bytes of the struct.
void PrintTo(const TEditCase &Case, std::ostream *Os) {
  *Os << Case.Name;
}

class IniEdit : public testing::TestWithParam<TEditCase> {};

// The whole text is compared, not just the edited key, so a changed line end, a lost comment or a
// moved line fails the case too.
TEST_P(IniEdit, GivesExactText) {
  TIniFile Ini;
  Ini.SetText(GetParam().Before);
  GetParam().Edit(Ini);
  EXPECT_EQ(Ini.Text(), GetParam().After);
}

const TEditCase EditCases[] = {
    {"NewFileKeepsWriteOrder", "",
     [](TIniFile &I) {
       I.Write("A", "K2", "2");
       I.Write("A", "K1", "1");
       I.Write("B", "K3", "3");
       // K0 is written when [B] already exists, yet it must land under [A] behind K1. New keys
       // follow the last key of their own section, unsorted, and not the end of the text.
       I.Write("A", "K0", "0");
     },
     "[A]\nK2=2\nK1=1\nK0=0\n[B]\nK3=3\n"},
    {"ReplacesInPlaceKeepingCrLfAndComments",
     "; top\r\n[TApplication.Script]\r\nScript_Left = 5\r\n; note\r\nOther=x\r\n\r\n[Else]\r\n"
     "Script_Left=9\r\n",
     [](TIniFile &I) { I.Write("TApplication.Script", "Script_Left", "7"); },
     "; top\r\n[TApplication.Script]\r\nScript_Left =7\r\n; note\r\nOther=x\r\n\r\n[Else]\r\n"
     "Script_Left=9\r\n"},
    {"NewKeyAfterLastKeyOfItsSection", "[A]\r\nX=1\r\n\r\n[B]\r\nY=2\r\n",
     [](TIniFile &I) { I.Write("A", "Z", "3"); }, "[A]\r\nX=1\r\nZ=3\r\n\r\n[B]\r\nY=2\r\n"},
    {"NewSectionAfterUnterminatedLastLine", "[A]\r\nX=1",
     [](TIniFile &I) { I.Write("B", "Y", "2"); }, "[A]\r\nX=1\r\n[B]\r\nY=2\r\n"},
    {"CaseInsensitiveNames", "[tapplication.SCRIPT]\nscript_width=1\n",
     [](TIniFile &I) { I.Write("TApplication.Script", "Script_Width", "488"); },
     "[tapplication.SCRIPT]\nscript_width=488\n"},
    {"TrimsWrittenValue", "", [](TIniFile &I) { I.Write("A", "K", " \t a b  "); }, "[A]\nK=a b\n"},
    {"CommentedKeyIsNotAKey", "[A]\n;K=1\n", [](TIniFile &I) { I.Write("A", "K", "2"); },
     "[A]\nK=2\n;K=1\n"},
};

// The case name becomes part of the test name, so names in the table must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, IniEdit, testing::ValuesIn(EditCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST(IniRead, TrimsAndMatchesNamesOnlyInTheirSection) {
  TIniFile Ini;
  // "K=top" stands before any section and "K=no" in a different one, so neither may answer. The
  // matching line has blanks around the section name, the key and the value; they are dropped, but
  // the space inside "v w" stays.
  Ini.SetText("K=top\n[Other]\nK=no\n[ tapplication.script ]\n  k  =  v w \t\r\n");
  EXPECT_EQ(Ini.Read("TApplication.Script", "K"), "v w");
  EXPECT_EQ(Ini.Read("TApplication.Script", "Missing"), std::nullopt);
  EXPECT_EQ(Ini.Read("Nowhere", "K"), std::nullopt);
}

TEST(IniRead, EmptyValueIsPresent) {
  TIniFile Ini;
  Ini.SetText("[A]\nOpenDialog_InitialDir=\n");
  // A key with nothing after "=" gives an empty string, which a caller can tell from the nullopt
  // of a missing key.
  EXPECT_EQ(Ini.Read("A", "OpenDialog_InitialDir"), "");
}

TEST(IniToInt, DecimalOrZero) {
  // The whole trimmed text must be a number with at most a leading minus: "12a" and "1 2" give 0
  // and not 12, and a plus sign is refused. 99999999999 does not fit a 32-bit int and gives 0 too,
  // not a clamped value.
  const std::pair<const char *, int> Cases[] = {
      {"7", 7}, {" -12 ", -12}, {"007", 7}, {"abc", 0},         {"12a", 0},
      {"", 0},  {"-", 0},       {"+3", 0},  {"99999999999", 0}, {"1 2", 0},
  };
  for (auto [Text, Value] : Cases)
    EXPECT_EQ(IniToInt(Text), Value) << '"' << Text << '"';
}

class IniFiles : public testing::Test {
public:
  // The process id keeps two runs at the same time apart. Tests within one run share the name, so
  // TearDown has to remove the directory before the next SetUp.
  fs::path Dir = fs::temp_directory_path() / ("zs_ini_" + std::to_string(getpid()));
  std::string Path = (Dir / "a.ini").string();
  void SetUp() override { fs::create_directories(Dir); }
  void TearDown() override { fs::remove_all(Dir); }
  static std::string Slurp(const std::string &P) {
    std::ifstream In(P, std::ios::binary);
    // Stream buffer iterators hand over raw characters without skipping blanks, so line ends can
    // be compared exactly. A file that can't be opened gives an empty string.
    return {std::istreambuf_iterator<char>(In), {}};
  }
};

TEST_F(IniFiles, MissingFileLoadsEmpty) {
  TIniFile Ini;
  std::string Error;
  // A file that does not exist is no error: it loads as empty text, as on a first start.
  EXPECT_TRUE(Ini.Load(Path, Error));
  EXPECT_EQ(Ini.Text(), "");
}

TEST_F(IniFiles, UnreadableFileFailsWithMessage) {
  // The two links fail at different stages. /proc/self/mem can be opened, but reading from its
  // start fails, which gives the read error. /dev/zero never ends, so it has to be refused up
  // front with the open error or the load would not return.
  fs::create_symlink("/proc/self/mem", Dir / "mem.ini");
  fs::create_symlink("/dev/zero", Dir / "zero.ini");
  const std::pair<std::string, std::string> Cases[] = {
      {Dir.string(), "Unable to open file \"" + Dir.string() + "\""},
      {(Dir / "zero.ini").string(), "Unable to open file \"" + (Dir / "zero.ini").string() + "\""},
      {(Dir / "mem.ini").string(), "Stream read error"},
  };
  for (const auto &[Path, Message] : Cases) {
    TIniFile Ini;
    std::string Error;
    EXPECT_FALSE(Ini.Load(Path, Error));
    EXPECT_EQ(Error, Message);
  }
}

TEST_F(IniFiles, SaveThenLoadIsByteExact) {
  // A byte order mark, mixed line ends and a blank last line are the details a rewrite line by
  // line would tend to lose.
  const std::string Text = "\xEF\xBB\xBF; x\r\n[A]\nK=v\r\n\r\n";
  TIniFile Out, In;
  Out.SetText(Text);
  std::string Error;
  ASSERT_TRUE(Out.Save(Path, Error)) << Error;
  ASSERT_TRUE(In.Load(Path, Error)) << Error;
  EXPECT_EQ(In.Text(), Text);
  EXPECT_EQ(Slurp(Path), Text);
}

TEST_F(IniFiles, ReadOnlyFileIsNotOverwritten) {
  { std::ofstream(Path) << "[A]\nK=1\n"; }
  fs::permissions(Path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  TIniFile Ini;
  Ini.SetText("[A]\nK=2\n");
  std::string Error;
  EXPECT_FALSE(Ini.Save(Path, Error));
  EXPECT_FALSE(Error.empty());
  EXPECT_EQ(Slurp(Path), "[A]\nK=1\n");
  // Only a.ini may be left in the directory, so a refused save must not leave a helper file
  // behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), {}), 1);
}

TEST_F(IniFiles, SaveFollowsALink) {
  // The target is relative to the link's directory and does not exist yet. The save has to create
  // real.ini and keep the link, where replacing Path itself would turn the link into a plain file.
  fs::create_symlink("real.ini", Path);
  TIniFile Ini;
  Ini.SetText("[A]\nK=2\n");
  std::string Error;
  ASSERT_TRUE(Ini.Save(Path, Error)) << Error;
  EXPECT_TRUE(fs::is_symlink(Path));
  EXPECT_EQ(Slurp((Dir / "real.ini").string()), "[A]\nK=2\n");
}

TEST(IniFullDisk, FailedSaveKeepsTheOldFile) {
  TSmallDisk Disk;
  if (!Disk.Mounted) GTEST_SKIP() << Disk.Why;
  // The stream is a temporary that closes at the end of this statement, so the old content is
  // written out before Fill takes the remaining room.
  std::ofstream(Disk.Path("a.ini")) << "[A]\nK=1\n";
  Disk.Fill();
  TIniFile Ini;
  Ini.SetText("[A]\nK=2\n");
  std::string Error;
  EXPECT_FALSE(Ini.Save(Disk.Path("a.ini"), Error));
  EXPECT_EQ(Error, "Stream write error");
  EXPECT_EQ(IniFiles::Slurp(Disk.Path("a.ini")), "[A]\nK=1\n");
  EXPECT_EQ(Disk.Names(), (std::vector<std::string>{"a.ini", "filler"}));
}

} // namespace

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
