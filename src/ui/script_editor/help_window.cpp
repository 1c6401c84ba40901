#include "ui/script_editor/help_window.h"

#include "ui/widgets/window_role.h"
#include "zscript_version.h"

#include <QDesktopServices>
#include <QFontDatabase>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <mutex>

// The name a Markdown link gives a heading: lower case, words joined by "-", no punctuation.
static QString HeadingAnchor(const QString &Heading) {
  QString Name;
  for (QChar C : Heading.toLower())
    if (C.isLetterOrNumber() || C == '-')
      Name += C;
    else if (C == ' ')
      Name += '-';
  return Name;
}

// The Markdown reader names no headings, so the page's links to its own sections would lead
// nowhere. The browser would load the page anew on such a link, dropping the names again, so
// the window follows the links itself.
static void NameHeadings(QTextDocument *Doc) {
  for (QTextBlock B = Doc->begin(); B.isValid(); B = B.next()) {
    if (B.blockFormat().headingLevel() == 0) continue;
    QTextCursor C(B);
    C.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat Anchor;
    Anchor.setAnchor(true);
    Anchor.setAnchorNames({HeadingAnchor(B.text())});
    C.mergeCharFormat(Anchor);
  }
}

// The Markdown reader asks for a fixed-pitch font by a family that a desktop's font settings
// may map to a proportional one; the system's own fixed font keeps code in columns.
static void KeepCodeFixed(QTextDocument *Doc) {
  QTextCharFormat Fixed;
  Fixed.setFontFamilies({QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
  Fixed.setFontFixedPitch(true);
  for (QTextBlock B = Doc->begin(); B.isValid(); B = B.next()) {
    const bool CodeBlock = B.blockFormat().hasProperty(QTextFormat::BlockCodeFence) ||
                           B.blockFormat().nonBreakableLines();
    for (auto It = B.begin(); !It.atEnd(); ++It) {
      const QTextFragment F = It.fragment();
      if (!CodeBlock && !F.charFormat().fontFixedPitch()) continue;
      QTextCursor C(Doc);
      C.setPosition(F.position());
      C.setPosition(F.position() + F.length(), QTextCursor::KeepAnchor);
      C.mergeCharFormat(Fixed);
    }
  }
}

THelpWindow::THelpWindow(QWidget *Parent) : QWidget(Parent, Qt::Window) {
  static std::once_flag Role;
  std::call_once(Role, [] { ReadAsWindow("THelpWindow"); });
  setWindowTitle("Script language");
  setAttribute(Qt::WA_QuitOnClose, false);
  resize(720, 640);
  Browser = new QTextBrowser(this);
  Browser->setOpenLinks(false);
  Browser->setStatusTip("The script language, command by command");
  Browser->setSource(QUrl("qrc:/docs/language.md"), QTextDocument::MarkdownResource);
  NameHeadings(Browser->document());
  KeepCodeFixed(Browser->document());
  for (QKeySequence Key : {QKeySequence(QKeySequence::Back), QKeySequence(Qt::Key_Backspace)})
    connect(new QShortcut(Key, this), &QShortcut::activated, this, &THelpWindow::Back);
  connect(new QShortcut(QKeySequence::Forward, this), &QShortcut::activated, this,
          &THelpWindow::Forward);
  connect(Browser, &QTextBrowser::anchorClicked, this, &THelpWindow::Follow);
  auto *L = new QVBoxLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  L->addWidget(Browser);
}

// The browser hands over a link already resolved against the page's own address, so a link
// within the page arrives as that address with a fragment.
void THelpWindow::Follow(const QUrl &Link) {
  const QUrl Page = Browser->source().adjusted(QUrl::RemoveFragment);
  if (Link.hasFragment() && (Link.adjusted(QUrl::RemoveFragment) == Page ||
                             (Link.isRelative() && Link.path().isEmpty()))) {
    Behind << Browser->verticalScrollBar()->value();
    Ahead.clear();
    Browser->scrollToAnchor(Link.fragment());
  } else
    QDesktopServices::openUrl(Link);
}

void THelpWindow::Back() {
  Travel(Behind, Ahead);
}

void THelpWindow::Forward() {
  Travel(Ahead, Behind);
}

void THelpWindow::Travel(QList<int> &From, QList<int> &To) {
  if (From.isEmpty()) return;
  QScrollBar *Bar = Browser->verticalScrollBar();
  To << Bar->value();
  Bar->setValue(From.takeLast());
}

QString AboutText() {
  return (QStringLiteral("zscript studio ") + cVersion +
          "\n\n"
          "Writes, steps and simulates light scripts for a 32-pixel LED strip.");
}
