// A bar under the editor that finds and replaces text, or moves the caret to a line. It is no
// dialog: the editor stays usable while it is open, and Escape closes it.
#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TCodeEditor;

class TFindBar : public QWidget {
  Q_OBJECT
public:
  enum class TMode { Find, Replace, GotoLine };

  explicit TFindBar(TCodeEditor *Editor);

  // Shows the bar for Mode, with the keyboard in its first field when Focus; a selection within
  // one line becomes the text to find.
  void Open(TMode Mode, bool Focus = true);
  TMode Mode() const { return Shown; }
  // Selects the next match after (Forward) or before the caret, going round the end of the text.
  bool FindNext(bool Forward);
  // Replaces the selected match and finds the next one.
  bool ReplaceOne();
  // Replaces every match as one edit; returns how many.
  int ReplaceAll();
  // Moves the caret to the line typed in the line field and closes the bar.
  bool GotoLine();
  void Close();
  void SetReplaceEnabled(bool Enabled);

  QLineEdit *FindText, *ReplaceText, *LineText;
  QCheckBox *MatchCase;
  QLabel *Result;

protected:
  void keyPressEvent(QKeyEvent *E) override;

private:
  TCodeEditor *Editor;
  TMode Shown = TMode::Find;
  // A caption, its field and what follows them, shown and hidden together.
  struct TRow {
    QLabel *Label;
    QLineEdit *Field;
    QWidget *Tail;
    void SetVisible(bool Visible) const;
  };
  TRow FindRow, ReplaceRow, LineRow;
  QPushButton *ReplaceButton, *ReplaceAllButton;

  TRow AddRow(const QString &Caption, const QString &Hint);
  bool IsMatch(const QString &Text) const;
};
