/*
 * Drives the script editor's window through its list of recently used files and checks the list
 * itself, the menu built from it and the settings file it is stored in. Tests write scripts into
 * the fixture's folder, load them in W and compare Paths() with the menu's entries, with the
 * newest first. Stored state is checked by closing the window, reading the bytes of Ini() and
 * calling Make() again for a window that reads them. The stored view choices and scripts dropped
 * on the editor are covered as well.
 */
#include "gui_main.h"
#include "script_fixture.h"
#include "ui/script_editor/problem_checker.h"
#include "ui/script_editor/recent_entry.h"

#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <fstream>

namespace {

// The menu, closing and dropping helpers work on the window that Make() sets up, so Make() comes
// first. Script() only writes a file and may run earlier, as in Make({Script("one.sc")}).
class RecentFilesTest : public ScriptTest {
protected:
  QString Script(const QString &Name, const std::string &Text = "CLR\r\n") {
    WriteBytes(Path(Name), Text);
    return Path(Name);
  }
  QStringList MenuItems() const {
    QStringList Out;
    for (QAction *A : W->Parts().RecentFiles->MenuRecent->actions())
      Out << A->text();
    return Out;
  }
  // N counts from 0 at the newest entry, so Choose(1) takes the file used before the current one.
  // Triggering the action needs no open menu, and the event loop then gets a turn before the test
  // looks at the result.
  void Choose(int N) {
    W->Parts().RecentFiles->MenuRecent->actions().at(N)->trigger();
    QCoreApplication::processEvents();
  }
  // The settings are written on closing, so tests read Ini() only after this. A failed ASSERT here
  // leaves this helper, not the test that called it.
  void Close() {
    W->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W.get()));
    ASSERT_TRUE(W->close());
  }
  void Drop(const QList<QUrl> &Urls) {
    // The events hold only a pointer to Data; sendEvent returns after delivery, so a local object
    // lives long enough.
    QMimeData Data;
    Data.setUrls(Urls);
    QWidget *On = Editor().viewport();
    QDragEnterEvent Enter(QPoint(5, 5), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(On, &Enter);
    QDropEvent Dropped(QPointF(5, 5), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(On, &Dropped);
    QCoreApplication::processEvents();
  }
};

// Loading s1 to s9 pushes out s1. Loading s5 again moves it to the front without a second entry,
// and saving as saved.sc adds a name that pushes out s2, which leaves saved, 5, 9, 8, 7, 6, 4, 3.
TEST_F(RecentFilesTest, NewestFirstAndNoMoreThanEight) {
  Make();
  EXPECT_FALSE(W->Parts().RecentFiles->MenuRecent->menuAction()->isEnabled());
  for (int I = 1; I <= 9; I++)
    ASSERT_TRUE(W->LoadFile(Script(QString("s%1.sc").arg(I))));
  W->LoadFile(Path("s5.sc"));
  Prompts.SaveFiles = {Path("saved.sc")};
  W->ActSaveAsExecute();
  QStringList Expected = {Path("saved.sc"), Path("s5.sc")};
  for (int I : {9, 8, 7, 6, 4, 3})
    Expected << Path(QString("s%1.sc").arg(I));
  EXPECT_EQ(W->Parts().RecentFiles->Paths(), Expected);
  EXPECT_EQ(MenuItems().size(), 8);
  EXPECT_EQ(MenuItems().at(0), "&1 " + RecentEntryText(Path("saved.sc")));
  EXPECT_TRUE(W->Parts().RecentFiles->MenuRecent->menuAction()->isEnabled());
}

// Max counts UTF-16 units, the ellipsis included. With 12 for "/abcdef/ghijkl/x.sc", the name and
// its slash take 5 and the ellipsis 1; the other 6 are shared as "/ab" and "jkl". A pair of
// surrogates is not split: the emoji case has room for 2 units in front but keeps only "/", giving
// 9 units instead of 10.
TEST(RecentEntryText, ShortensTheMiddleAndKeepsTheName) {
  const QString Long = "/home/user/" + QString(180, 'd') + "/lights/show.sc";
  const struct {
    QString Path;
    int Max;
    QString Text;
  } Cases[] = {
      {"/a/b.sc", 7, "/a/b.sc"},
      {"/abcdef/ghijkl/x.sc", 12, "/ab…jkl/x.sc"},
      {"/abcdef/a-long-name.sc", 10, "…/a-long-name.sc"},
      {"C:\\scripts\\deep\\x.sc", 12, "C:\\…eep\\x.sc"},
      {"/\U0001F600\U0001F600\U0001F600/x.sc", 10, "/…\U0001F600/x.sc"},
      {Long, 50, "/home/user/dddddddddd…ddddddddddddd/lights/show.sc"},
  };
  for (const auto &C : Cases) {
    EXPECT_EQ(RecentEntryText(C.Path, C.Max), C.Text) << C.Path.toStdString();
    // The limit gives way to the file name: "…/a-long-name.sc" has 16 units where 10 were asked
    // for.
    EXPECT_LE(RecentEntryText(C.Path, C.Max).size(), std::max<qsizetype>(C.Max, C.Text.size()));
  }
}

// A deep path makes an entry no wider than the window; the whole path is the entry's hint.
TEST_F(RecentFilesTest, LongPathsReadInANarrowMenu) {
  QString Deep = Dir.path();
  while (Deep.size() < 200)
    Deep += "/folder-of-scripts";
  ASSERT_TRUE(QDir().mkpath(Deep));
  const QString FN = Deep + "/a&b.sc";
  WriteBytes(FN, "CLR\r\n");
  Make();
  ASSERT_TRUE(W->LoadFile(FN));
  W->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(W.get()));
  W->Parts().RecentFiles->MenuRecent->popup(W->mapToGlobal(QPoint(0, 0)));
  EXPECT_LE(W->Parts().RecentFiles->MenuRecent->width(), W->width());
  QAction *Item = W->Parts().RecentFiles->MenuRecent->actions().at(0);
  // A single ampersand in a menu text marks the shortcut letter, so the one in the file name has
  // to be doubled to be seen.
  EXPECT_TRUE(Item->text().endsWith("/a&&b.sc")) << Item->text().toStdString();
  // Making the entry active stands for pointing at it, which puts its hint in the status bar. The
  // hint there has the path uncut and its ampersand single.
  W->Parts().RecentFiles->MenuRecent->setActiveAction(Item);
  EXPECT_EQ(W->Parts().StatusPanel[1]->text(), "Open " + FN);
  W->Parts().RecentFiles->MenuRecent->close();
}

TEST_F(RecentFilesTest, ChoosingOneAsksTheSaveQuestionFirst) {
  Make();
  W->LoadFile(Script("a.sc", "PNT\r\n"));
  W->LoadFile(Script("b.sc"));
  Editor().InsertAtCaret("x");
  // Answers are used up in order, one for each question. Cancel keeps b.sc open and the list as it
  // was, so the second Choose(1) means a.sc again; No drops the edit and loads it.
  Prompts.Answers = {TSaveAnswer::Cancel, TSaveAnswer::No};
  Choose(1);
  EXPECT_EQ(Prompts.Questions, 1);
  EXPECT_EQ(W->FileName(), Path("b.sc"));
  Choose(1);
  EXPECT_EQ(Prompts.Questions, 2);
  EXPECT_EQ(W->FileName(), Path("a.sc"));
  EXPECT_EQ(Lines(), std::vector<std::string>{"PNT"});
  EXPECT_EQ(W->Parts().RecentFiles->Paths().first(), Path("a.sc"));
}

TEST_F(RecentFilesTest, AMissingFileSaysSoAndLeavesTheList) {
  Make();
  W->LoadFile(Script("gone.sc"));
  W->LoadFile(Script("kept.sc"));
  QFile::remove(Path("gone.sc"));
  // The edit would bring up the save question if the choice got that far. The missing file is
  // noticed before that, so no question is asked and the text "xCLR" stays.
  Editor().InsertAtCaret("x");
  Choose(1);
  EXPECT_EQ(Prompts.Errors, QStringList{"The file \"" + Path("gone.sc") +
                                        "\" no longer exists; it leaves the "
                                        "recent files."});
  EXPECT_EQ(Prompts.Questions, 0);
  EXPECT_EQ(W->Parts().RecentFiles->Paths(), QStringList{Path("kept.sc")});
  EXPECT_EQ(MenuItems().size(), 1);
  EXPECT_EQ(Lines(), std::vector<std::string>{"xCLR"});
}

TEST_F(RecentFilesTest, ListComesBackFromASectionOfItsOwn) {
  const std::string Before = "[TApplication.Script]\nScript_Left=10\n[Other]\nk=v\n";
  WriteBytes(Ini(), Before);
  Make({Script("one.sc")});
  W->LoadFile(Script("two.sc"));
  Close();
  const std::string After = ReadBytes(Ini());
  // Keys missing from [TApplication.Script] are added at the end of that section, before [Other],
  // while Script_Left keeps its line and value.
  EXPECT_EQ(After.substr(0, After.find("[RecentFiles]")),
            "[TApplication.Script]\nScript_Left=10\nScript_Height=267\nOpenDialog_InitialDir=\n"
            "RunSpeed_Position=0\nScript_Top=242\nScript_Width=488\n[Other]\nk=v\n");
  // The file opened last becomes File1, and a slot without a file is written with an empty value.
  EXPECT_NE(After.find("[RecentFiles]\nFile1=" + Path("two.sc").toStdString() +
                       "\nFile2=" + Path("one.sc").toStdString() + "\nFile3=\n"),
            std::string::npos);
  Make();
  EXPECT_EQ(W->Parts().RecentFiles->Paths(), QStringList({Path("two.sc"), Path("one.sc")}));
}

TEST_F(RecentFilesTest, ViewChoicesAreKeptInTheirOwnSection) {
  // The comment line and the CRLF line ends must survive; the added lines take CRLF too.
  const std::string Before = "; mine\r\n[TApplication.Script]\r\nScript_Left=10\r\n";
  WriteBytes(Ini(), Before);
  Make();
  W->Action("Show problems")->trigger();
  EXPECT_FALSE(W->Parts().Problems->Enabled());
  Close();
  const std::string After = ReadBytes(Ini());
  EXPECT_EQ(After.substr(0, After.find("[View]")),
            "; mine\r\n[TApplication.Script]\r\nScript_Left=10\r\nScript_Height=267\r\n"
            "OpenDialog_InitialDir=\r\nRunSpeed_Position=0\r\nScript_Top=242\r\n"
            "Script_Width=488\r\n");
  // The comparison runs to the end of the file, so it also shows that no [RecentFiles] section is
  // written when no file was opened.
  EXPECT_EQ(After.substr(After.find("[View]")),
            "[View]\r\nSyntaxColours=1\r\nShowProblems=0\r\nProblemsPanel=0\r\n");
  Make();
  EXPECT_FALSE(W->Action("Show problems")->isChecked());
  EXPECT_FALSE(W->Parts().Problems->Enabled());
  EXPECT_TRUE(W->Action("Syntax colours")->isChecked());
  W->Action("Syntax colours")->trigger();
  EXPECT_FALSE(W->Parts().ViewSwitches->SyntaxColours());
  Close();
  Make();
  EXPECT_FALSE(W->Action("Syntax colours")->isChecked());
  EXPECT_FALSE(W->Parts().ViewSwitches->SyntaxColours())
      << "the highlighter follows the stored choice";
}

// A value that is no boolean is taken as if it were missing: colours and checking stay on.
TEST_F(RecentFilesTest, DamagedViewChoicesFallBackToTheDefaults) {
  // Only 0 and 1 count as booleans, so "2" and "-1" are damaged too. The problems panel differs
  // from the other two choices in that its default is off.
  for (const std::string Damaged : {"yes", "", "2", "-1", "1x", "off"}) {
    WriteBytes(Ini(), "[View]\nSyntaxColours=" + Damaged + "\nShowProblems=" + Damaged +
                          "\nProblemsPanel=" + Damaged + "\n");
    Make();
    EXPECT_TRUE(W->Parts().ViewSwitches->SyntaxColours()) << Damaged;
    EXPECT_TRUE(W->Parts().Problems->Enabled()) << Damaged;
    EXPECT_FALSE(W->Action("Problems")->isChecked()) << Damaged;
  }
  // Spaces around a value do not damage it: " 0" and "0 " both switch off.
  WriteBytes(Ini(), "[View]\nSyntaxColours= 0\nShowProblems=0 \nProblemsPanel=1\n");
  Make();
  EXPECT_FALSE(W->Parts().ViewSwitches->SyntaxColours());
  EXPECT_FALSE(W->Parts().Problems->Enabled());
  EXPECT_TRUE(W->Action("Problems")->isChecked());
}

// A file name that is not valid UTF-8 is listed, opened and written back byte for byte.
TEST_F(RecentFilesTest, APathThatIsNotUtf8KeepsItsBytes) {
  // The bytes FF and FE occur in no valid UTF-8. The name stays a std::string because decoding it
  // as UTF-8 into a QString would put replacement characters in their place.
  const std::string Name = Dir.path().toStdString() + "/f\xFF\xFE.sc";
  {
    // The stream closes at the end of this block, so the text is on disk before the window opens
    // the file.
    std::ofstream Out(Name, std::ios::binary);
    Out << "PNT\r\n";
  }
  WriteBytes(Ini(), "[RecentFiles]\nFile1=" + Name + "\n");
  Make();
  ASSERT_EQ(W->Parts().RecentFiles->Paths().size(), 1);
  Choose(0);
  EXPECT_TRUE(Prompts.Errors.isEmpty()) << Prompts.Errors.join("").toStdString();
  EXPECT_EQ(Lines(), std::vector<std::string>{"PNT"});
  Close();
  EXPECT_NE(ReadBytes(Ini()).find("File1=" + Name + "\n"), std::string::npos) << ReadBytes(Ini());
}

TEST_F(RecentFilesTest, DroppedScriptOpensAfterTheSaveQuestion) {
  Make();
  Editor().InsertAtCaret("x");
  const QString FN = Script("dropped.sc", "GC=FF0000\r\n");
  WriteBytes(Path("notes.txt"), "CLR\r\n");
  Drop({QUrl::fromLocalFile(Path("notes.txt"))}); // no script: the editor takes it as text
  EXPECT_EQ(Prompts.Questions, 0);
  EXPECT_EQ(W->FileName(), "");
  // The first drop of the script is cancelled and leaves the unnamed text in place; the second is
  // answered with No and opens the file.
  Prompts.Answers = {TSaveAnswer::Cancel, TSaveAnswer::No};
  Drop({QUrl::fromLocalFile(FN)});
  EXPECT_EQ(Prompts.Questions, 1);
  EXPECT_EQ(W->FileName(), "");
  Drop({QUrl::fromLocalFile(FN)});
  EXPECT_EQ(Prompts.Questions, 2);
  EXPECT_EQ(Lines(), std::vector<std::string>{"GC=FF0000"});
  EXPECT_EQ(W->FileName(), FN);
}

} // namespace

ZS_GUI_TEST_MAIN
