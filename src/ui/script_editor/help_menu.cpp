/*
 * Fills the Help menu with two actions, one opening a language reference window that is made on
 * first use, the other a modal About box.
 */
#include "ui/script_editor/help_menu.h"

#include "ui/script_editor/help_window.h"
#include "ui/widgets/action_list.h"
#include "ui/widgets/screen_room.h"

#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

THelpMenu::THelpMenu(TActionList *Actions, QMenuBar *Bar, QWidget *Window)
    : QObject(Actions), Window(Window) {
  ActLanguage =
      MakeAction(Actions, "Help", "&Script language", "Open the reference of the script language",
                 {}, -1, [this] { ActLanguageExecute(); });
  ActAbout = MakeAction(Actions, "Help", "&About", "Name and version of the program", {}, -1,
                        [this] { ActAboutExecute(); });
  MenuHelp = Bar->addMenu("&Help");
  MenuHelp->menuAction()->setStatusTip("The language reference and the program");
  MenuHelp->addActions({ActLanguage, ActAbout});
}

void THelpMenu::ActLanguageExecute() {
  // Closing the reference only hides it, as it does not ask to be deleted on close, so the next
  // call brings back the same window with its scroll position and link history.
  if (!HelpWindow) {
    HelpWindow = new THelpWindow(Window);
    KeepOnScreen(HelpWindow);
  }
  BringToFront(HelpWindow);
}

void THelpMenu::ActAboutExecute() {
  QMessageBox::about(Window, "About zscript studio", AboutText());
}
