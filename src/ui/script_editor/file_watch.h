// Changes that another program makes to the open script file. The file is watched, and looked
// at again (which file it is, its size and time) before each save and whenever the window is
// activated. Unmodified text follows the file; modified text asks Reload / Keep mine, and a
// deleted file leaves the text as unsaved changes. In debug mode the question waits until
// debug mode ends.
#pragma once

#include "fileio/file_io.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <functional>

class IScriptPrompts;
class TActionList;
class TCodeEditor;
class QWidget;

class TFileWatch : public QObject {
  Q_OBJECT
public:
  struct THooks {
    std::function<bool()> Busy;   // true while questions must wait (debug mode)
    std::function<void()> Reload; // reads the file again into the editor
  };
  // Idle updates of Actions tell when a question that waited may come.
  TFileWatch(QWidget *Window, TCodeEditor *Editor, TActionList *Actions, IScriptPrompts *Prompts,
             THooks Hooks);

  // The document's file as it is now, after a load, a reload or a save; empty for none.
  void Follow(const QString &Path);
  // Asks first when the file changed since; false when the user took the file's text instead.
  bool MaySave();

protected:
  bool eventFilter(QObject *Watched, QEvent *E) override;

private:
  enum class TOutcome { Same, Waits, Told, Reloaded, Kept };
  TOutcome Check(bool ForSave);
  void CheckLater();
  void Watch();

  QWidget *Window;
  TCodeEditor *Editor;
  IScriptPrompts *Prompts;
  THooks Hooks;
  QFileSystemWatcher Watcher;
  QString Path;
  TFileStamp Known;
  bool Waiting = false; // a change came in debug mode
  bool Asking = false;
};
