// Everything the window offers, driven from the keyboard as a user without a mouse drives it.
#include "gui_main.h"
#include "script_fixture.h"
#include "ui/script_editor/help_window.h"
#include "ui/script_editor/problems_list.h"
#include "ui/script_editor/script_prompts.h"
#include "ui/widgets/color_dialog.h"
#include "ui/widgets/color_hexagon.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSlider>
#include <QTextBrowser>
#include <QTimer>
#include <QWheelEvent>
#include <map>
#include <set>

namespace {

class KeyboardTest : public WatchedScriptTest {
protected:
  // QTest sends a key to the widget it is given, so the target is chosen as the desktop would: an
  // open menu first, then the focused widget, then the window. K is an int so that a letter's
  // character code can be passed as well as a Qt::Key.
  void Key(int K, Qt::KeyboardModifiers M = Qt::NoModifier) {
    QWidget *To = QApplication::activePopupWidget();
    if (!To) To = QApplication::focusWidget();
    QTest::keyClick(To ? To : W.get(), Qt::Key(K), M);
  }
  // Key relies on the focus widget, which exists only while the window is active, so tests call
  // this before their first key. A failed ASSERT here ends only this helper.
  void Focus() {
    W->activateWindow();
    Editor().setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(W.get()));
  }
  // The letter after the single "&" of a caption, in lower case; none when it has no mnemonic.
  static QChar Mnemonic(const QString &Text) {
    // A double "&" shows a literal ampersand, so both are stepped over: in "A && &B" the pair at 2
    // and 3 is skipped and the "&" at 5 gives b. A trailing "&" has no letter after it and counts
    // as none.
    for (qsizetype I = 0; I + 1 < Text.size(); I++) {
      if (Text[I] != u'&') continue;
      if (Text[I + 1] != u'&') return Text[I + 1].toLower();
      I++;
    }
    return {};
  }
  // Each menu reached from the menu bar, with the menu it is in (nullptr for the bar).
  static void Menus(QMenu *M, std::vector<QMenu *> &Out) {
    // A menu goes in before its submenus, and the recursion follows them to any depth.
    Out.push_back(M);
    for (QAction *A : M->actions())
      if (A->menu()) Menus(A->menu(), Out);
  }
};

TEST_F(KeyboardTest, NoTwoActionsShareAKey) {
  Open({"X"});
  std::map<QString, QString> Owner;
  for (TAction *A : W->Parts().ActionList->findChildren<TAction *>(Qt::FindDirectChildrenOnly))
    for (const QKeySequence &K : A->shortcuts()) {
      // emplace leaves an existing entry alone and returns it, so on a clash At still names the
      // first owner and the message can show both captions.
      auto [At, New] = Owner.emplace(K.toString(), A->Caption());
      EXPECT_TRUE(New) << K.toString().toStdString() << ": " << At->second.toStdString() << " and "
                       << A->Caption().toStdString();
    }
}

// Alt and a menu's letter open it, and each item's letter, unique in its menu, runs it.
TEST_F(KeyboardTest, EveryMenuAndItemHasItsOwnMnemonic) {
  Open({"X"});
  std::set<QChar> Titles;
  std::vector<QMenu *> All;
  for (QAction *Title : W->menuBar()->actions()) {
    const QChar Letter = Mnemonic(Title->text());
    EXPECT_FALSE(Letter.isNull()) << Title->text().toStdString();
    // insert reports false for a letter already present. Mnemonic lowers the case, so "&F" and
    // "&f" clash.
    EXPECT_TRUE(Titles.insert(Letter).second) << Title->text().toStdString();
    Menus(Title->menu(), All);
  }
  for (QMenu *M : All) {
    // A fresh set for each menu: the same letter may serve in two menus, since only the open one
    // listens.
    std::set<QChar> Letters;
    for (QAction *A : M->actions()) {
      // A separator has no caption, so it would fail the mnemonic check.
      if (A->isSeparator()) continue;
      const QChar Letter = Mnemonic(A->text());
      EXPECT_FALSE(Letter.isNull()) << A->text().toStdString();
      EXPECT_TRUE(Letters.insert(Letter).second)
          << M->title().toStdString() << ": " << A->text().toStdString();
    }
  }
}

// Every action of the window is in a menu the keyboard opens, or has a key of its own.
TEST_F(KeyboardTest, TheKeyboardReachesEveryAction) {
  Open({"X"});
  Focus();
  std::set<QAction *> InMenus;
  for (QAction *Title : W->menuBar()->actions()) {
    // The Qt::Key values of A to Z are the codes of the capital letters, hence toUpper before the
    // code is passed on.
    Key(Mnemonic(Title->text()).toUpper().unicode(), Qt::AltModifier);
    QMenu *M = Title->menu();
    EXPECT_EQ(QApplication::activePopupWidget(), M) << Title->text().toStdString();
    std::vector<QMenu *> Sub;
    // Only the top menu is opened here; the items of its submenus are collected from the menu
    // tree.
    Menus(M, Sub);
    for (QMenu *S : Sub)
      for (QAction *A : S->actions())
        InMenus.insert(A);
    // The menu has to be gone before the next title's turn, because Key sends to an open popup
    // first and the next Alt letter would land in it.
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
  }
  for (TAction *A : W->Parts().ActionList->findChildren<TAction *>(Qt::FindDirectChildrenOnly))
    EXPECT_TRUE(InMenus.count(A) || !A->shortcut().isEmpty()) << A->Caption().toStdString();

  // And an item's letter runs it.
  ASSERT_TRUE(W->Parts().ViewSwitches->ActSyntaxColours->isChecked());
  // Alt+V opens a menu and S is then sent to that popup. The switch was on, so running it once
  // turns it off; changing either mnemonic breaks this step.
  Key(Qt::Key_V, Qt::AltModifier);
  Key(Qt::Key_S);
  EXPECT_FALSE(W->Parts().ViewSwitches->ActSyntaxColours->isChecked());
}

TEST_F(KeyboardTest, StartStopHasAKeyAndStaysEnabledWhileDebugging) {
  Open({"PC=FF0000 PM=00"});
  Focus();
  Key(Qt::Key_F7);
  ASSERT_TRUE(W->Session().Debugger().DbgMode);
  // New asks about the script it replaces, so the answer has to be waiting before the action runs.
  Prompts.Answers = {TSaveAnswer::No};
  W->Action("New")->Execute();
  ASSERT_TRUE(Editor().IsBlank());
  // Brings the enabled states and captions up to date before they are read; the same is needed
  // after debugging ends.
  Update();
  EXPECT_TRUE(W->Parts().StartStop->isEnabled()) << "debugging can always be ended";
  EXPECT_EQ(W->Parts().StartStop->Caption(), "Stop");
  EXPECT_FALSE(W->Action("Save As...")->isEnabled());
  Key(Qt::Key_F7);
  EXPECT_FALSE(W->Session().Debugger().DbgMode);
  Update();
  // The editor is still blank, so once debug mode is over there is nothing to start.
  EXPECT_FALSE(W->Parts().StartStop->isEnabled());
}

TEST_F(KeyboardTest, FasterAndSlowerMoveTheHiddenSliderAndSayTheSpeed) {
  Open({"X"});
  Focus();
  ASSERT_EQ(W->Parts().RunSpeed->value(), 0);
  Key(Qt::Key_Period, Qt::ControlModifier);
  Key(Qt::Key_Period, Qt::ControlModifier);
  EXPECT_EQ(W->Parts().RunSpeed->value(), 2);
  EXPECT_FALSE(W->Parts().RunSpeed->isVisible());
  EXPECT_EQ(W->Parts().StatusPanel[1]->text(), "100 ms per tick");
  // Five presses from position 2 are three more than needed: the slider has to stop at 0 and not
  // go below.
  for (int I = 0; I < 5; I++)
    Key(Qt::Key_Comma, Qt::ControlModifier);
  EXPECT_EQ(W->Parts().RunSpeed->value(), 0);
  EXPECT_EQ(W->Parts().StatusPanel[1]->text(), "1000 ms per tick");
  // The slider is hidden here, but it must still take the Tab key and tell a screen reader its
  // speed in words, not as a bare position.
  EXPECT_NE(W->Parts().RunSpeed->focusPolicy() & Qt::TabFocus, 0);
  EXPECT_EQ(W->Parts().RunSpeed->accessibleDescription(), "1000 ms per tick");
}

TEST_F(KeyboardTest, ZoomKeysAndTheWheelSizeTheEditorAndTheSizeIsKept) {
  Open({"X"});
  Focus();
  const int Designed = Editor().font().pixelSize();
  Key(Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_EQ(Editor().font().pixelSize(), Designed + 1);
  // On many layouts plus is Shift and the equals key, so Ctrl with the unshifted key has to
  // enlarge as well.
  Key(Qt::Key_Equal, Qt::ControlModifier);
  EXPECT_EQ(Editor().font().pixelSize(), Designed + 2);
  Key(Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_EQ(Editor().font().pixelSize(), Designed + 1);
  Key(Qt::Key_0, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(Editor().font().pixelSize(), Designed);
  const QPointF At = Editor().viewport()->rect().center();
  // An angle delta of 120 is one notch of an ordinary wheel. Two such events with Ctrl held add
  // two pixels, like two key presses.
  QWheelEvent Up(At, Editor().viewport()->mapToGlobal(At), {}, {0, 120}, Qt::NoButton,
                 Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(Editor().viewport(), &Up);
  QApplication::sendEvent(Editor().viewport(), &Up);
  EXPECT_EQ(Editor().font().pixelSize(), Designed + 2);
  // Closing writes the settings. The zoom is stored as steps from the designed size, here 2, not
  // as a pixel size.
  W->close();
  EXPECT_NE(ReadBytes(Ini()).find("[View]"), std::string::npos);
  EXPECT_NE(ReadBytes(Ini()).find("EditorZoom=2"), std::string::npos);
  Form.reset();
  // The new window has to start from the stored steps, not from the designed size.
  Make();
  EXPECT_EQ(Editor().font().pixelSize(), Designed + 2);
}

TEST_F(KeyboardTest, F6GoesIntoTheProblemsListAndBack) {
  Open({"PC=FF0000", "XYZ"});
  Focus();
  // The flags turn up some time after the text is set, so the test waits for the first one; F6
  // would otherwise meet an empty list.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Editor().Flags().Count() > 0; }, 5000));
  Key(Qt::Key_F6);
  EXPECT_TRUE(W->Parts().Problems->ListShown());
  EXPECT_TRUE(W->Parts().Problems->List->hasFocus());
  EXPECT_EQ(W->Parts().Problems->List->currentRow(), 0);
  Key(Qt::Key_Return);
  EXPECT_TRUE(Editor().hasFocus()) << "Enter goes to the problem";
  // Rows count from 1: XYZ, the flagged text, is on the second line.
  EXPECT_EQ(Editor().CaretRow(), 2);
  // The first press goes into the list, the second comes back without choosing anything.
  Key(Qt::Key_F6);
  Key(Qt::Key_F6);
  EXPECT_TRUE(Editor().hasFocus());
}

TEST_F(KeyboardTest, TheFindBarsButtonsAndFieldsHaveKeys) {
  Open({"ab AB ab"});
  Focus();
  Key(Qt::Key_H, Qt::ControlModifier);
  TFindBar *Bar = W->Parts().FindCommands->FindBar;
  Bar->FindText->setText("ab");
  Key(Qt::Key_P, Qt::AltModifier);
  EXPECT_TRUE(Bar->ReplaceText->hasFocus()) << "the label's mnemonic moves to its field";
  Bar->ReplaceText->setText("x");
  // A button's mnemonic shows the press before it clicks.
  Key(Qt::Key_C, Qt::AltModifier);
  // The click comes a moment after the key, so its effect is waited for. Match case has to be on
  // before Replace all, or the AB in the middle would be replaced too.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Bar->MatchCase->isChecked(); }));
  Key(Qt::Key_A, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Lines() == std::vector<std::string>{"x AB x"}; }));
  Key(Qt::Key_N, Qt::AltModifier);
  EXPECT_TRUE(Bar->FindText->hasFocus());
}

TEST_F(KeyboardTest, ArrowKeysMoveThroughThePalette) {
  THexColorPicker Picker;
  QList<QColor> Picked;
  QObject::connect(&Picker, &THexColorPicker::ColorPicked, [&](QColor C) { Picked << C; });
  Picker.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Picker));
  EXPECT_NE(Picker.focusPolicy() & Qt::TabFocus, 0);
  Picker.SetColor(Qt::white);
  // Finds the picked cell through its colour and gives its centre; a null point means no cell has
  // that colour.
  auto CentreOfPicked = [&] {
    for (const THexCell &C : Picker.Cells())
      if (C.Color == Picker.Color()) return C.Center;
    return QPointF();
  };
  // Called on the spot, so StartAt is a fixed point, the centre of the white cell, and not a
  // function.
  auto StartAt = [&] {
    for (const THexCell &C : Picker.Cells())
      if (C.Color == QColor(Qt::white)) return C.Center;
    return QPointF();
  }();
  QTest::keyClick(&Picker, Qt::Key_Right);
  EXPECT_GT(CentreOfPicked().x(), StartAt.x());
  EXPECT_EQ(CentreOfPicked().y(), StartAt.y());
  QTest::keyClick(&Picker, Qt::Key_Left);
  EXPECT_EQ(CentreOfPicked(), StartAt);
  QTest::keyClick(&Picker, Qt::Key_Down);
  // Only the vertical move is checked, because neighbouring rows of a hexagonal grid are shifted
  // sideways. Up must still lead back to the very same cell.
  EXPECT_GT(CentreOfPicked().y(), StartAt.y());
  QTest::keyClick(&Picker, Qt::Key_Up);
  EXPECT_EQ(CentreOfPicked(), StartAt);
  // One signal for each of the four keys. The connection was made before SetColor, so this also
  // shows that setting a colour from code emits nothing.
  EXPECT_EQ(Picked.size(), 4);
}

TEST_F(KeyboardTest, TheHelpGoesBackAndForwardAlongItsLinks) {
  THelpWindow Help(nullptr);
  // Small enough that the text has to scroll; without a scroll range the positions below could not
  // differ.
  Help.resize(500, 300);
  Help.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Help));
  QScrollBar *Bar = Help.Browser->verticalScrollBar();
  ASSERT_EQ(Bar->value(), 0);
  QString Last;
  // Keeps the last heading in the document, the target farthest from the top.
  for (QTextBlock B = Help.Browser->document()->begin(); B.isValid(); B = B.next())
    if (B.blockFormat().headingLevel() > 0) Last = B.text();
  ASSERT_FALSE(Last.isEmpty());
  // Builds the anchor from the heading: "Keys (all)" becomes "keys-all". Spaces turn into hyphens
  // first, since the expression after it would delete them.
  QString Anchor = Last.toLower();
  Anchor.replace(' ', '-');
  Anchor.remove(QRegularExpression("[^a-z0-9-]"));
  // Stands in for a click on a link, so the jump enters the history that the keys then walk
  // through.
  emit Help.Browser->anchorClicked(QUrl("#" + Anchor));
  const int Far = Bar->value();
  ASSERT_GT(Far, 0);
  Help.Browser->setFocus();
  QTest::keyClick(Help.Browser, Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(Bar->value(), 0);
  QTest::keyClick(Help.Browser, Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(Bar->value(), Far);
  QTest::keyClick(Help.Browser, Qt::Key_Backspace);
  EXPECT_EQ(Bar->value(), 0);
}

} // namespace

// The questions of a few choices answer to Alt and a letter of each button, as dialogs do.
TEST(ChoiceKeys, EachButtonOfAQuestionHasItsOwnKey) {
  TQtScriptPrompts Prompts;
  std::map<QString, QKeySequence> Keys;
  // The box runs its own event loop: read its buttons once it is up, then answer.
  QTimer Poll;
  // Choose does not return until the box is answered, so the timer does its work inside the box's
  // own loop. It returns early until a box is up, and stops before the click so that it cannot run
  // twice.
  QObject::connect(&Poll, &QTimer::timeout, [&] {
    auto *Box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!Box) return;
    Poll.stop();
    for (QAbstractButton *B : Box->buttons())
      Keys[QString(B->text()).remove('&')] = B->shortcut();
    Box->buttons().front()->click();
  });
  Poll.start(10);
  Prompts.Choose(nullptr, "Warning", "Changed.", {"Reload", "Keep mine"});
  // Looking up a caption the box did not have gives an empty sequence, which fails the comparison.
  EXPECT_EQ(Keys["Reload"], QKeySequence("Alt+R"));
  EXPECT_EQ(Keys["Keep mine"], QKeySequence("Alt+K"));
}

ZS_GUI_TEST_MAIN
