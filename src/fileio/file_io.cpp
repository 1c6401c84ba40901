#include "fileio/file_io.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <new>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class TFileCategory : public std::error_category {
public:
  const char *name() const noexcept override { return "file"; }
  std::string message(int) const override { return "Not a regular file"; }
};

TFileResult Fault(TFileFault Kind, int Errno) {
  return TFileError{Kind, std::error_code(Errno, std::generic_category())};
}

struct TFd {
  int Fd;
  ~TFd() {
    if (Fd >= 0) close(Fd);
  }
};

TFileResult CheckReadable(const struct stat &St) {
  if (S_ISDIR(St.st_mode)) return Fault(TFileFault::Open, EISDIR);
  if (!S_ISREG(St.st_mode)) return TFileError{TFileFault::Open, NotRegularFile()};
  if (uint64_t(St.st_size) > cMaxFileBytes) return Fault(TFileFault::Open, EFBIG);
  return std::nullopt;
}

std::string FolderOf(const std::string &Path) {
  return Path.substr(0, Path.rfind('/') + 1);
}

// Follows a chain of symbolic links to the file it ends at, which need not exist yet.
TFileResult FollowLinks(std::string &Path) {
  for (int Hops = 0; Hops < 40; Hops++) {
    struct stat St;
    if (lstat(Path.c_str(), &St) != 0)
      return errno == ENOENT ? std::nullopt : Fault(TFileFault::Create, errno);
    if (!S_ISLNK(St.st_mode)) return std::nullopt;
    char Link[PATH_MAX];
    ssize_t N = readlink(Path.c_str(), Link, sizeof Link);
    if (N < 0) return Fault(TFileFault::Create, errno);
    if (size_t(N) == sizeof Link) return Fault(TFileFault::Create, ENAMETOOLONG);
    std::string To(Link, size_t(N));
    Path = To.front() == '/' ? To : FolderOf(Path) + To;
  }
  return Fault(TFileFault::Create, ELOOP);
}

// So that the rename itself survives a crash; a failure here loses nothing already written.
void SyncFolder(const std::string &Path) {
  std::string Folder = FolderOf(Path);
  TFd F{open(Folder.empty() ? "." : Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (F.Fd >= 0) fsync(F.Fd);
}

} // namespace

std::error_code NotRegularFile() {
  static const TFileCategory Category;
  return std::error_code(1, Category);
}

std::string FileErrorMessage(const TFileError &Error, const std::string &Path) {
  switch (Error.Fault) {
  case TFileFault::Open: return "Unable to open file \"" + Path + "\"";
  case TFileFault::Read: return "Stream read error";
  case TFileFault::Create: return "Unable to create file \"" + Path + "\"";
  case TFileFault::Write: return "Stream write error";
  }
  return {};
}

TFileResult ReadFileBytes(const std::string &Path, std::string &Bytes) {
  // Checked before opening as well: opening a device or a FIFO may block or act.
  struct stat St;
  if (stat(Path.c_str(), &St) != 0) return Fault(TFileFault::Open, errno);
  if (auto E = CheckReadable(St)) return E;
  TFd F{open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
  if (F.Fd < 0) return Fault(TFileFault::Open, errno);
  if (fstat(F.Fd, &St) != 0) return Fault(TFileFault::Open, errno);
  if (auto E = CheckReadable(St)) return E;
  std::string Data;
  try {
    Data.reserve(size_t(St.st_size));
    char Chunk[65536];
    for (;;) {
      ssize_t N = read(F.Fd, Chunk, sizeof Chunk);
      if (N < 0 && errno == EINTR) continue;
      if (N < 0) return Fault(TFileFault::Read, errno);
      if (N == 0) break;
      // Files that report no size (those of /proc) are held to the same bound.
      if (Data.size() + size_t(N) > cMaxFileBytes) return Fault(TFileFault::Open, EFBIG);
      Data.append(Chunk, size_t(N));
    }
  } catch (const std::bad_alloc &) {
    return Fault(TFileFault::Open, ENOMEM);
  }
  Bytes = std::move(Data);
  return std::nullopt;
}

TFileWriter::~TFileWriter() {
  DropTemp();
  if (Fd >= 0) close(Fd);
}

void TFileWriter::DropTemp() {
  if (Temp.empty()) return;
  if (Fd >= 0) close(Fd);
  Fd = -1;
  unlink(Temp.c_str());
  Temp.clear();
}

// A new name beside the target, created by this call alone (O_EXCL); errno tells why not.
bool TFileWriter::OpenTemp(int Mode) {
  static const char cDigits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  size_t Cut = Target.rfind('/') + 1;
  for (unsigned Try = 0; Try < 100; Try++) {
    unsigned char Random[6] = {};
    if (getrandom(Random, sizeof Random, 0) != ssize_t(sizeof Random)) Random[0] = Try;
    std::string Name = Target.substr(0, Cut) + '.' + Target.substr(Cut) + '.';
    for (unsigned char R : Random)
      Name += cDigits[R % (sizeof cDigits - 1)];
    Fd = open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, Mode);
    if (Fd >= 0) {
      Temp = Name;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

TFileResult TFileWriter::Open(const std::string &Path, uint64_t SizeHint) {
  struct stat St;
  if (stat(Path.c_str(), &St) == 0 && !S_ISREG(St.st_mode)) {
    if (S_ISDIR(St.st_mode)) return Failed = Fault(TFileFault::Create, EISDIR);
    // A device or FIFO takes the bytes as they come: there is nothing to replace.
    Regular = false;
    Target = Path;
    Fd = open(Path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (Fd < 0) Failed = Fault(TFileFault::Create, errno);
    return Failed;
  }
  Target = Path;
  if ((Failed = FollowLinks(Target))) return Failed;
  if (lstat(Target.c_str(), &St) != 0) {
    if (errno != ENOENT || !OpenTemp(0666)) Failed = Fault(TFileFault::Create, errno);
    return Failed;
  }
  // Permission bits decide, so that a read-only file is kept from root as well.
  if (!(St.st_mode & 0222)) return Failed = Fault(TFileFault::Create, EACCES);
  if (access(Target.c_str(), W_OK) != 0) return Failed = Fault(TFileFault::Create, errno);
  // Private until it has the old file's owner and mode.
  if (St.st_nlink == 1 && OpenTemp(0600)) {
    struct stat New;
    bool Same = fstat(Fd, &New) == 0 &&
                ((New.st_uid == St.st_uid && New.st_gid == St.st_gid) ||
                 fchown(Fd, St.st_uid, St.st_gid) == 0) &&
                fchmod(Fd, St.st_mode & 07777) == 0;
    if (Same) return std::nullopt;
    DropTemp();
  }
  return Failed = OpenInPlace(uint64_t(St.st_size), SizeHint);
}

TFileResult TFileWriter::OpenInPlace(uint64_t OldSize, uint64_t SizeHint) {
  Fd = open(Target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (Fd < 0) return Fault(TFileFault::Create, errno);
  // A full disk shows here, before the first byte of the old text changes.
  if (SizeHint > OldSize) {
    int E = posix_fallocate(Fd, off_t(OldSize), off_t(SizeHint - OldSize));
    if (E != 0 && E != EOPNOTSUPP && E != EINVAL) {
      if (ftruncate(Fd, off_t(OldSize)) != 0) {
        // The old text is whole either way; only its end may carry unused space.
      }
      return Fault(TFileFault::Write, E);
    }
  }
  return std::nullopt;
}

TFileResult TFileWriter::Write(std::string_view Bytes) {
  while (!Failed && !Bytes.empty()) {
    ssize_t N = ::write(Fd, Bytes.data(), Bytes.size());
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) {
      Failed = Fault(TFileFault::Write, N < 0 ? errno : ENOSPC);
      break;
    }
    Written += uint64_t(N);
    Bytes.remove_prefix(size_t(N));
  }
  return Failed;
}

TFileResult TFileWriter::Commit() {
  if (Failed) return Failed;
  if (Regular && Temp.empty() && ftruncate(Fd, off_t(Written)) != 0)
    return Failed = Fault(TFileFault::Write, errno);
  if (Regular && fsync(Fd) != 0) return Failed = Fault(TFileFault::Write, errno);
  int F = Fd;
  Fd = -1;
  if (close(F) != 0 && errno != EINTR) return Failed = Fault(TFileFault::Write, errno);
  if (Temp.empty()) return std::nullopt;
  if (rename(Temp.c_str(), Target.c_str()) != 0) return Failed = Fault(TFileFault::Write, errno);
  Temp.clear();
  SyncFolder(Target);
  return std::nullopt;
}

TFileResult WriteFileBytes(const std::string &Path, std::string_view Bytes) {
  TFileWriter Writer;
  if (auto E = Writer.Open(Path, Bytes.size())) return E;
  if (auto E = Writer.Write(Bytes)) return E;
  return Writer.Commit();
}
