// The language reference, rendered from the Markdown page built into the program.
#pragma once

#include <QWidget>

class QTextBrowser;

class THelpWindow : public QWidget {
  Q_OBJECT
public:
  explicit THelpWindow(QWidget *Parent);
  QTextBrowser *Browser;
};

// Program name, version and what it is for, as the About box shows them.
QString AboutText();
