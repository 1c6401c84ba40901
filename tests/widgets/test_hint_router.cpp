/*
 * Moves the pointer over widgets, menus and a second window and checks which status tip the router
 * reports as the current hint. SetUp builds the window, parks the pointer on the status bar and
 * only then starts recording changes, so each test begins from a neutral place. Ordinary widgets
 * are reached through QTest, while menus get hand-made events sent straight to them. The last test
 * covers the splitting of a hint text at its first bar.
 */
#include "ui/widgets/hint_router.h"

#include "gui_main.h"

#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// A window with a hinted panel holding a bare child, a bare panel beside it, a menu and a status
// bar.
class HintRouter : public testing::Test {
protected:
  THintRouter Router{qApp};
  QMainWindow Window;
  // Hinted and Bare have no parent until the layout takes them in; from then on they belong to the
  // window. Child sits inside Hinted from the start.
  QWidget *Hinted = new QWidget, *Child = new QWidget(Hinted), *Bare = new QWidget;
  QMenu *File = nullptr;
  QAction *Open = nullptr, *Save = nullptr;
  QStringList Changes;

  void SetUp() override {
    auto *Central = new QWidget;
    auto *Layout = new QVBoxLayout(Central);
    Layout->addWidget(Hinted);
    Layout->addWidget(Bare);
    // Only the part after the bar is expected as the hint.
    Hinted->setStatusTip("Short|Script commands");
    Hinted->setMinimumSize(200, 100);
    // Child is outside the layout and keeps this place, leaving a margin of Hinted uncovered
    // around it.
    Child->setGeometry(50, 20, 100, 60);
    Bare->setMinimumSize(200, 100);
    Window.setCentralWidget(Central);
    File = Window.menuBar()->addMenu("File");
    File->menuAction()->setStatusTip("File commands");
    Open = File->addAction("Open");
    Open->setStatusTip("Open script file from disk");
    Save = File->addAction("Save");
    Save->setStatusTip("Save script to file");
    Save->setEnabled(false);
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    MoveOver(Window.statusBar());
    QObject::connect(&Router, &THintRouter::HintChanged,
                     [this](const QString &H) { Changes << H; });
  }
  static void MoveOver(QWidget *W) { QTest::mouseMove(W, W->rect().center()); }
  // Menus ignore the synthesized moves of QTest::mouseMove, so send a plain one.
  static void MoveInMenu(QWidget *Menu, QPoint At) {
    // At is in the menu's own coordinates. sendEvent delivers directly and returns after handling,
    // so the hint can be checked at once.
    QMouseEvent Move(QEvent::MouseMove, At, Menu->mapToGlobal(At), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(Menu, &Move);
  }
  static void PressInMenu(QWidget *Menu, QPoint At) {
    QMouseEvent Press(QEvent::MouseButtonPress, At, Menu->mapToGlobal(At), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Menu, &Press);
  }
};

// Child has no tip of its own and takes the one of its parent; Bare finds none up to the window
// and gives an empty hint. The last move shows that the signal also reports a hint coming back
// after an empty one.
TEST_F(HintRouter, FollowsThePointerUpToTheWindow) {
  MoveOver(Hinted);
  EXPECT_EQ(Router.CurrentHint(), "Script commands");
  MoveOver(Child);
  EXPECT_EQ(Router.CurrentHint(), "Script commands");
  MoveOver(Bare);
  EXPECT_EQ(Router.CurrentHint(), "");
  MoveOver(Child);
  EXPECT_EQ(Changes.back(), "Script commands");
}

TEST_F(HintRouter, LeavingAHintedChildGivesTheParentsHint) {
  Child->setStatusTip("Child");
  MoveOver(Child);
  EXPECT_EQ(Router.CurrentHint(), "Child");
  // The point (5, 5) is outside Child, which begins at (50, 20).
  QTest::mouseMove(Hinted, QPoint(5, 5));
  EXPECT_EQ(Router.CurrentHint(), "Script commands");
}

TEST_F(HintRouter, ToolButtonInAnotherWindowShowsItsActionsHint) {
  QWidget Tool(nullptr, Qt::Tool);
  QAction Step("Step");
  Step.setStatusTip("Execute current script line");
  auto *Button = new QToolButton(&Tool);
  // The button takes over the action's status tip; none is set on the button itself.
  Button->setDefaultAction(&Step);
  // Placed beside the main window so that neither covers the other.
  Tool.move(Window.frameGeometry().topRight() + QPoint(50, 0));
  Tool.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Tool));
  MoveOver(Button);
  EXPECT_EQ(Router.CurrentHint(), "Execute current script line");
}

TEST_F(HintRouter, HighlightedMenuItemAndMenuTitle) {
  QMenuBar *Bar = Window.menuBar();
  MoveInMenu(Bar, Bar->actionGeometry(File->menuAction()).center());
  EXPECT_EQ(Router.CurrentHint(), "File commands");
  // popup returns at once, unlike exec, so the test can go on sending events to the open menu.
  File->popup(Window.mapToGlobal(QPoint(0, 0)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(File));
  MoveInMenu(File, File->actionGeometry(Open).center());
  EXPECT_EQ(Router.CurrentHint(), "Open script file from disk");
  File->close();
}

TEST_F(HintRouter, ClickedOpenMenuShowsItsTitlesHintUntilAnItemIsPointedAt) {
  QMenuBar *Bar = Window.menuBar();
  const QPoint Title = Bar->actionGeometry(File->menuAction()).center();
  MoveInMenu(Bar, Title);
  PressInMenu(Bar, Title);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(File));
  // Lets events queued by the opening run first, as the title's hint has to outlast them.
  QCoreApplication::processEvents();
  EXPECT_EQ(Router.CurrentHint(), "File commands");
  MoveInMenu(File, File->actionGeometry(Open).center());
  EXPECT_EQ(Router.CurrentHint(), "Open script file from disk");
  File->close();
  MoveOver(Hinted);
  EXPECT_EQ(Router.CurrentHint(), "Script commands");
}

TEST_F(HintRouter, DisabledMenuItemShowsItsOwnHint) {
  File->popup(Window.mapToGlobal(QPoint(0, 0)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(File));
  // Pointing at Open first puts another hint in place, so the check fails if the disabled item is
  // passed over and the old hint stays.
  MoveInMenu(File, File->actionGeometry(Open).center());
  MoveInMenu(File, File->actionGeometry(Save).center());
  EXPECT_EQ(Router.CurrentHint(), "Save script to file");
  File->close();
}

TEST_F(HintRouter, NoToolTipAndNoStatusBarMessage) {
  Hinted->setToolTip("pop-up");
  int Shown = 0;
  QObject::connect(&Router, &THintRouter::ShowHint, [&] { ++Shown; });
  MoveOver(Hinted);
  // Sent by hand, as Qt itself asks for a tool tip only after the pointer has rested for a while.
  QHelpEvent Help(QEvent::ToolTip, Hinted->rect().center(), Hinted->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(Hinted, &Help);
  EXPECT_FALSE(QToolTip::isVisible());
  EXPECT_EQ(Shown, 1);
  // A QMainWindow normally shows status tips in its status bar; with the router the bar must stay
  // empty.
  EXPECT_EQ(Window.statusBar()->currentMessage(), "");
}

// Later bars stay in the text, a text without a bar is returned whole, and a bar at the end leaves
// an empty hint.
TEST(LongHint, PartAfterTheFirstBar) {
  EXPECT_EQ(LongHint("Short|Long|More"), "Long|More");
  EXPECT_EQ(LongHint("Whole"), "Whole");
  EXPECT_EQ(LongHint("Short|"), "");
}

} // namespace

ZS_GUI_TEST_MAIN
