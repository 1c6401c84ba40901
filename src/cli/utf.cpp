/*
 * Decodes and encodes UTF-8 one character at a time, and on top of that carries stray bytes
 * through text and maps between byte offsets and UTF-16 columns. The scanning functions share one
 * rule: where DecodeUtf8 gives 0 they take a single byte and go on, so a scan moves forward on
 * malformed input too.
 */
#include "cli/utf.h"

#include <cstdint>

int DecodeUtf8(std::string_view S, char32_t &Cp) {
  if (S.empty()) return 0;
  const auto B0 = uint8_t(S[0]);
  int Len;
  char32_t Min;
  if (B0 < 0x80) {
    Cp = B0;
    return 1;
  }
  // 0xC0 and 0xC1 could only begin overlong forms, so they fall through to 0, as do stray
  // continuation bytes.
  if (B0 >= 0xC2 && B0 <= 0xDF) {
    Len = 2, Min = 0x80, Cp = B0 & 0x1F;
  } else if ((B0 & 0xF0) == 0xE0) {
    Len = 3, Min = 0x800, Cp = B0 & 0x0F;
  } else if (B0 >= 0xF0 && B0 <= 0xF4) {
    Len = 4, Min = 0x10000, Cp = B0 & 0x07;
  } else {
    return 0;
  }
  if (S.size() < size_t(Len)) return 0;
  for (int K = 1; K < Len; ++K) {
    const auto B = uint8_t(S[size_t(K)]);
    if ((B & 0xC0) != 0x80) return 0;
    Cp = Cp << 6 | (B & 0x3F);
  }
  // Min rejects overlong forms: E0 80 80 decodes to 0, below 0x800. Cp has been overwritten by
  // then, so callers must test the length before they use it.
  if (Cp < Min || Cp > 0x10FFFF || (Cp >= 0xD800 && Cp <= 0xDFFF)) return 0;
  return Len;
}

void AppendUtf8(std::string &Out, char32_t Cp) {
  if (Cp < 0x80) {
    Out += char(Cp);
  } else if (Cp < 0x800) {
    Out += char(0xC0 | Cp >> 6);
    Out += char(0x80 | (Cp & 0x3F));
  } else if (Cp < 0x10000) {
    Out += char(0xE0 | Cp >> 12);
    Out += char(0x80 | (Cp >> 6 & 0x3F));
    Out += char(0x80 | (Cp & 0x3F));
  } else {
    Out += char(0xF0 | Cp >> 18);
    Out += char(0x80 | (Cp >> 12 & 0x3F));
    Out += char(0x80 | (Cp >> 6 & 0x3F));
    Out += char(0x80 | (Cp & 0x3F));
  }
}

std::string RepairUtf8(std::string_view Body) {
  std::string Out;
  Out.reserve(Body.size());
  while (!Body.empty()) {
    char32_t Cp;
    const int Len = DecodeUtf8(Body, Cp);
    if (Len > 0) {
      Out.append(Body.substr(0, size_t(Len)));
      Body.remove_prefix(size_t(Len));
      continue;
    }
    // Bytes below 0x80 decode by themselves, so the byte here is at least 0x80; 0xFF becomes
    // U+F7FF, stored as EF 9F BF.
    AppendUtf8(Out, cByteEscape + static_cast<unsigned char>(Body[0]));
    Body.remove_prefix(1);
  }
  return Out;
}

std::string ScriptBytes(std::string_view Text) {
  std::string Out;
  Out.reserve(Text.size());
  while (!Text.empty()) {
    char32_t Cp;
    const int Len = DecodeUtf8(Text, Cp);
    // Testing Len first also keeps Cp from being read after a failed decode, which may leave it
    // unset.
    if (Len == 3 && Cp >= cByteEscape + 0x80 && Cp <= cByteEscape + 0xFF) {
      Out += char(Cp - cByteEscape);
    } else {
      Out.append(Text.substr(0, size_t(Len > 0 ? Len : 1)));
    }
    Text.remove_prefix(size_t(Len > 0 ? Len : 1));
  }
  return Out;
}

namespace {

// Bytes and UTF-16 units of the character at the start of S.
struct TChar {
  size_t Bytes;
  int Units;
};
TChar CharAt(std::string_view S) {
  char32_t Cp;
  const int Len = DecodeUtf8(S, Cp);
  // An undecodable byte counts as one unit, matching the one escape character RepairUtf8 makes of
  // it.
  if (Len == 0) return {1, 1};
  return {size_t(Len), Cp >= 0x10000 ? 2 : 1};
}

} // namespace

size_t ByteOfUnit(std::string_view Line, int Column) {
  int Units = 0;
  for (size_t At = 0; At < Line.size();) {
    const TChar C = CharAt(Line.substr(At));
    // With a four-byte character first, columns 0 and 1 both give byte 0 and column 2 gives byte
    // 4.
    if (Units + C.Units > Column) return At;
    Units += C.Units;
    At += C.Bytes;
  }
  return Line.size();
}

std::pair<int, int> UnitRange(std::string_view Line, size_t From, size_t To) {
  int Units = 0, Start = -1;
  size_t At = 0;
  for (; At < Line.size() && At < To; At += CharAt(Line.substr(At)).Bytes) {
    const TChar C = CharAt(Line.substr(At));
    // The first character that ends past From is the one holding it, even when From points into
    // its middle.
    if (Start < 0 && At + C.Bytes > From) Start = Units;
    Units += C.Units;
  }
  if (Start < 0) Start = Units;
  return {Start, Units};
}
