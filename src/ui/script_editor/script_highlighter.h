// Colours of the script language in the editor: command words, loop words, operands and the
// text the interpreter passes over, each in its own colour, from the grammar's classifier.
#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <array>

class QPlainTextEdit;

class TScriptHighlighter : public QSyntaxHighlighter {
  Q_OBJECT
public:
  // Colours the editor's text in colours that suit its palette, and follows palette changes.
  explicit TScriptHighlighter(QPlainTextEdit *Editor);

  void SetEnabled(bool On);
  bool Enabled() const { return document() != nullptr; }

  // The colour of each kind of span for a palette whose text background is Base.
  static std::array<QColor, 4> ColoursFor(const QColor &Base);

protected:
  void highlightBlock(const QString &Text) override;
  bool eventFilter(QObject *Watched, QEvent *E) override;

private:
  QPlainTextEdit *Editor;
  std::array<QTextCharFormat, 4> Formats;
  void TakePalette();
};
