/*
 * Builds the View menu and carries each switch or zoom step through to the highlighter, the
 * problems list or the editor's font. The constructor first creates the actions in their default
 * state, then lays the stored settings over them; Store later writes the state back. The
 * highlighter and the problems list hold what is really in force, while the zoom is held here as a
 * number of steps. Because the problems panel can be opened from elsewhere, its check mark is
 * copied from the panel on every idle update.
 */
#include "ui/script_editor/view_switches.h"

#include "ui/script_editor/problems.h"
#include "ui/script_editor/script_highlighter.h"
#include "ui/widgets/action_list.h"
#include "ui/widgets/code_editor.h"
#include "ui/widgets/ini_file.h"
#include "ui/widgets/settings_file.h"

#include <QMenu>
#include <QMenuBar>
#include <QWheelEvent>
#include <algorithm>

namespace {

const std::string cView = "View";
const std::string cSyntaxColours = "SyntaxColours", cShowProblems = "ShowProblems",
                  cProblemsPanel = "ProblemsPanel", cZoom = "EditorZoom";

// Unreadable settings, and a value that is neither 0 nor 1, leave a switch as it starts.
bool ReadFlag(const TSettingsFile &Settings, const std::string &Key, bool Default) {
  // Settings are read only when readable. A missing key ends up like an unreadable file: both give
  // no value, and so Default.
  auto Value = Settings.Readable() ? Settings.Ini().Read(cView, Key) : std::nullopt;
  return !Value ? Default : *Value == "1" ? true : *Value == "0" ? false : Default;
}

} // namespace

// The designed size is taken from the font before any zoom is applied, and later sizes are counted
// from it. The editor's font must have its size set in pixels by then, since Qt reports -1 for a
// font sized in points.
TViewSwitches::TViewSwitches(TActionList *Actions, QMenuBar *Bar, TCodeEditor *Editor,
                             TScriptHighlighter *Highlighter, TProblems &Problems,
                             const TSettingsFile &Settings)
    : QObject(Actions), Editor(Editor), DesignedPixels(Editor->font().pixelSize()),
      Highlighter(Highlighter), Problems(Problems) {
  auto Make = [Actions](const QString &Caption, const QString &Hint, std::function<void(bool)> Set,
                        bool On = true) {
    TAction *Action = MakeAction(Actions, "View", Caption, Hint, {}, -1, {});
    Action->setCheckable(true);
    Action->setChecked(On);
    Action->SetHandler([Action, Set] { Set(Action->isChecked()); });
    return Action;
  };
  ActSyntaxColours = Make("&Syntax colours", "Colour the words of the script by their kind",
                          [this](bool On) { SetSyntaxColours(On); });
  ActShowProblems = Make("Show &problems", "Underline what the script interpreter would pass over",
                         [this](bool On) { SetShowProblems(On); });
  // Made with an empty Set, which would throw if it were called, so the handler from Make has to
  // be replaced before the action can be used.
  ActProblemsPanel =
      Make("P&roblems", "List every problem with its whole message in a panel under the editor", {},
           false);
  // The idle update before each run sets the check mark from the panel, so the panel decides.
  ActProblemsPanel->SetHandler([this] { SetProblemsPanel(!this->Problems.ListShown()); });
  MenuView = Bar->addMenu("&View");
  MenuView->menuAction()->setStatusTip("What the editor shows");
  MenuView->addActions({ActSyntaxColours, ActShowProblems, ActProblemsPanel});
  // Ctrl+= as well as Ctrl++: on many keyboards "+" needs Shift on the "=" key.
  ActZoomIn = MakeAction(Actions, "View", "Zoom &in", "Show the script in a larger font",
                         QKeySequence::ZoomIn, -1, [this] { SetZoom(ZoomSteps + 1); });
  // setShortcuts replaces the whole list, so the standard key is named again beside the added one.
  ActZoomIn->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  ActZoomOut = MakeAction(Actions, "View", "Zoom &out", "Show the script in a smaller font",
                          QKeySequence::ZoomOut, -1, [this] { SetZoom(ZoomSteps - 1); });
  ActZoomReset = MakeAction(Actions, "View", "Reset &zoom", "Show the script in its usual font",
                            Qt::CTRL | Qt::ALT | Qt::Key_0, -1, [this] { SetZoom(0); });
  MenuView->addSeparator();
  MenuView->addActions({ActZoomIn, ActZoomOut, ActZoomReset});
  // A scrolling widget receives its wheel events on the viewport, so a filter on the editor itself
  // would not see them first.
  Editor->viewport()->installEventFilter(this);
  connect(Actions, &TActionList::Update, this, &TViewSwitches::Update);
  if (!Settings.Readable()) return;
  // SetSyntaxColours leaves the check mark alone, unlike the two setters below, so the mark is set
  // here separately. Store reads that mark.
  const bool Colours = ReadFlag(Settings, cSyntaxColours, true);
  ActSyntaxColours->setChecked(Colours);
  SetSyntaxColours(Colours);
  SetShowProblems(ReadFlag(Settings, cShowProblems, true));
  SetProblemsPanel(ReadFlag(Settings, cProblemsPanel, false));
  // A stored number outside the range is harmless to the font, as SetZoom clamps it: 100 becomes
  // 40.
  if (auto Value = Settings.Ini().Read(cView, cZoom)) SetZoom(IniToInt(*Value));
}

// The size is worked out from the designed one and not from the current font, so repeated zooming
// cannot drift. With a designed size of 14, 3 steps give 17 pixels, and a request for 50 is held
// at 40 and gives 54. The designed size must be above 6, or the lowest zoom would ask for a font
// of no height.
void TViewSwitches::SetZoom(int Steps) {
  ZoomSteps = std::clamp(Steps, cMinZoom, cMaxZoom);
  QFont F = Editor->font();
  F.setPixelSize(DesignedPixels + ZoomSteps);
  Editor->setFont(F);
}

bool TViewSwitches::eventFilter(QObject *Watched, QEvent *E) {
  if (E->type() != QEvent::Wheel) return false;
  auto *Wheel = static_cast<QWheelEvent *>(E);
  // A purely sideways movement has no vertical delta and is passed on, as it gives no direction to
  // zoom in.
  if (!(Wheel->modifiers() & Qt::ControlModifier) || Wheel->angleDelta().y() == 0)
    return QObject::eventFilter(Watched, E);
  // One event is one step however far the wheel turned: deltas of 120 and 240 both add 1.
  // Returning true then keeps the editor from scrolling as well.
  SetZoom(ZoomSteps + (Wheel->angleDelta().y() > 0 ? 1 : -1));
  return true;
}

// Sets the mark together with the panel, so that they agree without waiting for the next idle
// update.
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

// The panel's state comes from Problems and not from its action, whose mark may lag behind until
// the next idle update.
void TViewSwitches::Store(TSettingsFile &Settings) const {
  TIniFile &Ini = Settings.Ini();
  const bool Colours = ActSyntaxColours->isChecked(), Shown = ActShowProblems->isChecked(),
             Panel = Problems.ListShown();
  // The three switches are written together as soon as one differs from its default or has a key
  // already. The existing keys matter: if "0" was stored for the colours and they are on again,
  // skipping the write would bring back the old "0" at the next start.
  if (!Colours || !Shown || Panel || Ini.Read(cView, cSyntaxColours) ||
      Ini.Read(cView, cShowProblems) || Ini.Read(cView, cProblemsPanel)) {
    Ini.Write(cView, cSyntaxColours, Colours ? "1" : "0");
    Ini.Write(cView, cShowProblems, Shown ? "1" : "0");
    Ini.Write(cView, cProblemsPanel, Panel ? "1" : "0");
  }
  // The zoom follows the same rule by itself, so a stored 3 is overwritten with 0 after a reset.
  if (ZoomSteps != 0 || Ini.Read(cView, cZoom)) Ini.Write(cView, cZoom, std::to_string(ZoomSteps));
}
