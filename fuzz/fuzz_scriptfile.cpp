// ParseScript on any bytes: lines hold no line break and no NUL, they keep
// every other byte, and writing them out reads back as the same lines.
#include "scriptfile/scriptfile.h"

#include <cstdio>
#include <cstdlib>

static void Fail(const char *What) {
  std::fprintf(stderr, "broken: %s\n", What);
  std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  std::string_view Bytes(reinterpret_cast<const char *>(Data), Size);
  TScriptLines Lines = ParseScript(Bytes);

  std::string Kept, Joined;
  for (char C : Bytes.substr(0, Bytes.find('\0')))
    if (C != '\r' && C != '\n') Kept += C;
  for (const std::string &L : Lines) {
    if (L.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
      Fail("line holds CR, LF or NUL");
    Joined += L;
  }
  if (Joined != Kept) Fail("bytes lost or added");
  if (ParseScript(FormatScript(Lines)) != Lines) Fail("written lines read back differently");
  return 0;
}
