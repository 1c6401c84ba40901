// Windows: UTF-8 paths through the wide API, every file in binary mode.
#define _CRT_RAND_S
#include "fileio/file_sys.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace fsys {

namespace {

// Paths from MAX_PATH less a file name's 12 characters on (the limit of folders) take the
// \\?\ form, which has no limit even where the system's long-path setting is off: a full path,
// as that form is not parsed ('/', '.' and '..' are names there).
std::wstring LongForm(std::wstring W) {
  if (W.size() < MAX_PATH - 12 || W.rfind(L"\\\\?\\", 0) == 0 || W.rfind(L"\\\\.\\", 0) == 0)
    return W;
  DWORD N = GetFullPathNameW(W.c_str(), 0, nullptr, nullptr);
  if (N == 0) return W;
  std::wstring Full(N, L'\0');
  N = GetFullPathNameW(W.c_str(), N, Full.data(), nullptr);
  Full.resize(N);
  if (Full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + Full.substr(2);
  return L"\\\\?\\" + Full;
}

// A UTF-8 path in the wide API's form.
std::wstring Wide(const std::string &Utf8) {
  int N = MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), int(Utf8.size()), nullptr, 0);
  std::wstring W(size_t(N), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), int(Utf8.size()), W.data(), N);
  return LongForm(std::move(W));
}

std::string Narrow(const std::wstring &W) {
  int N = WideCharToMultiByte(CP_UTF8, 0, W.data(), int(W.size()), nullptr, 0, nullptr, nullptr);
  std::string S(size_t(N), '\0');
  WideCharToMultiByte(CP_UTF8, 0, W.data(), int(W.size()), S.data(), N, nullptr, nullptr);
  return S;
}

int ErrnoOf(DWORD Error) {
  switch (Error) {
  case ERROR_FILE_NOT_FOUND:
  case ERROR_PATH_NOT_FOUND:
  case ERROR_INVALID_NAME:
  case ERROR_BAD_NETPATH: return ENOENT;
  case ERROR_ACCESS_DENIED:
  case ERROR_SHARING_VIOLATION:
  case ERROR_LOCK_VIOLATION:
  case ERROR_WRITE_PROTECT: return EACCES;
  case ERROR_FILE_EXISTS:
  case ERROR_ALREADY_EXISTS: return EEXIST;
  case ERROR_DISK_FULL:
  case ERROR_HANDLE_DISK_FULL: return ENOSPC;
  case ERROR_DIRECTORY: return ENOTDIR;
  case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
  case ERROR_NOT_ENOUGH_MEMORY:
  case ERROR_OUTOFMEMORY: return ENOMEM;
  default: return EIO;
  }
}

int LastErrno() {
  return ErrnoOf(GetLastError());
}

// The CRT's own calls set errno.
int Err(bool Ok) {
  return Ok ? 0 : errno;
}

HANDLE OsHandle(int Fd) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(Fd));
}

// The link count is in the file's information only: the CRT's stat always says 1.
int Describe(HANDLE H, TInfo &I) {
  DWORD Type = GetFileType(H);
  if (Type != FILE_TYPE_DISK) {
    I = TInfo{TKind::Other, 0, 1, true};
    return 0;
  }
  BY_HANDLE_FILE_INFORMATION F;
  if (!GetFileInformationByHandle(H, &F)) return LastErrno();
  I.Kind = F.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? TKind::Folder : TKind::Regular;
  I.Size = uint64_t(F.nFileSizeHigh) << 32 | F.nFileSizeLow;
  I.Links = F.nNumberOfLinks;
  I.WriteBits = !(F.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
  I.Device = F.dwVolumeSerialNumber;
  I.Node = uint64_t(F.nFileIndexHigh) << 32 | F.nFileIndexLow;
  I.ModTime = uint64_t(F.ftLastWriteTime.dwHighDateTime) << 32 | F.ftLastWriteTime.dwLowDateTime;
  return 0;
}

// Opened for its information only; folders need the backup flag, links are followed.
HANDLE OpenForInfo(const std::string &Path) {
  return CreateFileW(Wide(Path).c_str(), FILE_READ_ATTRIBUTES,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

int OpenCrt(const std::string &Path, int Flags, int &Fd) {
  Fd = _wopen(Wide(Path).c_str(), Flags | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
  return Err(Fd >= 0);
}

} // namespace

size_t FolderEnd(const std::string &Path) {
  return Path.find_last_of("/\\:") + 1;
}

int FollowLinks(std::string &Path) {
  DWORD Attributes = GetFileAttributesW(Wide(Path).c_str());
  if (Attributes == INVALID_FILE_ATTRIBUTES || !(Attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return 0;
  HANDLE H = OpenForInfo(Path);
  // A link to nothing: the write goes to the link's own name.
  if (H == INVALID_HANDLE_VALUE) return 0;
  wchar_t Final[32768];
  DWORD N = GetFinalPathNameByHandleW(H, Final, DWORD(std::size(Final)), FILE_NAME_NORMALIZED);
  CloseHandle(H);
  if (N == 0 || N >= std::size(Final)) return 0;
  std::wstring To(Final, N);
  if (To.rfind(L"\\\\?\\UNC\\", 0) == 0)
    To = L"\\" + To.substr(7);
  else if (To.rfind(L"\\\\?\\", 0) == 0)
    To = To.substr(4);
  Path = Narrow(To);
  return 0;
}

int Info(const std::string &Path, TInfo &I) {
  HANDLE H = OpenForInfo(Path);
  if (H == INVALID_HANDLE_VALUE) return LastErrno();
  int E = Describe(H, I);
  CloseHandle(H);
  return E;
}

int InfoOf(int Fd, TInfo &I) {
  return Describe(OsHandle(Fd), I);
}

int MayWrite(const std::string &Path) {
  HANDLE H = CreateFileW(Wide(Path).c_str(), GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (H == INVALID_HANDLE_VALUE) return LastErrno();
  CloseHandle(H);
  return 0;
}

int OpenRead(const std::string &Path, int &Fd) {
  return OpenCrt(Path, _O_RDONLY, Fd);
}

int OpenWrite(const std::string &Path, int &Fd) {
  return OpenCrt(Path, _O_WRONLY, Fd);
}

int CreateNew(const std::string &Path, int, int &Fd) {
  return OpenCrt(Path, _O_WRONLY | _O_CREAT | _O_EXCL, Fd);
}

// Held means open: the writer's handle shares nothing with a handle that wants the file alone.
bool HeldOpen(const std::string &Path) {
  HANDLE H = CreateFileW(Wide(Path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (H == INVALID_HANDLE_VALUE) return GetLastError() != ERROR_FILE_NOT_FOUND;
  CloseHandle(H);
  return false;
}

// A new file takes the folder's permissions, as the old one did unless given its own.
bool CopyOwnerAndMode(int, const std::string &) {
  return true;
}

int Read(int Fd, char *Data, size_t Size, size_t &Done) {
  int N = _read(Fd, Data, unsigned(std::min<size_t>(Size, INT_MAX)));
  Done = N < 0 ? 0 : size_t(N);
  return Err(N >= 0);
}

int Write(int Fd, const char *Data, size_t Size, size_t &Done) {
  int N = _write(Fd, Data, unsigned(std::min<size_t>(Size, INT_MAX)));
  Done = N < 0 ? 0 : size_t(N);
  return Err(N >= 0);
}

int Claim(int Fd, uint64_t Old, uint64_t New) {
  if (New <= Old) return 0;
  FILE_ALLOCATION_INFO Allocation;
  Allocation.AllocationSize.QuadPart = LONGLONG(New);
  if (SetFileInformationByHandle(OsHandle(Fd), FileAllocationInfo, &Allocation, sizeof Allocation))
    return 0;
  int E = LastErrno();
  // A file system that cannot reserve space shows a full disk on the write instead.
  return E == ENOSPC ? E : 0;
}

int Truncate(int Fd, uint64_t Size) {
  return _chsize_s(Fd, static_cast<long long>(Size));
}

int Flush(int Fd) {
  return Err(_commit(Fd) == 0);
}

int Close(int Fd) {
  return Err(_close(Fd) == 0);
}

int Replace(const std::string &From, const std::string &To) {
  std::wstring F = Wide(From), T = Wide(To);
  // Another program (a virus scanner, an indexer) may hold the old file for a moment.
  for (int Try = 0;; Try++) {
    if (MoveFileExW(F.c_str(), T.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return 0;
    DWORD E = GetLastError();
    if (Try == 20 ||
        (E != ERROR_ACCESS_DENIED && E != ERROR_SHARING_VIOLATION && E != ERROR_LOCK_VIOLATION))
      return ErrnoOf(E);
    Sleep(50);
  }
}

int Remove(const std::string &Path) {
  return DeleteFileW(Wide(Path).c_str()) ? 0 : LastErrno();
}

std::vector<std::string> Names(const std::string &Folder) {
  std::vector<std::string> All;
  WIN32_FIND_DATAW Found;
  HANDLE H = FindFirstFileW(Wide(Folder + "*").c_str(), &Found);
  if (H == INVALID_HANDLE_VALUE) return All;
  do {
    std::string Name = Narrow(Found.cFileName);
    if (Name != "." && Name != "..") All.push_back(Name);
  } while (FindNextFileW(H, &Found));
  FindClose(H);
  return All;
}

std::string StateFolder(bool Create) {
  const wchar_t *Local = _wgetenv(L"LOCALAPPDATA");
  if (!Local || !*Local) return {};
  std::wstring Folder = std::wstring(Local) + L"\\zscript";
  if (Create && !CreateDirectoryW(Folder.c_str(), nullptr) &&
      GetLastError() != ERROR_ALREADY_EXISTS)
    return {};
  return Narrow(Folder) + '\\';
}

uint64_t ProcessId() {
  return GetCurrentProcessId();
}

bool ProcessRuns(uint64_t Id) {
  if (Id == 0 || Id > UINT32_MAX) return false;
  HANDLE H = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(Id));
  if (!H) return GetLastError() != ERROR_INVALID_PARAMETER;
  DWORD Code = 0;
  bool Runs = !GetExitCodeProcess(H, &Code) || Code == STILL_ACTIVE;
  CloseHandle(H);
  return Runs;
}

void RandomBytes(unsigned char *Data, size_t Size) {
  for (size_t I = 0; I < Size; I++) {
    unsigned int R = 0;
    rand_s(&R);
    Data[I] = (unsigned char)R;
  }
}

} // namespace fsys
