// The language reference, rendered from the Markdown page built into the program.
#pragma once

#include <QList>
#include <QWidget>

class QTextBrowser;
class QUrl;

class THelpWindow : public QWidget {
  Q_OBJECT
public:
  explicit THelpWindow(QWidget *Parent);
  QTextBrowser *Browser;
  // Where the page stood before the links followed in it, and after the ones gone back from.
  void Back();
  void Forward();

private:
  // A link of the page moves within it; any other opens the system's browser.
  void Follow(const QUrl &Link);
  void Travel(QList<int> &From, QList<int> &To);

  QList<int> Behind, Ahead;
};

// Program name, version and what it is for, as the About box shows them.
QString AboutText();
