#include "ui/script_editor/view_switches.h"

#include "ui/script_editor/problems.h"
#include "ui/script_editor/script_highlighter.h"
#include "ui/widgets/action_list.h"
#include "ui/widgets/settings_file.h"

#include <QMenu>
#include <QMenuBar>

namespace {

const std::string cView = "View";
const std::string cSyntaxColours = "SyntaxColours", cShowProblems = "ShowProblems";

// Unreadable settings leave every switch on.
bool ReadFlag(const TSettingsFile &Settings, const std::string &Key) {
  auto Value = Settings.Readable() ? Settings.Ini().Read(cView, Key) : std::nullopt;
  return !Value || IniToInt(*Value) != 0;
}

} // namespace

TViewSwitches::TViewSwitches(TActionList *Actions, QMenuBar *Bar, TScriptHighlighter *Highlighter,
                             TProblems &Problems, const TSettingsFile &Settings)
    : QObject(Actions), Highlighter(Highlighter), Problems(Problems) {
  auto Make = [Actions](const QString &Caption, const QString &Hint,
                        std::function<void(bool)> Set) {
    TAction *Action = MakeAction(Actions, "View", Caption, Hint, {}, -1, {});
    Action->setCheckable(true);
    Action->setChecked(true);
    Action->SetHandler([Action, Set] { Set(Action->isChecked()); });
    return Action;
  };
  ActSyntaxColours = Make("Syntax colours", "Colour the words of the script by their kind",
                          [this](bool On) { SetSyntaxColours(On); });
  ActShowProblems = Make("Show problems", "Underline what the script interpreter would pass over",
                         [this](bool On) { SetShowProblems(On); });
  MenuView = Bar->addMenu("View");
  MenuView->menuAction()->setStatusTip("What the editor shows");
  MenuView->addActions({ActSyntaxColours, ActShowProblems});
  if (!Settings.Readable()) return;
  const bool Colours = ReadFlag(Settings, cSyntaxColours);
  ActSyntaxColours->setChecked(Colours);
  SetSyntaxColours(Colours);
  SetShowProblems(ReadFlag(Settings, cShowProblems));
}

void TViewSwitches::SetSyntaxColours(bool On) {
  Highlighter->SetEnabled(On);
}

bool TViewSwitches::SyntaxColours() const {
  return Highlighter->Enabled();
}

void TViewSwitches::SetShowProblems(bool On) {
  ActShowProblems->SetCheckedIf(On);
  Problems.SetEnabled(On);
}

void TViewSwitches::Store(TSettingsFile &Settings) const {
  TIniFile &Ini = Settings.Ini();
  const bool Colours = ActSyntaxColours->isChecked(), Shown = ActShowProblems->isChecked();
  if (!Colours || !Shown || Ini.Read(cView, cSyntaxColours) || Ini.Read(cView, cShowProblems)) {
    Ini.Write(cView, cSyntaxColours, Colours ? "1" : "0");
    Ini.Write(cView, cShowProblems, Shown ? "1" : "0");
  }
}
