/*
 * Rebuilds the whole list from the editor's flags when the checker sends Checked, or, while
 * hidden, puts that off through Stale until showEvent. Each entry carries its flag's Id, which Go
 * hands to the editor; an Id counts only within one set of findings, so entries are not carried
 * over to the next.
 */
#include "ui/script_editor/problems_list.h"

#include "ui/script_editor/problem_checker.h"
#include "ui/widgets/code_editor.h"

#include <QShowEvent>
#include <climits>

namespace {

constexpr int cFlagId = Qt::UserRole;

} // namespace

TProblemsList::TProblemsList(TCodeEditor *Editor, TProblemChecker *Checker, QWidget *Parent)
    : QListWidget(Parent), Editor(Editor), Checker(Checker) {
  setWordWrap(true);
  // Wrapped messages read as one entry each.
  setAlternatingRowColors(true);
  setTextElideMode(Qt::ElideNone);
  setUniformItemSizes(false);
  setResizeMode(QListView::Adjust);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Two lines at the least: with the find bar open as well the window keeps its designed height.
  setMinimumHeight(2 * fontMetrics().height() + 2 * frameWidth());

  setStatusTip("Problems the checker finds, in line order; a click or Enter goes to one");
  connect(Checker, &TProblemChecker::Checked, this, [this] {
    Stale = true;
    if (isVisible()) Fill();
  });
  // A click may raise both signals where the platform activates on a click; Go then just moves to
  // the same flag again.
  connect(this, &QListWidget::clicked, this, &TProblemsList::Go);
  connect(this, &QListWidget::activated, this, &TProblemsList::Go);
}

QString TProblemsList::EntryText(int Line, int Column, const QString &Message) {
  // The message goes in last, so a "%1" inside it is not taken for a place to fill.
  return QString("Line %1, column %2: %3").arg(Line + 1).arg(Column + 1).arg(Message);
}

void TProblemsList::Fill() {
  Stale = false;
  clear();
  const TTextFlags &Flags = Editor->Flags();
  Flags.ForEachOnLines(0, INT_MAX, [&](int Id) {
    const TTextFlag &F = Flags.Flag(Id);
    auto *Item = new QListWidgetItem(EntryText(F.Line, F.Start, Checker->Message(Id)), this);
    Item->setData(cFlagId, Id);
  });
}

void TProblemsList::showEvent(QShowEvent *E) {
  if (Stale) Fill();
  QListWidget::showEvent(E);
}

void TProblemsList::Go(const QModelIndex &Index) {
  // When the editor cannot go to the flag, the keyboard stays in the list.
  if (!Index.isValid() || !Editor->GotoFlag(Index.data(cFlagId).toInt())) return;
  Editor->setFocus();
}
