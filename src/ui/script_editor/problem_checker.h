// Checks the script while it is being written: once typing pauses, a snapshot of the text goes
// to the checker on a worker thread, and its findings become the editor's flags unless the text
// has changed in the meantime.
#pragma once

#include "ui/widgets/text_flags.h"

#include <QFutureWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

class TCodeEditor;

class TProblemChecker : public QObject {
  Q_OBJECT
public:
  static constexpr int cPauseMs = 300;

  explicit TProblemChecker(TCodeEditor *Editor);

  // Off drops the findings and checks nothing until switched on again.
  void SetEnabled(bool On);
  bool Enabled() const { return On; }
  void SetPause(int Ms) { Pause.setInterval(Ms); }
  // Checks the text as it is now, without waiting for the pause.
  void CheckNow();
  // A check runs whose findings are not taken or dropped yet.
  bool Busy() const { return Running; }
  // The message of the editor's flag Id.
  QString Message(int Id) const { return Messages.value(Id); }

  struct TFindings {
    quint64 Generation = 0;
    std::vector<TTextFlag> Flags;
    QStringList Messages;
  };
  // The checker's findings on a document's raw text (lines split by U+2029), placed on its
  // characters.
  static TFindings Check(const QString &Raw, bool NoLines);

signals:
  // Findings of the current text are in place, or were dropped when checking was switched off.
  void Checked();

private:
  TCodeEditor *Editor;
  QTimer Pause;
  QFutureWatcher<TFindings> Watcher;
  QStringList Messages;
  quint64 Generation = 0; // counts the edits
  bool On = true;
  bool Running = false;
  bool Again = false; // the text was edited while a check ran

  void TextEdited();
  void Finished();
};
