/*
 * Keeps a short list of absolute paths and rebuilds the submenu from it after each change. Paths
 * are made absolute on the way in and on removal, so a relative and an absolute name of one file
 * meet in the same entry. A menu pick passes through Pick, which first looks whether the file is
 * still there, while a drop goes to FileChosen directly. Nothing is opened here, and a pick does
 * not move its entry to the front; that takes a call of Add.
 */
#include "ui/script_editor/recent_files.h"

#include "ui/script_editor/recent_entry.h"
#include "ui/script_editor/script_files.h"
#include "ui/script_editor/script_prompts.h"
#include "ui/widgets/byte_text.h"
#include "ui/widgets/settings_file.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QTimer>

namespace {

const std::string cRecent = "RecentFiles";

// Entry 0 is stored under File1.
std::string RecentKey(int N) {
  return "File" + std::to_string(N + 1);
}

// The first local ".sc" file among the dropped ones; empty when there is none.
QString DroppedScript(const QMimeData *Data) {
  for (const QUrl &Url : Data->urls())
    if (Url.isLocalFile() && Url.toLocalFile().endsWith(".sc", Qt::CaseInsensitive))
      return Url.toLocalFile();
  return {};
}

// Takes script files dropped on the widgets it watches, before they could take them as text.
class TScriptDrop : public QObject {
public:
  TScriptDrop(TRecentFiles *Files, std::initializer_list<QWidget *> Targets)
      : QObject(Files), Files(Files) {
    for (QWidget *W : Targets) {
      W->setAcceptDrops(true);
      W->installEventFilter(this);
    }
  }

protected:
  bool eventFilter(QObject *Watched, QEvent *E) override {
    switch (E->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
      auto *Drag = static_cast<QDragMoveEvent *>(E);
      // A drag without a script goes on to the widget, so dragging plain text works as before.
      if (DroppedScript(Drag->mimeData()).isEmpty()) break;
      Drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto *Drop = static_cast<QDropEvent *>(E);
      const QString FN = DroppedScript(Drop->mimeData());
      if (FN.isEmpty()) break;
      Drop->acceptProposedAction();
      // The save question is modal: it waits until the drag has ended.
      QTimer::singleShot(0, Files, [F = Files, FN] { emit F->FileChosen(FN); });
      return true;
    }
    default: break;
    }
    return QObject::eventFilter(Watched, E);
  }

private:
  TRecentFiles *Files;
};

} // namespace

TRecentFiles::TRecentFiles(QMenu *File, QAction *Before, std::initializer_list<QWidget *> Drops,
                           IScriptPrompts *Prompts, QWidget *Window, const TSettingsFile &Settings)
    : QObject(File), MenuRecent(new QMenu("Recent &files", Window)), Prompts(Prompts),
      Window(Window) {
  // The submenu's own hint too: it takes the pointer's hint when it pops up.
  MenuRecent->setStatusTip("Open a script opened or saved lately");
  MenuRecent->menuAction()->setStatusTip(MenuRecent->statusTip());
  File->insertMenu(Before, MenuRecent);
  new TScriptDrop(this, Drops);
  // Read from the oldest to the newest, as Add puts each one in front: File8 goes in first and
  // File1 ends on top. Missing and empty entries are passed over.
  if (Settings.Readable())
    for (int N = cMax - 1; N >= 0; --N)
      if (auto FN = Settings.Ini().Read(cRecent, RecentKey(N)); FN && !FN->empty())
        Add(BytesToText(*FN));
  // Needed even when nothing was read, so that the empty submenu starts out disabled.
  Fill();
}

void TRecentFiles::Add(const QString &Path) {
  const QString File = QFileInfo(Path).absoluteFilePath();
  List.removeAll(File);
  List.prepend(File);
  while (List.size() > cMax)
    List.removeLast();
  Fill();
}

void TRecentFiles::Remove(const QString &Path) {
  List.removeAll(QFileInfo(Path).absoluteFilePath());
  Fill();
}

void TRecentFiles::Store(TSettingsFile &Settings) const {
  TIniFile &Ini = Settings.Ini();
  // An empty list is still written when File1 exists, which blanks entries that have been removed
  // since. All cMax keys are written each time, as value gives an empty text beyond the end of the
  // list.
  if (!List.isEmpty() || Ini.Read(cRecent, RecentKey(0)))
    for (int N = 0; N < cMax; ++N)
      Ini.Write(cRecent, RecentKey(N), TextToBytes(List.value(N)));
}

void TRecentFiles::Fill() {
  MenuRecent->clear();
  int N = 0;
  for (const QString &FN : List) {
    // Shown with the system's own separator; kept with '/'.
    QString Shown = RecentEntryText(QDir::toNativeSeparators(FN));
    // The ampersands are doubled after shortening, so they do not use up its length: "/a/R&D.sc"
    // becomes "&1 /a/R&&D.sc", where the digit alone is the shortcut.
    QAction *Item = MenuRecent->addAction(QString("&%1 %2").arg(++N).arg(Shown.replace("&", "&&")));
    Item->setStatusTip("Open " + QDir::toNativeSeparators(FN));
    // Queued: opening rebuilds this menu, which deletes the item.
    connect(
        Item, &QAction::triggered, this, [this, FN] { Pick(FN); }, Qt::QueuedConnection);
  }
  MenuRecent->menuAction()->setEnabled(N > 0);
}

void TRecentFiles::Pick(const QString &Path) {
  if (ScriptFileExists(Path)) return emit FileChosen(Path);
  // Path is the copy held by the menu item's handler, not the element of List that goes here, so
  // the message below can still name it.
  Remove(Path);
  Prompts->ShowError(Window,
                     "The file \"" + Path + "\" no longer exists; it leaves the recent files.");
}
