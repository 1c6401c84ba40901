// One application-wide hint: the long hint of the widget under the pointer or of the highlighted
// menu item. Pop-up tooltips and status-bar tips are suppressed everywhere.
#pragma once

#include <QObject>
#include <QString>

class QAction;
class QApplication;
class QWidget;

class THintRouter : public QObject {
  Q_OBJECT
public:
  explicit THintRouter(QApplication *App);
  QString CurrentHint() const { return Hint; }

signals:
  void HintChanged(const QString &Hint);
  // Raised where a pop-up hint would have opened.
  void ShowHint();

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private slots:
  void ActionHovered(QAction *Action);

private:
  QString Hint;
  void SetHint(const QString &NewHint);
};

// The part after the first "|", else the whole hint.
QString LongHint(const QString &Hint);

// The long hint of W, or of the nearest parent within its window that has one.
QString WidgetHint(const QWidget *W);
