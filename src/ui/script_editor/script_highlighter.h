// Colours of the script language in the editor: command words, loop words, operands and the
// text the interpreter passes over, each in its own colour, from the grammar's classifier.
// Lines are coloured as they are painted and again when they are edited, so opening or
// pasting a big text costs nothing until it is seen, and lines never seen keep no formats.
#pragma once

#include <QObject>
#include <QTextCharFormat>
#include <QTextLayout>
#include <array>

class QTextBlock;
class TCodeEditor;

class TScriptHighlighter : public QObject {
  Q_OBJECT
public:
  // Colours the editor's text in colours that suit its palette, and follows palette changes.
  explicit TScriptHighlighter(TCodeEditor *Editor);

  void SetEnabled(bool On);
  bool Enabled() const { return Active; }
  // Colours every line now, seen or not.
  void ColourAll();

  // The colour of each kind of span for a palette whose text background is Base.
  static std::array<QColor, 4> ColoursFor(const QColor &Base);

protected:
  bool eventFilter(QObject *Watched, QEvent *E) override;

private:
  TCodeEditor *Editor;
  std::array<QTextCharFormat, 4> Formats;
  bool Active = true;

  void TakePalette();
  QList<QTextLayout::FormatRange> RangesOf(const QString &Text) const;
  void Colour(QTextBlock B);
  void MarkStale(QTextBlock From, const QTextBlock &To);
  void ClearAll();
  void TextChanged(int Pos, int Removed, int Added);
};
