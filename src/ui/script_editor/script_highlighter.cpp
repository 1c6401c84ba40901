#include "ui/script_editor/script_highlighter.h"

#include "engine/grammar.h"
#include "ui/widgets/byte_text.h"
#include "ui/widgets/code_editor.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <vector>

// The state of a line in its block's user state. A line is coloured when it is first painted,
// so a big text costs no more than the lines a user has seen; a line never coloured has no
// layout of its own made for it.
enum : int {
  cUntouched = -1, // no formats
  cStale = 0,      // formats from an older text or palette
  cPlain = 1,      // coloured: no formats needed
  cFormatted = 2,  // coloured
};

TScriptHighlighter::TScriptHighlighter(TCodeEditor *Editor) : QObject(Editor), Editor(Editor) {
  TakePalette();
  Editor->installEventFilter(this);
  Editor->viewport()->installEventFilter(this);
  connect(Editor->document(), &QTextDocument::contentsChange, this,
          &TScriptHighlighter::TextChanged);
}

void TScriptHighlighter::SetEnabled(bool On) {
  if (On == Active) return;
  Active = On;
  if (On)
    MarkStale(Editor->document()->begin(), QTextBlock());
  else
    ClearAll();
  Editor->viewport()->update();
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

// The event's type is tested before the viewport is asked for: while the editor is torn down
// its viewport still sends events, and the editor is no scroll area any more.
bool TScriptHighlighter::eventFilter(QObject *Watched, QEvent *E) {
  if (Watched == Editor && E->type() == QEvent::PaletteChange) {
    TakePalette();
    if (Active) MarkStale(Editor->document()->begin(), QTextBlock());
    Editor->viewport()->update();
  } else if (E->type() == QEvent::Paint && Active && Watched == Editor->viewport()) {
    Editor->ForEachVisibleBlock(Editor->viewport()->height(), [this](const QTextBlock &B, auto &) {
      if (B.userState() != cPlain && B.userState() != cFormatted) Colour(B);
    });
  }
  return QObject::eventFilter(Watched, E);
}

void TScriptHighlighter::ColourAll() {
  if (!Active) return;
  for (QTextBlock B = Editor->document()->begin(); B.isValid(); B = B.next())
    if (B.userState() != cPlain && B.userState() != cFormatted) Colour(B);
  Editor->viewport()->update();
}

// New formats are a change the document keeps until its layout is told: left pending, it
// would join the next edit and make the layout take every line between the two. The layout
// takes it at once, its update of the whole view held back: the line is being painted, or
// the caller updates the view.
void TScriptHighlighter::Colour(QTextBlock B) {
  const QList<QTextLayout::FormatRange> Ranges = RangesOf(B.text());
  const bool Had = B.userState() == cStale || B.userState() == cFormatted;
  B.setUserState(Ranges.empty() ? cPlain : cFormatted);
  if (Ranges.empty() && !Had) return;
  if (B.layout()->formats() == Ranges) return;
  B.layout()->setFormats(Ranges);
  const QSignalBlocker Quiet(Editor->document()->documentLayout());
  Editor->document()->markContentsDirty(B.position(), B.length());
}

void TScriptHighlighter::MarkStale(QTextBlock From, const QTextBlock &To) {
  for (QTextBlock B = From; B.isValid(); B = B.next()) {
    if (B.userState() == cFormatted) B.setUserState(cStale);
    if (B.userState() == cPlain) B.setUserState(cUntouched);
    if (B == To) break;
  }
}

void TScriptHighlighter::ClearAll() {
  bool Cleared = false;
  for (QTextBlock B = Editor->document()->begin(); B.isValid(); B = B.next()) {
    if (B.userState() == cStale || B.userState() == cFormatted) {
      B.layout()->setFormats({});
      Cleared = true;
    }
    B.setUserState(cUntouched);
  }
  if (Cleared) Editor->document()->markContentsDirty(0, Editor->document()->characterCount());
}

// Edited lines are coloured again when they are painted, which the edit asks for. Formats
// set here, before the document's layout has taken the edit, would widen the edit it takes
// to the lines below and repaint the whole view.
void TScriptHighlighter::TextChanged(int Pos, int, int Added) {
  if (!Active) return;
  QTextDocument &Doc = *Editor->document();
  QTextBlock Last = Doc.findBlock(Pos + Added);
  MarkStale(Doc.findBlock(Pos), Last.isValid() ? Last : Doc.lastBlock());
}

// Spans are in bytes of the line; the block's text holds one or two UTF-16 units for each
// character and one unit for each byte that is not UTF-8. Plain ASCII maps one to one.
QList<QTextLayout::FormatRange> TScriptHighlighter::RangesOf(const QString &Text) const {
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
  QList<QTextLayout::FormatRange> Ranges;
  for (const TSpan &S : ClassifyLine(Bytes)) {
    const int From = Unit(S.Start);
    Ranges.push_back({From, Unit(S.Start + S.Length) - From, Formats[size_t(S.Kind)]});
  }
  return Ranges;
}
