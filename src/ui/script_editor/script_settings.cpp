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

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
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

// A size from the file is cut to the screen the window stands on, so an absurd one is not
// kept and written back by every later run.
void LimitToScreen(QWidget *W) {
  QScreen *Screen = QGuiApplication::screenAt(W->pos());
  if (!Screen) Screen = W->screen();
  if (Screen) W->resize(W->size().boundedTo(Screen->availableGeometry().size()));
}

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
  LimitToScreen(this);
}

void TScript::AttachDbgForm(TDbgForm *Form) {
  DebugSession->AttachView(Form);
  WatchWindow = Form;
  WatchActions->AttachForm(Form);
  // The watch window never keeps the program running on its own.
  Form->setAttribute(Qt::WA_QuitOnClose, false);
  IniPropStorage1 = new TIniPropStorage(this, Settings, "TApplication.DbgForm");
  new TStoreOnDestroy(Form, IniPropStorage1);
  for (TPlace Place : {cHeight, cLeft, cTop, cWidth})
    AddPlace(IniPropStorage1, Form, "DbgForm", Place);
  QString Error;
  if (!IniPropStorage1->Restore(&Error)) Prompts->ShowError(this, Error);
  LimitToScreen(Form);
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
