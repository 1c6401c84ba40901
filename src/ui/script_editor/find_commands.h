// The Search menu's find, replace and go-to-line commands and the find bar they open.
#pragma once

#include <QObject>
#include <functional>

class QMenu;
class TAction;
class TActionList;
class TCodeEditor;
class TFindBar;

class TFindCommands : public QObject {
  Q_OBJECT
public:
  // Editable says whether the text may change now; the bar is placed by the window.
  TFindCommands(TActionList *Actions, TCodeEditor *Editor, QMenu *Search,
                std::function<bool()> Editable);

  TAction *ActFind, *ActFindNext, *ActFindPrevious, *ActReplace, *ActGotoLine;
  TFindBar *FindBar;

private:
  // Find next and previous: with nothing to find yet they open the bar to type it.
  void FindAgain(bool Forward);
  void Update();

  std::function<bool()> Editable;
};
