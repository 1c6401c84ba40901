#include "ui/widgets/hint_router.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>

QString LongHint(const QString &Hint) {
  qsizetype Bar = Hint.indexOf('|');
  return Bar < 0 ? Hint : Hint.mid(Bar + 1);
}

QString WidgetHint(const QWidget *W) {
  for (; W; W = W->isWindow() ? nullptr : W->parentWidget())
    if (!W->statusTip().isEmpty()) return LongHint(W->statusTip());
  return {};
}

THintRouter::THintRouter(QApplication *App) : QObject(App) {
  App->installEventFilter(this);
}

void THintRouter::SetHint(const QString &NewHint) {
  if (Hint == NewHint) return;
  Hint = NewHint;
  emit HintChanged(Hint);
}

void THintRouter::ActionHovered(QAction *Action) {
  SetHint(LongHint(Action->statusTip()));
}

bool THintRouter::eventFilter(QObject *Watched, QEvent *Event) {
  auto *W = Watched->isWidgetType() ? static_cast<QWidget *>(Watched) : nullptr;
  switch (Event->type()) {
  case QEvent::ToolTip: emit ShowHint(); return true;
  case QEvent::WhatsThis:
  case QEvent::StatusTip: return true;
  case QEvent::Show:
    if (auto *Menu = qobject_cast<QMenu *>(Watched))
      connect(Menu, &QMenu::hovered, this, &THintRouter::ActionHovered, Qt::UniqueConnection);
    else if (auto *Bar = qobject_cast<QMenuBar *>(Watched))
      connect(Bar, &QMenuBar::hovered, this, &THintRouter::ActionHovered, Qt::UniqueConnection);
    break;
  // Enter reaches the innermost widget last; Leave hands the pointer back to the parent.
  case QEvent::Enter:
    if (W) SetHint(WidgetHint(W));
    break;
  case QEvent::Leave:
    if (W) SetHint(W->isWindow() ? QString() : WidgetHint(W->parentWidget()));
    break;
  default: break;
  }
  return false;
}
