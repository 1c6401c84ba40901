// The timeline in a window of its own: the strip chart, what it holds, and
// what travelling on it does.
#pragma once

#include <QTimer>
#include <QWidget>

#include "ui/dbgview/timeline_view.h"

class QLabel;
class QScrollBar;

class TTimelineWindow : public QWidget {
  Q_OBJECT
public:
  explicit TTimelineWindow(const ITimelineFrames &Frames, QWidget *Parent = nullptr);

  // Frames came or went, or the debugger moved.
  void Changed() { View->Changed(); }
  void Refresh() { View->Refresh(); }
  void Reset();

  TTimelineView *View;
  QLabel *Status;
  QLabel *Hint;
  // Moves the strip along the recording; the strip's own moves move it too.
  QScrollBar *Scroll;

private:
  void ShowStatus();

  // The count changes with every frame; the text follows a few times a second.
  QTimer StatusLater;
  const ITimelineFrames &Frames;
};
