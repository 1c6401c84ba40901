// The language reference, rendered from the Markdown page built into the program.
#pragma once

#include <QWidget>

class QTextBrowser;
class QUrl;

class THelpWindow : public QWidget {
  Q_OBJECT
public:
  explicit THelpWindow(QWidget *Parent);
  QTextBrowser *Browser;

private:
  // A link of the page moves within it; any other opens the system's browser.
  void Follow(const QUrl &Link);
};

// Program name, version and what it is for, as the About box shows them.
QString AboutText();
