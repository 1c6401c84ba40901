/*
 * Checks the file layer on a POSIX system: what it reads, what it refuses and what is left after a
 * save that fails or is killed. A save goes one of two ways. Normally a temporary file replaces
 * the old one; a file with several hard links, or one whose owner or folder rules that out, is
 * written in place after its old bytes were copied aside. LeftoverSaveCopy finds that copy after
 * an interrupted save. An empty TFileResult means success, which is why the tests assert that
 * results are false.
 */
#include "fileio/file_io.h"
#include "small_disk.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

struct FileIo : ::testing::Test {
  // The process id keeps test processes that run side by side out of each other's folder.
  fs::path Dir = fs::temp_directory_path() / ("zs_file_io_" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(Dir); }
  void TearDown() override {
    // Tests change the folder's mode, so the owner's rights are given back before the removal.
    fs::permissions(Dir, fs::perms::owner_all);
    fs::remove_all(Dir);
  }
  std::string P(const std::string &Name) const { return (Dir / Name).string(); }
  // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
  // when Put returns. An existing file is emptied and refilled, which keeps its inode and its hard
  // links.
  static void Put(const std::string &Path, const std::string &Bytes) {
    std::ofstream(Path, std::ios::binary) << Bytes;
  }
  // A file that cannot be opened reads as an empty string.
  static std::string Get(const std::string &Path) {
    std::ifstream In(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), {}};
  }
  static struct stat Stat(const std::string &Path) {
    struct stat St = {};
    // lstat describes a symbolic link itself, not its target; if it fails, the zeroed struct is
    // returned.
    lstat(Path.c_str(), &St);
    return St;
  }
  // The names include those that start with a dot, so forgotten temporary files show up. They are
  // sorted because a directory is listed in no fixed order.
  std::vector<std::string> Names() const {
    std::vector<std::string> All;
    for (const auto &E : fs::directory_iterator(Dir))
      All.push_back(E.path().filename().string());
    std::sort(All.begin(), All.end());
    return All;
  }
};

void ExpectFault(const TFileResult &R, TFileFault Fault, std::error_code Code) {
  // A failed ASSERT leaves this helper before the result is dereferenced, but the calling test
  // goes on.
  ASSERT_TRUE(R.has_value());
  EXPECT_EQ(int(R->Fault), int(Fault));
  EXPECT_EQ(R->Code, Code) << R->Code.message();
}

// The user's state folder for the time of a test.
struct TStateHome {
  // Empty when the variable was not set, in which case the destructor removes it again. The value
  // is copied because a later setenv may invalidate what getenv returned.
  std::optional<std::string> Was;
  explicit TStateHome(const std::string &Path) {
    if (const char *V = getenv("XDG_STATE_HOME")) Was = V;
    setenv("XDG_STATE_HOME", Path.c_str(), 1);
  }
  ~TStateHome() {
    if (Was)
      setenv("XDG_STATE_HOME", Was->c_str(), 1);
    else
      unsetenv("XDG_STATE_HOME");
  }
};

// Two error codes are equal only if their categories match too, so the tests expect codes of the
// generic category.
std::error_code Errno(std::errc E) {
  return std::make_error_code(E);
}

TEST_F(FileIo, ReadsEveryByte) {
  // The s suffix keeps the zero byte inside the string. The literal is split because \x1AB would
  // be read as one hex escape.
  const std::string Bytes = "A\r\n\0\xFF\x1A"
                            "B"s;
  Put(P("a.sc"), Bytes);
  std::string Read = "old";
  EXPECT_FALSE(ReadFileBytes(P("a.sc"), Read));
  EXPECT_EQ(Read, Bytes);
}

TEST_F(FileIo, RefusesWhatIsNotARegularFile) {
  // Opening a FIFO for reading normally blocks until a writer comes, so a reader that simply
  // opened it would hang here.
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
    // A refused read leaves the caller's string as it was.
    EXPECT_EQ(Read, "old");
  }
  EXPECT_EQ(NotRegularFile().message(), "Not a regular file");
}

TEST_F(FileIo, FailingReadIsAReadFault) {
  std::string Read = "old";
  // This file opens normally, but its offset 0 is an unmapped address, so the failure comes from
  // the read itself.
  ExpectFault(ReadFileBytes("/proc/self/mem", Read), TFileFault::Read, Errno(std::errc::io_error));
  EXPECT_EQ(Read, "old");
}

TEST_F(FileIo, TooLargeFileIsRefusedUnread) {
  { std::ofstream(P("huge.sc")); }
  // Resizing makes a sparse file one byte over the limit without writing that much data. The Open
  // fault shows that the size is checked before reading.
  fs::resize_file(P("huge.sc"), cMaxFileBytes + 1);
  std::string Read;
  ExpectFault(ReadFileBytes(P("huge.sc"), Read), TFileFault::Open,
              Errno(std::errc::file_too_large));
}

TEST_F(FileIo, NewFileIsCreatedWhole) {
  ASSERT_FALSE(WriteFileBytes(P("new.sc"), "A\r\n"));
  EXPECT_EQ(Get(P("new.sc")), "A\r\n");
  // The mask can only be read by setting another, so it is put back at once. With a mask of 022
  // the new file must get mode 0644.
  mode_t Mask = umask(0);
  umask(Mask);
  EXPECT_EQ(Stat(P("new.sc")).st_mode & 0777, 0666 & ~Mask);
  EXPECT_EQ(Names(), std::vector<std::string>{"new.sc"});
}

TEST_F(FileIo, ReplacementKeepsTheModeAndLeavesNothingBehind) {
  Put(P("a.sc"), "old");
  chmod(P("a.sc").c_str(), 0640);
  // A changed inode number proves that another file took the name, so the mode 0640 must have been
  // carried over to it.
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
  // A chain of two links leads to a file that also has a second hard link. The links must survive,
  // and both hard names must see the new bytes.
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

  // The target does not exist yet; the save creates it where the link points and does not replace
  // the link.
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
  // The refused saves left no temporary file and did not create the missing folder.
  EXPECT_EQ(Names(), std::vector<std::string>{"ro.sc"});
}

// Refused before they are opened: a FIFO nobody reads would hold the save for ever.
TEST_F(FileIo, OnlyRegularFilesAreWritten) {
  ASSERT_EQ(mkfifo(P("fifo").c_str(), 0600), 0);
  fs::create_symlink(Dir / "fifo", Dir / "to-fifo.sc");
  // The check follows a symbolic link to its target. /dev/full is refused when it is opened, so
  // its usual error for a full device does not appear.
  for (const std::string &Path : {P("fifo"), P("to-fifo.sc"), "/dev/null"s, "/dev/full"s}) {
    SCOPED_TRACE(Path);
    ExpectFault(WriteFileBytes(Path, "bytes"), TFileFault::Create, NotRegularFile());
  }
}

TEST_F(FileIo, UncommittedWriteLeavesTheOldFile) {
  Put(P("a.png"), "old picture");
  {
    // The inner block ends the writer's life before the save is finished, and its destructor must
    // then discard the half-written picture.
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
  // The group is changed first, because after setuid the process has no right left to do it. _exit
  // skips the exit handlers inherited from the test program, and the exit status is the one thing
  // reported back.
  if (Pid == 0) _exit(setgid(65534) == 0 && setuid(65534) == 0 && Body() ? 0 : 1);
  int Status = 0;
  waitpid(Pid, &Status, 0);
  return WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}

TEST_F(FileIo, OwnerIsKeptOrTheFileIsWrittenInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to own files of other users";
  Put(P("theirs.sc"), "old");
  chown(P("theirs.sc").c_str(), 65534, 65534);
  // Root can give the replacement file to the old owner, so the ids stay 65534.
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
  // The user nobody cannot create a file owned by root, so the same inode must have been written
  // to keep the owner.
  EXPECT_EQ(Stat(P("shared.sc")).st_ino, Before);

  // Now nobody cannot create files beside the shared one, and the copy of the old bytes needs the
  // state folder made here.
  chmod(Dir.c_str(), 0755);
  fs::create_directories(Dir / "state");
  chown((Dir / "state").c_str(), 65534, 65534);
  {
    TStateHome Home(P("state"));
    EXPECT_TRUE(AsNobody([&] { return !WriteFileBytes(P("shared.sc"), "in place"); }));
  }
  EXPECT_EQ(Get(P("shared.sc")), "in place");
  EXPECT_EQ(Names(), (std::vector<std::string>{"shared.sc", "state", "theirs.sc"}));
}

TEST(FullDisk, FailedWriteKeepsTheOldFile) {
  for (size_t Size : {size_t(2), size_t(100000)}) {
    SCOPED_TRACE(Size);
    TSmallDisk Disk;
    if (!Disk.Mounted) GTEST_SKIP() << Disk.Why;
    std::ofstream(Disk.Path("a.sc")) << "old text";
    // The old file has to be on the disk before the filler takes the remaining room.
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
  // The second link forces the in-place way, where running out of room halfway would spoil the old
  // text. The 20000 bytes must therefore fail before the first of the 6000 old ones is
  // overwritten.
  fs::create_hard_link(Disk.Path("a.sc"), Disk.Path("b.sc"));
  Disk.Fill();
  ExpectFault(WriteFileBytes(Disk.Path("a.sc"), std::string(20000, 'n')), TFileFault::Write,
              Errno(std::errc::no_space_on_device));
  EXPECT_EQ(FileIo::Get(Disk.Path("b.sc")), Old);
  // The short text fits in the room the file already has, so it succeeds on the full disk.
  ASSERT_FALSE(WriteFileBytes(Disk.Path("a.sc"), "short"));
  EXPECT_EQ(FileIo::Get(Disk.Path("b.sc")), "short");
}

} // namespace

// The copy of Path's old bytes, when the one an interrupted save left is of use.
std::string CopyOf(const std::string &Path) {
  auto Copy = LeftoverSaveCopy(Path);
  // The marker keeps a missing copy apart from a copy that is empty.
  return Copy ? FileIo::Get(*Copy) : "<none>";
}

// A child saves A and B in turn until it is killed at a random moment; every round must
// leave one of them whole, in the file or in the copy of its old bytes, and the copy must be
// found under each name of the file.
void KillDuringSaves(const std::string &Atomic, const std::string &InPlace,
                     const std::string &OtherName, const std::function<void()> &AsChild) {
  // The texts differ in letter and length, so a mixture of them, or a part of one, equals neither.
  const std::string A(300000, 'a'), B(200000, 'b');
  auto Whole = [&](const std::string &Bytes) { return Bytes == A || Bytes == B; };
  FileIo::Put(Atomic, A);
  FileIo::Put(InPlace, A);
  std::srand(unsigned(getpid()));
  for (int Round = 0; Round < 50; Round++) {
    // The rounds alternate, 25 for each way of saving. Nothing is cleaned up between them, so
    // later saves also start from a torn file and a leftover copy.
    std::string Path = Round % 2 ? InPlace : Atomic;
    SCOPED_TRACE(Path + " round " + std::to_string(Round));
    pid_t Pid = fork();
    if (Pid == 0) {
      AsChild();
      for (int I = 0;; I++)
        if (WriteFileBytes(Path, I % 2 ? B : A)) _exit(3);
    }
    // The wait is below 20 milliseconds, so the signal can hit any stage of a save.
    usleep(useconds_t(std::rand() % 20000));
    kill(Pid, SIGKILL);
    int Status = 0;
    waitpid(Pid, &Status, 0);
    // A child whose save failed ends with status 3 instead of by the signal.
    ASSERT_TRUE(WIFSIGNALED(Status)) << "the child's save failed";
    const std::string Now = FileIo::Get(Path), Copy = CopyOf(Path);
    if (Path == InPlace) {
      EXPECT_EQ(CopyOf(OtherName), Copy) << "the other name finds it too";
    }
    EXPECT_TRUE(Whole(Now) || Whole(Copy));
    // No false alarm: a whole file is the old text or what the save was to leave.
    if (Whole(Now)) {
      EXPECT_EQ(Copy, "<none>");
    }
  }
  EXPECT_EQ(FileIo::Get(OtherName), FileIo::Get(InPlace));
}

TEST_F(FileIo, KillDuringSavesLeavesOldOrNewWhole) {
  // The file must exist before it can be linked. The helper's Put refills it without replacing it,
  // so the link holds.
  Put(P("inplace.sc"), "");
  fs::create_hard_link(Dir / "inplace.sc", Dir / "other.sc");
  KillDuringSaves(P("atomic.sc"), P("inplace.sc"), P("other.sc"), [] {});
  // Saves by this process remove what the killed ones left, and their own copy.
  ASSERT_FALSE(WriteFileBytes(P("atomic.sc"), "done"));
  ASSERT_FALSE(WriteFileBytes(P("inplace.sc"), "done"));
  EXPECT_FALSE(LeftoverSaveCopy(P("other.sc")));
  EXPECT_EQ(Names(), (std::vector<std::string>{"atomic.sc", "inplace.sc", "other.sc"}));
}

// A folder the user may not write holds the file; the copy goes to the user's state folder.
TEST_F(FileIo, KillDuringSavesInAFolderTheUserMayNotWrite) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the saves as the user nobody";
  fs::create_directories(Dir / "shared");
  fs::create_directories(Dir / "state");
  chown((Dir / "state").c_str(), 65534, 65534);
  chmod(Dir.c_str(), 0755);
  for (const char *Name : {"atomic.sc", "inplace.sc"}) {
    Put(P("shared/") + Name, "");
    // The user nobody owns the files but not the folder, so neither file can be replaced there and
    // both are written in place.
    chown((P("shared/") + Name).c_str(), 65534, 65534);
  }
  fs::create_hard_link(Dir / "shared/inplace.sc", Dir / "shared/other.sc");
  // Set before the fork, so the children inherit the variable.
  TStateHome Home(P("state"));
  KillDuringSaves(P("shared/atomic.sc"), P("shared/inplace.sc"), P("shared/other.sc"), [] {
    // An early exit makes the helper's check for a killing signal fail, so a child that kept
    // root's rights cannot pass unnoticed.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(4);
  });
  EXPECT_TRUE(AsNobody([&] {
    return !WriteFileBytes(P("shared/atomic.sc"), "done") &&
           !WriteFileBytes(P("shared/inplace.sc"), "done") &&
           !LeftoverSaveCopy(P("shared/other.sc"));
  }));
  for (const auto &E : fs::directory_iterator(Dir / "state/zscript"))
    ADD_FAILURE() << "left behind: " << E.path();
}

// With no folder to hold the copy, an in-place save is refused unless the caller takes it.
TEST_F(FileIo, NoPlaceForTheCopyRefusesTheSave) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the save as the user nobody";
  Put(P("a.sc"), "old");
  chown(P("a.sc").c_str(), 65534, 65534);
  chmod(Dir.c_str(), 0755);
  // No folder can be made under /proc, so the state folder cannot serve as a place for the copy.
  TStateHome Home("/proc/no-state-here");
  EXPECT_TRUE(AsNobody([&] {
    TFileResult R = WriteFileBytes(P("a.sc"), "new");
    return R && R->Fault == TFileFault::Create && R->Code == NoSaveCopy();
  }));
  EXPECT_EQ(Get(P("a.sc")), "old");
  // With Optional the caller accepts that no copy exists, and the same save goes through.
  EXPECT_TRUE(AsNobody([&] { return !WriteFileBytes(P("a.sc"), "new", TCopyRule::Optional); }));
  EXPECT_EQ(Get(P("a.sc")), "new");
}

TEST_F(FileIo, OnlyTemporaryFilesOfGoneProcessesAreRemoved) {
  pid_t Live = fork();
  if (Live == 0) {
    // This child merely keeps its process id in use until it is killed below.
    pause();
    _exit(0);
  }
  pid_t Gone = fork();
  if (Gone == 0) _exit(0);
  // Until it is waited for, an ended child still holds its process id, so the id counts as gone
  // only after this call.
  waitpid(Gone, nullptr, 0);
  const std::string Stale = ".a.sc." + std::to_string(Gone) + ".Ab12cd";
  // A removable name is a dot, the file's name, a process id and six characters. These entries
  // each break one condition: a living process, no id, five characters, another file's name, or a
  // lock that is held.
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
  // Locks of flock belong to the open file, so the save meets this one although it runs in the
  // same process. The locked entry has to stay last in Kept.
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
    // Open is told the full new text in advance, so that the file can later be compared with what
    // the save was to leave.
    ASSERT_FALSE(W.Open(P("b.sc"), "new"));
  }
  EXPECT_FALSE(LeftoverSaveCopy(P("b.sc"))) << "nothing changed: the copy goes";
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.sc", "b.sc"}));
  {
    TFileWriter W;
    ASSERT_FALSE(W.Open(P("b.sc"), "new"));
    ASSERT_FALSE(W.Write("ne"));
  }
  // Two of the eight old bytes were overwritten: ne followed by the remaining d text.
  EXPECT_EQ(Get(P("a.sc")), "ned text");
  EXPECT_EQ(CopyOf(P("a.sc")), "old text") << "found under the other name";
  // The next write must not take the mixture for the old text, even when it fails too.
  {
    TFileWriter W;
    ASSERT_FALSE(W.Open(P("b.sc"), "NEW"));
  }
  {
    // Neither this save nor the one before it, which wrote nothing, may replace or drop the older
    // copy, because the file now holds a mixture.
    TFileWriter W;
    ASSERT_FALSE(W.Open(P("b.sc"), "NEW"));
    ASSERT_FALSE(W.Write("NE"));
  }
  EXPECT_EQ(CopyOf(P("b.sc")), "old text");
  fs::remove(Dir / "a.sc");
  ASSERT_FALSE(WriteFileBytes(P("b.sc"), "whole")) << "one link left: replaced, not in place";
  EXPECT_FALSE(LeftoverSaveCopy(P("b.sc"))) << "a complete write ends the copy's use";
  EXPECT_EQ(Names(), std::vector<std::string>{"b.sc"});
}

// Killed after the file took every new byte but before the copy went: no question then.
TEST_F(FileIo, CopyOfASaveThatCompletedGoesSilently) {
  TStateHome Home(P("state")); // of this test alone: others make and remove copies
  Put(P("a.sc"), "old text");
  fs::create_hard_link(Dir / "a.sc", Dir / "b.sc");
  {
    TFileWriter W;
    // Both texts are eight bytes long, so the file's length cannot show whether the save got
    // through.
    ASSERT_FALSE(W.Open(P("a.sc"), "new text"));
    ASSERT_FALSE(W.Write("new text"));
  }
  EXPECT_EQ(Get(P("b.sc")), "new text");
  auto Copies = [this] {
    int N = 0;
    for (const auto &E : fs::directory_iterator(Dir / "state/zscript"))
      N += E.path().string().ends_with(".before-save");
    return N;
  };
  const int Before = Copies();
  EXPECT_GE(Before, 1) << "the copy is still there";
  // The question itself does the tidying: the file equals the announced new text, so the copy is
  // deleted and none is reported.
  EXPECT_FALSE(LeftoverSaveCopy(P("b.sc")));
  EXPECT_EQ(Copies(), Before - 1);
}

// Names near the system's limit: the temporary file and the copy take longer names than the
// file's own, yet a save neither loses its protection nor is refused for want of a copy.
TEST_F(FileIo, LongNamesKeepTheirTemporaryFileAndTheirCopy) {
  TStateHome Home(P("state"));
  // A temporary name adds a dot, a dot and process id, and a dot and six characters. For 250
  // characters that makes at least 260, above the usual limit of 255, while 200 leaves room.
  for (size_t Length : {200, 250, 255}) {
    SCOPED_TRACE(Length);
    const std::string Name(Length - 3, 'n'), Alone = Name + ".sc", Linked = Name + ".SC";
    Put(P(Alone), "old");
    ASSERT_FALSE(WriteFileBytes(P(Alone), "new"));
    EXPECT_EQ(Stat(P(Alone)).st_nlink, 1u);
    EXPECT_EQ(Get(P(Alone)), "new");
    Put(P(Linked), "old text");
    fs::create_hard_link(P(Linked), P("other.sc"));
    {
      TFileWriter W;
      ASSERT_FALSE(W.Open(P(Linked), "new text"));
      // The file is torn here, so the copy must be found under the long name and under the short
      // one.
      ASSERT_FALSE(W.Write("ne"));
    }
    EXPECT_EQ(CopyOf(P(Linked)), "old text");
    EXPECT_EQ(CopyOf(P("other.sc")), "old text");
    ASSERT_FALSE(WriteFileBytes(P(Linked), "new text"));
    EXPECT_EQ(Get(P("other.sc")), "new text");
    EXPECT_EQ(CopyOf(P(Linked)), "<none>");
    // All three names are removed, so that the next length starts with nothing but the state
    // folder.
    fs::remove(P("other.sc"));
    fs::remove(P(Linked));
    fs::remove(P(Alone));
    EXPECT_EQ(Names(), std::vector<std::string>{"state"});
  }
}

// A copy that outlived its file must not be taken for the old text of a new file that the
// system gave the same inode number.
TEST_F(FileIo, ACopyIsNotTheOldTextOfAFileMadeOnItsInodeLater) {
  TStateHome Home(P("state"));
  Put(P("a.sc"), "old text");
  fs::create_hard_link(Dir / "a.sc", Dir / "b.sc");
  // Kept so that the test can tell below whether the inode number was given out again.
  const ino_t Was = Stat(P("a.sc")).st_ino;
  {
    TFileWriter W;
    ASSERT_FALSE(W.Open(P("a.sc"), "new text"));
    ASSERT_FALSE(W.Write("ne"));
  }
  // The copy must exist before the files go, or the later checks would pass without testing
  // anything.
  ASSERT_EQ(CopyOf(P("a.sc")), "old text");
  fs::remove(Dir / "a.sc");
  fs::remove(Dir / "b.sc");
  Put(P("c.sc"), "mine");
  if (Stat(P("c.sc")).st_ino != Was)
    GTEST_SKIP() << "this file system gave the new file a new inode";
  // The inode number matches, so the copy has to be told apart by something more than that number.
  EXPECT_EQ(CopyOf(P("c.sc")), "<none>");
  // Nor is it kept in place of the new file's own old bytes.
  fs::create_hard_link(Dir / "c.sc", Dir / "d.sc");
  {
    TFileWriter W;
    ASSERT_FALSE(W.Open(P("c.sc"), "yours"));
    ASSERT_FALSE(W.Write("yo"));
  }
  // The new file's save stored its own old bytes, although a copy for the same inode number was
  // already there.
  EXPECT_EQ(CopyOf(P("d.sc")), "mine");
}
