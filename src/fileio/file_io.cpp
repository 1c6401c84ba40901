#include "fileio/file_io.h"
#include "fileio/file_sys.h"

#include <cerrno>
#include <cstdio>
#include <new>

namespace {

class TFileCategory : public std::error_category {
public:
  const char *name() const noexcept override { return "file"; }
  std::string message(int Code) const override {
    return Code == cNoCopy ? "No place can hold a copy of the old bytes while the file is written"
                           : "Not a regular file";
  }
  static constexpr int cNotRegular = 1, cNoCopy = 2;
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
constexpr std::string_view cCopySuffix = ".before-save";

uint64_t Fnv1a(std::string_view Bytes) {
  uint64_t H = 0xcbf29ce484222325ULL;
  for (unsigned char C : Bytes)
    H = (H ^ C) * 0x100000001b3ULL;
  return H;
}

std::string IdentityText(const fsys::TInfo &I) {
  return std::to_string(I.Device) + '-' + std::to_string(I.Node) + '-' + std::to_string(I.Birth);
}

// "LENGTH-HASH" of the bytes a write is to leave.
std::string PlanText(std::string_view Bytes) {
  char Hash[17];
  std::snprintf(Hash, sizeof Hash, "%016llx", static_cast<unsigned long long>(Fnv1a(Bytes)));
  return std::to_string(Bytes.size()) + '-' + Hash;
}

// A copy of old bytes: "STEM.IDENTITY.PLAN.before-save" in Folder.
struct TSaveCopy {
  std::string Folder, Stem, Plan;
  std::string Path() const;
};

std::string TSaveCopy::Path() const {
  return Folder + Stem + '.' + Plan + std::string(cCopySuffix);
}

// The copy of the file Identity names in Folder, if one is there.
std::optional<TSaveCopy> CopyIn(const std::string &Folder, const std::string &Identity) {
  const std::string Mark = '.' + Identity + '.';
  for (const std::string &Name : fsys::Names(Folder)) {
    if (!Name.ends_with(cCopySuffix)) continue;
    std::string_view Rest = std::string_view(Name).substr(0, Name.size() - cCopySuffix.size());
    size_t Dot = Rest.rfind('.');
    if (Dot == Rest.npos || Dot < Mark.size() ||
        Rest.substr(Dot + 1 - Mark.size(), Mark.size()) != Mark)
      continue;
    return TSaveCopy{Folder, std::string(Rest.substr(0, Dot)), std::string(Rest.substr(Dot + 1))};
  }
  return std::nullopt;
}

std::string FolderOf(const std::string &Path) {
  return Path.substr(0, fsys::FolderEnd(Path));
}

// Beside the file, then in the state folder.
std::optional<TSaveCopy> FindCopy(const std::string &Target, const std::string &Identity) {
  if (auto Found = CopyIn(FolderOf(Target), Identity)) return Found;
  std::string State = fsys::StateFolder(false);
  if (!State.empty() && State != FolderOf(Target)) return CopyIn(State, Identity);
  return std::nullopt;
}

// Whether the file at Target holds what the interrupted write was to leave, or still the
// old bytes: the copy is then of no more use.
bool CopyIsSpent(const std::string &Target, const TSaveCopy &Copy) {
  std::string Now, Old;
  if (ReadFileBytes(Target, Now)) return false;
  if (PlanText(Now) == Copy.Plan) return true;
  return !ReadFileBytes(Copy.Path(), Old) && Old == Now;
}

// The start of a file's name that its temporary files and copies carry: what they add makes
// them up to 114 bytes longer, and the name itself may take all the 255 a folder allows.
std::string ShortName(std::string_view Name) {
  constexpr size_t cKept = 128;
  if (Name.size() <= cKept) return std::string(Name);
  size_t Cut = cKept;
  // Whole characters, so that the name stays UTF-8 where the system converts it.
  while (Cut > 0 && (static_cast<unsigned char>(Name[Cut]) & 0xC0) == 0x80)
    Cut--;
  return std::string(Name.substr(0, Cut));
}

// ".NAME." for the temporary files of Path: the process id and random characters follow.
std::string TempPrefix(const std::string &Path) {
  size_t Cut = fsys::FolderEnd(Path);
  return Path.substr(0, Cut) + '.' + ShortName(std::string_view(Path).substr(Cut)) + '.';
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

static const TFileCategory &FileCategory() {
  static const TFileCategory Category;
  return Category;
}

std::error_code NotRegularFile() {
  return std::error_code(TFileCategory::cNotRegular, FileCategory());
}

std::error_code NoSaveCopy() {
  return std::error_code(TFileCategory::cNoCopy, FileCategory());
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

bool FileExists(const std::string &Path) {
  fsys::TInfo I;
  return fsys::Info(Path, I) == 0;
}

TFileStamp FileStampOf(const std::string &Path) {
  fsys::TInfo I;
  if (fsys::Info(Path, I) != 0) return {};
  return {true, I.Device, I.Node, I.Size, I.ModTime};
}

std::optional<std::string> LeftoverSaveCopy(const std::string &Path) {
  std::string Target = Path;
  fsys::TInfo I;
  if (fsys::FollowLinks(Target) || fsys::Info(Target, I) || I.Kind != fsys::TKind::Regular)
    return std::nullopt;
  auto Copy = FindCopy(Target, IdentityText(I));
  if (!Copy) return std::nullopt;
  if (CopyIsSpent(Target, *Copy)) {
    fsys::Remove(Copy->Path());
    return std::nullopt;
  }
  return Copy->Path();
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

// A new name beside For, created by this call alone; the error tells why not.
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

TFileResult TFileWriter::Open(const std::string &Path, std::string_view Planned, TCopyRule Rule) {
  // Refused unopened: opening a FIFO or a device may block or act.
  fsys::TInfo I;
  if (fsys::Info(Path, I) == 0 && I.Kind != fsys::TKind::Regular)
    return Failed = I.Kind == fsys::TKind::Folder
                        ? Fault(TFileFault::Create, EISDIR)
                        : TFileError{TFileFault::Create, NotRegularFile()};
  Target = Path;
  if (int E = fsys::FollowLinks(Target)) return Failed = Fault(TFileFault::Create, E);
  RemoveStaleTemps(Target);
  if (std::string State = fsys::StateFolder(false); !State.empty())
    RemoveStaleTemps(State + Target.substr(fsys::FolderEnd(Target)));
  if (int E = fsys::Info(Target, I)) {
    if (E == ENOENT) E = OpenTemp(Target, 0666);
    if (E) Failed = Fault(TFileFault::Create, E);
    return Failed;
  }
  // Permission bits decide, so that a read-only file is kept from root as well.
  if (!I.WriteBits) return Failed = Fault(TFileFault::Create, EACCES);
  if (int E = fsys::MayWrite(Target)) return Failed = Fault(TFileFault::Create, E);
  Identity = IdentityText(I);
  // Private until it has the old file's owner and mode.
  if (I.Links == 1 && OpenTemp(Target, 0600) == 0) {
    if (fsys::CopyOwnerAndMode(Fd, Target)) return std::nullopt;
    DropTemp();
  }
  return Failed = OpenInPlace(I, Planned, Rule);
}

// The old bytes in a file of Folder named Name, durable before the target changes.
bool TFileWriter::CopyInto(const std::string &Folder, const std::string &Name) {
  TFd In;
  // Named as the file's own temporary files, so that the same saves find them gone stale.
  const std::string For = Folder + Target.substr(fsys::FolderEnd(Target));
  if (fsys::OpenRead(Target, In.Fd) != 0 || OpenTemp(For, 0600) != 0) return false;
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
  if (!Ok || fsys::Replace(Temp, Folder + Name) != 0) {
    DropTemp();
    return false;
  }
  Temp.clear();
  Copy = Folder + Name;
  return true;
}

// False when no folder can hold the copy (the file's folder may not be written and there is
// no state folder, or the disks are full).
bool TFileWriter::KeepCopy(const fsys::TInfo &Old, std::string_view Planned) {
  const std::string Plan = PlanText(Planned);
  if (auto Left = FindCopy(Target, Identity)) {
    if (!CopyIsSpent(Target, *Left)) {
      // The file may be the mixture an interrupted write left: that copy is the old text. It
      // takes this write's plan, so that this write completed shows as such.
      TSaveCopy Renamed = *Left;
      Renamed.Plan = Plan;
      Copy = fsys::Replace(Left->Path(), Renamed.Path()) == 0 ? Renamed.Path() : Left->Path();
      CopyLeftBefore = true;
      return true;
    }
    fsys::Remove(Left->Path());
  }
  const std::string Base = ShortName(std::string_view(Target).substr(fsys::FolderEnd(Target)));
  const std::string Tail = '.' + Identity + '.' + Plan + std::string(cCopySuffix);
  const std::string Beside = FolderOf(Target);
  if (Old.Links == 1 && CopyInto(Beside, '.' + Base + Tail)) return true;
  std::string State = fsys::StateFolder(true);
  if (!State.empty() && State != Beside && CopyInto(State, Base + Tail)) return true;
  return Old.Links > 1 && CopyInto(Beside, '.' + Base + Tail);
}

TFileResult TFileWriter::OpenInPlace(const fsys::TInfo &Old, std::string_view Planned,
                                     TCopyRule Rule) {
  if (Old.Size > 0 && !KeepCopy(Old, Planned) && Rule == TCopyRule::Required)
    return TFileError{TFileFault::Create, NoSaveCopy()};
  if (int E = fsys::OpenWrite(Target, Fd)) return Fault(TFileFault::Create, E);
  // What was checked may have been swapped for a FIFO or a device since.
  fsys::TInfo Now;
  if (int E = fsys::InfoOf(Fd, Now)) return Fault(TFileFault::Create, E);
  if (Now.Kind != fsys::TKind::Regular) return TFileError{TFileFault::Create, NotRegularFile()};
  // A full disk shows here, before the first byte of the old text changes.
  if (int E = fsys::Claim(Fd, Old.Size, Planned.size())) {
    if (fsys::Truncate(Fd, Old.Size) != 0) {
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
  if (Temp.empty()) {
    Touched = true;
    if (int E = fsys::Truncate(Fd, Written)) return Failed = Fault(TFileFault::Write, E);
  }
  if (int E = fsys::Flush(Fd)) return Failed = Fault(TFileFault::Write, E);
  int F = Fd;
  Fd = -1;
  if (int E = fsys::Close(F)) return Failed = Fault(TFileFault::Write, E);
  if (!Temp.empty()) {
    if (int E = fsys::Replace(Temp, Target)) return Failed = Fault(TFileFault::Write, E);
    Temp.clear();
  }
  // The file is whole again, whichever path wrote it: a copy left before has no more use.
  if (Copy.empty() && !Identity.empty())
    if (auto Left = FindCopy(Target, Identity)) Copy = Left->Path();
  if (!Copy.empty()) fsys::Remove(Copy);
  Copy.clear();
  return std::nullopt;
}

TFileResult WriteFileBytes(const std::string &Path, std::string_view Bytes, TCopyRule Rule) {
  TFileWriter Writer;
  if (auto E = Writer.Open(Path, Bytes, Rule)) return E;
  if (auto E = Writer.Write(Bytes)) return E;
  return Writer.Commit();
}
