/*
 * Runs New, Open, Save, Save As and Exit on real files and checks the bytes on disk, the text, the
 * caption and the modified mark afterwards. Dialogs and questions are answered from lists in
 * Prompts that a test fills before it starts a command; Prompts also records the errors and counts
 * what was asked. Much of it concerns failure: links, full disks, unreadable files and interrupted
 * saves, where neither the old file nor the unsaved text may be lost.
 */
#include "gui_main.h"
#include "script_fixture.h"
#include "small_disk.h"
#include "ui/script_editor/file_caption.h"

#include <QDir>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TLines = std::vector<std::string>;

class FileCommandsTest : public ScriptTest {
protected:
  // A window holding a saved script file "a.sc" with two lines.
  TScript &WithFile() {
    WriteBytes(Path("a.sc"), "A\r\nB\r\n");
    return Make({Path("a.sc")});
  }
  // The caret of a freshly opened script is at the start, so "A" becomes "XA".
  void Edit() { Editor().InsertAtCaret("X"); }
};

struct TBytesCase {
  const char *Name;
  std::string Bytes;
};

class RoundTripTest : public FileCommandsTest, public ::testing::WithParamInterface<TBytesCase> {};

// The text is saved under a second name and compared byte by byte, so an encoding changed on the
// way through the editor would show.
TEST_P(RoundTripTest, SavesTheBytesItRead) {
  WriteBytes(Path("in.sc"), GetParam().Bytes);
  Make({Path("in.sc")});
  Prompts.SaveFiles.push_back(Path("out.sc"));
  ASSERT_TRUE(W->ActSaveAsExecute());
  EXPECT_EQ(ReadBytes(Path("out.sc")), GetParam().Bytes);
  EXPECT_TRUE(Prompts.Errors.isEmpty());
}

// The rows with text end in CR LF because saving ends every line that way; a row without it would
// come back longer. In the last row the two-byte character starts after 4095 bytes, so a cut at
// 4096 falls in its middle, and the long rest must still be saved.
INSTANTIATE_TEST_SUITE_P(
    Bytes, RoundTripTest,
    ::testing::Values(
        TBytesCase{"Empty", ""},
        TBytesCase{"Utf8Bom", "\xEF\xBB\xBF"
                              "CLR PC=FF0000\r\n"},
        TBytesCase{"Utf8Cyrillic", "\xD0\xA0\xD0\xB0\xD0\xB4\xD1\x83\xD0\xB3\xD0\xB0\r\nPNT\r\n"},
        TBytesCase{"Cp1251", "\xD0\xE0\xE4\xF3\xE3\xE0 cp1251\r\n\xFF\xFE\x80\r\n"},
        TBytesCase{"TabsAndBlankLines", "A\tB  \r\n\t \r\n\r\n"},
        TBytesCase{"InvalidUtf8", "\xED\xA0\x80 \xC0\xAF \xF4\x90\x80\x80\r\n"},
        TBytesCase{"LongLineCutInACharacter", "PNT\r\n" + std::string(4095, 'A') + "\xD0\x9F" +
                                                  std::string(1 << 20, 'B') + "\r\nCLR\r\n"}),
    [](const auto &Info) { return std::string(Info.param.Name); });

// Both the bare LF and the missing end of the last line are made good on saving, even though the
// text was not edited.
TEST_F(FileCommandsTest, WritesEveryLineWithCrLf) {
  WriteBytes(Path("lf.sc"), "A\nB");
  Make({Path("lf.sc")});
  EXPECT_EQ(Lines(), (TLines{"A", "B"}));
  ASSERT_TRUE(W->ActSaveExecute());
  EXPECT_EQ(ReadBytes(Path("lf.sc")), "A\r\nB\r\n");
}

TEST_F(FileCommandsTest, StartsWithTheFileNamed) {
  WithFile();
  EXPECT_EQ(Lines(), (TLines{"A", "B"}));
  EXPECT_EQ(W->FileName(), Path("a.sc"));
  EXPECT_FALSE(Editor().Modified());
  EXPECT_TRUE(Prompts.Errors.isEmpty());
}

// A save cut off while writing in place leaves the text from before it in a copy, found
// under either name of the file; Cancel opens nothing.
TEST_F(FileCommandsTest, OffersTheTextOfAnInterruptedSave) {
  for (TSaveAnswer Answer : {TSaveAnswer::Yes, TSaveAnswer::No, TSaveAnswer::Cancel}) {
    SCOPED_TRACE(int(Answer));
    // The second name has to go first, as link fails when its target exists. It is then made again
    // as a hard link to the new a.sc.
    QFile::remove(Path("b.sc"));
    WriteBytes(Path("a.sc"), "OLD\r\nTEXT\r\n");
    ASSERT_EQ(::link(qPrintable(Path("a.sc")), qPrintable(Path("b.sc"))), 0);
    {
      // The writer goes out of scope with only part of its text written, which stands for a
      // program that stopped in the middle of saving. Its calls return something false on success.
      TFileWriter Cut;
      ASSERT_FALSE(Cut.Open(Path("a.sc").toStdString(), "NEW\r\nHALF\r\n"));
      ASSERT_FALSE(Cut.Write("NEW\r\nHA"));
    }
    // The save went through a.sc, but the copy is looked for through b.sc, since the user may open
    // either name.
    auto Copy = LeftoverSaveCopy(Path("b.sc").toStdString());
    ASSERT_TRUE(Copy);
    Prompts.Answers = {Answer};
    Prompts.Questions = 0;
    Make({Path("b.sc")});
    EXPECT_EQ(Prompts.Questions, 1);
    EXPECT_EQ(Prompts.Text, "The last save of \"" + Path("b.sc") +
                                "\" was interrupted.\r\nThe text from before it is in \"" +
                                QString::fromStdString(*Copy) +
                                "\".\r\nOpen that text instead? (No opens the file as it is.)");
    if (Answer == TSaveAnswer::Yes) {
      EXPECT_EQ(W->FileName(), Path("b.sc"));
      EXPECT_EQ(Lines(), (TLines{"OLD", "TEXT"}));
      EXPECT_TRUE(Editor().Modified()) << "the file still holds the other text";
      ASSERT_TRUE(W->ActSaveExecute());
      // Saving through b.sc also changes a.sc, as both names belong to one file.
      EXPECT_EQ(ReadBytes(Path("a.sc")), "OLD\r\nTEXT\r\n");
      EXPECT_FALSE(LeftoverSaveCopy(Path("a.sc").toStdString())) << "saved: no more use";
    } else if (Answer == TSaveAnswer::No) {
      EXPECT_EQ(W->FileName(), Path("b.sc"));
      // The seven bytes written cover "OLD", its line end and "TE", so the rest of the old text
      // shows behind them: "HA" followed by "XT".
      EXPECT_EQ(Lines(), (TLines{"NEW", "HAXT"}));
      EXPECT_FALSE(Editor().Modified());
      EXPECT_EQ(ReadBytes(QString::fromStdString(*Copy)), "OLD\r\nTEXT\r\n");
    } else {
      EXPECT_EQ(W->FileName(), "") << "Cancel opens nothing";
      EXPECT_EQ(Lines(), TLines{"r"});
      EXPECT_EQ(ReadBytes(QString::fromStdString(*Copy)), "OLD\r\nTEXT\r\n");
    }
    EXPECT_TRUE(Prompts.Errors.isEmpty());
    // Removes the copy that No and Cancel leave behind, so the next pass starts without one.
    ASSERT_FALSE(DiscardSaveCopy(Path("a.sc").toStdString()));
  }
}

TEST_F(FileCommandsTest, OpensWithoutAQuestionWhenNoSaveWasCutOff) {
  WithFile();
  EXPECT_EQ(Prompts.Questions, 0);
}

TEST_F(FileCommandsTest, StartsWithAMissingFile) {
  Make({Path("new.sc")});
  EXPECT_EQ(Prompts.Errors, QStringList{"Unable to open file \"" + Path("new.sc") + "\""});
  // The name is kept although nothing was read, so a later save creates the file there with the
  // starting text "r".
  EXPECT_EQ(W->FileName(), Path("new.sc"));
  EXPECT_EQ(W->windowTitle(), ScriptCaption(Path("new.sc")));
  EXPECT_EQ(Lines(), TLines{"r"});
  EXPECT_FALSE(Editor().Modified());
  ASSERT_TRUE(W->ActSaveExecute());
  EXPECT_EQ(ReadBytes(Path("new.sc")), "r\r\n");
}

TEST_F(FileCommandsTest, StartsOnAFileThatCannotBeRead) {
  // The first file opens but its first read fails, while the second would never end and is refused
  // at opening, hence the two messages.
  for (auto [Name, Message] : {std::pair<QString, QString>{"/proc/self/mem", "Stream read error"},
                               {"/dev/zero", "Unable to open file \"/dev/zero\""}}) {
    Prompts.Errors.clear();
    Make({Name});
    EXPECT_EQ(Prompts.Errors, QStringList{Message});
    EXPECT_EQ(W->FileName(), Name);
    EXPECT_EQ(Lines(), TLines{"r"});
    EXPECT_FALSE(Editor().Modified());
  }
}

TEST_F(FileCommandsTest, SaveOntoAFullDiskKeepsTheOldFileAndTheChanges) {
  // One inserted character and 20000 of them are tried, so both a small and a much larger save
  // meet the full disk.
  for (int Size : {1, 20000}) {
    SCOPED_TRACE(Size);
    TSmallDisk Disk;
    if (!Disk.Mounted) GTEST_SKIP() << Disk.Why;
    QString File = QString::fromStdString(Disk.Path("a.sc"));
    WriteBytes(File, "A\r\nB\r\n");
    Make({File});
    Editor().InsertAtCaret(QString(Size, 'X'));
    // The disk is filled only now because the script has to be written and opened first.
    Disk.Fill();
    EXPECT_FALSE(W->ActSaveExecute());
    EXPECT_EQ(Prompts.Errors.last(), "Stream write error");
    EXPECT_TRUE(Editor().Modified());
    EXPECT_EQ(ReadBytes(File), "A\r\nB\r\n");
    // Nothing but the script and the filler may remain, so a failed save must clean up any file it
    // made.
    EXPECT_EQ(Disk.Names(), (std::vector<std::string>{"a.sc", "filler"}));
    Prompts.Answers = {TSaveAnswer::Yes};
    W->ActNewExecute();
    EXPECT_FALSE(Editor().IsBlank()) << "the failed save stops New";
  }
}

TEST_F(FileCommandsTest, SaveThroughLinksReachesEveryName) {
  namespace fs = std::filesystem;
  fs::path D = Dir.path().toStdString();
  WriteBytes(Path("a.sc"), "A\r\n");
  fs::create_symlink("a.sc", D / "sym.sc");
  fs::create_hard_link(D / "a.sc", D / "hard.sc");
  for (QString Name : {Path("sym.sc"), Path("hard.sc")}) {
    SCOPED_TRACE(Name.toStdString());
    // The expected text is put together before saving and builds on what the pass before wrote:
    // the second file reads "via", the hard link's path, then the first pass's text.
    std::string Text = "via " + Name.toStdString() + ' ' + ReadBytes(Path("a.sc"));
    Make({Name});
    Editor().InsertAtCaret("via " + Name + ' ');
    ASSERT_TRUE(W->ActSaveExecute());
    for (QString Each : {Path("a.sc"), Path("sym.sc"), Path("hard.sc")})
      EXPECT_EQ(ReadBytes(Each), Text);
    EXPECT_TRUE(fs::is_symlink(D / "sym.sc"));
    // Saving by putting a new file in place of the old one would separate the two names and lower
    // this count to 1.
    EXPECT_EQ(fs::hard_link_count(D / "a.sc"), 2u);
  }
}

TEST_F(FileCommandsTest, SaveQuestionGuardsNew) {
  WithFile();
  Edit();
  // The answers are used in order: Cancel makes the first New do nothing, and No lets the second
  // one go ahead without saving.
  Prompts.Answers = {TSaveAnswer::Cancel, TSaveAnswer::No};
  W->ActNewExecute();
  EXPECT_EQ(Prompts.Caption, "Warning");
  EXPECT_EQ(Prompts.Text, "Current script nod saved!\r\nSave before continue?");
  EXPECT_EQ(Lines(), (TLines{"XA", "B"}));
  W->ActNewExecute();
  EXPECT_EQ(Prompts.Questions, 2);
  EXPECT_TRUE(Editor().IsBlank());
  EXPECT_EQ(W->FileName(), "");
  EXPECT_EQ(W->windowTitle(), "Script [noname]");
  // New empties the editor as an edit that can be undone, so the blank script counts as modified
  // and one undo brings the old text back.
  EXPECT_TRUE(Editor().Modified());
  Editor().undo();
  EXPECT_EQ(Lines(), (TLines{"XA", "B"}));
  EXPECT_EQ(ReadBytes(Path("a.sc")), "A\r\nB\r\n");
}

TEST_F(FileCommandsTest, YesSavesBeforeNew) {
  WithFile();
  Edit();
  Prompts.Answers = {TSaveAnswer::Yes};
  W->ActNewExecute();
  EXPECT_EQ(ReadBytes(Path("a.sc")), "XA\r\nB\r\n");
  EXPECT_EQ(W->FileName(), "");
}

TEST_F(FileCommandsTest, ExitAsksTwiceWhileModified) {
  WithFile();
  W->show();
  Edit();
  // Exit asks once itself and once more as the window closes, because No leaves the text modified.
  // Cancel at the second question still keeps the window open.
  Prompts.Answers = {TSaveAnswer::No, TSaveAnswer::Cancel};
  W->ActExitExecute();
  EXPECT_EQ(Prompts.Questions, 2);
  EXPECT_TRUE(W->isVisible());
  EXPECT_EQ(Lines(), (TLines{"XA", "B"}));
  Prompts.Answers = {TSaveAnswer::No, TSaveAnswer::No};
  W->ActExitExecute();
  EXPECT_EQ(Prompts.Questions, 4);
  EXPECT_FALSE(W->isVisible());
}

TEST_F(FileCommandsTest, ExitAfterNewFindsNothingToSave) {
  WithFile();
  W->show();
  W->ActNewExecute();
  // The blank script is still marked modified, so both questions come. Yes to the first opens no
  // save dialog, as there is no text to save, and the second is asked all the same.
  Prompts.Answers = {TSaveAnswer::Yes, TSaveAnswer::Cancel};
  W->ActExitExecute();
  EXPECT_EQ(Prompts.Questions, 2);
  EXPECT_EQ(Prompts.Dialogs, 0);
  EXPECT_TRUE(W->isVisible());
}

TEST_F(FileCommandsTest, ExitAfterASuccessfulSaveAsksOnce) {
  WithFile();
  W->show();
  Edit();
  // A successful save clears the modified mark, so closing the window has nothing more to ask.
  Prompts.Answers = {TSaveAnswer::Yes};
  W->ActExitExecute();
  EXPECT_EQ(Prompts.Questions, 1);
  EXPECT_FALSE(W->isVisible());
}

TEST_F(FileCommandsTest, OpenCancelledAtTheQuestionStillSetsTheFolder) {
  Make();
  Edit();
  W->ActOpenExecute();
  EXPECT_EQ(Prompts.Dialogs, 0);
  // The folder is set before the question, so it has changed even though no dialog was shown. An
  // unnamed script gets the program's own folder.
  EXPECT_EQ(W->Parts().OpenDialog->InitialDir, QCoreApplication::applicationDirPath() + "/");
}

TEST_F(FileCommandsTest, OpenAfterCancelledSaveAsReplacesTheText) {
  WriteBytes(Path("b.sc"), "B1\r\n");
  Make();
  Edit();
  Prompts.Answers = {TSaveAnswer::Yes};
  // An empty name stands for a cancelled dialog. Cancelling Save As here does not stop Open, so
  // both dialogs are shown and the edited text is replaced; a save that fails while writing does
  // stop New.
  Prompts.SaveFiles = {""};
  Prompts.OpenFiles = {Path("b.sc")};
  W->ActOpenExecute();
  EXPECT_EQ(Prompts.Dialogs, 2);
  EXPECT_EQ(Lines(), TLines{"B1"});
  EXPECT_EQ(W->windowTitle(), ScriptCaption(Path("b.sc")));
  EXPECT_EQ(W->Parts().OpenDialog->InitialDir, Dir.path() + "/");
  EXPECT_EQ(W->Parts().OpenDialog->Filter, "Zentrova script files|*.sc|Any files|*.*");
  EXPECT_EQ(W->Parts().SaveDialog->Filter, W->Parts().OpenDialog->Filter);
}

TEST_F(FileCommandsTest, SaveAsStartsAtTheScriptsFolder) {
  WithFile();
  Prompts.SaveFiles = {""};
  W->ActSaveAsExecute();
  EXPECT_EQ(Prompts.Shown.InitialDir, Dir.path() + "/");
  EXPECT_EQ(Prompts.Shown.FileName, "a.sc");
  EXPECT_EQ(W->FileName(), Path("a.sc"));

  Prompts.SaveFiles = {Path("c.sc")};
  EXPECT_TRUE(W->ActSaveAsExecute());
  EXPECT_EQ(ReadBytes(Path("c.sc")), "A\r\nB\r\n");
  EXPECT_EQ(W->FileName(), Path("c.sc"));
  EXPECT_EQ(W->windowTitle(), ScriptCaption(Path("c.sc")));
}

TEST_F(FileCommandsTest, SaveOfAnUnnamedScriptIsSaveAs) {
  Make();
  Edit();
  Prompts.SaveFiles = {Path("u.sc")};
  W->Action("Save")->Execute();
  EXPECT_EQ(ReadBytes(Path("u.sc")), "Xr\r\n");
  EXPECT_FALSE(Editor().Modified());

  // A blank script without a name needs no saving, so the dialog count stays at 1.
  W->ActNewExecute();
  W->Action("Save")->Execute();
  EXPECT_EQ(Prompts.Dialogs, 1);
}

TEST_F(FileCommandsTest, FailedSaveKeepsTheChangesUnsaved) {
  WithFile();
  // Without write permission the save fails at opening the file. This relies on the test not
  // running as root, whom these bits do not hold back.
  QFile::setPermissions(Path("a.sc"), QFile::ReadOwner | QFile::ReadGroup);
  Edit();
  QString Caption = W->windowTitle();
  EXPECT_FALSE(W->ActSaveExecute());
  EXPECT_EQ(Prompts.Errors, QStringList{"Unable to create file \"" + Path("a.sc") + "\""});
  EXPECT_TRUE(Editor().Modified());
  EXPECT_EQ(ReadBytes(Path("a.sc")), "A\r\nB\r\n");

  Prompts.SaveFiles = {Path("missing/b.sc")};
  EXPECT_FALSE(W->ActSaveAsExecute());
  EXPECT_EQ(Prompts.Errors.last(), "Unable to create file \"" + Path("missing/b.sc") + "\"");
  EXPECT_TRUE(Editor().Modified());
  EXPECT_EQ(W->windowTitle(), Caption);

  // Yes leads to another failed save, and New must then leave the text alone.
  Prompts.Answers = {TSaveAnswer::Yes};
  W->ActNewExecute();
  EXPECT_EQ(Lines(), (TLines{"XA", "B"}));
}

TEST_F(FileCommandsTest, FailedOpenChangesNothing) {
  WithFile();
  Edit();
  QDir(Dir.path()).mkdir("folder.sc");
  // Opening a pipe that has no writer would normally block, so it has to be refused for the test
  // to finish at all.
  ASSERT_EQ(mkfifo(QFile::encodeName(Path("fifo.sc")).constData(), 0600), 0);
  const std::pair<QString, QString> Cases[] = {
      {Path("folder.sc"), "Unable to open file \"" + Path("folder.sc") + "\""},
      {Path("gone.sc"), "Unable to open file \"" + Path("gone.sc") + "\""},
      {Path("fifo.sc"), "Unable to open file \"" + Path("fifo.sc") + "\""},
      {"/dev/zero", "Unable to open file \"/dev/zero\""},
      {"/proc/self/mem", "Stream read error"},
  };
  for (const auto &[Name, Message] : Cases) {
    // No passes the question about the edited text, so each file really is tried; the text must
    // survive because opening failed, not because the user stopped it.
    Prompts.Answers = {TSaveAnswer::No};
    Prompts.OpenFiles = {Name};
    W->ActOpenExecute();
    EXPECT_EQ(Prompts.Errors.last(), Message);
  }
  EXPECT_EQ(Lines(), (TLines{"XA", "B"}));
  EXPECT_EQ(W->FileName(), Path("a.sc"));
  EXPECT_TRUE(Editor().Modified());
}

} // namespace

ZS_GUI_TEST_MAIN
