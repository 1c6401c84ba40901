/*
 * Paints the toolbar icons with QPainter on a grid of 24 by 24 units. ScriptImages walks the table
 * cDraws and gives each function a fresh transparent pixmap and painter, so pens, brushes and
 * transforms left behind by one image do not reach the next. Shared shapes such as Page, Floppy,
 * Bug, Arrow and StepHook do the common work, and the functions in the table add colours and
 * details. Within one image later shapes cover earlier ones, so the order of the calls matters.
 */
#include "ui/script_editor/images.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace {

const QColor cOutline(60, 60, 60);
const QColor cPaper(255, 255, 255);
const QColor cFolder(240, 190, 60);
const QColor cFolderDark(200, 140, 30);
const QColor cBlue(40, 100, 200);
const QColor cGreen(40, 160, 60);
const QColor cRed(210, 40, 40);

void Page(QPainter &P) {
  QPainterPath Sheet;
  Sheet.moveTo(5.5, 2.5);
  Sheet.lineTo(14.5, 2.5);
  Sheet.lineTo(19.5, 7.5);
  Sheet.lineTo(19.5, 21.5);
  Sheet.lineTo(5.5, 21.5);
  Sheet.closeSubpath();
  P.setPen(QPen(cOutline, 1));
  P.setBrush(cPaper);
  P.drawPath(Sheet);
  P.setBrush(QColor(210, 210, 210));
  P.drawPolygon(QPolygonF({{14.5, 2.5}, {14.5, 7.5}, {19.5, 7.5}}));
}

// Lines are 3 units apart: Top 11 and Count 4 give y = 11, 14, 17 and 20. The grey pen stays set
// on return, so a caller that draws on must choose its own.
void TextLines(QPainter &P, int Left, int Right, int Top, int Count) {
  P.setPen(QPen(QColor(120, 120, 120), 1));
  for (int I = 0; I < Count; I++)
    P.drawLine(Left, Top + 3 * I, Right, Top + 3 * I);
}

void Floppy(QPainter &P) {
  P.setPen(QPen(QColor(20, 50, 110), 1));
  P.setBrush(cBlue);
  P.drawRoundedRect(QRectF(2.5, 2.5, 19, 19), 1.5, 1.5);
  P.setBrush(QColor(200, 205, 215));
  P.drawRect(QRectF(6.5, 2.5, 11, 7));
  P.setBrush(cBlue);
  P.setPen(Qt::NoPen);
  P.drawRect(QRectF(13, 3.5, 3, 5));
  // The outline was switched off for the slot in the shutter and has to come back for the label.
  P.setPen(QPen(QColor(20, 50, 110), 1));
  P.setBrush(cPaper);
  P.drawRect(QRectF(5.5, 12.5, 13, 9));
  TextLines(P, 7, 16, 15, 2);
}

void DrawNew(QPainter &P) {
  Page(P);
  TextLines(P, 8, 16, 11, 4);
  P.setPen(Qt::NoPen);
  P.setBrush(QColor(255, 200, 0));
  QPolygonF Star;
  // Eight corners 45 degrees apart, alternately 4.5 and 1.6 from the centre (6, 5), make a star of
  // four points: I = 0 gives the tip (10.5, 5), I = 1 the notch near (7.1, 6.1).
  for (int I = 0; I < 8; I++) {
    double R = I % 2 ? 1.6 : 4.5;
    double A = I * 3.14159265 / 4;
    Star << QPointF(6 + R * std::cos(A), 5 + R * std::sin(A));
  }
  P.drawPolygon(Star);
}

void DrawOpen(QPainter &P) {
  P.setPen(QPen(cFolderDark, 1));
  P.setBrush(cFolderDark);
  P.drawPolygon(
      QPolygonF({{2.5, 5.5}, {8.5, 5.5}, {10.5, 7.5}, {19.5, 7.5}, {19.5, 19.5}, {2.5, 19.5}}));
  // The sheet goes between the back of the folder and its front flap, which then hides the sheet's
  // lower part.
  P.setBrush(cPaper);
  P.setPen(QPen(cOutline, 1));
  P.drawRect(QRectF(5.5, 4.5, 11, 10));
  P.setPen(QPen(cFolderDark, 1));
  P.setBrush(cFolder);
  P.drawPolygon(QPolygonF({{6.5, 11.5}, {22.5, 11.5}, {18.5, 19.5}, {2.5, 19.5}}));
}

void DrawSave(QPainter &P) {
  Floppy(P);
}

void DrawSaveAs(QPainter &P) {
  Floppy(P);
  P.setPen(QPen(QColor(90, 60, 20), 1));
  P.setBrush(QColor(250, 200, 80));
  P.drawPolygon(QPolygonF({{13, 21}, {14, 17}, {21, 10}, {24, 13}, {17, 20}}));
  P.setBrush(QColor(60, 60, 60));
  P.drawPolygon(QPolygonF({{13, 21}, {14, 17}, {17, 20}}));
}

void Bug(QPainter &P, QColor Body) {
  P.setPen(QPen(QColor(40, 40, 40), 1.4));
  // Three pairs of legs at y = 10, 14 and 18. Their inner ends at x = 9 and 15 lie inside the
  // body, which is painted afterwards and covers them.
  for (int I = 0; I < 3; I++) {
    double Y = 10 + 4 * I;
    P.drawLine(QPointF(5, Y - 1), QPointF(9, Y));
    P.drawLine(QPointF(19, Y - 1), QPointF(15, Y));
  }
  P.drawLine(QPointF(10, 5), QPointF(8, 2));
  P.drawLine(QPointF(14, 5), QPointF(16, 2));
  P.setPen(QPen(QColor(30, 30, 30), 1));
  P.setBrush(QColor(50, 50, 50));
  P.drawEllipse(QRectF(9, 3.5, 6, 5));
  P.setBrush(Body);
  P.drawEllipse(QRectF(7, 7, 10, 14));
  P.drawLine(QPointF(12, 8), QPointF(12, 20.5));
}

void DrawDebugOff(QPainter &P) {
  Bug(P, QColor(150, 150, 150));
  P.setPen(QPen(cRed, 2.5, Qt::SolidLine, Qt::RoundCap));
  P.drawLine(4, 4, 20, 20);
}

void DrawDebug(QPainter &P) {
  Bug(P, cGreen);
}

// Tip is where the arrow points; the other two are the ends of its back edge. The outline is a
// darker shade of the fill.
void Arrow(QPainter &P, QPointF Tip, QPointF Back1, QPointF Back2, QColor Color) {
  P.setPen(QPen(Color.darker(130), 1));
  P.setBrush(Color);
  P.drawPolygon(QPolygonF({Tip, Back1, Back2}));
}

void StepHook(QPainter &P, QColor Color) {
  TextLines(P, 4, 20, 4, 2);
  TextLines(P, 4, 20, 19, 2);
  P.setPen(QPen(Color, 2.5, Qt::SolidLine, Qt::FlatCap));
  // Without this a brush set earlier would fill the area under the open curve.
  P.setBrush(Qt::NoBrush);
  QPainterPath Hook;
  Hook.moveTo(6, 8);
  // The curve ends at x = 14, one unit past the arrowhead's back edge at 13, so no gap shows
  // between them.
  Hook.cubicTo(6, 15, 10, 14, 14, 14);
  P.drawPath(Hook);
  Arrow(P, {20, 14}, {13, 9.5}, {13, 18.5}, Color);
}

void DrawStep(QPainter &P) {
  StepHook(P, cBlue);
}

void DrawRunTo(QPainter &P) {
  TextLines(P, 11, 21, 4, 2);
  TextLines(P, 11, 21, 20, 1);
  P.setPen(Qt::NoPen);
  P.setBrush(cRed);
  P.drawRect(QRectF(10, 11, 12, 5));
  Arrow(P, {9, 13.5}, {2, 7.5}, {2, 19.5}, cGreen);
}

void DrawRun(QPainter &P) {
  Arrow(P, {20, 12}, {6, 3.5}, {6, 20.5}, cGreen);
}

void DrawStop(QPainter &P) {
  P.setPen(QPen(cRed.darker(140), 1));
  P.setBrush(cRed);
  P.drawRoundedRect(QRectF(5.5, 5.5, 13, 13), 2, 2);
}

void DrawFastRun(QPainter &P) {
  Arrow(P, {13, 12}, {3, 5}, {3, 19}, cGreen);
  // The second arrowhead starts at x = 12, under the first one's tip at 13, and is painted over
  // it.
  Arrow(P, {22, 12}, {12, 5}, {12, 19}, cGreen);
}

void DrawStrip(QPainter &P) {
  P.setPen(Qt::NoPen);
  P.setBrush(QColor(20, 20, 20));
  P.drawRoundedRect(QRectF(1, 8, 22, 8), 2, 2);
  const QColor Lit[] = {QColor(255, 50, 50), QColor(255, 220, 40), QColor(60, 220, 60),
                        QColor(60, 140, 255)};
  for (int I = 0; I < 4; I++) {
    P.setBrush(Lit[I]);
    // Lights are 4 wide at a pitch of 5: the last one spans 17.5 to 21.5, inside the strip's 1 to
    // 23.
    P.drawEllipse(QRectF(2.5 + 5 * I, 9.5, 4, 5));
  }
}

void DrawPause(QPainter &P) {
  P.setPen(QPen(cBlue.darker(140), 1));
  P.setBrush(cBlue);
  P.drawRoundedRect(QRectF(6.5, 4.5, 4, 15), 1, 1);
  P.drawRoundedRect(QRectF(13.5, 4.5, 4, 15), 1, 1);
}

void DrawColor(QPainter &P) {
  P.setPen(Qt::NoPen);
  // An alpha of 200 lets the discs mix where they overlap.
  P.setBrush(QColor(255, 40, 40, 200));
  P.drawEllipse(QRectF(2, 2, 12, 12));
  P.setBrush(QColor(40, 200, 40, 200));
  P.drawEllipse(QRectF(10, 2, 12, 12));
  P.setBrush(QColor(40, 80, 255, 200));
  P.drawEllipse(QRectF(6, 10, 12, 12));
}

void DrawExit(QPainter &P) {
  P.setPen(QPen(QColor(90, 55, 20), 1));
  P.setBrush(QColor(170, 110, 50));
  P.drawRect(QRectF(3.5, 2.5, 11, 19));
  P.setBrush(QColor(230, 180, 80));
  P.drawEllipse(QRectF(11, 11, 2, 2));
  P.setPen(QPen(cRed, 2.5, Qt::SolidLine, Qt::FlatCap));
  P.drawLine(QPointF(12, 12), QPointF(17, 12));
  Arrow(P, {23, 12}, {17, 7}, {17, 17}, cRed);
}

// Step turned round, in another colour.
void DrawStepBack(QPainter &P) {
  // Together the two calls map x to 24 - x, so the arrow tip at 20 lands on 4. The shift has to
  // come first: mirroring alone would put the whole drawing at negative x, outside the pixmap.
  P.translate(cImageSize, 0);
  P.scale(-1, 1);
  StepHook(P, cFolderDark);
}

void DrawRunBack(QPainter &P) {
  Arrow(P, {11, 12}, {21, 5}, {21, 19}, cFolderDark);
  Arrow(P, {2, 12}, {12, 5}, {12, 19}, cFolderDark);
}

void DrawBreakpoint(QPainter &P) {
  TextLines(P, 12, 21, 6, 5);
  P.setPen(QPen(cRed.darker(140), 1));
  P.setBrush(cRed);
  P.drawEllipse(QRectF(2.5, 7.5, 8, 8));
}

using TDraw = void (*)(QPainter &);

// The position here is the icon's index in the returned list, so the order must match the one
// given in the header. A list shorter than cImageCount would still compile, leaving null pointers
// for ScriptImages to call.
constexpr TDraw cDraws[cImageCount] = {
    DrawNew,   DrawOpen,  DrawSave, DrawSaveAs,   DrawDebugOff, DrawDebug,
    DrawStep,  DrawRunTo, DrawRun,  DrawStop,     DrawFastRun,  DrawStrip,
    DrawPause, DrawColor, DrawExit, DrawStepBack, DrawRunBack,  DrawBreakpoint};

} // namespace

QList<QIcon> ScriptImages() {
  QList<QIcon> Images;
  for (TDraw Draw : cDraws) {
    QPixmap Image(cImageSize, cImageSize);
    // A new pixmap's contents are undefined until it is filled.
    Image.fill(Qt::transparent);
    QPainter P(&Image);
    P.setRenderHint(QPainter::Antialiasing);
    Draw(P);
    // Painting has to be finished before the icon takes the pixmap.
    P.end();
    Images << QIcon(Image);
  }
  return Images;
}
