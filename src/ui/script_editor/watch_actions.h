// Debug > Watches… and the watch window's "Stop when this changes" / "Stop when this
// equals…": the debugger's watches and breakpoint rules, set and shown. A stop at a watch
// is named in the status bar and marked in the watch window.
#pragma once

#include "debugger/watch.h"

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QMenu;
class QWidget;
class TAction;
class TActionList;
class TCodeEditor;
class TDbgForm;
class TScriptDebugger;
class TWatchesDialog;

class TWatchActions : public QObject {
  Q_OBJECT
public:
  // Asks for a text with Label above it, starting from Text; false when cancelled.
  using TAskText = std::function<bool(QWidget *Parent, const QString &Label, QString &Text)>;

  // ShowStatus puts a text in the status bar's hint panel, StatusShown reads it back.
  TWatchActions(TActionList *Actions, TScriptDebugger &Debugger, TCodeEditor *Editor,
                std::function<void(const QString &)> ShowStatus,
                std::function<QString()> StatusShown, QWidget *Owner);

  void AddMenuItems(QMenu *Debug);
  // The watch window whose cells set watches and show where one fired.
  void AttachForm(TDbgForm *Form);
  // Adds the watch or rule written as Text, asking again while it cannot be read; a rule's
  // line gets a breakpoint. False when the asking was cancelled.
  bool AddFromText(QString Text, int Replacing = -1);
  // A new text: its watches and rules go, as its breakpoints do.
  void Clear();
  // The same file read again after a Clear: Was comes back but for the rules of lines beyond
  // LineCount, whose breakpoints went.
  void Keep(const std::vector<TWatch> &Was, int LineCount);

  TAction *ActWatches;
  TWatchesDialog *Dialog;
  TAskText AskText;

private:
  void CellAsked(const QString &Value, bool Equals);
  void Update();
  void FollowBreakpoints();

  TScriptDebugger &Debugger;
  TCodeEditor *Editor;
  std::function<void(const QString &)> ShowStatus;
  std::function<QString()> StatusShown;
  QWidget *Owner;
  TDbgForm *Form = nullptr;
  QString Shown;
};
