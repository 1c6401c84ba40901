// The editor's own settings, each group in a section of its own beside the window settings.
// A section is only written once it holds something other than the defaults, so the settings
// file of a user who never changed them keeps just the window settings.
#include "ui/script_editor/script.h"
#include "ui/script_editor/timeline.h"
#include "ui/widgets/action_list.h"
#include "ui/widgets/ini_file.h"
#include "ui/widgets/ini_prop_storage.h"

namespace {

const std::string cView = "View", cRecent = "RecentFiles";
const std::string cSyntaxColours = "SyntaxColours", cShowProblems = "ShowProblems";

std::string RecentKey(int N) {
  return "File" + std::to_string(N + 1);
}

bool ReadFlag(const TIniFile &Ini, const std::string &Key) {
  auto Value = Ini.Read(cView, Key);
  return !Value || IniToInt(*Value) != 0;
}

} // namespace

// An unreadable file is reported once, by the window settings.
void TScript::RestoreEditorSettings(const QString &IniPath) {
  TIniFile Ini;
  std::string Error;
  if (!Ini.Load(IniPath.toStdString(), Error)) return;
  const bool Colours = ReadFlag(Ini, cSyntaxColours);
  ActSyntaxColours->setChecked(Colours);
  SetSyntaxColours(Colours);
  SetShowProblems(ReadFlag(Ini, cShowProblems));
  for (int N = TRecentFiles::cMax - 1; N >= 0; --N)
    if (auto FN = Ini.Read(cRecent, RecentKey(N)); FN && !FN->empty())
      RecentFiles.Add(QString::fromStdString(*FN));
  FillRecentMenu();
  Timeline->Restore(Ini);
}

void TScript::SaveEditorSettings() {
  TIniFile Ini;
  std::string Error;
  const std::string Path = PropStorage->FileName().toStdString();
  if (!Ini.Load(Path, Error)) return;
  const bool Colours = ActSyntaxColours->isChecked(), Shown = ActShowProblems->isChecked();
  if (!Colours || !Shown || Ini.Read(cView, cSyntaxColours) || Ini.Read(cView, cShowProblems)) {
    Ini.Write(cView, cSyntaxColours, Colours ? "1" : "0");
    Ini.Write(cView, cShowProblems, Shown ? "1" : "0");
  }
  const QStringList &Paths = RecentFiles.Paths();
  if (!Paths.isEmpty() || Ini.Read(cRecent, RecentKey(0)))
    for (int N = 0; N < TRecentFiles::cMax; ++N)
      Ini.Write(cRecent, RecentKey(N), Paths.value(N).toStdString());
  Timeline->Store(Ini);
  Ini.Save(Path, Error);
}
