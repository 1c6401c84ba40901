#include "ui/widgets/hint_router.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <algorithm>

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

// While a menu is open the pointer's crossings between widgets say nothing. The crossings
// that opening a menu causes come before it counts as the active popup, so visibility decides.
static bool MenuOpen() {
  const QWidgetList Windows = QApplication::topLevelWidgets();
  return std::any_of(Windows.begin(), Windows.end(), [](const QWidget *W) {
    return qobject_cast<const QMenu *>(W) && W->isVisible();
  });
}

bool THintRouter::eventFilter(QObject *Watched, QEvent *Event) {
  auto *W = Watched->isWidgetType() ? static_cast<QWidget *>(Watched) : nullptr;
  auto *Menu = qobject_cast<QMenu *>(Watched);
  switch (Event->type()) {
  case QEvent::ToolTip: emit ShowHint(); return true;
  case QEvent::WhatsThis:
  case QEvent::StatusTip: return true;
  case QEvent::Show:
    if (Menu) {
      connect(Menu, &QMenu::hovered, this, &THintRouter::ActionHovered, Qt::UniqueConnection);
      // An opened menu keeps its title's hint until one of its items is pointed at.
      SetHint(LongHint(Menu->menuAction()->statusTip()));
    } else if (auto *Bar = qobject_cast<QMenuBar *>(Watched)) {
      connect(Bar, &QMenuBar::hovered, this, &THintRouter::ActionHovered, Qt::UniqueConnection);
    }
    break;
  // A disabled item is never highlighted, so it raises no hovered signal of its own.
  case QEvent::MouseMove:
    if (Menu) {
      QAction *Item = Menu->actionAt(static_cast<QMouseEvent *>(Event)->position().toPoint());
      if (Item && !Item->isSeparator()) SetHint(LongHint(Item->statusTip()));
    }
    break;
  // Enter reaches the innermost widget last; Leave hands the pointer back to the parent.
  case QEvent::Enter:
    if (W && !MenuOpen()) SetHint(WidgetHint(W));
    break;
  case QEvent::Leave:
    if (W && !MenuOpen()) SetHint(W->isWindow() ? QString() : WidgetHint(W->parentWidget()));
    break;
  default: break;
  }
  return false;
}
