#include "fileio/file_io.h"
#include "small_disk.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

struct FileIo : ::testing::Test {
  fs::path Dir = fs::temp_directory_path() / ("zs_file_io_" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(Dir); }
  void TearDown() override {
    fs::permissions(Dir, fs::perms::owner_all);
    fs::remove_all(Dir);
  }
  std::string P(const std::string &Name) const { return (Dir / Name).string(); }
  static void Put(const std::string &Path, const std::string &Bytes) {
    std::ofstream(Path, std::ios::binary) << Bytes;
  }
  static std::string Get(const std::string &Path) {
    std::ifstream In(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), {}};
  }
  static struct stat Stat(const std::string &Path) {
    struct stat St = {};
    lstat(Path.c_str(), &St);
    return St;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> All;
    for (const auto &E : fs::directory_iterator(Dir))
      All.push_back(E.path().filename().string());
    std::sort(All.begin(), All.end());
    return All;
  }
};

void ExpectFault(const TFileResult &R, TFileFault Fault, std::error_code Code) {
  ASSERT_TRUE(R.has_value());
  EXPECT_EQ(int(R->Fault), int(Fault));
  EXPECT_EQ(R->Code, Code) << R->Code.message();
}

std::error_code Errno(std::errc E) {
  return std::make_error_code(E);
}

TEST_F(FileIo, ReadsEveryByte) {
  const std::string Bytes = "A\r\n\0\xFF\x1A"
                            "B"s;
  Put(P("a.sc"), Bytes);
  std::string Read = "old";
  EXPECT_FALSE(ReadFileBytes(P("a.sc"), Read));
  EXPECT_EQ(Read, Bytes);
}

TEST_F(FileIo, RefusesWhatIsNotARegularFile) {
  ASSERT_EQ(mkfifo(P("fifo").c_str(), 0600), 0);
  const std::pair<std::string, std::error_code> Cases[] = {
      {P("missing.sc"), Errno(std::errc::no_such_file_or_directory)},
      {Dir.string(), Errno(std::errc::is_a_directory)},
      {P("fifo"), NotRegularFile()},
      {"/dev/zero", NotRegularFile()},
  };
  for (const auto &[Path, Code] : Cases) {
    SCOPED_TRACE(Path);
    std::string Read = "old";
    ExpectFault(ReadFileBytes(Path, Read), TFileFault::Open, Code);
    EXPECT_EQ(Read, "old");
  }
  EXPECT_EQ(NotRegularFile().message(), "Not a regular file");
}

TEST_F(FileIo, FailingReadIsAReadFault) {
  std::string Read = "old";
  ExpectFault(ReadFileBytes("/proc/self/mem", Read), TFileFault::Read, Errno(std::errc::io_error));
  EXPECT_EQ(Read, "old");
}

TEST_F(FileIo, TooLargeFileIsRefusedUnread) {
  { std::ofstream(P("huge.sc")); }
  fs::resize_file(P("huge.sc"), cMaxFileBytes + 1);
  std::string Read;
  ExpectFault(ReadFileBytes(P("huge.sc"), Read), TFileFault::Open,
              Errno(std::errc::file_too_large));
}

TEST_F(FileIo, NewFileIsCreatedWhole) {
  ASSERT_FALSE(WriteFileBytes(P("new.sc"), "A\r\n"));
  EXPECT_EQ(Get(P("new.sc")), "A\r\n");
  mode_t Mask = umask(0);
  umask(Mask);
  EXPECT_EQ(Stat(P("new.sc")).st_mode & 0777, 0666 & ~Mask);
  EXPECT_EQ(Names(), std::vector<std::string>{"new.sc"});
}

TEST_F(FileIo, ReplacementKeepsTheModeAndLeavesNothingBehind) {
  Put(P("a.sc"), "old");
  chmod(P("a.sc").c_str(), 0640);
  ino_t Before = Stat(P("a.sc")).st_ino;
  ASSERT_FALSE(WriteFileBytes(P("a.sc"), "new"));
  EXPECT_EQ(Get(P("a.sc")), "new");
  EXPECT_EQ(Stat(P("a.sc")).st_mode & 07777, 0640u);
  EXPECT_NE(Stat(P("a.sc")).st_ino, Before) << "replaced, not written over";
  EXPECT_EQ(Names(), std::vector<std::string>{"a.sc"});
}

TEST_F(FileIo, LinksStayLinks) {
  fs::create_directories(Dir / "real");
  Put(P("real/a.sc"), "old");
  fs::create_symlink("real/a.sc", Dir / "link.sc");
  fs::create_symlink("link.sc", Dir / "link2.sc");
  fs::create_hard_link(Dir / "real/a.sc", Dir / "hard.sc");
  fs::create_symlink("real/later.sc", Dir / "dangling.sc");

  ASSERT_FALSE(WriteFileBytes(P("link2.sc"), "via symlink"));
  EXPECT_TRUE(fs::is_symlink(Dir / "link2.sc"));
  EXPECT_TRUE(fs::is_symlink(Dir / "link.sc"));
  EXPECT_EQ(Get(P("real/a.sc")), "via symlink");
  EXPECT_EQ(Get(P("hard.sc")), "via symlink");

  ASSERT_FALSE(WriteFileBytes(P("hard.sc"), "via hard link"));
  EXPECT_EQ(Get(P("real/a.sc")), "via hard link");
  EXPECT_EQ(fs::hard_link_count(Dir / "hard.sc"), 2u);

  ASSERT_FALSE(WriteFileBytes(P("dangling.sc"), "new"));
  EXPECT_TRUE(fs::is_symlink(Dir / "dangling.sc"));
  EXPECT_EQ(Get(P("real/later.sc")), "new");
}

TEST_F(FileIo, WhatCannotBeWrittenIsRefusedUntouched) {
  Put(P("ro.sc"), "old");
  chmod(P("ro.sc").c_str(), 0444);
  ExpectFault(WriteFileBytes(P("ro.sc"), "new"), TFileFault::Create,
              Errno(std::errc::permission_denied));
  EXPECT_EQ(Get(P("ro.sc")), "old");
  ExpectFault(WriteFileBytes(Dir.string(), "new"), TFileFault::Create,
              Errno(std::errc::is_a_directory));
  ExpectFault(WriteFileBytes(P("missing/a.sc"), "new"), TFileFault::Create,
              Errno(std::errc::no_such_file_or_directory));
  EXPECT_EQ(Names(), std::vector<std::string>{"ro.sc"});
}

TEST_F(FileIo, DevicesAreWrittenAsTheyAre) {
  EXPECT_FALSE(WriteFileBytes("/dev/null", "bytes"));
  ExpectFault(WriteFileBytes("/dev/full", "bytes"), TFileFault::Write,
              Errno(std::errc::no_space_on_device));
}

TEST_F(FileIo, UncommittedWriteLeavesTheOldFile) {
  Put(P("a.png"), "old picture");
  {
    TFileWriter W;
    ASSERT_FALSE(W.Open(P("a.png")));
    ASSERT_FALSE(W.Write("half a new"));
  }
  EXPECT_EQ(Get(P("a.png")), "old picture");
  EXPECT_EQ(Names(), std::vector<std::string>{"a.png"});
}

// Runs Body in a child process as the user nobody; true when it returned true.
bool AsNobody(const std::function<bool()> &Body) {
  pid_t Pid = fork();
  if (Pid == 0) _exit(setgid(65534) == 0 && setuid(65534) == 0 && Body() ? 0 : 1);
  int Status = 0;
  waitpid(Pid, &Status, 0);
  return WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}

TEST_F(FileIo, OwnerIsKeptOrTheFileIsWrittenInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to own files of other users";
  Put(P("theirs.sc"), "old");
  chown(P("theirs.sc").c_str(), 65534, 65534);
  ASSERT_FALSE(WriteFileBytes(P("theirs.sc"), "by root"));
  EXPECT_EQ(Get(P("theirs.sc")), "by root");
  EXPECT_EQ(Stat(P("theirs.sc")).st_uid, 65534u);
  EXPECT_EQ(Stat(P("theirs.sc")).st_gid, 65534u);

  // A shared file that nobody may write, in a folder that nobody may write too.
  Put(P("shared.sc"), "old text that is long");
  chmod(P("shared.sc").c_str(), 0666);
  chmod(Dir.c_str(), 0777);
  ino_t Before = Stat(P("shared.sc")).st_ino;
  EXPECT_TRUE(AsNobody([&] { return !WriteFileBytes(P("shared.sc"), "nobody's"); }));
  EXPECT_EQ(Get(P("shared.sc")), "nobody's");
  EXPECT_EQ(Stat(P("shared.sc")).st_uid, 0u) << "the owner stays";
  EXPECT_EQ(Stat(P("shared.sc")).st_ino, Before);

  chmod(Dir.c_str(), 0755);
  EXPECT_TRUE(AsNobody([&] { return !WriteFileBytes(P("shared.sc"), "in place"); }));
  EXPECT_EQ(Get(P("shared.sc")), "in place");
  EXPECT_EQ(Names(), (std::vector<std::string>{"shared.sc", "theirs.sc"}));
}

TEST(FullDisk, FailedWriteKeepsTheOldFile) {
  for (size_t Size : {size_t(2), size_t(100000)}) {
    SCOPED_TRACE(Size);
    TSmallDisk Disk;
    if (!Disk.Mounted) GTEST_SKIP() << Disk.Why;
    std::ofstream(Disk.Path("a.sc")) << "old text";
    Disk.Fill();
    ExpectFault(WriteFileBytes(Disk.Path("a.sc"), std::string(Size, 'x')), TFileFault::Write,
                Errno(std::errc::no_space_on_device));
    EXPECT_EQ(FileIo::Get(Disk.Path("a.sc")), "old text");
    EXPECT_EQ(Disk.Names(), (std::vector<std::string>{"a.sc", "filler"}));
  }
}

TEST(FullDisk, InPlaceWriteClaimsItsSpaceFirst) {
  TSmallDisk Disk;
  if (!Disk.Mounted) GTEST_SKIP() << Disk.Why;
  std::string Old(6000, 'o');
  std::ofstream(Disk.Path("a.sc")) << Old;
  fs::create_hard_link(Disk.Path("a.sc"), Disk.Path("b.sc"));
  Disk.Fill();
  ExpectFault(WriteFileBytes(Disk.Path("a.sc"), std::string(20000, 'n')), TFileFault::Write,
              Errno(std::errc::no_space_on_device));
  EXPECT_EQ(FileIo::Get(Disk.Path("b.sc")), Old);
  ASSERT_FALSE(WriteFileBytes(Disk.Path("a.sc"), "short"));
  EXPECT_EQ(FileIo::Get(Disk.Path("b.sc")), "short");
}

} // namespace

// A child saves A and B in turn until it is killed at a random moment; every round must
// leave one of them whole, in the file or in the copy of its old bytes.
TEST_F(FileIo, KillDuringSavesLeavesOldOrNewWhole) {
  const std::string A(300000, 'a'), B(200000, 'b');
  Put(P("atomic.sc"), A);
  Put(P("inplace.sc"), A);
  fs::create_hard_link(Dir / "inplace.sc", Dir / "other.sc");
  auto Whole = [&](const std::string &Bytes) { return Bytes == A || Bytes == B; };
  std::srand(unsigned(getpid()));
  for (int Round = 0; Round < 60; Round++) {
    std::string Path = P(Round % 2 ? "inplace.sc" : "atomic.sc");
    SCOPED_TRACE(Path + " round " + std::to_string(Round));
    pid_t Pid = fork();
    if (Pid == 0)
      for (int I = 0;; I++)
        WriteFileBytes(Path, I % 2 ? B : A);
    usleep(useconds_t(std::rand() % 20000));
    kill(Pid, SIGKILL);
    waitpid(Pid, nullptr, 0);
    std::string Copy = SaveCopyPath(Path);
    bool Kept = fs::exists(Copy);
    EXPECT_TRUE(Whole(Get(Path)) || (Kept && Whole(Get(Copy))));
    EXPECT_EQ(LeftoverSaveCopy(Path).has_value(), Kept);
  }
  EXPECT_EQ(Get(P("other.sc")), Get(P("inplace.sc")));
  // Saves by this process remove what the killed ones left, and their own copy.
  ASSERT_FALSE(WriteFileBytes(P("atomic.sc"), "done"));
  ASSERT_FALSE(WriteFileBytes(P("inplace.sc"), "done"));
  ASSERT_FALSE(DiscardSaveCopy(P("inplace.sc")));
  EXPECT_EQ(Names(), (std::vector<std::string>{"atomic.sc", "inplace.sc", "other.sc"}));
}

TEST_F(FileIo, OnlyTemporaryFilesOfGoneProcessesAreRemoved) {
  pid_t Live = fork();
  if (Live == 0) {
    pause();
    _exit(0);
  }
  pid_t Gone = fork();
  if (Gone == 0) _exit(0);
  waitpid(Gone, nullptr, 0);
  const std::string Stale = ".a.sc." + std::to_string(Gone) + ".Ab12cd";
  const std::vector<std::string> Kept = {
      ".a.sc." + std::to_string(Live) + ".Ab12cd", // still being written
      ".a.sc.Ab12cd",                              // no process id: not of this kind
      ".a.sc." + std::to_string(Gone) + ".Ab12c",
      ".b.sc." + std::to_string(Gone) + ".Ab12cd",
      ".a.sc." + std::to_string(Gone) + ".Held00", // its pid is another namespace's
  };
  Put(P("a.sc"), "old");
  Put(P(Stale), "half");
  for (const std::string &N : Kept)
    Put(P(N), "half");
  int Held = open(P(Kept.back()).c_str(), O_RDONLY);
  ASSERT_EQ(flock(Held, LOCK_EX), 0);
  ASSERT_FALSE(WriteFileBytes(P("a.sc"), "new"));
  close(Held);
  kill(Live, SIGKILL);
  waitpid(Live, nullptr, 0);
  std::vector<std::string> Expected = Kept;
  Expected.push_back("a.sc");
  std::sort(Expected.begin(), Expected.end());
  EXPECT_EQ(Names(), Expected);
}

TEST_F(FileIo, FailedInPlaceWriteKeepsTheCopyOfTheOldBytes) {
  Put(P("a.sc"), "old text");
  fs::create_hard_link(Dir / "a.sc", Dir / "b.sc");
  {
    TFileWriter W;
    ASSERT_FALSE(W.Open(P("b.sc"), 3));
    EXPECT_EQ(Get(SaveCopyPath(P("b.sc"))), "old text");
  }
  EXPECT_FALSE(LeftoverSaveCopy(P("b.sc"))) << "nothing changed: the copy goes";
  {
    TFileWriter W;
    ASSERT_FALSE(W.Open(P("b.sc"), 3));
    ASSERT_FALSE(W.Write("new"));
  }
  EXPECT_EQ(Get(P("a.sc")), "new text");
  ASSERT_TRUE(LeftoverSaveCopy(P("b.sc")));
  EXPECT_EQ(Get(*LeftoverSaveCopy(P("b.sc"))), "old text");
  // The next write must not take the mixture for the old text, even when it fails too.
  {
    TFileWriter W;
    ASSERT_FALSE(W.Open(P("b.sc"), 3));
  }
  {
    TFileWriter W;
    ASSERT_FALSE(W.Open(P("b.sc"), 3));
    ASSERT_FALSE(W.Write("NEW"));
  }
  EXPECT_EQ(Get(*LeftoverSaveCopy(P("b.sc"))), "old text");
  fs::remove(Dir / "a.sc");
  ASSERT_FALSE(WriteFileBytes(P("b.sc"), "whole")) << "one link left: replaced, not in place";
  EXPECT_FALSE(LeftoverSaveCopy(P("b.sc"))) << "a complete write ends the copy's use";
}
