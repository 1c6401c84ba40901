// The Help menu: the language reference in a window of its own, and the About box.
#pragma once

#include <QObject>

class QMenu;
class QMenuBar;
class QWidget;
class TAction;
class TActionList;
class THelpWindow;

class THelpMenu : public QObject {
  Q_OBJECT
public:
  // The reference and the About box belong to Window.
  THelpMenu(TActionList *Actions, QMenuBar *Bar, QWidget *Window);

  void ActLanguageExecute();
  void ActAboutExecute();

  TAction *ActLanguage, *ActAbout;
  QMenu *MenuHelp;
  THelpWindow *HelpWindow = nullptr;

private:
  QWidget *Window;
};
