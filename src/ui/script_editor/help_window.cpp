#include "ui/script_editor/help_window.h"

#include "ui/script_editor/script.h"
#include "ui/widgets/action_list.h"

#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTextBrowser>
#include <QVBoxLayout>

THelpWindow::THelpWindow(QWidget *Parent) : QWidget(Parent, Qt::Window) {
  setWindowTitle("Script language");
  setAttribute(Qt::WA_QuitOnClose, false);
  resize(720, 640);
  Browser = new QTextBrowser(this);
  Browser->setOpenExternalLinks(true);
  Browser->setStatusTip("The script language, command by command");
  Browser->setSource(QUrl("qrc:/docs/language.md"), QTextDocument::MarkdownResource);
  auto *L = new QVBoxLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  L->addWidget(Browser);
}

QString AboutText() {
  return QStringLiteral("zscript studio " ZS_VERSION "\n\n"
                        "Writes, steps and simulates light scripts for a 32-pixel LED strip.");
}

void TScript::CreateHelpMenu() {
  ActLanguage = MakeAction("Help", "Script language", "Open the reference of the script language",
                           {}, [this] { ActLanguageExecute(); });
  ActAbout = MakeAction("Help", "About", "Name and version of the program", {},
                        [this] { ActAboutExecute(); });
  MenuHelp = menuBar()->addMenu("Help");
  MenuHelp->menuAction()->setStatusTip("The language reference and the program");
  MenuHelp->addActions({ActLanguage, ActAbout});
}

void TScript::ActLanguageExecute() {
  if (!HelpWindow) HelpWindow = new THelpWindow(this);
  HelpWindow->show();
  HelpWindow->raise();
  HelpWindow->activateWindow();
}

void TScript::ActAboutExecute() {
  QMessageBox::about(this, "About zscript studio", AboutText());
}
