// Lossless conversion between the bytes of a text and the QString an editor shows.
// Valid UTF-8 decodes normally; each byte that is not part of valid UTF-8 becomes the lone
// surrogate U+DC00+byte (U+DC80..U+DCFF) and turns back into that byte. Code points a
// QTextDocument would take as block or frame breaks (U+2029, U+FDD0, U+FDD1) are kept as
// such escaped bytes too, so every line survives a trip through a document.
#pragma once

#include <QString>
#include <string>
#include <string_view>

QString BytesToText(std::string_view Bytes);
std::string TextToBytes(QStringView Text);

// The characters of Text that hold bytes From..From+Length of TextToBytes(Text), as start and
// length; a character cut by either end is included, and bytes past the end are left out.
struct TTextSpan {
  qsizetype Start = 0, Length = 0;
};
TTextSpan TextSpanOfBytes(QStringView Text, size_t From, size_t Length);
