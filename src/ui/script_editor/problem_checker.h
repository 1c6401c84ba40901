// Checks the script while it is being written: once typing pauses, a snapshot of the text goes
// to the checker on a worker thread, and its findings become the editor's flags unless the text
// has changed in the meantime.
#pragma once

#include "scriptfile/scriptfile.h"
#include "ui/widgets/text_flags.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

class TCodeEditor;

class TProblemChecker : public QObject {
  Q_OBJECT
public:
  static constexpr int cPauseMs = 300;
  // Lines the snapshot takes in one pass of the event loop.
  static constexpr size_t cSliceLines = 16384;
  // One line of the text as bytes, shared with the snapshots that hold it.
  using TLine = std::shared_ptr<const std::string>;

  explicit TProblemChecker(TCodeEditor *Editor);

  // Off drops the findings and checks nothing until switched on again.
  void SetEnabled(bool On);
  bool Enabled() const { return On; }
  void SetPause(int Ms) { Pause.setInterval(Ms); }
  // Checks the text as it is now, without waiting for the pause; the text the editor held when
  // the checker was made is only checked once it has been edited or replaced.
  void CheckNow();
  // A check runs whose findings are not taken or dropped yet.
  bool Busy() const { return Running; }
  // The message of the editor's flag Id.
  QString Message(int Id) const;
  // The lines the next check reads.
  TScriptLines Lines() const;

  struct TFindings {
    quint64 Generation = 0;
    std::vector<TTextFlag> Flags;
    QString Messages;              // all messages, one after the other
    std::vector<qsizetype> Starts; // where each flag's message starts, and the end of the last
  };
  // The checker's findings on Lines, placed on the characters the editor shows.
  static TFindings Check(const std::vector<TLine> &Lines, bool NoLines);

signals:
  // Findings of the current text are in place, or were dropped when checking was switched off.
  void Checked();

private:
  TCodeEditor *Editor;
  QTimer Pause;
  QTimer Slices;
  std::vector<TLine> Snapshot; // taken a slice at a time
  // A thread of its own that stays, at low priority: starting a thread on each check would hold
  // up the GUI.
  QThreadPool Worker;
  QFutureWatcher<TFindings> Watcher;
  TFindings Taken;
  // The editor's lines, kept in step with every edit: a snapshot costs a pointer a line.
  std::vector<TLine> Mirror;
  quint64 Generation = 0; // counts the edits
  bool On = true;
  bool Running = false; // from the first slice of a snapshot to its findings
  bool Again = false;   // the text was edited while a check ran
  // The text the editor held when the checker was made, until it is edited or replaced: a new
  // script's placeholder is no work of the user's to find fault with.
  bool Untouched = false;

  void TextEdited(int Pos, int Removed, int Added);
  void TakeSlice();
  void Finished();
};
