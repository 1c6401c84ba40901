/*
 * Runs the animation export from the File menu to the file on disk, with the dialogs answered in
 * code. ExportWith sets up the answer to the options dialog and starts the action, and Prompts
 * supplies the file name. The tests then look at the bytes written, or at the errors shown and the
 * file's absence.
 */
#include "gui_main.h"
#include "script_fixture.h"
#include "ui/script_editor/animation_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QSpinBox>
#include <QTimer>

namespace {

const std::vector<std::string> cMoving = {"CLR PC=FF0000 PB=FF", "RPT PM=V0 PNT V0+01 LV0<20", ""};

class AnimationExportTest : public ScriptTest {
protected:
  TAction *Export() const { return W->Action("Export animation\u2026"); }
  // Runs the export with the dialog's choices as Set leaves them, then OK.
  void ExportWith(std::function<void(TAnimationDialog &)> Set) {
    // Queued before Execute, which does not return while the modal dialog is open: the timer fires
    // inside the dialog's own event loop.
    QTimer::singleShot(0, [Set] {
      auto *D = qobject_cast<TAnimationDialog *>(QApplication::activeModalWidget());
      ASSERT_NE(D, nullptr);
      Set(*D);
      D->accept();
    });
    Export()->Execute();
  }
  // Cancels the export as soon as its progress bar exists; making this one takes far longer.
  void CancelOnceShown() {
    // Tries again every millisecond until the progress dialog exists as a child of the window.
    QTimer::singleShot(1, [this] {
      if (auto *P = W->findChild<QProgressDialog *>())
        P->cancel();
      else
        CancelOnceShown();
    });
  }
  // These values reappear in the choices WritesTheRunWithTheChosenLook builds by hand, so change
  // both together.
  static void Small(TAnimationDialog &D) {
    D.Style->setCurrentIndex(1);
    D.Scale->setValue(2);
    D.Frames->setValue(12);
    D.Seed->setText("5");
  }
};

TEST_F(AnimationExportTest, TheFileMenuOffersItBelowSaveAsForAScriptWithText) {
  Make();
  ASSERT_NE(Export(), nullptr);
  EXPECT_EQ(Export()->text(), "&Export animation\u2026");
  QList<QAction *> Items = Menu("File")->actions();
  // A missing item has index -1, so a menu without either entry fails too: -1 is not 0.
  EXPECT_EQ(Items.indexOf(Export()), Items.indexOf(W->Action("Save As...")) + 1);
  Editor().SetLines({});
  // Whether the action is enabled is worked out in the update, so it must run after each change of
  // text.
  Update();
  EXPECT_FALSE(Export()->isEnabled());
  Editor().SetLines(cMoving);
  Update();
  EXPECT_TRUE(Export()->isEnabled());
}

// The file holds what the picture layer makes of the run with the choices made in the dialog.
TEST_F(AnimationExportTest, WritesTheRunWithTheChosenLook) {
  Make();
  Editor().SetLines(cMoving);
  W->Parts().RunSpeed->setValue(3);
  Prompts.SaveFiles = {Path("moving.png")};
  ExportWith([](TAnimationDialog &D) {
    EXPECT_EQ(D.Speed->currentIndex(), 3) << "the slider's speed comes first";
    Small(D);
    D.Format->setCurrentIndex(1);
  });
  EXPECT_EQ(Prompts.Shown.Filter, "Animated PNG pictures|*.png|Any files|*.*");
  EXPECT_EQ(Prompts.Errors, QStringList());
  TAnimationChoices C;
  C.Picture = {TAnimFormat::Apng, TLedStyle::Cells, 2, 0};
  // Speed 3 from the slider, then seed 5 and 12 frames from Small. With the seed fixed, a second
  // run can be compared byte for byte.
  C.Play = {3, 5, 12, 1000000};
  std::string Expected;
  ASSERT_EQ(EncodeAnimation(*RecordRun(cMoving, C.Play, {}), C.Picture, {}, Expected),
            TEncodeResult::Done);
  EXPECT_EQ(ReadBytes(Path("moving.png")), Expected);
}

TEST_F(AnimationExportTest, TellsWhyNothingWasWritten) {
  Make();
  Editor().SetLines({"CLR", ""});
  Prompts.SaveFiles = {Path("dark.gif")};
  ExportWith(Small);
  EXPECT_EQ(Prompts.Errors,
            QStringList{"The script shows no frame: there is no animation to write."});
  EXPECT_EQ(ReadBytes(Path("dark.gif")), "<missing>");

  Editor().SetLines(cMoving);
  // Errors are appended, so the first one would still be in the list.
  Prompts.Errors.clear();
  // The folder none does not exist, so the file cannot be created.
  Prompts.SaveFiles = {Path("none/moving.gif")};
  ExportWith(Small);
  EXPECT_EQ(Prompts.Errors,
            QStringList{"Unable to create file \"" + Path("none/moving.gif") + "\""});
}

TEST_F(AnimationExportTest, CancelWritesNothing) {
  Make();
  Editor().SetLines({"PB=FF", "RPT PC=RDRDRD PM=00 PNT INF", ""});
  Prompts.SaveFiles = {Path("long.gif")};
  ExportWith([this](TAnimationDialog &D) {
    // The largest scale and a great many frames keep the export busy long enough for the cancel to
    // reach it.
    D.Scale->setValue(D.Scale->maximum());
    D.Frames->setValue(65536);
    CancelOnceShown();
  });
  EXPECT_EQ(Prompts.Errors, QStringList());
  EXPECT_EQ(ReadBytes(Path("long.gif")), "<missing>");
}

} // namespace

ZS_GUI_TEST_MAIN
