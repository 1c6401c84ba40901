// The choices of File > Export animation…: format, look, size, length, speed, seed and plays.
#pragma once

#include "animation/animation.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QSpinBox;

struct TAnimationChoices {
  TPlayOptions Play;
  TPictureOptions Picture;
};

class TAnimationDialog : public QDialog {
  Q_OBJECT
public:
  TAnimationDialog(const TAnimationChoices &C, QWidget *Parent = nullptr);
  TAnimationChoices Choices() const;

  QComboBox *Format, *Style, *Speed;
  QSpinBox *Scale, *Frames, *Plays;
  QLineEdit *Seed, *MaxTicks;
  QDialogButtonBox *Buttons;

private:
  // The largest scale keeps the picture within what the encoders take.
  void StyleChanged();
};
