/*
 * Keeps a set of actions up to date through one signal, Update. The signal goes out when the event
 * dispatcher is about to block, when a shortcut override passes the application-wide event filter,
 * and at the start of TAction::Execute. Slots on it can correct an action through the setters
 * ending in If.
 */
#include "ui/widgets/action_list.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QThread>

TActionList::TActionList(QObject *Parent) : QObject(Parent) {
  connect(QAbstractEventDispatcher::instance(thread()), &QAbstractEventDispatcher::aboutToBlock,
          this, &TActionList::RunUpdate);
  // Being installed on the application, the filter sees key events bound for any widget, so the
  // application object has to exist before the list does.
  QCoreApplication::instance()->installEventFilter(this);
}

// A key comes as a shortcut override before the shortcuts are matched: updating then lets a
// shortcut reach an action that an edit earlier in the same batch of events has enabled.
bool TActionList::eventFilter(QObject *Watched, QEvent *Event) {
  if (Event->type() == QEvent::ShortcutOverride) RunUpdate();
  return QObject::eventFilter(Watched, Event);
}

void TActionList::SetImages(QList<QIcon> Images) {
  this->Images = std::move(Images);
  // Direct children are enough, as TAction's constructor makes the list its parent.
  for (TAction *A : findChildren<TAction *>(Qt::FindDirectChildrenOnly))
    A->setIcon(Image(A->ImageIndex()));
}

QIcon TActionList::Image(int Index) const {
  // An index outside the list, such as -1, gives an empty icon.
  return Images.value(Index);
}

void TActionList::RunUpdate() {
  emit Update();
}

QString WithoutMnemonic(const QString &Text) {
  QString Out;
  Out.reserve(Text.size());
  for (qsizetype I = 0; I < Text.size(); I++) {
    // "&File" gives "File" and "A&&B" gives "A&B"; an "&" at the very end has nothing to mark and
    // is kept.
    if (Text[I] == u'&' && I + 1 < Text.size()) I++;
    Out += Text[I];
  }
  return Out;
}

TAction::TAction(TActionList *List, const QString &Category, const QString &Caption,
                 const QString &Hint, const QKeySequence &Shortcut, int ImageIndex)
    : QAction(Caption, List), List(List), Cat(Category), ImageIdx(ImageIndex) {
  setStatusTip(Hint);
  setShortcut(Shortcut);
  setShortcutContext(Qt::ApplicationShortcut);
  setIcon(List->Image(ImageIndex));
  // A menu click or shortcut thus takes the same path as a direct call of Execute.
  connect(this, &QAction::triggered, this, &TAction::Execute);
}

void TAction::SetHandler(std::function<void()> Handler) {
  this->Handler = std::move(Handler);
}

void TAction::Execute() {
  List->RunUpdate();
  if (isEnabled() && Handler) Handler();
}

void TAction::SetEnabledIf(bool Enabled) {
  if (isEnabled() != Enabled) setEnabled(Enabled);
}

void TAction::SetCheckedIf(bool Checked) {
  // Qt ignores setChecked on an action that is not checkable, so this comes first.
  if (!isCheckable()) setCheckable(true);
  if (isChecked() != Checked) setChecked(Checked);
}

void TAction::SetCaptionIf(const QString &Caption) {
  if (text() != Caption) setText(Caption);
}

TAction *MakeAction(TActionList *List, const QString &Category, const QString &Caption,
                    const QString &Hint, const QKeySequence &Key, int Image,
                    std::function<void()> Handler) {
  auto *Action = new TAction(List, Category, Caption, Hint, Key, Image);
  Action->SetHandler(std::move(Handler));
  return Action;
}
