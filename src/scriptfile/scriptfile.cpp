/*
 * Splits script bytes into lines and joins them again; parsing what FormatScript wrote gives back
 * the same lines unless one holds a break or a NUL.
 */
#include "scriptfile/scriptfile.h"

#include <new>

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
    // CR LF is skipped as one break: "a\r\nb" gives two lines, "a\n\rb" three with an empty one
    // between.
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

TFileResult ReadScript(const std::string &Path, TScriptLines &Lines) {
  std::string Bytes;
  if (TFileResult Error = ReadFileBytes(Path, Bytes)) return Error;
  try {
    // Assigned once parsing is done, so Lines keeps its old contents on either failure.
    Lines = ParseScript(Bytes);
  } catch (const std::bad_alloc &) {
    return TFileError{TFileFault::Open, std::make_error_code(std::errc::not_enough_memory)};
  }
  return std::nullopt;
}
