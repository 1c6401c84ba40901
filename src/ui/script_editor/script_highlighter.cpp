#include "ui/script_editor/script_highlighter.h"

#include "engine/grammar.h"
#include "ui/widgets/byte_text.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <algorithm>
#include <cmath>
#include <vector>

TScriptHighlighter::TScriptHighlighter(QPlainTextEdit *Editor)
    : QSyntaxHighlighter(Editor), Editor(Editor) {
  TakePalette();
  Editor->installEventFilter(this);
  setDocument(Editor->document());
}

void TScriptHighlighter::SetEnabled(bool On) {
  if (On != Enabled()) setDocument(On ? Editor->document() : nullptr);
}

namespace {

// Relative luminance of a colour on screen, as contrast ratios are measured.
double Luminance(const QColor &C) {
  auto Linear = [](double V) {
    return V <= 0.03928 ? V / 12.92 : std::pow((V + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * Linear(C.redF()) + 0.7152 * Linear(C.greenF()) + 0.0722 * Linear(C.blueF());
}

double Contrast(const QColor &A, const QColor &B) {
  const double La = Luminance(A), Lb = Luminance(B);
  return (std::max(La, Lb) + 0.05) / (std::min(La, Lb) + 0.05);
}

// The grey nearest to Base that still reads well on it: passed-over text stands back from the
// rest without dropping below a contrast of 4.5:1 on any background.
QColor PassedOverFor(const QColor &Base) {
  const int Step = Base.lightness() >= 128 ? -4 : 4;
  QColor Grey = Step < 0 ? QColor(0x80, 0x80, 0x80) : QColor(0x80, 0x86, 0x90);
  auto Move = [Step](int V) { return std::clamp(V + Step, 0, 255); };
  for (int I = 0; I < 64 && Contrast(Grey, Base) < 4.6; I++)
    Grey = QColor(Move(Grey.red()), Move(Grey.green()), Move(Grey.blue()));
  return Grey;
}

} // namespace

// Command words, loop words, operands, passed-over text: dark text on a light background and
// light text on a dark one, the passed-over text a grey that stands back from the rest.
std::array<QColor, 4> TScriptHighlighter::ColoursFor(const QColor &Base) {
  if (Base.lightness() >= 128)
    return {QColor(0x00, 0x33, 0xB3), QColor(0x87, 0x10, 0x94), QColor(0x06, 0x70, 0x20),
            PassedOverFor(Base)};
  return {QColor(0x7A, 0xA8, 0xFF), QColor(0xE0, 0x8C, 0xFF), QColor(0x8F, 0xD6, 0x7A),
          PassedOverFor(Base)};
}

void TScriptHighlighter::TakePalette() {
  const std::array<QColor, 4> Colours = ColoursFor(Editor->palette().color(QPalette::Base));
  for (size_t I = 0; I < Formats.size(); I++)
    Formats[I].setForeground(Colours[I]);
}

bool TScriptHighlighter::eventFilter(QObject *Watched, QEvent *E) {
  if (Watched == Editor && E->type() == QEvent::PaletteChange) {
    TakePalette();
    if (Enabled()) rehighlight();
  }
  return QSyntaxHighlighter::eventFilter(Watched, E);
}

// Spans are in bytes of the line; the block's text holds one or two UTF-16 units for each
// character and one unit for each byte that is not UTF-8. Plain ASCII maps one to one.
void TScriptHighlighter::highlightBlock(const QString &Text) {
  std::string Bytes(size_t(Text.size()), '\0');
  bool Ascii = true;
  for (qsizetype I = 0; I < Text.size() && Ascii; I++) {
    Bytes[size_t(I)] = char(Text[I].unicode());
    Ascii = Text[I].unicode() < 0x80;
  }
  std::vector<int> UnitAt;
  if (!Ascii) {
    Bytes = TextToBytes(Text);
    UnitAt.assign(Bytes.size() + 1, int(Text.size()));
    int Byte = 0;
    for (int I = 0; I < Text.size(); I++) {
      const char16_t U = Text[I].unicode();
      if (QChar::isLowSurrogate(U) && I > 0 && QChar::isHighSurrogate(Text[I - 1].unicode()))
        continue;
      const int Size = U < 0x80 || (U >= 0xDC80 && U <= 0xDCFF) ? 1
                       : U < 0x800                              ? 2
                       : QChar::isHighSurrogate(U)              ? 4
                                                                : 3;
      for (int K = 0; K < Size && Byte + K < int(Bytes.size()); K++)
        UnitAt[size_t(Byte + K)] = I;
      Byte += Size;
    }
  }
  auto Unit = [&](int At) { return Ascii ? At : UnitAt[size_t(At)]; };
  for (const TSpan &S : ClassifyLine(Bytes)) {
    const int From = Unit(S.Start);
    setFormat(From, Unit(S.Start + S.Length) - From, Formats[size_t(S.Kind)]);
  }
}
