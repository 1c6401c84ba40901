/*
 * Keeps an INI text as a list of lines, each split into body and line ending, so that joining them
 * gives back the same bytes. There is no index: reading and writing scan the lines and classify
 * each as header, key or neither. Write changes memory alone, and the file follows when Save is
 * called.
 */
#include "ui/widgets/ini_file.h"

#include "fileio/file_io.h"

#include <cctype>
#include <charconv>
#include <new>

// The cast keeps bytes above 127, as in UTF-8 text, from being negative and passing for blanks.
// Control characters count as blank.
static bool IsBlank(char C) {
  return static_cast<unsigned char>(C) <= ' ';
}

static std::string Trim(const std::string &S) {
  size_t B = 0, E = S.size();
  while (B < E && IsBlank(S[B]))
    ++B;
  while (E > B && IsBlank(S[E - 1]))
    --E;
  return S.substr(B, E - B);
}

static bool SameName(const std::string &A, const std::string &B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (std::tolower(static_cast<unsigned char>(A[I])) !=
        std::tolower(static_cast<unsigned char>(B[I])))
      return false;
  return true;
}

// "[ Main ]" gives "Main" and "[]" an empty name. Text after the bracket, as in "[Main] x", makes
// the line no header.
static std::optional<std::string> SectionName(const std::string &Body) {
  std::string T = Trim(Body);
  if (T.size() < 2 || T.front() != '[' || T.back() != ']') return std::nullopt;
  return Trim(T.substr(1, T.size() - 2));
}

static bool IsComment(const std::string &Body) {
  std::string T = Trim(Body);
  return !T.empty() && (T[0] == ';' || T[0] == '#');
}

// The first '=' ends the name, so "a = b=c" has the key "a" and the value "b=c".
static std::optional<std::string> KeyName(const std::string &Body) {
  size_t Eq = Body.find('=');
  if (Eq == std::string::npos || IsComment(Body)) return std::nullopt;
  return Trim(Body.substr(0, Eq));
}

bool TIniFile::Load(const std::string &Path, std::string &Error) {
  Lines.clear();
  std::string Bytes;
  if (auto E = ReadFileBytes(Path, Bytes)) {
    // Only a file that does not exist counts as empty; any other failure is reported, with no
    // lines kept.
    if (E->Fault == TFileFault::Open && E->Code == std::errc::no_such_file_or_directory)
      return true;
    Error = FileErrorMessage(*E, Path);
    return false;
  }
  try {
    SetText(Bytes);
  } catch (const std::bad_alloc &) {
    Lines.clear();
    Error = FileErrorMessage({TFileFault::Open, std::make_error_code(std::errc::not_enough_memory)},
                             Path);
    return false;
  }
  return true;
}

void TIniFile::SetText(const std::string &Text) {
  Lines.clear();
  size_t Start = 0;
  while (Start < Text.size()) {
    size_t Nl = Text.find('\n', Start);
    if (Nl == std::string::npos) {
      Lines.push_back({Text.substr(Start), ""});
      break;
    }
    // "a\r\nb" becomes "a" with "\r\n" and "b" with no ending. Nl > Start keeps the look back
    // inside the current line.
    size_t End = Nl > Start && Text[Nl - 1] == '\r' ? Nl - 1 : Nl;
    Lines.push_back({Text.substr(Start, End - Start), Text.substr(End, Nl + 1 - End)});
    Start = Nl + 1;
  }
}

std::string TIniFile::Text() const {
  std::string S;
  for (const TLine &L : Lines)
    S += L.Body + L.Ending;
  return S;
}

// The first match wins, also across repeated blocks of the section. Keys above the first header
// are never found, as InSection starts false.
int TIniFile::FindKey(const std::string &Section, const std::string &Key) const {
  bool InSection = false;
  for (size_t I = 0; I < Lines.size(); ++I) {
    if (auto Name = SectionName(Lines[I].Body))
      InSection = SameName(*Name, Section);
    else if (auto Name = KeyName(Lines[I].Body); InSection && Name && SameName(*Name, Key))
      return static_cast<int>(I);
  }
  return -1;
}

std::optional<std::string> TIniFile::Read(const std::string &Section,
                                          const std::string &Key) const {
  int I = FindKey(Section, Key);
  if (I < 0) return std::nullopt;
  const std::string &Body = Lines[I].Body;
  return Trim(Body.substr(Body.find('=') + 1));
}

std::string TIniFile::NewLineEnding() const {
  for (const TLine &L : Lines)
    if (!L.Ending.empty()) return L.Ending;
  return "\n";
}

void TIniFile::Insert(size_t At, std::string Body) {
  std::string Ending = NewLineEnding();
  // A last line without an ending gets one first, or the new line would run on from it.
  if (At > 0 && Lines[At - 1].Ending.empty()) Lines[At - 1].Ending = Ending;
  Lines.insert(Lines.begin() + At, {std::move(Body), Ending});
}

void TIniFile::Write(const std::string &Section, const std::string &Key, const std::string &Value) {
  std::string V = Trim(Value);
  if (int I = FindKey(Section, Key); I >= 0) {
    std::string &Body = Lines[I].Body;
    // The key's spelling and the blanks before '=' stay, those after it go: writing 7 to "Width =
    // 5" gives "Width =7".
    Body.resize(Body.find('=') + 1);
    Body += V;
    return;
  }
  // A new key goes after the last key (or the header) of the last block of its section.
  size_t At = 0;
  // At moves on at headers and keys alone, so blank lines and comments that close the block stay
  // below the new key.
  bool InSection = false, Found = false;
  for (size_t I = 0; I < Lines.size(); ++I) {
    if (auto Name = SectionName(Lines[I].Body)) {
      InSection = SameName(*Name, Section);
      Found = Found || InSection;
      if (InSection) At = I + 1;
    } else if (InSection && KeyName(Lines[I].Body))
      At = I + 1;
  }
  if (!Found) {
    At = Lines.size();
    // The new header takes the last place, and At steps past it so the key lands beneath.
    Insert(At++, "[" + Section + "]");
  }
  Insert(At, Key + "=" + V);
}

bool TIniFile::Save(const std::string &Path, std::string &Error) const {
  // Window places are not worth a refused close: without a copy the file is written anyway.
  if (auto E = WriteFileBytes(Path, Text(), TCopyRule::Optional)) {
    Error = FileErrorMessage(*E, Path);
    return false;
  }
  return true;
}

int IniToInt(const std::string &Text) {
  std::string T = Trim(Text);
  int Value = 0;
  // The whole text has to be used up: "12px", "+5" and a number too large for int all give 0,
  // which callers can't tell from a stored 0.
  auto [End, Ec] = std::from_chars(T.data(), T.data() + T.size(), Value);
  return Ec == std::errc() && End == T.data() + T.size() ? Value : 0;
}
