/*
 * Checks how the main window and the watch window take their places and other settings from the
 * ini file and write them back. Most tests put exact bytes in Ini(), call Make(), which reads
 * them, change something, then close the window and compare the bytes again. Damaged values, files
 * that cannot be read, links and sizes beyond the screen are covered. The last test needs no
 * window and checks which folder the settings file is placed in.
 */
#include "gui_main.h"
#include "script_fixture.h"
#include "ui/dbgview/dbg_form.h"

#include <QDir>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>

namespace {

class SettingsTest : public ScriptTest {
protected:
  // Closing is what writes the settings, so Ini() is compared after this call.
  void Close() {
    W->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W.get()));
    ASSERT_TRUE(W->close());
  }
};

TEST_F(SettingsTest, NewFileGetsTheKeysInOrder) {
  Make();
  auto *Form = new TDbgForm(W->Session().Machine());
  W->AttachDbgForm(Form);
  Form->move(85, 85);
  // The form's size is taken from the form itself, since the test sets only its position.
  std::string Height = std::to_string(Form->height()), Width = std::to_string(Form->width());
  Close();
  delete Form;
  EXPECT_EQ(ReadBytes(Ini()),
            "[TApplication.Script]\nScript_Height=267\nScript_Left=569\n"
            "OpenDialog_InitialDir=\nRunSpeed_Position=0\nScript_Top=242\n"
            "Script_Width=488\n[TApplication.DbgForm]\nDbgForm_Height=" +
                Height + "\nDbgForm_Left=85\nDbgForm_Top=85\nDbgForm_Width=" + Width + "\n");
}

TEST_F(SettingsTest, RestoredValuesAreReadAsTheyCan) {
  // Text that is no number gives 0, not the designed 569, while " 300 " loses its spaces and
  // counts. The missing width stays at the designed 488, and speed 7 is cut to the slider's
  // highest position, 4.
  WriteBytes(Ini(), "[TApplication.Script]\nScript_Left=abc\nScript_Top= 300 \n"
                    "Script_Height=400\nRunSpeed_Position=7\n"
                    "OpenDialog_InitialDir= /scripts/ \n");
  Make();
  EXPECT_EQ(W->pos(), QPoint(0, 300));
  EXPECT_EQ(W->size(), QSize(488, 400));
  EXPECT_EQ(W->Parts().RunSpeed->value(), 4);
  // Restoring the speed has to reach the run timer as well as the slider.
  EXPECT_EQ(W->Session().RunTimer->interval(), 1);
  EXPECT_EQ(W->Parts().OpenDialog->InitialDir, "/scripts/");
  EXPECT_TRUE(Prompts.Errors.isEmpty());
}

TEST_F(SettingsTest, SavingReplacesValuesInPlace) {
  // Script_Left also stands in [Other], where it must stay 1. In the right section Width and Left
  // are replaced on their own lines, the unknown Extra stays between them, and the four missing
  // keys follow at the end.
  std::string Before = "; kept\r\n[Other]\r\nScript_Left=1\r\n\r\n[TApplication.Script]\r\n"
                       "Script_Width=10\r\nExtra=x\r\nScript_Left=20\r\n";
  WriteBytes(Ini(), Before);
  Make();
  W->resize(500, 300);
  W->move(30, 40);
  Close();
  EXPECT_EQ(ReadBytes(Ini()), "; kept\r\n[Other]\r\nScript_Left=1\r\n\r\n[TApplication.Script]\r\n"
                              "Script_Width=500\r\nExtra=x\r\nScript_Left=30\r\n"
                              "Script_Height=300\r\nOpenDialog_InitialDir=\r\n"
                              "RunSpeed_Position=0\r\nScript_Top=40\r\n");
}

TEST_F(SettingsTest, FailedLoadAtStartKeepsTheDesignedPlace) {
  WriteBytes(Ini(), "[TApplication.Script]\nScript_Left=10\nScript_Width=600\n"
                    "RunSpeed_Position=3\nOpenDialog_InitialDir=/x/\n");
  // The script named at the start does not exist, and after that error none of the stored values
  // is applied. Closing then writes the designed 569 over the stored 10.
  Make({Path("missing.sc")});
  EXPECT_EQ(Prompts.Errors.size(), 1);
  EXPECT_EQ(W->pos(), QPoint(569, 242));
  EXPECT_EQ(W->width(), 488);
  EXPECT_EQ(W->Parts().RunSpeed->value(), 0);
  EXPECT_EQ(W->Parts().OpenDialog->InitialDir, "");
  Close();
  EXPECT_NE(ReadBytes(Ini()).find("Script_Left=569"), std::string::npos);
}

TEST_F(SettingsTest, UnreadableFileIsReportedAndWindowOpens) {
  // A folder with the settings file's name exists but cannot be opened as a file. The window must
  // still open at its designed place and close.
  QDir(Dir.path()).mkdir("zscript-studio.ini");
  Make();
  EXPECT_EQ(Prompts.Errors, QStringList{"Unable to open file \"" + Ini() + "\""});
  EXPECT_EQ(W->pos(), QPoint(569, 242));
  Close();
  EXPECT_FALSE(W->isVisible());
}

TEST_F(SettingsTest, FileThatCannotBeReadIsReportedAndLeftAlone) {
  namespace fs = std::filesystem;
  // On Linux the first target opens but fails when read from its start, and the second is a device
  // that would give zeros without end. Hence the two messages.
  for (auto [Target, Message] :
       {std::pair<std::string, QString>{"/proc/self/mem", "Stream read error"},
        {"/dev/zero", "Unable to open file \"" + Ini() + "\""}}) {
    SCOPED_TRACE(Target);
    // This removes the link of the round before, not the target it points to.
    fs::remove(Ini().toStdString());
    fs::create_symlink(Target, Ini().toStdString());
    Prompts.Errors.clear();
    Make();
    EXPECT_EQ(Prompts.Errors, QStringList{Message});
    EXPECT_EQ(W->pos(), QPoint(569, 242));
    Close();
    // The link must still be there after closing: a save that put a new file in its place would
    // fail here.
    EXPECT_EQ(fs::read_symlink(Ini().toStdString()), Target);
  }
}

TEST_F(SettingsTest, LinkedFileStaysALink) {
  namespace fs = std::filesystem;
  WriteBytes(Path("real.ini"), "[TApplication.Script]\nScript_Left=10\n");
  // The relative target is resolved from the link's own folder, where real.ini lies.
  fs::create_symlink("real.ini", Ini().toStdString());
  Make();
  EXPECT_EQ(W->x(), 10);
  W->move(20, 30);
  Close();
  EXPECT_TRUE(fs::is_symlink(Ini().toStdString()));
  EXPECT_NE(ReadBytes(Path("real.ini")).find("Script_Left=20"), std::string::npos);
}

// A size beyond the screen would be written back and repeated by every later start.
TEST_F(SettingsTest, RestoredSizeIsLimitedToTheScreen) {
  WriteBytes(Ini(), "[TApplication.Script]\nScript_Height=32767\nScript_Width=32767\n"
                    "Script_Left=10\nScript_Top=20\n");
  Make();
  const QSize Screen = W->screen()->availableGeometry().size();
  EXPECT_EQ(W->size(), Screen);
  // A window as large as the available area fits only at its top left corner, so the stored 10, 20
  // gives way.
  EXPECT_EQ(W->pos(), W->screen()->availableGeometry().topLeft()) << "wholly in view";
  Close();
  EXPECT_EQ(ReadBytes(Ini()).find("32767"), std::string::npos);
}

TEST_F(SettingsTest, WatchWindowSettingsComeBack) {
  WriteBytes(Ini(), "[TApplication.DbgForm]\nDbgForm_Left=10\nDbgForm_Top=20\n");
  Make();
  auto *Form = new TDbgForm(W->Session().Machine());
  W->AttachDbgForm(Form);
  EXPECT_EQ(Form->pos(), QPoint(10, 20));
  Form->move(70, 80);
  // The form is gone before the main window closes, yet its last place, 70, 80, must be remembered
  // until then and written.
  delete Form;
  EXPECT_EQ(ReadBytes(Ini()), "[TApplication.DbgForm]\nDbgForm_Left=10\nDbgForm_Top=20\n")
      << "nothing is written before the main window closes";
  Close();
  EXPECT_NE(ReadBytes(Ini()).find("DbgForm_Left=70\nDbgForm_Top=80\n"), std::string::npos);
}

// The file is read when the window is made: what changes it afterwards is written over.
TEST_F(SettingsTest, ReadOnceAtStartWrittenOnceAtClose) {
  WriteBytes(Ini(), "[TApplication.Script]\nScript_Left=10\n");
  Make();
  WriteBytes(Ini(), "[Later]\nKey=1\n");
  Close();
  const std::string After = ReadBytes(Ini());
  EXPECT_EQ(After.find("[Later]"), std::string::npos);
  // rfind with position 0 can match only at the very start, so this is a test for a prefix.
  EXPECT_EQ(After.rfind("[TApplication.Script]\nScript_Left=10\n", 0), 0u) << After;
}

} // namespace

TEST(SettingsPlaceTest, BesideTheProgramUnlessItsFolderIsReadOnly) {
  QTemporaryDir Tmp;
  QString Bin = Tmp.path() + "/bin", Config = Tmp.path() + "/config";
  ASSERT_TRUE(QDir().mkpath(Bin));
  qputenv("XDG_CONFIG_HOME", Config.toUtf8());
  EXPECT_EQ(SettingsFileNameFor(Bin + "/zscript-studio"), Bin + "/zscript-studio.ini");
  // Without the write permission the folder cannot take the settings file, so the name moves to
  // the configuration folder. The test never makes that folder; the call itself has to create it.
  QFile::setPermissions(Bin,
                        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
  EXPECT_EQ(SettingsFileNameFor(Bin + "/zscript-studio"), Config + "/zscript/zscript-studio.ini");
  EXPECT_TRUE(QFileInfo(Config + "/zscript").isDir());
  // The permission comes back so that the temporary folder can be cleared, and the variable is
  // unset so that it does not reach later tests.
  QFile::setPermissions(Bin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qunsetenv("XDG_CONFIG_HOME");
}

ZS_GUI_TEST_MAIN
