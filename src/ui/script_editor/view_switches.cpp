#include "ui/script_editor/view_switches.h"

#include "ui/script_editor/problems.h"
#include "ui/script_editor/script_highlighter.h"
#include "ui/widgets/action_list.h"
#include "ui/widgets/settings_file.h"

#include <QMenu>
#include <QMenuBar>

namespace {

const std::string cView = "View";
const std::string cSyntaxColours = "SyntaxColours", cShowProblems = "ShowProblems",
                  cProblemsPanel = "ProblemsPanel";

// Unreadable settings, and a value that is neither 0 nor 1, leave a switch as it starts.
bool ReadFlag(const TSettingsFile &Settings, const std::string &Key, bool Default) {
  auto Value = Settings.Readable() ? Settings.Ini().Read(cView, Key) : std::nullopt;
  return !Value ? Default : *Value == "1" ? true : *Value == "0" ? false : Default;
}

} // namespace

TViewSwitches::TViewSwitches(TActionList *Actions, QMenuBar *Bar, TScriptHighlighter *Highlighter,
                             TProblems &Problems, const TSettingsFile &Settings)
    : QObject(Actions), Highlighter(Highlighter), Problems(Problems) {
  auto Make = [Actions](const QString &Caption, const QString &Hint, std::function<void(bool)> Set,
                        bool On = true) {
    TAction *Action = MakeAction(Actions, "View", Caption, Hint, {}, -1, {});
    Action->setCheckable(true);
    Action->setChecked(On);
    Action->SetHandler([Action, Set] { Set(Action->isChecked()); });
    return Action;
  };
  ActSyntaxColours = Make("Syntax colours", "Colour the words of the script by their kind",
                          [this](bool On) { SetSyntaxColours(On); });
  ActShowProblems = Make("Show problems", "Underline what the script interpreter would pass over",
                         [this](bool On) { SetShowProblems(On); });
  ActProblemsPanel =
      Make("Problems", "List every problem with its whole message in a panel under the editor", {},
           false);
  // The idle update before each run sets the check mark from the panel, so the panel decides.
  ActProblemsPanel->SetHandler([this] { SetProblemsPanel(!this->Problems.ListShown()); });
  MenuView = Bar->addMenu("View");
  MenuView->menuAction()->setStatusTip("What the editor shows");
  MenuView->addActions({ActSyntaxColours, ActShowProblems, ActProblemsPanel});
  connect(Actions, &TActionList::Update, this, &TViewSwitches::Update);
  if (!Settings.Readable()) return;
  const bool Colours = ReadFlag(Settings, cSyntaxColours, true);
  ActSyntaxColours->setChecked(Colours);
  SetSyntaxColours(Colours);
  SetShowProblems(ReadFlag(Settings, cShowProblems, true));
  SetProblemsPanel(ReadFlag(Settings, cProblemsPanel, false));
}

void TViewSwitches::SetProblemsPanel(bool On) {
  ActProblemsPanel->SetCheckedIf(On);
  Problems.ShowList(On);
}

// The count in the status bar opens the panel too.
void TViewSwitches::Update() {
  ActProblemsPanel->SetCheckedIf(Problems.ListShown());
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
  const bool Colours = ActSyntaxColours->isChecked(), Shown = ActShowProblems->isChecked(),
             Panel = Problems.ListShown();
  if (!Colours || !Shown || Panel || Ini.Read(cView, cSyntaxColours) ||
      Ini.Read(cView, cShowProblems) || Ini.Read(cView, cProblemsPanel)) {
    Ini.Write(cView, cSyntaxColours, Colours ? "1" : "0");
    Ini.Write(cView, cShowProblems, Shown ? "1" : "0");
    Ini.Write(cView, cProblemsPanel, Panel ? "1" : "0");
  }
}
