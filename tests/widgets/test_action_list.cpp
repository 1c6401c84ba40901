/*
 * Checks that an action takes fresh state from its list's Update signal before it decides whether
 * to run, be it started by Execute, a button or a shortcut, and that idle time brings updates too.
 * The tests set the state the update will give, trigger the action and read the two counters of
 * the fixture.
 */
#include "ui/widgets/action_list.h"

#include "gui_main.h"

#include <QEventLoop>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// An action whose list update sets its enabled state from EnableOnUpdate.
struct TFixture {
  // The list stands before the action because the action is built with its address, and members
  // are destroyed in reverse order.
  TActionList List;
  TAction Step{&List, "Debug", "Step", "Execute current script line", Qt::Key_F8, 0};
  bool EnableOnUpdate = true;
  int Updates = 0, Runs = 0;

  TFixture() {
    QObject::connect(&List, &TActionList::Update, [this] {
      ++Updates;
      Step.SetEnabledIf(EnableOnUpdate);
      Step.SetCheckedIf(EnableOnUpdate);
      Step.SetCaptionIf(EnableOnUpdate ? "Step" : "Stop");
    });
    Step.SetHandler([this] { ++Runs; });
  }
};

void RunEventLoop(int Ms) {
  QEventLoop Loop;
  QTimer::singleShot(Ms, &Loop, &QEventLoop::quit);
  Loop.exec();
}

TEST(Action, ExecuteUpdatesFirstAndRunsOnlyWhenEnabled) {
  for (bool Enable : {true, false}) {
    TFixture F;
    // The action starts in the opposite state to the one the update gives, so a run decided on the
    // old state would count wrongly: started disabled, it must still run once.
    F.Step.setEnabled(!Enable);
    F.EnableOnUpdate = Enable;
    F.Step.Execute();
    EXPECT_EQ(F.Updates, 1);
    EXPECT_EQ(F.Runs, Enable ? 1 : 0) << Enable;
  }
}

TEST(Action, ButtonClickGoesThroughExecute) {
  TFixture F;
  QToolButton Button;
  Button.setDefaultAction(&F.Step);
  Button.show();
  F.EnableOnUpdate = false;
  QTest::mouseClick(&Button, Qt::LeftButton);
  EXPECT_EQ(F.Updates, 1);
  EXPECT_EQ(F.Runs, 0);
  EXPECT_FALSE(F.Step.isChecked());
  EXPECT_EQ(Button.statusTip(), "Execute current script line");
}

TEST(Action, ShortcutWorksWhileAnotherWindowIsActive) {
  TFixture F;
  QWidget Main, Tool;
  Main.addAction(&F.Step);
  Main.show();
  Tool.show();
  Tool.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Tool));
  // The key goes to the window that does not hold the action.
  QTest::keyClick(&Tool, Qt::Key_F8);
  EXPECT_EQ(F.Runs, 1);
}

TEST(Action, ShortcutOfAnActionTheUpdateEnablesRuns) {
  TFixture F;
  QWidget Main;
  Main.addAction(&F.Step);
  Main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main));
  F.Step.setEnabled(false); // stale until the next update, as after an edit without idle time
  QTest::keyClick(&Main, Qt::Key_F8);
  EXPECT_EQ(F.Runs, 1);
}

TEST(ActionList, UpdatesOnIdleWithoutKeepingTheLoopBusy) {
  TFixture F;
  QWidget Window;
  auto *Layout = new QVBoxLayout(&Window);
  auto *Button = new QToolButton;
  Button->setDefaultAction(&F.Step);
  Layout->addWidget(Button);
  Window.show();
  F.EnableOnUpdate = false;
  RunEventLoop(200);
  EXPECT_FALSE(F.Step.isEnabled());
  EXPECT_FALSE(Button->isEnabled());
  EXPECT_EQ(F.Step.text(), "Stop");
  EXPECT_GE(F.Updates, 1);
  // The lower bound shows that idle time did update the list; the upper one fails if updates keep
  // causing further updates during the 200 ms.
  EXPECT_LE(F.Updates, 20);
}

TEST(ActionList, LateImagesReachExistingActions) {
  TFixture F;
  QPixmap Pixmap(24, 24);
  Pixmap.fill(Qt::red);
  F.List.SetImages({QIcon(Pixmap)});
  // The action was made before the list had images; equal cache keys mean it now shows the list's
  // own icon.
  EXPECT_EQ(F.Step.icon().cacheKey(), F.List.Image(0).cacheKey());
  EXPECT_TRUE(F.List.Image(5).isNull());
}

} // namespace

ZS_GUI_TEST_MAIN
