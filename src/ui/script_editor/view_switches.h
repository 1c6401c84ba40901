// The View menu: the switches for what the editor shows beside the text, kept in the section
// [View] of the settings file.
#pragma once

#include <QObject>

class QMenu;
class QMenuBar;
class TAction;
class TActionList;
class TCodeEditor;
class TProblems;
class TScriptHighlighter;
class TSettingsFile;

class TViewSwitches : public QObject {
  Q_OBJECT
public:
  // Takes the switches' states from the settings file.
  TViewSwitches(TActionList *Actions, QMenuBar *Bar, TCodeEditor *Editor,
                TScriptHighlighter *Highlighter, TProblems &Problems,
                const TSettingsFile &Settings);

  // Colours of the script language in the editor; on from the start.
  void SetSyntaxColours(bool On);
  bool SyntaxColours() const;
  void SetShowProblems(bool On);
  // The panel of all problems under the editor; off from the start.
  void SetProblemsPanel(bool On);
  // Steps of one pixel added to the editor's font size; 0 is its designed size.
  void SetZoom(int Steps);
  int Zoom() const { return ZoomSteps; }
  static constexpr int cMinZoom = -6, cMaxZoom = 40;
  // The section is only written once it holds something other than the defaults, so the
  // settings file of a user who never changed them keeps just the window settings.
  void Store(TSettingsFile &Settings) const;

  TAction *ActSyntaxColours, *ActShowProblems, *ActProblemsPanel;
  TAction *ActZoomIn, *ActZoomOut, *ActZoomReset;
  QMenu *MenuView;

protected:
  // Ctrl and the wheel zoom the editor.
  bool eventFilter(QObject *Watched, QEvent *E) override;

private:
  void Update();

  TCodeEditor *Editor;
  int DesignedPixels;
  int ZoomSteps = 0;

  TScriptHighlighter *Highlighter;
  TProblems &Problems;
};
