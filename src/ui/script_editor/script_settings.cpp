#include "ui/dbgview/dbg_form.h"
#include "ui/script_editor/debug_session.h"
#include "ui/script_editor/live_output.h"
#include "ui/script_editor/recent_files.h"
#include "ui/script_editor/script.h"
#include "ui/script_editor/settings_place.h"
#include "ui/script_editor/timeline.h"
#include "ui/script_editor/view_switches.h"
#include "ui/script_editor/watch_actions.h"
#include "ui/widgets/ini_prop_storage.h"
#include "ui/widgets/screen_room.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QSlider>
#include <algorithm>

namespace {

// Keeps its window's settings when that window is destroyed before they are written.
class TStoreOnDestroy : public QObject {
public:
  TStoreOnDestroy(QWidget *Window, TIniPropStorage *Storage) : QObject(Window), Storage(Storage) {}
  ~TStoreOnDestroy() override {
    if (Storage) Storage->Store();
  }

private:
  QPointer<TIniPropStorage> Storage;
};

enum TPlace { cHeight, cLeft, cTop, cWidth };

int PlaceOf(const QWidget *W, TPlace Place) {
  switch (Place) {
  case cHeight: return W->height();
  case cLeft: return W->x();
  case cTop: return W->y();
  case cWidth: return W->width();
  }
  return 0;
}

void SetPlace(QWidget *W, TPlace Place, int V) {
  switch (Place) {
  case cHeight: W->resize(W->width(), V); break;
  case cLeft: W->move(V, W->y()); break;
  case cTop: W->move(W->x(), V); break;
  case cWidth: W->resize(V, W->height()); break;
  }
}

void AddPlace(TIniPropStorage *Storage, QWidget *W, const QString &Name, TPlace Place) {
  static const char *const cSuffix[] = {"_Height", "_Left", "_Top", "_Width"};
  Storage->AddInt(
      Name + cSuffix[Place], [W, Place] { return PlaceOf(W, Place); },
      [W, Place](int V) { SetPlace(W, Place, V); });
}

// The watch window's first place is beside the main window, where it covers none of it; a
// place from the settings file is kept. Either way all of it is on a screen whenever it shows.
class TWatchPlace : public QObject {
public:
  TWatchPlace(QWidget *Form, const QWidget *Main, bool Placed)
      : QObject(Form), Form(Form), Main(Main), Placed(Placed) {
    Form->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *Watched, QEvent *E) override {
    if (Watched == Form && E->type() == QEvent::Show) {
      if (!Placed) PlaceBeside(Form, Main);
      Placed = true;
      KeepOnScreen(Form);
    }
    return false;
  }

private:
  QWidget *Form;
  const QWidget *Main;
  bool Placed;
};

} // namespace

QString SettingsFileNameFor(const QString &ExePath) {
  QFileInfo Exe(ExePath);
  QString Name = Exe.completeBaseName() + ".ini";
  if (CanKeepSettingsIn(Exe.path())) return Exe.path() + '/' + Name;
  QString Dir = UserSettingsDir();
  QDir().mkpath(Dir);
  return Dir + '/' + Name;
}

QString SettingsFileName() {
  return SettingsFileNameFor(QCoreApplication::applicationFilePath());
}

void TScript::CreatePropStorage(bool Restore) {
  PropStorage = new TIniPropStorage(this, Settings, "TApplication.Script");
  TIniPropStorage *S = PropStorage;
  AddPlace(S, this, "Script", cHeight);
  AddPlace(S, this, "Script", cLeft);
  S->AddText(
      "OpenDialog_InitialDir", [this] { return OpenDialog.InitialDir; },
      [this](const QString &V) { OpenDialog.InitialDir = V; });
  S->AddInt(
      "RunSpeed_Position", [this] { return RunSpeed->value(); },
      [this](int V) {
        RunSpeed->setValue(std::clamp(V, RunSpeed->minimum(), RunSpeed->maximum()));
      });
  AddPlace(S, this, "Script", cTop);
  AddPlace(S, this, "Script", cWidth);
  QString Error;
  if (Restore && !S->Restore(&Error)) Prompts->ShowError(this, Error);
  // A place and size from the file, or the designed ones on a small or scaled screen, are
  // brought wholly into view, so an absurd one is not kept and written back by every later run.
  KeepOnScreen(this);
}

void TScript::AttachDbgForm(TDbgForm *Form) {
  DebugSession->AttachView(Form);
  WatchWindow = Form;
  // A tool window of the main window stays above it, so a click into the editor does not bury it.
  Form->setParent(this, Form->windowFlags());
  WatchActions->AttachForm(Form);
  // The watch window never keeps the program running on its own.
  Form->setAttribute(Qt::WA_QuitOnClose, false);
  IniPropStorage1 = new TIniPropStorage(this, Settings, "TApplication.DbgForm");
  new TStoreOnDestroy(Form, IniPropStorage1);
  for (TPlace Place : {cHeight, cLeft, cTop, cWidth})
    AddPlace(IniPropStorage1, Form, "DbgForm", Place);
  // Every run writes the place, also a run that never showed the window: the designed place
  // read back is none the user chose.
  const QPoint Designed = Form->pos();
  QString Error;
  if (!IniPropStorage1->Restore(&Error)) Prompts->ShowError(this, Error);
  new TWatchPlace(Form, this, Form->pos() != Designed);
  KeepOnScreen(Form);
}

// In the order the sections of a new file have always had.
void TScript::SaveSettings() {
  PropStorage->Store();
  ViewSwitches->Store(Settings);
  RecentFiles->Store(Settings);
  Timeline->Store(Settings);
  if (WatchWindow) IniPropStorage1->Store();
  LiveOutput->Store();
  Settings.Save();
}
