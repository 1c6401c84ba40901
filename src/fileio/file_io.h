// Whole files read and written so that every failure comes back as a value
// and a failed save leaves the old file as it was wherever the system allows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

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

// Writes the file a path names. A symbolic link is followed and its target
// written. The file is replaced through a temporary file beside it when the
// replacement can keep its owner, group and mode and the file has no other
// hard link; otherwise (more links, a folder the user may not write, an owner
// the program cannot give) it is written in place. A file without write
// permission bits is refused, whoever runs the program. Nothing is committed
// before every byte reached the disk.
//
// Before an in-place write changes a byte, the old bytes are kept, durable, in
// the file SaveCopyPath names beside it (when the folder takes a new file); a
// commit removes that copy, so a crash at any moment leaves the old or the new
// bytes whole in the file or in the copy. A copy that an interrupted write left
// stays as it is until a write of the file, in place or not, completes.
// Temporary files carry the id of the process that writes them, and a later
// save of the same file removes those whose process is gone.
class TFileWriter {
public:
  TFileWriter() = default;
  TFileWriter(const TFileWriter &) = delete;
  TFileWriter &operator=(const TFileWriter &) = delete;
  // Without a Commit, a temporary file is removed; an in-place file keeps what was written.
  ~TFileWriter();

  // SizeHint, when known, lets an in-place write claim the space it needs
  // before it changes any byte.
  TFileResult Open(const std::string &Path, uint64_t SizeHint = 0);
  TFileResult Write(std::string_view Bytes);
  TFileResult Commit();

private:
  int Fd = -1;
  bool Regular = true;
  bool Touched = false;        // a byte of the file itself may have changed
  std::string Target, Temp;    // Temp is empty when writing in place
  std::string Copy;            // the old bytes of an in-place write, until Commit
  bool CopyLeftBefore = false; // Copy is what an interrupted write left
  uint64_t Written = 0;
  TFileResult Failed;

  TFileResult OpenInPlace(uint64_t OldSize, uint64_t SizeHint);
  bool KeepCopy();
  int OpenTemp(const std::string &For, int Mode);
  void DropTemp();
};

// Where an in-place write of Path keeps the old bytes: ".NAME.before-save" beside it.
std::string SaveCopyPath(const std::string &Path);
// The copy an interrupted in-place write of Path (or of the file its links lead to) left.
std::optional<std::string> LeftoverSaveCopy(const std::string &Path);
// Removes that copy, if there is one.
TFileResult DiscardSaveCopy(const std::string &Path);

// Open, Write and Commit in one go.
TFileResult WriteFileBytes(const std::string &Path, std::string_view Bytes);
