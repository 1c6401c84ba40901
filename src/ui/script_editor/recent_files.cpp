// The "Recent files" submenu and scripts dropped on the main window.
#include "ui/script_editor/recent_files.h"

#include "ui/script_editor/script.h"
#include "ui/widgets/action_list.h"
#include "ui/widgets/code_editor.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QTimer>

void TRecentFiles::Add(const QString &Path) {
  const QString File = QFileInfo(Path).absoluteFilePath();
  List.removeAll(File);
  List.prepend(File);
  while (List.size() > cMax)
    List.removeLast();
}

void TRecentFiles::Remove(const QString &Path) {
  List.removeAll(QFileInfo(Path).absoluteFilePath());
}

namespace {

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
  TScriptDrop(TScript *Window, std::initializer_list<QWidget *> Targets)
      : QObject(Window), Window(Window) {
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
      auto *Drag = static_cast<QDragMoveEvent *>(E);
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
      QTimer::singleShot(0, Window, [W = Window, FN] { W->OpenFile(FN); });
      return true;
    }
    default: break;
    }
    return QObject::eventFilter(Watched, E);
  }

private:
  TScript *Window;
};

} // namespace

void TScript::CreateRecentFiles() {
  MenuRecent = new QMenu("Recent files", this);
  // The submenu's own hint too: it takes the pointer's hint when it pops up.
  MenuRecent->setStatusTip("Open a script opened or saved lately");
  MenuRecent->menuAction()->setStatusTip(MenuRecent->statusTip());
  // Above the separator that sets Exit apart.
  const QList<QAction *> Items = MenuFile->actions();
  MenuFile->insertMenu(Items.value(Items.indexOf(static_cast<QAction *>(ActExit)) - 1), MenuRecent);
  FillRecentMenu();
  new TScriptDrop(this, {this, ScriptEditor->viewport()});
}

void TScript::NoteRecentFile(const QString &FN) {
  RecentFiles.Add(FN);
  FillRecentMenu();
}

void TScript::FillRecentMenu() {
  MenuRecent->clear();
  int N = 0;
  for (const QString &FN : RecentFiles.Paths()) {
    // Shown with the system's own separator; kept with '/'.
    QString Shown = QDir::toNativeSeparators(FN);
    QAction *Item = MenuRecent->addAction(QString("&%1 %2").arg(++N).arg(Shown.replace("&", "&&")));
    Item->setStatusTip("Open " + QDir::toNativeSeparators(FN));
    // Queued: opening rebuilds this menu, which deletes the item.
    connect(
        Item, &QAction::triggered, this, [this, FN] { OpenRecentFile(FN); }, Qt::QueuedConnection);
  }
  MenuRecent->menuAction()->setEnabled(N > 0);
}

void TScript::OpenFile(const QString &FN) {
  if (CheckAndSave()) LoadFile(FN);
}

void TScript::OpenRecentFile(const QString &FN) {
  if (!QFileInfo::exists(FN)) {
    RecentFiles.Remove(FN);
    FillRecentMenu();
    Prompts->ShowError(this,
                       "The file \"" + FN + "\" no longer exists; it leaves the recent files.");
    return;
  }
  OpenFile(FN);
}
