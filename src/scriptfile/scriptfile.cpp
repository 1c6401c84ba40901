#include "scriptfile/scriptfile.h"

#include <cerrno>
#include <fstream>
#include <sys/stat.h>

TScriptLines ParseScript(std::string_view Bytes) {
  if (size_t Nul = Bytes.find('\0'); Nul != std::string_view::npos) {
    Bytes = Bytes.substr(0, Nul);
    // A NUL right at the start still leaves one (empty) line behind.
    if (Bytes.empty()) return {std::string()};
  }
  TScriptLines Lines;
  size_t Start = 0;
  while (Start < Bytes.size()) {
    size_t End = Bytes.find_first_of("\r\n", Start);
    if (End == std::string_view::npos) {
      Lines.emplace_back(Bytes.substr(Start));
      break;
    }
    Lines.emplace_back(Bytes.substr(Start, End - Start));
    Start = End + (Bytes.substr(End, 2) == "\r\n" ? 2 : 1);
  }
  return Lines;
}

std::string FormatScript(const TScriptLines &Lines) {
  std::string Bytes;
  for (const std::string &L : Lines)
    Bytes.append(L).append("\r\n");
  return Bytes;
}

bool ReadFileBytes(const std::string &Path, std::string &Bytes, std::error_code &Error) {
  struct stat St;
  if (stat(Path.c_str(), &St) != 0) {
    Error = std::error_code(errno, std::generic_category());
    return false;
  }
  if (S_ISDIR(St.st_mode)) {
    Error = std::make_error_code(std::errc::is_a_directory);
    return false;
  }
  std::ifstream In(Path, std::ios::binary);
  if (!In) {
    Error = std::error_code(errno ? errno : EIO, std::generic_category());
    return false;
  }
  Bytes.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  if (In.bad()) {
    Error = std::make_error_code(std::errc::io_error);
    return false;
  }
  Error.clear();
  return true;
}
