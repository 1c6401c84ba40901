/*
 * Thin wrappers over POSIX and Linux calls that turn each outcome into 0 or an errno value, with
 * results passed back through reference parameters. Nothing is kept between calls except what the
 * caller holds as a descriptor. The errno value has to be picked up straight after the failing
 * call, before another call can replace it. Interrupted reads and writes are retried here, while
 * short counts are left to the caller.
 */
#include "fileio/file_sys.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fsys {

namespace {

void Describe(const struct stat &St, TInfo &I) {
  I.Kind = S_ISREG(St.st_mode)   ? TKind::Regular
           : S_ISDIR(St.st_mode) ? TKind::Folder
                                 : TKind::Other;
  I.Size = uint64_t(St.st_size);
  I.Links = uint64_t(St.st_nlink);
  // One write bit of owner, group or others is enough: mode 0444 gives false, 0464 gives true.
  I.WriteBits = (St.st_mode & 0222) != 0;
  I.Device = uint64_t(St.st_dev);
  I.Node = uint64_t(St.st_ino);
  I.ModTime = uint64_t(St.st_mtim.tv_sec) * 1000000000u + uint64_t(St.st_mtim.tv_nsec);
}

// Ok must come from the call just made, since errno is read here and only on failure.
int Err(bool Ok) {
  return Ok ? 0 : errno;
}

// The birth time of what Fd (or, with Fd AT_FDCWD, Path) is, 0 where it is not kept.
uint64_t BirthOf(int Fd, const char *Path) {
  struct statx X;
  // With AT_EMPTY_PATH the empty path means Fd itself. The mask is tested as well because statx
  // can succeed without filling in the birth time.
  if (statx(Fd, Path, Fd == AT_FDCWD ? 0 : AT_EMPTY_PATH, STATX_BTIME, &X) != 0 ||
      !(X.stx_mask & STATX_BTIME))
    return 0;
  return uint64_t(X.stx_btime.tv_sec) * 1000000000u + uint64_t(X.stx_btime.tv_nsec);
}

} // namespace

// Without a slash, rfind gives npos and adding 1 wraps it to 0; "a/b.txt" gives 2, so substr(0, 2)
// is the folder with its slash.
size_t FolderEnd(const std::string &Path) {
  return Path.rfind('/') + 1;
}

// Path is rewritten at each hop, so after an error it may name a link halfway along the chain. A
// missing target ends the chain with 0, and 40 links in a row, as in a cycle, give ELOOP.
int FollowLinks(std::string &Path) {
  for (int Hops = 0; Hops < 40; Hops++) {
    struct stat St;
    if (lstat(Path.c_str(), &St) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(St.st_mode)) return 0;
    char Link[PATH_MAX];
    ssize_t N = readlink(Path.c_str(), Link, sizeof Link);
    if (N < 0) return errno;
    // readlink cuts a long target without saying so, so a full buffer is treated as cut.
    if (size_t(N) == sizeof Link) return ENAMETOOLONG;
    std::string To(Link, size_t(N));
    // A relative target counts from the link's own folder: "/a/l" leading to "b" becomes "/a/b".
    Path = To.front() == '/' ? To : Path.substr(0, FolderEnd(Path)) + To;
  }
  return ELOOP;
}

int Info(const std::string &Path, TInfo &I) {
  struct stat St;
  if (stat(Path.c_str(), &St) != 0) return errno;
  Describe(St, I);
  I.Birth = BirthOf(AT_FDCWD, Path.c_str());
  return 0;
}

int InfoOf(int Fd, TInfo &I) {
  struct stat St;
  if (fstat(Fd, &St) != 0) return errno;
  Describe(St, I);
  I.Birth = BirthOf(Fd, "");
  return 0;
}

int MayWrite(const std::string &Path) {
  return Err(access(Path.c_str(), W_OK) == 0);
}

int OpenRead(const std::string &Path, int &Fd) {
  // Non-blocking: opening a FIFO found after the check must not wait for a writer.
  Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  return Err(Fd >= 0);
}

// Non-blocking for the same reason; on a regular file the flag changes nothing.
int OpenWrite(const std::string &Path, int &Fd) {
  Fd = open(Path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  return Err(Fd >= 0);
}

// The lock tells a live writer from a gone one across process namespaces, where a pid can't.
int CreateNew(const std::string &Path, int Mode, int &Fd) {
  // O_EXCL makes an existing name fail with EEXIST, so another process's file is never opened
  // here.
  Fd = open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, Mode);
  if (Fd >= 0 && flock(Fd, LOCK_EX | LOCK_NB) != 0) {
    // A file system without locks: the process id alone tells.
  }
  return Err(Fd >= 0);
}

// Tries to take the lock CreateNew holds; getting it means nobody has it, and close gives it up
// again. Any failure but ENOENT counts as held.
bool HeldOpen(const std::string &Path) {
  int Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (Fd < 0) return errno != ENOENT;
  bool Held = flock(Fd, LOCK_EX | LOCK_NB) != 0;
  close(Fd);
  return Held;
}

bool CopyOwnerAndMode(int Fd, const std::string &Path) {
  struct stat Old, New;
  // The owner is changed only when it differs, as an ordinary user may not give files away. The
  // mode comes last because a change of owner can clear the set-user-id and set-group-id bits.
  return stat(Path.c_str(), &Old) == 0 && fstat(Fd, &New) == 0 &&
         ((New.st_uid == Old.st_uid && New.st_gid == Old.st_gid) ||
          fchown(Fd, Old.st_uid, Old.st_gid) == 0) &&
         fchmod(Fd, Old.st_mode & 07777) == 0;
}

int Read(int Fd, char *Data, size_t Size, size_t &Done) {
  for (;;) {
    ssize_t N = read(Fd, Data, Size);
    if (N < 0 && errno == EINTR) continue;
    Done = N < 0 ? 0 : size_t(N);
    return Err(N >= 0);
  }
}

int Write(int Fd, const char *Data, size_t Size, size_t &Done) {
  for (;;) {
    ssize_t N = write(Fd, Data, Size);
    if (N < 0 && errno == EINTR) continue;
    Done = N < 0 ? 0 : size_t(N);
    return Err(N >= 0);
  }
}

// From Old 100 to New 250 this reserves 150 bytes at offset 100, and the file is then 250 bytes
// long. posix_fallocate returns its error instead of setting errno, so Err is not used.
int Claim(int Fd, uint64_t Old, uint64_t New) {
  if (New <= Old) return 0;
  int E = posix_fallocate(Fd, off_t(Old), off_t(New - Old));
  return E == EOPNOTSUPP || E == EINVAL ? 0 : E;
}

int Truncate(int Fd, uint64_t Size) {
  return Err(ftruncate(Fd, off_t(Size)) == 0);
}

int Flush(int Fd) {
  return Err(fsync(Fd) == 0);
}

// On Linux the descriptor is already released when close reports EINTR; a second close could hit a
// descriptor opened meanwhile by another thread.
int Close(int Fd) {
  return close(Fd) == 0 || errno == EINTR ? 0 : errno;
}

int Replace(const std::string &From, const std::string &To) {
  if (rename(From.c_str(), To.c_str()) != 0) return errno;
  // So that the rename itself survives a crash; a failure here loses nothing already written.
  std::string Folder = To.substr(0, FolderEnd(To));
  int F = open(Folder.empty() ? "." : Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (F >= 0) {
    fsync(F);
    close(F);
  }
  return 0;
}

int Remove(const std::string &Path) {
  return Err(unlink(Path.c_str()) == 0);
}

std::vector<std::string> Names(const std::string &Folder) {
  std::vector<std::string> All;
  DIR *D = opendir(Folder.empty() ? "." : Folder.c_str());
  if (!D) return All;
  while (dirent *E = readdir(D)) {
    std::string Name = E->d_name;
    if (Name != "." && Name != "..") All.push_back(Name);
  }
  closedir(D);
  return All;
}

std::string StateFolder(bool Create) {
  const char *State = std::getenv("XDG_STATE_HOME"), *Home = std::getenv("HOME");
  std::string Folder;
  // The base directory rules ignore a relative value.
  if (State && State[0] == '/')
    Folder = State;
  else if (Home && Home[0] == '/')
    Folder = std::string(Home) + "/.local/state";
  else
    return {};
  Folder += "/zscript/";
  if (!Create) return Folder;
  // Makes each parent in turn: "/h/.local/state/zscript/" gives "/h", "/h/.local" and so on. The
  // search starts at 1 to pass the root, and the closing slash brings in the last folder.
  for (size_t End = 1; (End = Folder.find('/', End)) != std::string::npos; End++)
    if (mkdir(Folder.substr(0, End).c_str(), 0700) != 0 && errno != EEXIST) return {};
  return Folder;
}

uint64_t ProcessId() {
  return uint64_t(getpid());
}

bool ProcessRuns(uint64_t Id) {
  // To kill, 0 means the caller's process group, and a larger number could turn into a negative
  // pid, which names a group too.
  if (Id == 0 || Id > uint64_t(INT_MAX)) return false;
  // Signal 0 only asks whether the process exists; EPERM means it does, under another user.
  return kill(pid_t(Id), 0) == 0 || errno != ESRCH;
}

void RandomBytes(unsigned char *Data, size_t Size) {
  if (getrandom(Data, Size, 0) != ssize_t(Size))
    for (size_t I = 0; I < Size; I++)
      Data[I] = (unsigned char)(Data[I] + I * 37 + uintptr_t(Data));
}

} // namespace fsys
