/*
 * Gives widgets of the registered classes the window role through one accessibility factory that
 * looks their class up in a shared set. For anything else the factory returns null, which leaves
 * the object to QAccessible's other factories.
 */
#include "ui/widgets/window_role.h"

#include <QAccessibleWidget>
#include <QSet>
#include <QString>
#include <QWidget>

static QSet<QString> &WindowClasses() {
  static QSet<QString> Classes;
  return Classes;
}

static QAccessibleInterface *WindowFactory(const QString &Class, QObject *Object) {
  if (!Object->isWidgetType() || !WindowClasses().contains(Class)) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget *>(Object), QAccessible::Window);
}

void ReadAsWindow(const char *ClassName) {
  // The set is empty only before the first name, so later calls add a name without installing the
  // factory again.
  if (WindowClasses().isEmpty()) QAccessible::installFactory(WindowFactory);
  WindowClasses().insert(QString::fromLatin1(ClassName));
}
