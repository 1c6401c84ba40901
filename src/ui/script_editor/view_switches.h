// The View menu: the switches for what the editor shows beside the text, kept in the section
// [View] of the settings file.
#pragma once

#include <QObject>

class QMenu;
class QMenuBar;
class TAction;
class TActionList;
class TProblems;
class TScriptHighlighter;
class TSettingsFile;

class TViewSwitches : public QObject {
  Q_OBJECT
public:
  // Takes the switches' states from the settings file.
  TViewSwitches(TActionList *Actions, QMenuBar *Bar, TScriptHighlighter *Highlighter,
                TProblems &Problems, const TSettingsFile &Settings);

  // Colours of the script language in the editor; on from the start.
  void SetSyntaxColours(bool On);
  bool SyntaxColours() const;
  void SetShowProblems(bool On);
  // The panel of all problems under the editor; off from the start.
  void SetProblemsPanel(bool On);
  // The section is only written once it holds something other than the defaults, so the
  // settings file of a user who never changed them keeps just the window settings.
  void Store(TSettingsFile &Settings) const;

  TAction *ActSyntaxColours, *ActShowProblems, *ActProblemsPanel;
  QMenu *MenuView;

private:
  void Update();

  TScriptHighlighter *Highlighter;
  TProblems &Problems;
};
