// Whole files read and written so that every failure comes back as a value
// and a failed save leaves the old file as it was wherever the system allows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace fsys {
struct TInfo;
}

// The four ways a file operation fails, as the editor's file layer tells them apart.
enum class TFileFault { Open, Read, Create, Write };

struct TFileError {
  TFileFault Fault;
  std::error_code Code; // the system's reason
};

// Empty on success.
using TFileResult = std::optional<TFileError>;

// A file larger than this is refused before its first byte is read.
constexpr uint64_t cMaxFileBytes = uint64_t(1) << 30;

// The reason given for a FIFO, a device or a socket where a file was expected.
std::error_code NotRegularFile();

// The editor's message: "Unable to open file "PATH"", "Stream read error", ...
std::string FileErrorMessage(const TFileError &Error, const std::string &Path);

// Reads a whole regular file. Anything else (a directory, FIFO, device), a file
// above cMaxFileBytes or one that does not fit in memory is an Open fault; a
// failing read() is a Read fault.
TFileResult ReadFileBytes(const std::string &Path, std::string &Bytes);

// True when something is at Path (a UTF-8 path on every system).
bool FileExists(const std::string &Path);

// Which file is at a path and how it was when last looked at; two stamps differ when another
// program replaced, wrote or removed the file in between.
struct TFileStamp {
  bool Exists = false;
  uint64_t Device = 0, Node = 0, Size = 0, ModTime = 0;
  friend bool operator==(const TFileStamp &, const TFileStamp &) = default;
};
TFileStamp FileStampOf(const std::string &Path);

// The reason given when a write in place finds no place for a copy of the old bytes.
std::error_code NoSaveCopy();

// Whether a write in place may go on when no copy of the old bytes can be kept.
enum class TCopyRule { Required, Optional };

// Writes the file a path names. A symbolic link is followed and its target
// written. The file is replaced through a temporary file beside it when the
// replacement can keep its owner, group and mode and the file has no other
// hard link; otherwise (more links, a folder the user may not write, an owner
// the program cannot give) it is written in place. A file without write
// permission bits is refused, whoever runs the program, and so is anything
// that is not a regular file (a FIFO, a device, a socket), before it is opened.
// Nothing is committed before every byte reached the disk.
//
// Before an in-place write changes a byte, the old bytes are kept, durable, in
// a copy named after the file's identity (device and inode, volume and file
// index) and after the length and hash of the bytes the write is to leave:
// beside the file when its folder takes it, else in the user's state folder
// (the state folder first when the file has other names, which may be in other
// folders). When neither can hold it, Open refuses with NoSaveCopy, unless the
// rule is Optional. A commit removes the copy, so a crash at any moment leaves
// the old or the new bytes whole in the file or in the copy. A copy that an
// interrupted write left is kept until a write of the file completes.
// Temporary files carry the id of the process that writes them, and a later
// save of the same file removes those whose process is gone.
class TFileWriter {
public:
  TFileWriter() = default;
  TFileWriter(const TFileWriter &) = delete;
  TFileWriter &operator=(const TFileWriter &) = delete;
  // Without a Commit, a temporary file is removed; an in-place file keeps what was written.
  ~TFileWriter();

  // Planned: the bytes the writes will give, which an in-place write claims space for
  // before it changes any byte and records beside its copy.
  TFileResult Open(const std::string &Path, std::string_view Planned = {},
                   TCopyRule Rule = TCopyRule::Required);
  TFileResult Write(std::string_view Bytes);
  TFileResult Commit();

private:
  int Fd = -1;
  bool Touched = false;        // a byte of the file itself may have changed
  std::string Target, Temp;    // Temp is empty when writing in place
  std::string Copy;            // the old bytes of an in-place write, until Commit
  bool CopyLeftBefore = false; // Copy is what an interrupted write left
  std::string Identity;        // of the file written over; empty for a new file
  uint64_t Written = 0;
  TFileResult Failed;

  TFileResult OpenInPlace(const fsys::TInfo &Old, std::string_view Planned, TCopyRule Rule);
  bool KeepCopy(const fsys::TInfo &Old, std::string_view Planned);
  bool CopyInto(const std::string &Folder, const std::string &Name);
  int OpenTemp(const std::string &For, int Mode);
  void DropTemp();
};

// The copy of the old bytes that an interrupted in-place write of Path (or of the file its
// links lead to, under any of its names) left, while the file does not hold what that write
// was to leave. A copy whose write did complete is removed here, silently.
std::optional<std::string> LeftoverSaveCopy(const std::string &Path);
// Removes that copy, if there is one.
TFileResult DiscardSaveCopy(const std::string &Path);

// Open, Write and Commit in one go.
TFileResult WriteFileBytes(const std::string &Path, std::string_view Bytes,
                           TCopyRule Rule = TCopyRule::Required);
