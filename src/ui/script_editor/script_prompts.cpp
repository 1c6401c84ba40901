/*
 * Shows the modal dialogs behind IScriptPrompts with Qt widgets. Both file dialogs run through
 * RunFileDialog, which takes its settings from a TFileDialog and writes the chosen name back
 * there. Choose builds a message box from a list of captions and answers with an index into that
 * list. Each call blocks until the user has answered.
 */
#include "ui/script_editor/script_prompts.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

QStringList NameFilters(const QString &Filter) {
  QStringList Parts = Filter.split('|');
  QStringList Filters;
  // "Text|*.sc;*.txt|Any|*.*" gives "Text (*.sc *.txt)" and "Any (*)". A last name without a
  // pattern is dropped, and an empty filter gives an empty list.
  for (int I = 0; I + 1 < Parts.size(); I += 2) {
    QString Pattern = Parts[I + 1] == "*.*" ? "*" : Parts[I + 1];
    Filters << QString("%1 (%2)").arg(Parts[I], Pattern.replace(';', ' '));
  }
  return Filters;
}

static bool RunFileDialog(QWidget *Parent, TFileDialog &Dialog, QFileDialog::AcceptMode Mode) {
  bool Open = Mode == QFileDialog::AcceptOpen;
  QString Title = Dialog.Title.isEmpty() ? Open ? "Open script" : "Save script as" : Dialog.Title;
  QFileDialog Box(Parent, Title, Dialog.InitialDir);
  Box.setAcceptMode(Mode);
  Box.setFileMode(Open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  Box.setViewMode(QFileDialog::Detail);
  Box.setOption(QFileDialog::DontUseNativeDialog);
  Box.setNameFilters(NameFilters(Dialog.Filter));
  if (!Dialog.FileName.isEmpty()) Box.selectFile(Dialog.FileName);
  // Dialog.FileName is set only after this test, so a cancelled dialog leaves the earlier name in
  // place.
  if (Box.exec() != QDialog::Accepted || Box.selectedFiles().isEmpty()) return false;
  Dialog.FileName = Box.selectedFiles().first();
  return true;
}

bool TQtScriptPrompts::OpenFileName(QWidget *Parent, TFileDialog &Dialog) {
  return RunFileDialog(Parent, Dialog, QFileDialog::AcceptOpen);
}

bool TQtScriptPrompts::SaveFileName(QWidget *Parent, TFileDialog &Dialog) {
  return RunFileDialog(Parent, Dialog, QFileDialog::AcceptSave);
}

TSaveAnswer TQtScriptPrompts::AskSave(QWidget *Parent, const QString &Caption,
                                      const QString &Text) {
  switch (QMessageBox::warning(Parent, Caption, Text,
                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
  case QMessageBox::Yes: return TSaveAnswer::Yes;
  // Escape and the close box count as Cancel in a Qt box that has that button, so neither is taken
  // for No.
  case QMessageBox::Cancel: return TSaveAnswer::Cancel;
  default: return TSaveAnswer::No;
  }
}

void TQtScriptPrompts::ShowError(QWidget *Parent, const QString &Message) {
  QMessageBox::critical(Parent, QCoreApplication::applicationName(), Message);
}

// Each button gets the first of its letters that no button before it took as its key.
static QStringList WithMnemonics(const QStringList &Buttons) {
  QStringList Marked;
  QString Taken;
  for (QString B : Buttons) {
    for (qsizetype I = 0; I < B.size(); I++) {
      const QChar Key = B[I].toLower();
      // "Save", "Skip", "Cancel" become "&Save", "S&kip", "&Cancel": the s is taken by then,
      // whatever its case. A caption with no free letter stays unmarked.
      if (!Key.isLetter() || Taken.contains(Key)) continue;
      Taken += Key;
      B.insert(I, '&');
      break;
    }
    Marked << B;
  }
  return Marked;
}

int TQtScriptPrompts::Choose(QWidget *Parent, const QString &Caption, const QString &Text,
                             const QStringList &Buttons) {
  QMessageBox Box(QMessageBox::Warning, Caption, Text, QMessageBox::NoButton, Parent);
  QList<QAbstractButton *> Made;
  for (const QString &B : WithMnemonics(Buttons))
    Made << Box.addButton(B, Made.size() + 1 == Buttons.size() ? QMessageBox::RejectRole
                                                               : QMessageBox::AcceptRole);
  if (!Made.isEmpty()) Box.setEscapeButton(Made.last());
  Box.exec();
  // The index comes from the button itself, as the captions shown may have gained an ampersand. A
  // button not in Made counts as the last one; with an empty Buttons the result is -1.
  qsizetype At = Made.indexOf(Box.clickedButton());
  return At < 0 ? int(Buttons.size()) - 1 : int(At);
}
