/*
 * Asks for the choices and a file name, then plays and encodes the script on a worker thread while
 * a local event loop keeps the progress dialog alive, and at last writes the bytes. Two atomics
 * link the sides: Done carries the progress out and Stop carries a cancel in. The worker touches
 * no widget; it returns an outcome, and Make turns that into a message where one is due. Empty
 * bytes mean that no file is written.
 */
#include "ui/script_editor/animation_export.h"

#include "ui/script_editor/script_files.h"
#include "ui/widgets/action_list.h"
#include "ui/widgets/code_editor.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMenu>
#include <QProgressDialog>
#include <QRandomGenerator>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>

namespace {

constexpr int cProgressSteps = 1000;

enum class TOutcome { Done, NoFrame, Stopped, OutOfMemory };

// Bytes count only with the outcome Done; Make drops them for the others.
struct TMade {
  TOutcome Outcome = TOutcome::Done;
  std::string Bytes;
};

// Playing takes the first half of the bar, drawing the second.
TMade Work(const TScriptLines &Lines, const TAnimationChoices &C, std::atomic<int> &Done,
           const std::atomic<bool> &Stop) {
  // Makes the progress callback for one half of the bar. Its return value is how a cancel reaches
  // the player and the encoder: false once Stop is set.
  auto Report = [&](int Half) {
    return [&, Half](int64_t Part, int64_t Total) {
      // In the second half, part 30 of 60 gives (1 + 0.5) * 1000 / 2 = 750. The max keeps a total
      // of 0 from dividing by zero.
      Done = int((Half + double(Part) / double(std::max<int64_t>(Total, 1))) * cProgressSteps / 2);
      return !Stop;
    };
  };
  // No result means the run was stopped; a result without frames means the script showed nothing.
  // Only the second gets a message.
  auto Shown = RecordRun(Lines, C.Play, Report(0));
  if (!Shown) return {TOutcome::Stopped, {}};
  if (Shown->empty()) return {TOutcome::NoFrame, {}};
  TMade M;
  switch (EncodeAnimation(*Shown, C.Picture, Report(1), M.Bytes)) {
  case TEncodeResult::Done: break;
  case TEncodeResult::Stopped: M.Outcome = TOutcome::Stopped; break;
  case TEncodeResult::OutOfMemory: M.Outcome = TOutcome::OutOfMemory; break;
  }
  return M;
}

} // namespace

TAnimationExport::TAnimationExport(TActionList *Actions, QMenu *File, QAction *Before,
                                   TCodeEditor *Editor, std::function<int()> Speed,
                                   std::function<QString()> ScriptName, IScriptPrompts *Prompts,
                                   QWidget *Window)
    : QObject(Window), Editor(Editor), Speed(std::move(Speed)), ScriptName(std::move(ScriptName)),
      Prompts(Prompts), Window(Window) {
  ActExportAnimation = MakeAction(Actions, "File", "&Export animation\u2026",
                                  "Save the run of the script as an animated picture", {}, -1,
                                  [this] { ActExportAnimationExecute(); });
  File->insertAction(Before, ActExportAnimation);
  connect(Actions, &TActionList::Update, this,
          [this, Editor] { ActExportAnimation->SetEnabledIf(!Editor->IsBlank()); });
}

void TAnimationExport::ActExportAnimationExecute() {
  // The slider's speed and a random seed are used until a dialog has been accepted. After that the
  // last choices come back, seed included, so the same run can be exported again in another
  // format.
  if (!Used) {
    Last.Play.Speed = Speed();
    Last.Play.Seed = QRandomGenerator::global()->generate();
  }
  TAnimationDialog Choose(Last, Window);
  if (Choose.exec() != QDialog::Accepted) return;
  const TAnimationChoices C = Choose.Choices();
  Last = C;
  // Set before the file name is asked for, so the choices are kept even when that prompt is
  // cancelled.
  Used = true;
  const bool Gif = C.Picture.Format == TAnimFormat::Gif;
  const QString Ext = Gif ? "gif" : "png";
  Dialog.Filter =
      Gif ? "GIF pictures|*.gif|Any files|*.*" : "Animated PNG pictures|*.png|Any files|*.*";
  Dialog.Title = "Export animation";
  // The script's name, or the last picture's, with the format's extension.
  const QString Script = ScriptName();
  // A picture name from an earlier export wins over the script's name. The base name runs up to
  // the last dot: "a.b.txt" becomes "a.b.gif", and "run.gif" becomes "run.png" after a change of
  // format.
  const QFileInfo Named(Dialog.FileName.isEmpty() ? Script : Dialog.FileName);
  if (!Named.fileName().isEmpty())
    Dialog.FileName = Named.absoluteDir().filePath(Named.completeBaseName() + '.' + Ext);
  if (!Prompts->SaveFileName(Window, Dialog)) return;
  const std::string Bytes = Make(Editor->Lines(), C);
  if (Bytes.empty()) return;
  if (auto Error = WriteWholeFile(Dialog.FileName, Bytes)) Prompts->ShowError(Window, *Error);
}

std::string TAnimationExport::Make(const TScriptLines &Lines, const TAnimationChoices &C) {
  std::atomic<int> Done{0};
  std::atomic<bool> Stop{false};
  QProgressDialog Progress("Making the animation...", "Cancel", 0, cProgressSteps, Window);
  Progress.setWindowTitle("Export animation");
  Progress.setWindowModality(Qt::WindowModal);
  Progress.setMinimumDuration(500);
  // Otherwise the dialog would reset itself on reaching the last step, though the worker may still
  // be busy.
  Progress.setAutoReset(false);
  QFutureWatcher<TMade> Watcher;
  QEventLoop Loop;
  // Connected before setFuture, so that the end of a very short run is not missed.
  connect(&Watcher, &QFutureWatcher<TMade>::finished, &Loop, &QEventLoop::quit);
  QTimer Poll;
  // Cancel shows as wasCanceled, whether from the button, Escape or code.
  connect(&Poll, &QTimer::timeout, &Progress, [&] {
    Progress.setValue(Done);
    if (Progress.wasCanceled()) Stop = true;
  });
  // The choices are copied, but the lines and both atomics are borrowed from this call, which
  // therefore must outlast the worker.
  Watcher.setFuture(
      QtConcurrent::run([&Lines, C, &Done, &Stop] { return Work(Lines, C, Done, Stop); }));
  Poll.start(50);
  // A run that is already over needs no loop.
  if (!Watcher.isFinished()) Loop.exec();
  // However the loop ended, the worker must be done before the locals it refers to go away.
  Watcher.waitForFinished();
  TMade M = Watcher.result();
  switch (M.Outcome) {
  case TOutcome::Done: return std::move(M.Bytes);
  // The user cancelled, so there is nothing to tell.
  case TOutcome::Stopped: break;
  case TOutcome::NoFrame:
    Prompts->ShowError(Window, "The script shows no frame: there is no animation to write.");
    break;
  case TOutcome::OutOfMemory:
    Prompts->ShowError(Window, "Not enough memory to make the animation.");
    break;
  }
  return {};
}
