// What differs between systems below the file layer: each call does one thing
// and returns 0 or the errno value of its failure. Paths are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fsys {

enum class TKind { Regular, Folder, Other };

struct TInfo {
  TKind Kind = TKind::Regular;
  uint64_t Size = 0;
  uint64_t Links = 1;
  bool WriteBits = true; // any write permission bit, or no read-only attribute
  // Which file it is, whatever its name: device and inode, or volume and file index.
  uint64_t Device = 0, Node = 0;
  // When it was made, where the system tells, else 0: an inode number is given again to a
  // later file once the file goes (a file index on Windows carries a count of its own).
  uint64_t Birth = 0;
  uint64_t ModTime = 0; // last change of its bytes, in the system's finest unit
};

// Where the last folder separator of Path ends; 0 when there is none.
size_t FolderEnd(const std::string &Path);

// The file a chain of symbolic links ends at, which need not exist yet.
int FollowLinks(std::string &Path);
// Of the file itself, following links; ENOENT when there is none.
int Info(const std::string &Path, TInfo &Info);
int InfoOf(int Fd, TInfo &Info);
int MayWrite(const std::string &Path);

int OpenRead(const std::string &Path, int &Fd);
int OpenWrite(const std::string &Path, int &Fd);
// A file that did not exist before this call, with the mode bits where the system has them,
// held by this process for as long as Fd is open (see HeldOpen).
int CreateNew(const std::string &Path, int Mode, int &Fd);
// True when a process holds the file that CreateNew made, or it cannot be told.
bool HeldOpen(const std::string &Path);
// Gives Fd's file the owner, group and mode of the file at Path; false when it cannot.
bool CopyOwnerAndMode(int Fd, const std::string &Path);

// Each returns 0 and sets Done, which may be less than asked (0 for the end when reading).
int Read(int Fd, char *Data, size_t Size, size_t &Done);
int Write(int Fd, const char *Data, size_t Size, size_t &Done);
// Takes disk space from Old to New bytes without changing a byte below Old.
int Claim(int Fd, uint64_t Old, uint64_t New);
int Truncate(int Fd, uint64_t Size);
int Flush(int Fd);
int Close(int Fd);

// Puts From at To's name in one step, replacing To, and makes the change durable.
int Replace(const std::string &From, const std::string &To);
int Remove(const std::string &Path);
// The names in Folder (empty for the current one), without "." and "..".
std::vector<std::string> Names(const std::string &Folder);

// The user's own folder for what a program keeps between runs, ending with a separator
// ($XDG_STATE_HOME/zscript/, ~/.local/state/zscript/, %LOCALAPPDATA%\zscript\); with Create
// it is made when missing. Empty when there is none.
std::string StateFolder(bool Create);

uint64_t ProcessId();
// False only when no process has that id now.
bool ProcessRuns(uint64_t Id);
void RandomBytes(unsigned char *Data, size_t Size);

} // namespace fsys
