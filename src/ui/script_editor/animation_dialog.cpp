/*
 * Fills a form from a set of choices and reads the widgets back into a new set. The combo boxes
 * are translated by index, so the order of their items must agree between the constructor,
 * StyleChanged and Choices. A change of style works out the range of Scale again, and a change in
 * the seed or tick field decides anew whether the export button is enabled.
 */
#include "ui/script_editor/animation_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>

TAnimationDialog::TAnimationDialog(const TAnimationChoices &C, QWidget *Parent) : QDialog(Parent) {
  setWindowTitle("Export animation");
  Format = new QComboBox;
  Format->addItems({"GIF", "Animated PNG"});
  Format->setCurrentIndex(C.Picture.Format == TAnimFormat::Gif ? 0 : 1);
  Style = new QComboBox;
  Style->addItems({"LEDs, as the LED row draws them", "Plain cells"});
  Style->setCurrentIndex(C.Picture.Style == TLedStyle::Leds ? 0 : 1);
  Scale = new QSpinBox;
  Scale->setSuffix(" x");
  Frames = new QSpinBox;
  Frames->setRange(1, 65536);
  Frames->setValue(C.Play.Frames);
  Speed = new QComboBox;
  Speed->addItems(
      {"1000 ms a tick", "500 ms a tick", "100 ms a tick", "10 ms a tick", "1 ms a tick"});
  // The item's index is itself the speed value, and Choices returns it unchanged: 0 is the slowest
  // entry, 4 the fastest.
  Speed->setCurrentIndex(C.Play.Speed);
  Plays = new QSpinBox;
  Plays->setRange(0, 65535);
  // A spin box shows this text at its minimum, so a count of 0 reads as endless.
  Plays->setSpecialValueText("for ever");
  Plays->setValue(int(C.Picture.Plays));
  // The dialog owns them: a line edit does not.
  auto Digits = [this](const QString &Pattern) {
    return new QRegularExpressionValidator(QRegularExpression(Pattern), this);
  };
  Seed = new QLineEdit(QString::number(C.Play.Seed));
  // Ten digits are needed for 4294967295 but also admit 9999999999, so Check below tests the value
  // as well.
  Seed->setValidator(Digits("[0-9]{1,10}"));
  MaxTicks = new QLineEdit(QString::number(C.Play.MaxTicks));
  // No leading zero means at least 1, and 18 digits stay below the limit of the 64-bit number that
  // Choices parses.
  MaxTicks->setValidator(Digits("[1-9][0-9]{0,17}"));
  Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  Buttons->button(QDialogButtonBox::Ok)->setText("Export...");

  // The fields were made without a parent; laying them out here makes them children of the dialog,
  // which then deletes them.
  auto *Form = new QFormLayout(this);
  Form->addRow("&Format:", Format);
  Form->addRow("St&yle:", Style);
  Form->addRow("S&cale:", Scale);
  Form->addRow("Fra&mes at most:", Frames);
  Form->addRow("S&peed:", Speed);
  Form->addRow("&Ticks at most:", MaxTicks);
  Form->addRow("&Seed:", Seed);
  Form->addRow("Pl&ays:", Plays);
  Form->addRow(Buttons);
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(Style, &QComboBox::currentIndexChanged, this, &TAnimationDialog::StyleChanged);
  // The style was set before the connection was made, so the range is worked out by hand here. It
  // has to stand before setValue, which clamps the given scale to it.
  StyleChanged();
  Scale->setValue(C.Picture.Scale);
  // A seed above 32 bits or an empty field cannot be taken.
  auto Check = [this] {
    bool SeedOk = false;
    Seed->text().toULongLong(&SeedOk);
    SeedOk = SeedOk && Seed->text().toULongLong() <= 0xFFFFFFFFull;
    Buttons->button(QDialogButtonBox::Ok)->setEnabled(SeedOk && MaxTicks->hasAcceptableInput());
  };
  connect(Seed, &QLineEdit::textChanged, this, Check);
  connect(MaxTicks, &QLineEdit::textChanged, this, Check);
  // The first texts were set before the connections, so the button's state needs this one direct
  // call.
  Check();
}

void TAnimationDialog::StyleChanged() {
  const TLedStyle S = Style->currentIndex() == 0 ? TLedStyle::Leds : TLedStyle::Cells;
  int Max = 1;
  // Tries the next scale up and stops at the last one whose width fits, or at 64. When the new
  // maximum is below the current scale, setRange lowers the scale to it, and going back to the
  // other style does not bring the old one back.
  while (Max < 64 && PictureSize(S, Max + 1).Width <= cMaxPictureSide)
    Max++;
  Scale->setRange(1, Max);
}

TAnimationChoices TAnimationDialog::Choices() const {
  TAnimationChoices C;
  C.Picture.Format = Format->currentIndex() == 0 ? TAnimFormat::Gif : TAnimFormat::Apng;
  C.Picture.Style = Style->currentIndex() == 0 ? TLedStyle::Leds : TLedStyle::Cells;
  C.Picture.Scale = Scale->value();
  C.Picture.Plays = uint32_t(Plays->value());
  C.Play.Frames = Frames->value();
  C.Play.Speed = Speed->currentIndex();
  // The export button is disabled for a seed above 32 bits, so the cast loses nothing once that
  // button was pressed.
  C.Play.Seed = uint32_t(Seed->text().toULongLong());
  C.Play.MaxTicks = MaxTicks->text().toLongLong();
  return C;
}
