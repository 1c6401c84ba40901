/*
 * Turns bytes into UTF-16 text and back without loss, and maps a byte range onto the characters
 * that hold it. DecodeOne judges the input one sequence at a time; what it rejects goes into the
 * text as escape units that TextToBytes turns back into single bytes. BytesOfChar has to agree
 * with TextToBytes on the size of every character, because TextSpanOfBytes counts with it instead
 * of encoding.
 */
#include "ui/widgets/byte_text.h"

#include <algorithm>
#include <cstdint>

static constexpr char16_t cEscapeBase = 0xDC00;

static bool IsEscape(char16_t C) {
  // Escapes start at 0x80 because bytes below that always decode as themselves.
  return C >= cEscapeBase + 0x80 && C <= cEscapeBase + 0xFF;
}

static bool BreaksDocument(char32_t C) {
  return C == 0x2029 || C == 0xFDD0 || C == 0xFDD1;
}

// Length of the valid UTF-8 sequence at the start of S, with its code point in Cp; 0 if none.
static int DecodeOne(std::string_view S, char32_t &Cp) {
  // S must not be empty.
  const auto B0 = uint8_t(S[0]);
  int Len;
  char32_t Min;
  if (B0 < 0x80) {
    Cp = B0;
    return 1;
  }
  // 0xC0 and 0xC1 could only start overlong forms, so they fall through to the 0 below.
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
    const auto B = uint8_t(S[K]);
    if ((B & 0xC0) != 0x80) return 0;
    Cp = Cp << 6 | (B & 0x3F);
  }
  // Min catches overlong forms: E0 80 80 decodes to 0, below 0x800. Encoded surrogates are refused
  // too, so ED B2 80 (U+DC80) becomes three escapes and is not mistaken for one.
  if (Cp < Min || Cp > 0x10FFFF || (Cp >= 0xD800 && Cp <= 0xDFFF)) return 0;
  return Len;
}

QString BytesToText(std::string_view Bytes) {
  QString Text;
  Text.reserve(qsizetype(Bytes.size()));
  while (!Bytes.empty()) {
    char32_t Cp;
    int Len = DecodeOne(Bytes, Cp);
    // After a bad byte decoding resumes at the very next one. A valid but breaking character is
    // escaped whole: U+2029 is E2 80 A9 and becomes DCE2 DC80 DCA9.
    if (Len == 0 || BreaksDocument(Cp)) {
      for (int K = 0; K < std::max(Len, 1); ++K)
        Text += QChar(char16_t(cEscapeBase + uint8_t(Bytes[K])));
      Bytes.remove_prefix(std::max(Len, 1));
      continue;
    }
    if (Cp >= 0x10000) {
      Text += QChar(QChar::highSurrogate(Cp));
      Text += QChar(QChar::lowSurrogate(Cp));
    } else {
      Text += QChar(char16_t(Cp));
    }
    Bytes.remove_prefix(Len);
  }
  return Text;
}

static void AppendUtf8(std::string &Out, char32_t Cp) {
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

std::string TextToBytes(QStringView Text) {
  std::string Out;
  Out.reserve(size_t(Text.size()));
  for (qsizetype I = 0; I < Text.size(); ++I) {
    const char16_t C = Text[I].unicode();
    // Tested first, since escapes are lone low surrogates that the last surrogate case would
    // replace. The low half of a real pair never gets here: the pair case steps over it.
    if (IsEscape(C)) {
      Out += char(C - cEscapeBase);
    } else if (QChar::isHighSurrogate(C) && I + 1 < Text.size() && Text[I + 1].isLowSurrogate()) {
      AppendUtf8(Out, QChar::surrogateToUcs4(C, Text[++I].unicode()));
    } else if (QChar::isSurrogate(C)) {
      AppendUtf8(Out, QChar::ReplacementCharacter);
    } else {
      AppendUtf8(Out, C);
    }
  }
  return Out;
}

// Bytes the character at Text[I] turns into, and in Units the UTF-16 units it takes.
static size_t BytesOfChar(QStringView Text, qsizetype I, qsizetype &Units) {
  const char16_t C = Text[I].unicode();
  Units = 1;
  if (IsEscape(C) || C < 0x80) return 1;
  if (QChar::isHighSurrogate(C) && I + 1 < Text.size() && Text[I + 1].isLowSurrogate()) {
    Units = 2;
    return 4;
  }
  if (QChar::isSurrogate(C)) return 3; // written as the replacement character
  return C < 0x800 ? 2 : 3;
}

TTextSpan TextSpanOfBytes(QStringView Text, size_t From, size_t Length) {
  const size_t To = From + Length;
  TTextSpan Span{Text.size(), 0};
  size_t Byte = 0;
  qsizetype I = 0;
  for (qsizetype Units; I < Text.size() && Byte < To; I += Units) {
    const size_t Next = Byte + BytesOfChar(Text, I, Units);
    // The first character that ends after From starts the span. In "aéb" (61 C3 A9 62), From 2 and
    // Length 1 cut into "é", which covers bytes 1 and 2, so the span is start 1, length 1.
    if (Next > From && Span.Start == Text.size()) Span.Start = I;
    Byte = Next;
  }
  Span.Length = std::max<qsizetype>(0, I - Span.Start);
  return Span;
}
