// A round indicator lamp: a filled ellipse with a thin outline, no bevels.
#pragma once

#include <QColor>
#include <QWidget>

// Only the off state is ever drawn; the on and disabled colours are kept as
// settings of the control. Colours are QColor; clicks pass through unchanged.
class TLed : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QColor OffColor READ OffColor WRITE SetOffColor)
  Q_PROPERTY(QColor OnColor READ OnColor WRITE SetOnColor)
  Q_PROPERTY(QColor DisabledColor READ DisabledColor WRITE SetDisabledColor)
  Q_PROPERTY(QColor OutlineOffColor READ OutlineOffColor WRITE SetOutlineOffColor)
  Q_PROPERTY(QColor OutlineOnColor READ OutlineOnColor WRITE SetOutlineOnColor)
  Q_PROPERTY(QColor OutlineDisabledColor READ OutlineDisabledColor WRITE SetOutlineDisabledColor)
  Q_PROPERTY(int Tag READ Tag WRITE SetTag)
public:
  explicit TLed(QWidget *Parent = nullptr);

  QColor OffColor() const { return Off; }
  // Schedules a repaint only when the colour really changes.
  void SetOffColor(QColor C);
  QColor OnColor() const { return On; }
  void SetOnColor(QColor C) { On = C; }
  QColor DisabledColor() const { return Disabled; }
  void SetDisabledColor(QColor C) { Disabled = C; }
  QColor OutlineOffColor() const { return OutlineOff; }
  void SetOutlineOffColor(QColor C);
  QColor OutlineOnColor() const { return OutlineOn; }
  void SetOutlineOnColor(QColor C) { OutlineOn = C; }
  QColor OutlineDisabledColor() const { return OutlineDisabled; }
  void SetOutlineDisabledColor(QColor C) { OutlineDisabled = C; }
  int Tag() const { return TagValue; }
  void SetTag(int T) { TagValue = T; }

  QSize sizeHint() const override { return {25, 25}; }

protected:
  void paintEvent(QPaintEvent *E) override;

private:
  QColor Off{Qt::black};
  QColor On{0x00, 0xFF, 0x00};
  QColor Disabled{0xB3, 0x59, 0x00};
  QColor OutlineOff{0x00, 0x40, 0x00};
  QColor OutlineOn{0x00, 0x80, 0x00};
  QColor OutlineDisabled{0x68, 0x34, 0x00};
  int TagValue = 0;
};
