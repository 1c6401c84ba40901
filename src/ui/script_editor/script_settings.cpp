#include "ui/dbgview/dbg_form.h"
#include "ui/script_editor/live_output.h"
#include "ui/script_editor/script.h"
#include "ui/script_editor/settings_place.h"
#include "ui/widgets/ini_prop_storage.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSlider>
#include <algorithm>

namespace {

// Writes its window's settings when that window is destroyed.
class TSaveOnDestroy : public TIniPropStorage {
public:
  using TIniPropStorage::TIniPropStorage;
  ~TSaveOnDestroy() override { Save(); }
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

void TScript::CreatePropStorage(const QString &IniPath, bool Restore) {
  PropStorage = new TIniPropStorage(this, "TApplication.Script");
  PropStorage->SetFileName(IniPath);
  AddPlace(PropStorage, this, "Script", cHeight);
  AddPlace(PropStorage, this, "Script", cLeft);
  PropStorage->AddText(
      "OpenDialog_InitialDir", [this] { return OpenDialog.InitialDir; },
      [this](const QString &V) { OpenDialog.InitialDir = V; });
  PropStorage->AddInt(
      "RunSpeed_Position", [this] { return RunSpeed->value(); },
      [this](int V) {
        RunSpeed->setValue(std::clamp(V, RunSpeed->minimum(), RunSpeed->maximum()));
      });
  AddPlace(PropStorage, this, "Script", cTop);
  AddPlace(PropStorage, this, "Script", cWidth);
  QString Error;
  if (Restore && !PropStorage->Restore(&Error)) Prompts->ShowError(this, Error);
  LimitToScreen(this);
}

void TScript::AttachDbgForm(TDbgForm *Form) {
  ViewService = std::make_unique<TViewService>(Form, TickRepaints);
  BindView(ViewService.get());
  ViewService->SetFeed(LiveOutput->Feed());
  connect(Form, &QObject::destroyed, this, [this] { BindView(nullptr); });
  // The watch window never keeps the program running on its own.
  Form->setAttribute(Qt::WA_QuitOnClose, false);
  IniPropStorage1 = new TSaveOnDestroy(Form, "TApplication.DbgForm");
  IniPropStorage1->SetFileName(PropStorage->FileName());
  for (TPlace Place : {cHeight, cLeft, cTop, cWidth})
    AddPlace(IniPropStorage1, Form, "DbgForm", Place);
  QString Error;
  if (!IniPropStorage1->Restore(&Error)) Prompts->ShowError(this, Error);
  LimitToScreen(Form);
}
