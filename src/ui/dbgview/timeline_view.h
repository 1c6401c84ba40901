// The run as a strip chart: one column per frame the LED row showed, LED 0 at
// the top, the newest frame on the right, a band of script lines below, and a
// marker where the debugger stands. Clicks, drags and keys ask to travel.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "engine/led.h"

// What the strip shows, numbered from the start of the recording.
class ITimelineFrames {
public:
  virtual uint64_t FrameCount() const = 0;
  // Frames before this one are no longer held: they are shown grey.
  virtual uint64_t FirstFrame() const = 0;
  virtual TFrame Frame(uint64_t I) const = 0;
  // The line the debugger stands on after the step that pushed frame I.
  virtual int Line(uint64_t I) const = 0;
  virtual bool IsBreakpoint(int Line) const = 0;
  // Frames pushed up to where the debugger stands: the LED row shows the last of them.
  virtual uint64_t MarkerFrames() const = 0;
  // The same for each place where a watch fired, in order.
  virtual const std::vector<uint64_t> &WatchMarks() const = 0;

protected:
  ~ITimelineFrames() = default;
};

class TTimelineView : public QWidget {
  Q_OBJECT
public:
  explicit TTimelineView(const ITimelineFrames &Frames, QWidget *Parent = nullptr);

  // Frames came or went, or the marker moved: the strip follows at its next paint.
  void Changed();
  // The same at once, for a caller that paces its own calls.
  void Refresh();
  // A new recording: nothing drawn so far stays.
  void Reset();

  // Pixels per frame, from 1 to an LED's width.
  int Zoom() const { return ZoomPx; }
  void SetZoom(int Px);
  static constexpr int cMaxZoom = 25;
  // Where the frames are drawn, and the height of one LED in it.
  QRect StripRect() const;
  int LedHeight() const;
  // The frame drawn at the strip's left edge.
  uint64_t FirstShown() const;
  // Puts frame First at the strip's left edge, as a scroll bar does.
  void ScrollTo(uint64_t First);
  // The frames the strip can show at once.
  int Columns() const;
  // Where the debugger stands, in words: "Frame 12 of 40, line 3". A screen reader reads it as
  // the strip's value.
  QString Where() const;

signals:
  void FrameChosen(quint64 Frame);
  // Left and Right: one step back or on; Home and End: the first or the newest step.
  void StepChosen(int Delta);
  void EndChosen(bool Newest);
  // Ctrl+Right and Ctrl+Left: the next or previous place where a watch fired.
  void MarkChosen(bool Next);
  // A coalesced repaint is about to show the changes.
  void Refreshing();
  // A paint showed frames from First on, of Count frames, or the strip moved.
  void Scrolled(quint64 First, quint64 Count);

protected:
  void paintEvent(QPaintEvent *E) override;
  void mousePressEvent(QMouseEvent *E) override;
  void mouseMoveEvent(QMouseEvent *E) override;
  void wheelEvent(QWheelEvent *E) override;
  void keyPressEvent(QKeyEvent *E) override;
  void resizeEvent(QResizeEvent *E) override;

private:
  // Draws frame I into its column of the cache.
  void DrawColumn(uint64_t I);
  // Makes the cache hold frames From..To-1, drawing only the ones it lacks.
  void Cache(uint64_t From, uint64_t To);
  void PaintStrip(QPainter &P, uint64_t From);
  void PaintBand(QPainter &P, uint64_t From, const QRect &Dirty);
  void PaintMarker(QPainter &P, uint64_t From);
  void PaintWatchMarks(QPainter &P, uint64_t From);
  void ChooseAt(int X);
  // Moves the strip with the newest frame, and to the marker when it left the strip.
  void Place();

  const ITimelineFrames &Frames;
  int ZoomPx = 4;
  // The frame one past the right edge; Following keeps it on the newest frame.
  uint64_t RightEnd = 0;
  bool Following = true;
  uint64_t LastMarker = 0;
  // What the last paint showed.
  struct {
    uint64_t Count = 0, First = 0, Marker = 0;
  } Shown;
  // A ring of columns: frame I sits in column I % its width in columns.
  QImage Ring;
  uint64_t CacheFrom = 0, CacheTo = 0;
  int64_t LastChosen = -1;
  QTimer Repaint;
};
