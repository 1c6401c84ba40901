// The watch window: pixels and variables in two grids, the paint registers in
// labels, and a row of LEDs lit as the strip would be at each frame.
#pragma once

#include <QHash>
#include <QPixmap>
#include <QWidget>
#include <array>

#include "engine/led.h"

class QFrame;
class QLabel;
class TLedRow;
class TStringGrid;

// Shrinks ARect by one pixel on each side.
void DecRect(QRect &ARect);

class TDbgForm : public QWidget {
  Q_OBJECT
public:
  explicit TDbgForm(const TScriptMachine &Script, QWidget *Parent = nullptr);

  // Repaints both grids and shows the paint registers, on the screen at once.
  void UpdateDbg();
  // Repaints both grids and shows the paint registers; the screen follows at the window's
  // next paint.
  void InvalidateDbg();
  // Shows one frame on the LED row, LED I taking Frame[I].
  void WaitDbg(const TFrame &Frame);

  // The name of the value shown at Pos, as watches write it ("V3", "P05.Fade", "LED5", "PB"),
  // or empty where no value is shown.
  QString ValueAt(QPoint Pos) const;
  // Frames the place where the value of that name is shown; empty marks none.
  void SetMarked(const QString &Value);
  QString Marked() const { return MarkedValue; }

  QLabel *Panel1;
  TStringGrid *Pix;
  QLabel *Panel2;
  TStringGrid *Vars;
  QFrame *Panel4;
  QLabel *Label1;
  QLabel *Label2;
  QLabel *Label3;
  QLabel *ValBright;
  QLabel *ValFade;
  QLabel *ValColor;
  QLabel *Panel5;
  TLedRow *LedPanel;

  // Showing brings a minimised window back as a normal one: some window managers offer a
  // minimise button the window asks for none, and nothing else would restore it.
  void setVisible(bool Visible) override;

signals:
  // "Stop when this changes" (Equals false) or "Stop when this equals…" on a value's place.
  void WatchAsked(const QString &Value, bool Equals);

protected:
  void contextMenuEvent(QContextMenuEvent *Event) override;
  // Leaving debug mode is what hides the window; a window manager's close does nothing.
  void closeEvent(QCloseEvent *Event) override;
  // The designed size is the largest, so a maximise request is turned down. The sizes follow
  // the font.
  void changeEvent(QEvent *Event) override;

private:
  void FormCreate();
  void FitFont();
  void PixDrawCell(int ACol, int ARow, QRect ARect, QPainter &P);
  void VarsDrawCell(int ACol, int ARow, QRect ARect, QPainter &P);
  // Draws V as two hex digits where "00" would stand centred in R.
  void DrawByte(QPainter &P, const QRect &R, int32_t V, const QWidget &Grid);
  void DrawDisc(QPainter &P, const QRect &R, QColor Fill);
  QString PixText(int ACol, int ARow) const;
  QString VarsText(int ACol, int ARow) const;

  const TScriptMachine &Script;
  // Cells are drawn from opaque pictures of the whole inner rectangle, background included,
  // made once for what shapes them: copying them blends nothing.
  struct TCellLook {
    QSize Size;
    QFont Font;
    QColor Back, Ink;
    // Font is left out of the comparison when null.
    bool Fits(QSize S, const QFont *F, QColor B, QColor I) const {
      return S == Size && B == Back && I == Ink && (!F || F->isCopyOf(Font) || *F == Font);
    }
  };
  TCellLook ByteLook, DiscLook;
  std::array<QPixmap, 256> Bytes;
  QSize TextSize;
  QHash<QRgb, QPixmap> Discs;
  QString MarkedValue;
  QFrame *Mark = nullptr;
};
