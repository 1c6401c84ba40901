#include "fileio/file_io.h"
#include "fileio/file_sys.h"

#include <cerrno>
#include <new>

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
  int Fd = -1;
  ~TFd() {
    if (Fd >= 0) fsys::Close(Fd);
  }
};

TFileResult CheckReadable(const fsys::TInfo &I) {
  if (I.Kind == fsys::TKind::Folder) return Fault(TFileFault::Open, EISDIR);
  if (I.Kind != fsys::TKind::Regular) return TFileError{TFileFault::Open, NotRegularFile()};
  if (I.Size > cMaxFileBytes) return Fault(TFileFault::Open, EFBIG);
  return std::nullopt;
}

constexpr char cDigits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr size_t cRandomChars = 6;
constexpr char cCopySuffix[] = ".before-save";

// ".NAME." for the temporary files of Path: the process id and random characters follow.
std::string TempPrefix(const std::string &Path) {
  size_t Cut = fsys::FolderEnd(Path);
  return Path.substr(0, Cut) + '.' + Path.substr(Cut) + '.';
}

// The process that made Name, when Name is "PID.XXXXXX" as OpenTemp writes it; 0 otherwise.
uint64_t TempOwner(std::string_view Name) {
  size_t Dot = Name.find('.');
  if (Dot == 0 || Dot > 19 || Dot == std::string_view::npos ||
      Name.size() != Dot + 1 + cRandomChars)
    return 0;
  uint64_t Id = 0;
  for (char C : Name.substr(0, Dot)) {
    if (C < '0' || C > '9') return 0;
    Id = Id * 10 + uint64_t(C - '0');
  }
  for (char C : Name.substr(Dot + 1))
    if (std::string_view(cDigits).find(C) == std::string_view::npos) return 0;
  return Id;
}

// Temporary files of Path that a crash left: their process is gone and nothing holds them.
void RemoveStaleTemps(const std::string &Path) {
  std::string Prefix = TempPrefix(Path);
  std::string Folder = Path.substr(0, fsys::FolderEnd(Path)), Start = Prefix.substr(Folder.size());
  for (const std::string &Name : fsys::Names(Folder)) {
    if (!Name.starts_with(Start)) continue;
    uint64_t Owner = TempOwner(std::string_view(Name).substr(Start.size()));
    if (Owner != 0 && Owner != fsys::ProcessId() && !fsys::ProcessRuns(Owner) &&
        !fsys::HeldOpen(Folder + Name))
      fsys::Remove(Folder + Name);
  }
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
  fsys::TInfo I;
  if (int E = fsys::Info(Path, I)) return Fault(TFileFault::Open, E);
  if (auto E = CheckReadable(I)) return E;
  TFd F;
  if (int E = fsys::OpenRead(Path, F.Fd)) return Fault(TFileFault::Open, E);
  if (int E = fsys::InfoOf(F.Fd, I)) return Fault(TFileFault::Open, E);
  if (auto E = CheckReadable(I)) return E;
  std::string Data;
  try {
    Data.reserve(size_t(I.Size));
    char Chunk[65536];
    for (;;) {
      size_t N = 0;
      if (int E = fsys::Read(F.Fd, Chunk, sizeof Chunk, N)) return Fault(TFileFault::Read, E);
      if (N == 0) break;
      // Files that report no size (those of /proc) are held to the same bound.
      if (Data.size() + N > cMaxFileBytes) return Fault(TFileFault::Open, EFBIG);
      Data.append(Chunk, N);
    }
  } catch (const std::bad_alloc &) {
    return Fault(TFileFault::Open, ENOMEM);
  }
  Bytes = std::move(Data);
  return std::nullopt;
}

std::string SaveCopyPath(const std::string &Path) {
  return TempPrefix(Path).erase(TempPrefix(Path).size() - 1) + cCopySuffix;
}

bool FileExists(const std::string &Path) {
  fsys::TInfo I;
  return fsys::Info(Path, I) == 0;
}

std::optional<std::string> LeftoverSaveCopy(const std::string &Path) {
  std::string Target = Path;
  if (fsys::FollowLinks(Target)) return std::nullopt;
  std::string Copy = SaveCopyPath(Target);
  fsys::TInfo I;
  if (fsys::Info(Copy, I) != 0 || I.Kind != fsys::TKind::Regular) return std::nullopt;
  return Copy;
}

TFileResult DiscardSaveCopy(const std::string &Path) {
  auto Copy = LeftoverSaveCopy(Path);
  if (!Copy) return std::nullopt;
  if (int E = fsys::Remove(*Copy)) return Fault(TFileFault::Create, E);
  return std::nullopt;
}

TFileWriter::~TFileWriter() {
  DropTemp();
  if (Fd >= 0) fsys::Close(Fd);
  // The copy stays when the file holds part of the new bytes: it is then the only whole text.
  if (!Copy.empty() && !Touched && !CopyLeftBefore) fsys::Remove(Copy);
}

void TFileWriter::DropTemp() {
  if (Temp.empty()) return;
  if (Fd >= 0) fsys::Close(Fd);
  Fd = -1;
  fsys::Remove(Temp);
  Temp.clear();
}

// A new name beside the target, created by this call alone; the error tells why not.
int TFileWriter::OpenTemp(const std::string &For, int Mode) {
  std::string Prefix = TempPrefix(For) + std::to_string(fsys::ProcessId()) + '.';
  int E = EEXIST;
  for (unsigned Try = 0; Try < 100 && E == EEXIST; Try++) {
    unsigned char Random[cRandomChars] = {};
    fsys::RandomBytes(Random, sizeof Random);
    std::string Name = Prefix;
    for (unsigned char R : Random)
      Name += cDigits[R % (sizeof cDigits - 1)];
    E = fsys::CreateNew(Name, Mode, Fd);
    if (E == 0) Temp = Name;
  }
  return E;
}

TFileResult TFileWriter::Open(const std::string &Path, uint64_t SizeHint) {
  fsys::TInfo I;
  if (fsys::Info(Path, I) == 0 && I.Kind != fsys::TKind::Regular) {
    if (I.Kind == fsys::TKind::Folder) return Failed = Fault(TFileFault::Create, EISDIR);
    // A device or FIFO takes the bytes as they come: there is nothing to replace.
    Regular = false;
    Target = Path;
    if (int E = fsys::OpenWrite(Path, Fd)) Failed = Fault(TFileFault::Create, E);
    return Failed;
  }
  Target = Path;
  if (int E = fsys::FollowLinks(Target)) return Failed = Fault(TFileFault::Create, E);
  RemoveStaleTemps(Target);
  if (int E = fsys::Info(Target, I)) {
    if (E == ENOENT) E = OpenTemp(Target, 0666);
    if (E) Failed = Fault(TFileFault::Create, E);
    return Failed;
  }
  // Permission bits decide, so that a read-only file is kept from root as well.
  if (!I.WriteBits) return Failed = Fault(TFileFault::Create, EACCES);
  if (int E = fsys::MayWrite(Target)) return Failed = Fault(TFileFault::Create, E);
  // Private until it has the old file's owner and mode.
  if (I.Links == 1 && OpenTemp(Target, 0600) == 0) {
    if (fsys::CopyOwnerAndMode(Fd, Target)) return std::nullopt;
    DropTemp();
  }
  return Failed = OpenInPlace(I.Size, SizeHint);
}

// The old bytes in a file beside the target, durable before the target changes; false when
// no such file can be made (a folder the user may not write), and the write goes on without.
bool TFileWriter::KeepCopy() {
  // A copy that an interrupted write left is kept as it is: the file may be the mixture.
  fsys::TInfo I;
  if (fsys::Info(SaveCopyPath(Target), I) == 0 && I.Kind == fsys::TKind::Regular) {
    Copy = SaveCopyPath(Target);
    CopyLeftBefore = true;
    return true;
  }
  TFd In;
  if (fsys::OpenRead(Target, In.Fd) != 0 || OpenTemp(Target, 0600) != 0) return false;
  char Chunk[65536];
  bool Ok = true;
  for (size_t N = 1; Ok && N > 0;) {
    Ok = fsys::Read(In.Fd, Chunk, sizeof Chunk, N) == 0;
    for (size_t Put = 0, Done = 0; Ok && Put < N; Put += Done)
      Ok = fsys::Write(Fd, Chunk + Put, N - Put, Done) == 0 && Done > 0;
  }
  Ok = Ok && fsys::Flush(Fd) == 0;
  int F = Fd;
  Fd = -1;
  Ok = fsys::Close(F) == 0 && Ok;
  std::string Name = SaveCopyPath(Target);
  if (!Ok || fsys::Replace(Temp, Name) != 0) {
    DropTemp();
    return false;
  }
  Temp.clear();
  Copy = Name;
  return true;
}

TFileResult TFileWriter::OpenInPlace(uint64_t OldSize, uint64_t SizeHint) {
  if (OldSize > 0) KeepCopy();
  if (int E = fsys::OpenWrite(Target, Fd)) return Fault(TFileFault::Create, E);
  // A full disk shows here, before the first byte of the old text changes.
  if (int E = fsys::Claim(Fd, OldSize, SizeHint)) {
    if (fsys::Truncate(Fd, OldSize) != 0) {
      // The old text is whole either way; only its end may carry unused space.
    }
    return Fault(TFileFault::Write, E);
  }
  return std::nullopt;
}

TFileResult TFileWriter::Write(std::string_view Bytes) {
  while (!Failed && !Bytes.empty()) {
    size_t N = 0;
    Touched = Touched || Temp.empty();
    int E = fsys::Write(Fd, Bytes.data(), Bytes.size(), N);
    if (E != 0 || N == 0) {
      Failed = Fault(TFileFault::Write, E ? E : ENOSPC);
      break;
    }
    Written += N;
    Bytes.remove_prefix(N);
  }
  return Failed;
}

TFileResult TFileWriter::Commit() {
  if (Failed) return Failed;
  if (Regular && Temp.empty()) {
    Touched = true;
    if (int E = fsys::Truncate(Fd, Written)) return Failed = Fault(TFileFault::Write, E);
  }
  if (Regular)
    if (int E = fsys::Flush(Fd)) return Failed = Fault(TFileFault::Write, E);
  int F = Fd;
  Fd = -1;
  if (int E = fsys::Close(F)) return Failed = Fault(TFileFault::Write, E);
  if (!Temp.empty()) {
    if (int E = fsys::Replace(Temp, Target)) return Failed = Fault(TFileFault::Write, E);
    Temp.clear();
  }
  // The file is whole again, whichever path wrote it: a copy left before has no more use.
  if (Regular) fsys::Remove(Copy.empty() ? SaveCopyPath(Target) : Copy);
  Copy.clear();
  return std::nullopt;
}

TFileResult WriteFileBytes(const std::string &Path, std::string_view Bytes) {
  TFileWriter Writer;
  if (auto E = Writer.Open(Path, Bytes.size())) return E;
  if (auto E = Writer.Write(Bytes)) return E;
  return Writer.Commit();
}
