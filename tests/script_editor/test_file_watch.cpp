/*
 * Checks what the editor window does when the file it shows is appended to, replaced, rewritten or
 * deleted from outside, and how a save copes with such a file, a FIFO or a full disk. A typical
 * test opens a file, changes the disk behind the window, then triggers the check by activating the
 * window or saving. The outcome is read from three places: the prompts the fixture records, the
 * editor's lines and modified state, and the bytes on disk. Answers to a question have to be
 * queued in Prompts.Choices before the step that raises it.
 */
#include "gui_main.h"
#include "script_fixture.h"
#include "small_disk.h"

#include <QCoreApplication>
#include <QEvent>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TLines = std::vector<std::string>;

// A window on "a.sc" whose file another program then changes.
class FileWatchTest : public ScriptTest {
protected:
  // The bytes are written before the window is made, because Make is given the path to load. The
  // default text is 9 bytes in three CRLF lines; the ways of change below rely on that size.
  void Open(const std::string &Bytes = "A\r\nB\r\nC\r\n") {
    WriteBytes(Path("a.sc"), Bytes);
    Make({Path("a.sc")});
  }
  // The window comes to the front again; the check runs once the event loop is back.
  void Activate() {
    // sendEvent delivers before it returns, so an event on the stack will do. Without the
    // processEvents after it, callers would look at Prompts before the postponed check had run.
    QEvent E(QEvent::WindowActivate);
    QCoreApplication::sendEvent(W.get(), &E);
    QCoreApplication::processEvents();
  }
  // Compared as a whole, so the path, the CRLF and the wording all have to match.
  QString Changed() const {
    return "Script file \"" + Path("a.sc") +
           "\" was changed by another program.\r\nReload it and lose the changes made here, or "
           "keep them and save over it later?";
  }
  QString Deleted() const {
    return "Script file \"" + Path("a.sc") +
           "\" was deleted by another program.\r\nThe text stays in the editor as unsaved "
           "changes.";
  }
};

// The file systems' clocks may give a write in the same tick the same time: the size or the
// identity tells these apart, and each way below changes one of them.
struct TWay {
  const char *Name;
  // A plain function pointer, so the lambdas below cannot capture. An ASSERT that fails in one of
  // them leaves only the lambda, not the test that called it.
  void (*Change)(const QString &Path);
};

const TWay cWays[] = {
    {"Appended",
     [](const QString &P) {
       // Grows the same file from 9 to 12 bytes. The QFile destructor closes it, so the bytes are
       // out when the lambda returns.
       QFile F(P);
       ASSERT_TRUE(F.open(QIODevice::Append));
       F.write("D\r\n");
     }},
    {"ReplacedByRename",
     [](const QString &P) {
       // The new file is closed before the rename so that its 6 bytes are complete when it takes
       // over the name. std::rename replaces an existing target on POSIX, while QFile::rename
       // refuses one.
       QFile F(P + ".new");
       ASSERT_TRUE(F.open(QIODevice::WriteOnly));
       F.write("X\r\nY\r\n");
       F.close();
       ASSERT_EQ(std::rename(qPrintable(P + ".new"), qPrintable(P)), 0);
     }},
    {"SavedInPlaceByAnotherEditor",
     [](const QString &P) {
       // Keeps the file's identity and changes its size: four lines, 12 bytes in place of 9.
       QFile F(P);
       ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
       F.write("X\r\nY\r\nZ\r\nW\r\n");
     }},
};

// Runs three ways with two answers each. Choice 0 is reload and 1 is keep mine, the order of the
// buttons.
TEST_F(FileWatchTest, ModifiedTextAsksReloadOrKeepMineForEveryWayOfChange) {
  for (const TWay &Way : cWays) {
    for (int Answer : {0, 1}) {
      SCOPED_TRACE(std::string(Way.Name) + (Answer ? " keep mine" : " reload"));
      Open();
      Editor().InsertAtCaret("Q");
      Way.Change(Path("a.sc"));
      // Read after the change and before the window reacts, so it holds what the other program
      // wrote.
      const std::string Theirs = ReadBytes(Path("a.sc"));
      Prompts.Warnings.clear();
      Prompts.Choices = {Answer};
      Activate();
      ASSERT_EQ(Prompts.Warnings, QStringList{Changed()});
      // Nothing has changed on disk since the answer, so coming to the front again must not repeat
      // the question.
      Activate();
      EXPECT_EQ(Prompts.Warnings.size(), 1) << "asked once";
      if (Answer == 0) {
        EXPECT_EQ(FormatScript(Lines()), Theirs);
        EXPECT_FALSE(Editor().Modified());
      } else {
        // The caret was at the start of the text, so Q stands before A. Having chosen to keep this
        // text, the user has already agreed to lose the other version.
        EXPECT_EQ(Lines(), (TLines{"QA", "B", "C"}));
        EXPECT_TRUE(W->ActSaveExecute());
        EXPECT_EQ(Prompts.Warnings.size(), 1) << "the save writes over it without asking again";
        EXPECT_EQ(ReadBytes(Path("a.sc")), "QA\r\nB\r\nC\r\n");
      }
    }
  }
}

// With no changes of the user's at stake, the reload happens without a question. The file shrinks
// from four lines to three: the caret's row 3 still exists, and of the breakpoints on 2 and 4 only
// 2 does.
TEST_F(FileWatchTest, UnmodifiedTextFollowsTheFileKeepingCaretAndBreakpoints) {
  Open("A\r\nB\r\nC\r\nD\r\n");
  Editor().SetCaretRow(3);
  Editor().ToggleBreakpoint(2);
  Editor().ToggleBreakpoint(4);
  WriteBytes(Path("a.sc"), "A\r\nB2\r\nC2\r\n");
  Activate();
  EXPECT_TRUE(Prompts.Warnings.isEmpty());
  EXPECT_EQ(Lines(), (TLines{"A", "B2", "C2"}));
  EXPECT_FALSE(Editor().Modified());
  EXPECT_EQ(Editor().CaretRow(), 3);
  EXPECT_EQ(Editor().BreakpointLines(), std::vector<int>{2}) << "line 4 is gone";
}

// Watches and the rules of breakpoints are the user's, like the breakpoints: a reload keeps
// them, but for the rules of lines the file no longer has.
TEST_F(FileWatchTest, AReloadKeepsTheWatchesAndTheRulesOfLinesThatStay) {
  Open("A\r\nB\r\nC\r\nD\r\n");
  TWatchList &Watches = W->Session().Debugger().Watches;
  std::string Error;
  // The order counts: SetOn(0, false) below switches off the first entry, watch:V3, to show that a
  // reload keeps the off state too.
  for (const char *Text : {"watch:V3", "break:2?V1=05", "break:4#2"})
    Watches.Add(*ParseWatch(Text, Error));
  Editor().ToggleBreakpoint(2);
  Editor().ToggleBreakpoint(4);
  Watches.SetOn(0, false);
  WriteBytes(Path("a.sc"), "A\r\nB2\r\nC2\r\n");
  Activate();
  ASSERT_EQ(Lines(), (TLines{"A", "B2", "C2"}));
  std::vector<std::string> Kept;
  // Text and state are joined into one string, so a single comparison covers content, order and
  // whether each is on.
  for (const TWatch &Each : Watches.Items())
    Kept.push_back(Each.Text() + (Each.On ? "" : " off"));
  EXPECT_EQ(Kept, (std::vector<std::string>{"watch:V3 off", "break:2?V1=05"}));
}

TEST_F(FileWatchTest, ADeletedFileIsToldAndTheTextKeptAsUnsavedChanges) {
  Open();
  QFile::remove(Path("a.sc"));
  Activate();
  EXPECT_EQ(Prompts.Warnings, QStringList{Deleted()});
  EXPECT_EQ(Lines(), (TLines{"A", "B", "C"}));
  EXPECT_TRUE(Editor().Modified());
  Activate();
  EXPECT_EQ(Prompts.Warnings.size(), 1);
  // The path no longer exists, so this save has to create the file again.
  ASSERT_TRUE(W->ActSaveExecute());
  EXPECT_EQ(ReadBytes(Path("a.sc")), "A\r\nB\r\nC\r\n");
}

TEST_F(FileWatchTest, SaveAsksFirstWhenTheFileChangedUnnoticed) {
  Open();
  Editor().InsertAtCaret("Q");
  // No activation follows, so the save itself is the first to notice the change.
  cWays[0].Change(Path("a.sc"));
  Prompts.Choices = {0};
  // The save reports success although it wrote nothing: answer 0 took the text with D from disk,
  // and the Q is gone.
  EXPECT_TRUE(W->ActSaveExecute());
  EXPECT_EQ(Prompts.Warnings, QStringList{Changed()});
  EXPECT_EQ(ReadBytes(Path("a.sc")), "A\r\nB\r\nC\r\nD\r\n") << "Reload writes nothing";
  EXPECT_EQ(Lines(), (TLines{"A", "B", "C", "D"}));
}

TEST_F(FileWatchTest, InDebugModeTheQuestionWaitsUntilDebugModeEnds) {
  Open();
  Editor().InsertAtCaret("Q");
  W->Parts().StartStop->Execute();
  ASSERT_TRUE(W->Session().Debugger().DbgMode);
  cWays[2].Change(Path("a.sc"));
  // The usual trigger comes while debugging; the update and the event loop then give a question
  // every chance to appear too early.
  Activate();
  Update();
  QCoreApplication::processEvents();
  EXPECT_TRUE(Prompts.Warnings.isEmpty());
  W->Parts().StartStop->Execute();
  Update();
  QCoreApplication::processEvents();
  EXPECT_EQ(Prompts.Warnings, QStringList{Changed()});
}

// Opened without blocking, refused without blocking: nothing reads the FIFO.
TEST_F(FileWatchTest, SaveToAFifoReturnsAtOnceWithAMessage) {
  // Opening a FIFO that has no partner at the other end normally blocks, so a blocking open would
  // hang this test.
  ASSERT_EQ(mkfifo(qPrintable(Path("fifo")), 0600), 0);
  Make({Path("fifo")});
  EXPECT_EQ(Prompts.Errors, QStringList{"Unable to open file \"" + Path("fifo") + "\""});
  Editor().InsertAtCaret("X");
  EXPECT_FALSE(W->ActSaveExecute());
  EXPECT_EQ(Prompts.Errors.last(), "Unable to create file \"" + Path("fifo") + "\"");
  EXPECT_TRUE(Editor().Modified());
}

// A full disk takes neither the copy beside the file nor one in the state folder.
TEST_F(FileWatchTest, NoPlaceForACopyAsksBeforeSavingUnprotected) {
  TSmallDisk Disk;
  if (!Disk.Mounted) GTEST_SKIP() << Disk.Why;
  const QByteArray Was = qgetenv("XDG_STATE_HOME");
  // Puts the state folder on the same small disk, so filling it rules out both places for the
  // copy. The old value is put back at the end, as the environment belongs to the whole process.
  qputenv("XDG_STATE_HOME", QByteArray::fromStdString(Disk.Path("state")));
  const QString File = QString::fromStdString(Disk.Path("a.sc"));
  // The old text is 3002 bytes and the new one 3, so writing in place needs no extra room even on
  // a full disk.
  WriteBytes(File, std::string(3000, 'A') + "\r\n");
  // A second name makes the save write in place.
  ASSERT_EQ(::link(qPrintable(File), Disk.Path("b.sc").c_str()), 0);
  Make({File});
  Editor().SetLines({"B"});
  Editor().SetModified(true);
  // Filled only now, after the file, its second name and the window have been made.
  Disk.Fill();
  // Answer 1 goes first because it cancels the save and leaves file and editor as they were, so
  // the same window can then save with answer 0.
  for (int Answer : {1, 0}) {
    SCOPED_TRACE(Answer);
    Prompts.Warnings.clear();
    Prompts.Choices = {Answer};
    EXPECT_EQ(W->ActSaveExecute(), Answer == 0);
    ASSERT_EQ(Prompts.Warnings.size(), 1);
    EXPECT_TRUE(Prompts.Warnings[0].startsWith("No copy of the old text of \"" + File + "\""));
    EXPECT_EQ(ReadBytes(File), Answer ? std::string(3000, 'A') + "\r\n" : "B\r\n");
    EXPECT_EQ(Editor().Modified(), Answer == 1);
  }
  EXPECT_TRUE(Prompts.Errors.isEmpty());
  qputenv("XDG_STATE_HOME", Was);
}

} // namespace

ZS_GUI_TEST_MAIN
