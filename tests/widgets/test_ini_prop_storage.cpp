/*
 * Checks how window settings travel to an ini file and back. The fixture registers a getter and a
 * setter for two numbers and a folder; Store and File.Save carry the values out, and Restore
 * brings them in. Opening again builds a new file object, so a test that saves and reopens sees
 * what is really on disk.
 */
#include "ui/widgets/ini_prop_storage.h"

#include "ui/widgets/settings_file.h"

#include "gui_main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

namespace {

class PropStorage : public testing::Test {
protected:
  QTemporaryDir Dir;
  QString Path = Dir.filePath("zscript.ini");
  QWidget Window;
  int Left = 569, Width = 488;
  QString Folder;

  // Reads the file as it is now, as the program does once at start.
  struct TOpened {
    // File must be declared before Storage: members are built in this order and destroyed in
    // reverse, and Storage is constructed with File.
    TSettingsFile File;
    TIniPropStorage Storage;
    TOpened(const QString &Path, QWidget *W)
        : File(Path), Storage(W, File, "TApplication.Script") {}
  };
  std::unique_ptr<TOpened> Opened;
  TIniPropStorage &Open(const QString &At) {
    // Assigning destroys the pair of an earlier Open, so a reference returned by that call must
    // not be used any more.
    Opened = std::make_unique<TOpened>(At, &Window);
    TIniPropStorage &Storage = Opened->Storage;
    // The order of these calls is the order in which new keys appear in the file, which the tests
    // compare as exact text.
    Storage.AddInt(
        "Script_Left", [this] { return Left; }, [this](int V) { Left = V; });
    Storage.AddText(
        "OpenDialog_InitialDir", [this] { return Folder; }, [this](QString V) { Folder = V; });
    Storage.AddInt(
        "Script_Width", [this] { return Width; }, [this](int V) { Width = V; });
    return Storage;
  }
  TIniPropStorage &Open() { return Open(Path); }
  void Save() {
    // Store has to come first, as File.Save writes what the file object holds at that moment.
    Opened->Storage.Store();
    Opened->File.Save();
  }
  void Put(const QByteArray &Text) {
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Text);
  }
  QByteArray Get() {
    QFile F(Path);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
  }
};

TEST_F(PropStorage, SavesNewFileInOrderAndRestoresIt) {
  Left = -20;
  Folder = " /home/u/scripts/ ";
  Open();
  Save();
  EXPECT_EQ(Get(),
            "[TApplication.Script]\nScript_Left=-20\nOpenDialog_InitialDir=/home/u/scripts/\n"
            "Script_Width=488\n");
  // Wiping the fields makes sure that the values checked below can only have come from the file.
  Left = Width = 0;
  Folder.clear();
  QString Error;
  ASSERT_TRUE(Open().Restore(&Error)) << Error.toStdString();
  EXPECT_EQ(Left, -20);
  EXPECT_EQ(Width, 488);
  EXPECT_EQ(Folder, "/home/u/scripts/");
}

TEST_F(PropStorage, RestoreKeepsMissingKeysAndReadsBadNumbersAsZero) {
  // A key that is present but not a number sets the field to 0, while a missing key leaves it
  // alone: Left goes from 569 to 0 and Width stays 488.
  Put("[TApplication.Script]\r\nScript_Left=abc\r\n");
  ASSERT_TRUE(Open().Restore(nullptr));
  EXPECT_EQ(Left, 0);
  EXPECT_EQ(Width, 488);
  EXPECT_EQ(Folder, "");
}

TEST_F(PropStorage, MissingFileKeepsValues) {
  ASSERT_TRUE(Open().Restore(nullptr));
  EXPECT_EQ(Left, 569);
}

TEST_F(PropStorage, UnreadableFileReportsAndKeepsValues) {
  QString Error;
  // A directory exists but can't be read as a file, so this fails, unlike a missing file, which
  // restores nothing and succeeds.
  EXPECT_FALSE(Open(Dir.path()).Restore(&Error));
  EXPECT_EQ(Error, "Unable to open file \"" + Dir.path() + "\"");
  EXPECT_EQ(Left, 569);
}

TEST_F(PropStorage, SaveMergesIntoOtherContent) {
  // Script_Width is replaced where it stands and keeps the space before "=". The two missing keys
  // go behind Unknown=1 in their registered order, with the "\r\n" of the rest.
  Put("; kept\r\n[TApplication.DbgForm]\r\nDbgForm_Left=3\r\n[TApplication.Script]\r\n"
      "Script_Width = 100\r\nUnknown=1\r\n");
  Open();
  Save();
  EXPECT_EQ(Get(),
            "; kept\r\n[TApplication.DbgForm]\r\nDbgForm_Left=3\r\n[TApplication.Script]\r\n"
            "Script_Width =488\r\nUnknown=1\r\nScript_Left=569\r\nOpenDialog_InitialDir=\r\n");
}

TEST_F(PropStorage, ReadOnlyFileStaysUntouched) {
  Put("[TApplication.Script]\nScript_Left=1\n");
  QFile::setPermissions(Path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
  Open();
  Save();
  EXPECT_EQ(Get(), "[TApplication.Script]\nScript_Left=1\n");
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{"zscript.ini"});
}

} // namespace

ZS_GUI_TEST_MAIN
